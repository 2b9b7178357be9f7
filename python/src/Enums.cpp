// The enumerations as Python's own (enum.IntEnum and enum.Enum, made through the functional
// API), so that they compare, print, pickle and type-check as Python users expect.

#include <array>
#include <cstddef>
#include <utility>

#include "python/src/Module.h"

namespace morvane::python {

namespace {

// An enumeration made at import and kept for the life of the interpreter, its members in the
// order of the library's enumerators.
template <std::size_t N>
struct Enumeration {
    // A plain pointer that owns a reference: a py::object in a static would release it at exit,
    // when the interpreter may already be gone.
    PyObject* type = nullptr;
    // Null until Make has run, so no member may be asked for before DefineEnums.
    std::array<PyObject*, N> members{};

    // Made from (name, value) pairs, under `name` in module morvane, with `doc`.
    void Make(py::module_& m, const char* base, const char* name, const char* doc,
              const std::array<std::pair<const char*, py::object>, N>& pairs) {
        py::list names;
        for (const auto& [member, value] : pairs) names.append(py::make_tuple(member, value));
        // Python's functional API takes the (name, value) pairs as a list. The module is named
        // because pickle looks a class up by module and name, and the frame that calls from C++
        // would not supply it.
        py::object made =
            py::module_::import("enum").attr(base)(name, names, py::arg("module") = "morvane");
        made.attr("__doc__") = doc;
        // Each member's reference is released into the array and so kept for good.
        for (std::size_t i = 0; i < N; ++i)
            members[i] = py::object(made.attr(pairs[i].first)).release().ptr();
        type = made.release().ptr();
        // The module takes a reference of its own, so deleting the attribute in Python leaves
        // `type` valid.
        m.attr(name) = py::handle(type);
    }

    // Returns a new reference to the stored member. The index is not checked and must be below N.
    py::object Member(std::size_t i) const {
        return py::reinterpret_borrow<py::object>(members[i]);
    }

    // The index of the member that `value` is or names; ValueError (the enum's own) otherwise.
    std::size_t Index(py::handle value) const {
        // Calling the class accepts a member or its value, so Overflow.WRAP and "wrap" both give
        // index 1, while the name "WRAP" raises the enum's ValueError. Members are single objects,
        // so comparing pointers is enough to find the index.
        const py::object member = py::handle(type)(value);
        for (std::size_t i = 0; i < N; ++i)
            if (member.ptr() == members[i]) return i;
        throw py::value_error("not a member");  // a subclass's member; the enum allows none
    }
};

Enumeration<3> trits;
Enumeration<3> overflows;
Enumeration<5> logics;
Enumeration<9> errorCodes;

}  // namespace

// Shifts -1, 0 and 1 to the indexes 0, 1 and 2. For -1 the unsigned cast gives the largest size_t,
// and adding 1 wraps it to 0.
py::object TritObject(Trit trit) { return trits.Member(static_cast<std::size_t>(trit) + 1); }

// Takes anything with __index__, not just Trit members, so a plain int works and a float is a
// TypeError.
Trit TritArgument(py::handle value) {
    if (!PyIndex_Check(value.ptr()))
        throw py::type_error(std::string("a trit is -1, 0 or 1, not ") +
                             Py_TYPE(value.ptr())->tp_name);
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long v = PyLong_AsLongAndOverflow(index.ptr(), &overflow);
    // The overflow flag has to be tested as well as the range: for an int too large for a long,
    // such as 2**100, v is -1, which would pass for a trit.
    if (overflow != 0 || v < -1 || v > 1) throw py::value_error("a trit is -1, 0 or 1");
    return static_cast<Trit>(v);
}

// The enumerator's number is used as the index, which holds only while the pairs in DefineEnums
// keep the enumerators' order. OverflowArgument relies on the same order in the other direction.
py::object OverflowObject(Overflow overflow) {
    return overflows.Member(static_cast<std::size_t>(overflow));
}

Overflow OverflowArgument(py::handle value) {
    return static_cast<Overflow>(overflows.Index(value));
}

Logic LogicArgument(py::handle value) { return static_cast<Logic>(logics.Index(value)); }

py::object ErrorCodeObject(ErrorCode code) {
    return errorCodes.Member(static_cast<std::size_t>(code));
}

// Must run before any member is converted or any library error is raised, since SetError looks up
// its code here. A new enumerator needs its pair at the same position and a larger N in the
// variable's type.
void DefineEnums(py::module_& m) {
    const auto pair = [](const char* name, auto value) {
        return std::pair<const char*, py::object>(name, py::cast(value));
    };
    // An IntEnum, so that a Trit is itself an int: it works in arithmetic and passes the integer
    // checks of the conversion and logic functions. The other enumerations are plain, with strings
    // as values.
    trits.Make(m, "IntEnum", "Trit",
               "One balanced-ternary digit, worth -1, 0 or +1; as a truth value MINUS is false, "
               "ZERO unknown and PLUS true.",
               {pair("MINUS", -1), pair("ZERO", 0), pair("PLUS", 1)});
    overflows.Make(m, "Enum", "Overflow",
                   "What a Word does with a value it cannot hold: ERROR raises OutOfRangeError, "
                   "WRAP keeps the lowest trits (the value modulo 3^width), SATURATE holds the "
                   "nearer end. A member or its value (\"wrap\") is taken wherever one is asked "
                   "for.",
                   {pair("ERROR", "error"), pair("WRAP", "wrap"), pair("SATURATE", "saturate")});
    logics.Make(m, "Enum", "Logic",
                "The three-valued logics of the logic functions: Kleene's strong logic (the "
                "default), Lukasiewicz's, Bochvar's (internal), Heyting's (Goedel's "
                "three-valued) and RM3 (R-mingle).",
                {pair("KLEENE", "kleene"), pair("LUKASIEWICZ", "lukasiewicz"),
                 pair("BOCHVAR", "bochvar"), pair("HEYTING", "heyting"), pair("RM3", "rm3")});
    std::array<std::pair<const char*, py::object>, 9> codes{};
    constexpr std::array<const char*, 9> kNames{
        "NOT_A_NUMBER",  "BEYOND_WINDOW",     "WIDTH",
        "INVALID_DIGIT", "DIVISION_BY_ZERO",  "LIMIT",
        "SYNTAX",        "NEGATIVE_EXPONENT", "OUT_OF_RANGE"};
    // Position i in kNames must name the enumerator of value i, because the member's value is
    // taken from the library by that number. A name out of place would pair the wrong member with
    // a code.
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = pair(kNames[i], Name(static_cast<ErrorCode>(i)));
    errorCodes.Make(m, "Enum", "ErrorCode",
                    "The kind of a morvane.Error (its `code`); each value is the library's name "
                    "of the kind (\"NotANumber\").",
                    codes);
}

}  // namespace morvane::python
