// Python's int to and from Ternary, and the two conversions a program calls most, to_ternary and
// from_ternary. Those two are plain CPython functions (METH_FASTCALL): pybind11's dispatch
// costs a 64-bit to_ternary 2.6 times Python's str(n), the plain call 1.5 times, which leaves
// the conversion room under a busy machine.

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "python/src/Module.h"

namespace morvane::python {

namespace {

// The int's bytes, least significant first, in two's complement: as many as hold its bits
// and the sign bit.
std::vector<std::byte> BytesOf(PyObject* value) {
    // The count is of the magnitude's bits, so `bits / 8 + 1` leaves room for the sign bit: 127
    // has 7 bits and takes 1 byte, 255 has 8 and takes 2, 2**63 has 64 and takes 9. It can be a
    // byte more than needed, as for -128, which does no harm because the sign is extended into it.
    const std::size_t bits = _PyLong_NumBits(value);
    if (bits == static_cast<std::size_t>(-1) && PyErr_Occurred()) throw py::error_already_set();
    std::vector<std::byte> bytes(bits / 8 + 1);
    auto* const data = reinterpret_cast<unsigned char*>(bytes.data());
#if PY_VERSION_HEX >= 0x030D0000
    // A result above the buffer's size would mean a cut value, not an error, and would pass this
    // test. The size worked out above is what rules that out.
    if (PyLong_AsNativeBytes(value, data, static_cast<Py_ssize_t>(bytes.size()),
                             Py_ASNATIVEBYTES_LITTLE_ENDIAN) < 0)
        throw py::error_already_set();
#else
    // The two trailing ones ask for little-endian order and a signed value, the same layout the
    // other branch gives.
    if (_PyLong_AsByteArray(reinterpret_cast<PyLongObject*>(value), data, bytes.size(), 1, 1) < 0)
        throw py::error_already_set();
#endif
    return bytes;
}

// The inverse of BytesOf: the top bit of the last byte is the sign, so a lone 0xFF makes -1.
// Returns a new reference, or null with Python's error set, which the caller must check.
PyObject* LongOfBytes(const std::vector<std::byte>& bytes) {
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
#if PY_VERSION_HEX >= 0x030D0000
    return PyLong_FromNativeBytes(data, bytes.size(), Py_ASNATIVEBYTES_LITTLE_ENDIAN);
#else
    return _PyLong_FromByteArray(data, bytes.size(), 1, 1);
#endif
}

// A 64-bit value's digits in the window's set: the common case, written into a buffer kept
// by the thread, so that it allocates nothing.
PyObject* SmallDigits(long long value, const DigitSet& set) {
    // The text is copied into the str before the function returns, so the next call on the same
    // thread may overwrite the buffer.
    thread_local std::string digits;
    digits.clear();
    Ternary(static_cast<std::int64_t>(value)).AppendDigits(digits, set);
    return Ascii(digits).release().ptr();
}

// The arguments of a METH_FASTCALL | METH_KEYWORDS call, given by position or by name, into
// `out` (null for those not given); the first `required` must be given.
template <std::size_t N>
bool ReadArguments(const char* function, const std::array<const char*, N>& names,
                   std::size_t required, PyObject* const* args, Py_ssize_t count,
                   PyObject* keywords, std::array<PyObject*, N>& out) {
    // The pointers stored here are borrowed from the caller's arguments and must not be released.
    // The nulls matter later: they mark what was not given, for the duplicate and the missing
    // checks as well as for the callers' defaults.
    out.fill(nullptr);
    if (!keywords && count >= static_cast<Py_ssize_t>(required) &&
        count <= static_cast<Py_ssize_t>(N)) {  // the common call, by position alone
        for (Py_ssize_t i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = args[i];
        return true;
    }
    if (count > static_cast<Py_ssize_t>(N)) {
        PyErr_Format(PyExc_TypeError, "%s() takes at most %zu arguments (%zd given)", function, N,
                     count);
        return false;
    }
    for (Py_ssize_t i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = args[i];
    // The keywords tuple holds names alone. Their values follow the positional ones in `args`, and
    // `count` does not include them.
    const Py_ssize_t named = keywords ? PyTuple_GET_SIZE(keywords) : 0;
    for (Py_ssize_t k = 0; k < named; ++k) {
        PyObject* const name = PyTuple_GET_ITEM(keywords, k);
        std::size_t i = 0;
        while (i < N && PyUnicode_CompareWithASCIIString(name, names[i]) != 0) ++i;
        if (i == N) {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function,
                         name);
            return false;
        }
        // Already filled by position or by an earlier name, as in from_ternary("+", s="-"), where
        // s is both the first argument and a named one.
        if (out[i]) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function,
                         names[i]);
            return false;
        }
        // For to_ternary(5, width=4), count is 1 and "width" is names[2], so out[2] takes args[1],
        // while out[1] stays null and the digit set falls back to its default.
        out[i] = args[count + k];
    }
    // A call by position that gives too few arguments also ends here, since the short path above
    // turns it away.
    for (std::size_t i = 0; i < required; ++i)
        if (!out[i]) {
            PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", function,
                         names[i]);
            return false;
        }
    return true;
}

// Called straight from CPython, without pybind11 around it, so no C++ exception may leave it: each
// is turned into Python's error and a null result. Digit set and width are checked before n, so a
// bad width is reported even where n is wrong too.
PyObject* ToTernaryFunction(PyObject*, PyObject* const* args, Py_ssize_t count,
                            PyObject* keywords) {
    try {
        std::array<PyObject*, 3> a{};
        if (!ReadArguments<3>("to_ternary", {"n", "digits", "width"}, 1, args, count, keywords, a))
            return nullptr;
        const DigitSet set = DigitSetArgument(a[1]);
        // Zero stands for no width, whether it was left out or given as None.
        const std::size_t width = a[2] ? WidthArgument(a[2]) : 0;
        // SmallDigits cannot pad, so a call with a width takes the general path however small n
        // is. A bool is an int here: True gives "+".
        if (PyLong_Check(a[0]) && width == 0) {
            int overflow = 0;
            const long long small = PyLong_AsLongLongAndOverflow(a[0], &overflow);
            // No check for an error is needed: a[0] is known to be an int, so a result of -1 is
            // the number itself. A nonzero overflow means n is beyond 64 bits and goes on below.
            if (overflow == 0) return SmallDigits(small, set);
        }
        const Ternary value = IntLikeArgument(a[0], "n");
        // A long conversion runs without the GIL, so the lambda may use C++ values alone and touch
        // no Python object. The str is made afterwards, with the GIL held again.
        const std::string digits =
            Released(value.BitLength() > kReleaseBits, [&] { return value.Digits(set, width); });
        return Ascii(digits).release().ptr();
    } catch (...) {
        SetCaughtError();
        return nullptr;
    }
}

// The way back from ToTernaryFunction, under the same rule that exceptions end as Python's error
// and null. It returns a plain int, never a Ternary.
PyObject* FromTernaryFunction(PyObject*, PyObject* const* args, Py_ssize_t count,
                              PyObject* keywords) {
    try {
        std::array<PyObject*, 2> a{};
        if (!ReadArguments<2>("from_ternary", {"s", "digits"}, 1, args, count, keywords, a))
            return nullptr;
        if (!PyUnicode_Check(a[0])) {
            PyErr_Format(PyExc_TypeError, "from_ternary() argument 's' must be str, not %s",
                         Py_TYPE(a[0])->tp_name);
            return nullptr;
        }
        const DigitSet set = DigitSetArgument(a[1]);
        Py_ssize_t size = 0;
        const char* const text = PyUnicode_AsUTF8AndSize(a[0], &size);
        // Python has set its error already, for instance for a lone surrogate, which has no UTF-8
        // form.
        if (!text) return nullptr;
        // The str holds its UTF-8 while the caller holds the str, with or without the GIL.
        const std::string_view digits(text, static_cast<std::size_t>(size));
        const Ternary value = Released(digits.size() > kReleaseBits,
                                       [&] { return Ternary::FromDigits(digits, set); });
        // Values within 64 bits become an int directly; longer ones go through bytes in ToLong.
        if (const std::optional<std::int64_t> small = value.ToInt64())
            return PyLong_FromLongLong(*small);
        return ToLong(value).release().ptr();
    } catch (...) {
        SetCaughtError();
        return nullptr;
    }
}

// Cast to the type a PyMethodDef holds, through the one a compiler lets pass without a warning.
template <class F>
PyCFunction Method(F* f) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

// CPython keeps pointers into this table, so it must outlive the module's functions, and the null
// entry ends it. The flags tell CPython which signature to call through, since Method erases it:
// they must match the functions' parameters. The part of each text before "--" becomes the
// function's signature for help().
PyMethodDef conversions[] = {
    {"to_ternary", Method(ToTernaryFunction), METH_FASTCALL | METH_KEYWORDS,
     "to_ternary(n, digits='+0-', width=None)\n--\n\n"
     "The balanced-ternary digits of the integer n, most significant first, without leading\n"
     "zeros (\"0\" for zero), in the digit set `digits` (+1, 0, -1: \"+0-\", \"10T\", or any\n"
     "three printable characters that do not read alike). With a width, exactly that many\n"
     "digits, padded with zeros; a value that needs more raises morvane.Error.\n\n"
     "Exact at any size below 2**16000000: to_ternary(100) == '++-0+'."},
    {"from_ternary", Method(FromTernaryFunction), METH_FASTCALL | METH_KEYWORDS,
     "from_ternary(s, digits='+0-')\n--\n\n"
     "The integer that the balanced-ternary digits s stand for, most significant first, of\n"
     "any length; leading zeros are allowed, a letter of the set is also read in lower case,\n"
     "and in the default set the window's zero \"???\" reads as 0. Any other character raises\n"
     "morvane.Error: from_ternary('++-0+') == 100."},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

// `value` must be an int, or BytesOf would read another object as one; IntLike sees to that.
// Values within 64 bits skip the bytes.
Ternary FromLong(PyObject* value) {
    int overflow = 0;
    const long long small = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (overflow == 0) {
        // -1 is both a valid value and the mark of an error, so only a pending error tells them
        // apart.
        if (small == -1 && PyErr_Occurred()) throw py::error_already_set();
        return static_cast<std::int64_t>(small);
    }
    const std::vector<std::byte> bytes = BytesOf(value);
    // The bytes are a copy, so the conversion can run without the GIL. Their length stands in for
    // the bit count, rounded up to whole bytes.
    return Released(bytes.size() * 8 > kReleaseBits,
                    [&] { return Ternary::FromBytes(bytes, ByteOrder::LittleEndian, true); });
}

py::object ToLong(const Ternary& value) {
    PyObject* made = nullptr;
    if (const std::optional<std::int64_t> small = value.ToInt64()) {
        made = PyLong_FromLongLong(*small);
    } else {
        // The `true` here and in ToBytes must agree, as LongOfBytes reads the bytes as signed:
        // without room for the sign, a large positive value would come back negative.
        std::vector<std::byte> bytes(value.ByteCount(true));
        Released(value.BitLength() > kReleaseBits,
                 [&] { value.ToBytes(bytes, ByteOrder::LittleEndian, true); });
        made = LongOfBytes(bytes);
    }
    // One check serves both branches, each of which leaves null and Python's error on failure.
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

// Nothing is returned, and no error set, for an object that is no integer at all, so that callers
// can choose their own answer; a float is such a case. An __index__ that raises is different: its
// exception goes on to the caller.
std::optional<Ternary> IntLike(py::handle value) {
    PyObject* const v = value.ptr();
    if (PyLong_Check(v)) return FromLong(v);
    if (py::isinstance<Ternary>(value)) return value.cast<const Ternary&>();
    if (!PyIndex_Check(v)) return std::nullopt;
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(v));
    if (!index) throw py::error_already_set();
    return FromLong(index.ptr());
}

Ternary IntLikeArgument(py::handle value, const char* what) {
    if (std::optional<Ternary> v = IntLike(value)) return std::move(*v);
    throw py::type_error(std::string(what) + " must be an integer, not " +
                         Py_TYPE(value.ptr())->tp_name);
}

// The text must be pure ASCII: the str is created with 127 as its highest character and the bytes
// are copied in unchecked. Text is the one to use for anything else.
py::str Ascii(std::string_view text) {
    PyObject* const made = PyUnicode_New(static_cast<Py_ssize_t>(text.size()), 127);
    if (!made) throw py::error_already_set();
    std::memcpy(PyUnicode_DATA(made), text.data(), text.size());
    return py::reinterpret_steal<py::str>(made);
}

// Bytes that are not valid UTF-8 become U+FFFD instead of raising, so an error message that quotes
// odd input can still be shown.
py::str Text(std::string_view text) {
    PyObject* const made =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(made);
}

std::size_t WidthArgument(py::handle width) {
    if (width.is_none()) return 0;
    const Ternary w = IntLikeArgument(width, "width");
    // An explicit 0 is refused here, which keeps the returned 0 free to mean that no width was
    // given.
    if (w < 1) throw py::value_error("the width must be at least 1");
    // Wider than the library allows is its Limit error, whichever width it is.
    if (w.BitLength() >= 64) return std::numeric_limits<std::size_t>::max();
    // Fewer than 64 bits fit a signed 64-bit integer, so the optional holds a value, and the test
    // above makes it positive.
    return static_cast<std::size_t>(*w.ToInt64());
}

DigitSet DigitSetArgument(PyObject* digits) {
    if (!digits || digits == Py_None) return {};
    if (!PyUnicode_Check(digits))
        throw py::type_error(std::string("digits must be a str of three characters, not ") +
                             Py_TYPE(digits)->tp_name);
    Py_ssize_t size = 0;
    const char* const text = PyUnicode_AsUTF8AndSize(digits, &size);
    if (!text) throw py::error_already_set();
    // The size counts UTF-8 bytes, so three characters with one outside ASCII among them are
    // refused too: an accented letter followed by "10" is 4 bytes.
    if (size != 3)
        throw Error(ErrorCode::InvalidDigit,
                    "'" + std::string(text, static_cast<std::size_t>(size)) +
                        "' is not a digit set: three printable characters, no two of them read "
                        "alike");
    // The order is that of the str: the digits for +1, 0 and -1.
    return {text[0], text[1], text[2]};
}

// The two functions in the table are added as they are; the others go through pybind11, which
// turns their exceptions into Python's by the translator that DefineErrors registers.
void DefineConversions(py::module_& m) {
    if (PyModule_AddFunctions(m.ptr(), conversions) < 0) throw py::error_already_set();
    m.def(
        "read_entry", [](std::string_view entry) { return ToLong(ReadEntry(entry)); },
        "read_entry(entry)\n--\n\n"
        "The number an entry stands for, read as morvane-solve --any-size reads it: leading\n"
        "spaces, a sign, then decimal, or hexadecimal after \"$\" or \"0x\" (a 64-bit pattern\n"
        "where it fits 64 bits: \"$FFFFFFFFFFFFFFFF\" is -1; longer, a magnitude). Anything\n"
        "else raises morvane.Error with the window's text.",
        py::arg("entry"));
    m.def(
        "read_window_entry", [](std::string_view entry) { return ReadWindowEntry(entry); },
        "read_window_entry(entry)\n--\n\n"
        "The same reading within the window's 64 bits: a number beyond them raises\n"
        "morvane.Error (\"'...' is not a valid integer value.\").",
        py::arg("entry"));
    m.def(
        "within_window", [](py::handle n) { return WithinWindow(IntLikeArgument(n, "n")); },
        "within_window(n)\n--\n\n"
        "Whether the window converts n itself: a magnitude up to\n"
        "LARGEST_WINDOW_MAGNITUDE, 4052555153018976512.",
        py::arg("n"));
    m.attr("LARGEST_WINDOW_MAGNITUDE") = kLargestWindowMagnitude;
    m.attr("MAX_BITS") = kMaxBits;
}

}  // namespace morvane::python
