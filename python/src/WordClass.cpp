// morvane.Word: a word of 1 to 40 balanced trits with a policy for what does not fit, the
// library's Word<N, Policy> with N and the policy chosen when the program runs.

#include <string>

#include "python/src/Module.h"

namespace morvane::python {

namespace {

using detail::LogicOperation;
using detail::WordOperation;

// Binds the run-time-sized word to Python, turning loosely typed arguments into a WordValue of
// value, width and policy. Arguments are read as unbounded Ternary numbers and narrowed to 64 bits
// only once their range is known. Operators pick their other operand by one of three rules:
// arithmetic takes an int as it stands, logic fits it to the word first, comparison ignores width
// and policy. An operand of a foreign type becomes this NotImplemented object, so that Python can
// try the other side's method. Results carry the width and policy of the word operated on.
py::object NotImplemented() { return py::reinterpret_borrow<py::object>(Py_NotImplemented); }

// The range is checked on the unbounded number, before narrowing, so a width such as 2**70 gets
// the ValueError and the dereference below it always finds a value.
int TritsArgument(py::handle width) {
    const Ternary w = IntLikeArgument(width, "width");
    if (w < 1 || w > 40) throw py::value_error("a word holds 1 to 40 trits");
    return static_cast<int>(*w.ToInt64());
}

// Values that may lie outside the width come through here. Code that builds a WordValue directly
// must already hold a value that fits.
WordValue Make(const Ternary& value, int width, Overflow overflow) {
    return {detail::WordFit(value, width, overflow), width, overflow};
}

}  // namespace

// Yields an operand already within w's width, or nothing for a foreign type. With a 2-trit word,
// whose largest value is 4, the int 5 (+--) becomes 4 under SATURATE and -4 (--) under WRAP, and
// raises under ERROR.
std::optional<std::int64_t> WordOperand(const WordValue& w, py::handle other) {
    if (py::isinstance<WordValue>(other)) {
        const auto& o = other.cast<const WordValue&>();
        // A mismatch throws instead of returning nothing: nothing would become NotImplemented, and
        // the caller would lose the message that names both widths.
        if (o.width != w.width || o.overflow != w.overflow)
            throw py::type_error("words of " + std::to_string(w.width) + " and " +
                                 std::to_string(o.width) +
                                 " trits, or of other overflow policies, do not mix");
        // Equal widths mean the value is already in range, so it needs no fitting.
        return o.value;
    }
    if (const std::optional<Ternary> v = IntLike(other))
        return detail::WordFit(*v, w.width, w.overflow);
    return std::nullopt;
}

namespace {

// The other operand of a word's arithmetic: a word of the same width and policy, or a number
// that stands as it is, the policy applying to the exact result alone, as for Word<N>.
std::optional<Ternary> ArithmeticOperand(const WordValue& w, py::handle other) {
    // The dereference cannot meet an empty optional: for a word, WordOperand either returns its
    // value or throws.
    if (py::isinstance<WordValue>(other)) return Ternary(*WordOperand(w, other));
    // Left unfitted on purpose of the result: for a saturating 2-trit word, -4 + 6 is 2, whereas
    // fitting 6 to 4 first would give 0.
    return IntLike(other);
}

// x op y fitted to the word: the library's word arithmetic where both fit 64 bits, otherwise
// the exact result's.
std::int64_t Arithmetic(WordOperation op, const Ternary& x, const Ternary& y, int width,
                        Overflow overflow) {
    // A word's own value has at most 40 trits, at most 6078832729528464400 in magnitude, and so
    // fits 64 bits. Only an int operand can send the work to the unbounded path.
    const std::optional<std::int64_t> a = x.ToInt64(), b = y.ToInt64();
    if (a && b) return detail::WordArithmetic(op, *a, *b, width, overflow);
    // The last branch takes whatever operation is left as the remainder, so only the five
    // arithmetic operations may be passed in. Shifts and rotations call WordArithmetic directly.
    const Ternary exact = op == WordOperation::Add        ? x + y
                          : op == WordOperation::Subtract ? x - y
                          : op == WordOperation::Multiply ? x * y
                          : op == WordOperation::Divide   ? x / y
                                                          : x % y;
    return detail::WordFit(exact, width, overflow);
}

// A count of trits, shifts and rotations alike: any int, clamped to where every count does the
// same (a word shifted 41 places or more has no trit left).
std::int64_t Places(py::handle count) {
    const Ternary k = IntLikeArgument(count, "count");
    // 2^20 is far beyond the 40 trits a word can have. Clamping comes before ToInt64, so a count
    // such as 10**30 still narrows, and the sign is kept.
    constexpr std::int64_t kFar = 1 << 20;
    if (k > kFar) return kFar;
    if (k < -kFar) return -kFar;
    return *k.ToInt64();
}

// The value that a comparison sees: a word's (of any width), an integer's; nothing otherwise.
std::optional<Ternary> Compared(py::handle other) {
    // Unlike WordOperand this accepts a word of any width or policy, so Word(5, 3) == Word(5, 10)
    // holds instead of raising.
    if (py::isinstance<WordValue>(other)) return Ternary(other.cast<const WordValue&>().value);
    return IntLike(other);
}

const char* OverflowName(Overflow o) {
    return o == Overflow::Error ? "ERROR" : o == Overflow::Wrap ? "WRAP" : "SATURATE";
}

}  // namespace

void DefineWord(py::module_& m) {
    py::class_<WordValue> c(
        m, "Word",
        "A word of `width` balanced trits (1 to 40), holding -(3**width - 1)//2 to\n"
        "(3**width - 1)//2, and what it does with a value beyond them (`overflow`, an Overflow\n"
        "or its value): ERROR raises OutOfRangeError, WRAP keeps the lowest trits, SATURATE\n"
        "holds the nearer end. Its arithmetic (+ - * // %, with words of the same width and\n"
        "policy or with ints, which stand as they are: the policy applies to the exact result),\n"
        "shifts (<< and >> by trits) and rotations give words of the same kind, under the same\n"
        "policy; // and % round down. ~, &, | and ^ go trit by trit in Kleene's logic, the logic\n"
        "functions in any (there an int is fitted to the word first). It compares and hashes by\n"
        "value, as an int does; str(w) is all of its digits.");
    // C++ leaves the order in which these three conversions run open, so with several bad
    // arguments which error is raised is not fixed.
    c.def(py::init([](py::handle value, py::handle width, py::handle overflow) {
              return Make(IntLikeArgument(value, "value"), TritsArgument(width),
                          OverflowArgument(overflow));
          }),
          "__init__(self, /, value, width, overflow='error')\n--\n\nThe word of `width` "
          "trits that holds value, or what the policy makes of it.",
          py::arg("value"), py::arg("width"), py::arg("overflow") = "error");
    c.def_static(
        "max",
        [](py::handle width, py::handle overflow) {
            const int w = TritsArgument(width);
            // The value is in range by construction, 13 for 3 trits, so no fitting is needed and
            // the policy is merely stored.
            return WordValue{detail::WordMax(w), w, OverflowArgument(overflow)};
        },
        "max(width, overflow='error')\n--\n\nThe largest word: all `width` trits +.",
        py::arg("width"), py::arg("overflow") = "error");
    c.def_static(
        "min",
        [](py::handle width, py::handle overflow) {
            const int w = TritsArgument(width);
            // Balanced ternary is symmetric about zero, so the smallest value is the largest one
            // negated: -13 for 3 trits.
            return WordValue{-detail::WordMax(w), w, OverflowArgument(overflow)};
        },
        "min(width, overflow='error')\n--\n\nThe smallest word: all `width` trits -.",
        py::arg("width"), py::arg("overflow") = "error");
    c.def_static(
        "from_digits",
        [](std::string_view s, py::handle width, py::handle digits, py::handle overflow) {
            const DigitSet set = DigitSetArgument(digits.ptr());
            // The digits are read at full length and fitted afterwards, so too long a string is an
            // overflow and not a syntax error: "+--" (5) in 2 trits gives -4 under WRAP.
            return Make(Ternary::FromDigits(s, set), TritsArgument(width),
                        OverflowArgument(overflow));
        },
        "from_digits(s, width, digits='+0-', overflow='error')\n--\n\n"
        "The word of balanced-ternary digits; more than `width` of them are what the policy\n"
        "makes of their value.",
        py::arg("s"), py::arg("width"), py::arg("digits") = py::none(),
        py::arg("overflow") = "error");

    c.def_property_readonly(
        "value", [](const WordValue& w) { return w.value; }, "The value, an int.");
    c.def_property_readonly(
        "width", [](const WordValue& w) { return w.width; }, "How many trits the word holds.");
    c.def_property_readonly(
        "overflow", [](const WordValue& w) { return OverflowObject(w.overflow); },
        "What the word does with a value it cannot hold, an Overflow.");
    c.def(
        "digits",
        [](const WordValue& w, py::handle digits) {
            // The width pads the number with leading zeros: 5 in a 4-trit word is 0+--.
            return Ascii(Ternary(w.value).Digits(DigitSetArgument(digits.ptr()),
                                                 static_cast<std::size_t>(w.width)));
        },
        "digits(self, /, digits='+0-')\n--\n\nAll `width` digits, leading zeros included.",
        py::arg("digits") = py::none());
    c.def("__str__", [](const WordValue& w) {
        return Ascii(Ternary(w.value).Digits({}, static_cast<std::size_t>(w.width)));
    });
    c.def("__repr__", [](const WordValue& w) {
        return "Word(" + std::to_string(w.value) + ", " + std::to_string(w.width) +
               ", overflow=Overflow." + OverflowName(w.overflow) + ")";
    });
    c.def("__int__", [](const WordValue& w) { return w.value; });
    c.def("__index__", [](const WordValue& w) { return w.value; });
    c.def("__bool__", [](const WordValue& w) { return w.value != 0; });
    // Supports pickle and copy by calling the constructor again. The type comes from the object
    // itself, so a subclass is rebuilt as that subclass, and the stored value fits its width, so
    // the policy has nothing to change.
    c.def("__reduce__", [](py::object self) {
        const auto& w = self.cast<const WordValue&>();
        return py::make_tuple(self.get_type(),
                              py::make_tuple(w.value, w.width, OverflowObject(w.overflow)));
    });
    c.def("__getitem__", [](const WordValue& w, py::handle k) {
        const Ternary place = IntLikeArgument(k, "place");
        // Negative places count from the far end, as in Python sequences: in a 4-trit word -1
        // becomes 3, while -5 becomes -1 and is refused below.
        const Ternary from = place < 0 ? place + w.width : place;
        // It must be an IndexError: with no __iter__ defined, Python iterates by asking for places
        // 0, 1, 2 and so on until this error ends the loop.
        if (from < 0 || from >= w.width) throw py::index_error("no such place in the word");
        return TritObject(Ternary(w.value).TritAt(static_cast<std::size_t>(*from.ToInt64())));
    });
    c.def(
        "rotate_left",
        [](const WordValue& w, py::handle k) {
            // The remainder rounds down, so a negative count lands in 0 to width - 1: -1 in a
            // 4-trit word turns 3 places left, the same as 1 right. Reducing before narrowing
            // admits a count of any size, and the width is at least 1, so the divisor is never
            // zero.
            const std::int64_t by = *(IntLikeArgument(k, "count") % w.width).ToInt64();
            return WordValue{
                detail::WordArithmetic(WordOperation::RotateLeft, w.value, by, w.width, w.overflow),
                w.width, w.overflow};
        },
        "rotate_left(self, /, k)\n--\n\nThe trits turned k places toward the highest, those "
        "that fall off the\ntop coming in at the bottom.",
        py::arg("k"));
    c.def(
        "rotate_right",
        [](const WordValue& w, py::handle k) {
            const std::int64_t by = *(IntLikeArgument(k, "count") % w.width).ToInt64();
            return WordValue{detail::WordArithmetic(WordOperation::RotateRight, w.value, by,
                                                    w.width, w.overflow),
                             w.width, w.overflow};
        },
        "rotate_right(self, /, k)\n--\n\nThe trits turned k places toward the lowest.",
        py::arg("k"));

    for (const auto& [name, op] :
         {std::pair{"__lt__", Py_LT}, std::pair{"__le__", Py_LE}, std::pair{"__eq__", Py_EQ},
          std::pair{"__ne__", Py_NE}, std::pair{"__gt__", Py_GT}, std::pair{"__ge__", Py_GE}}) {
        // The handler outlives the loop, so it captures its own copy of the code.
        const int code = op;
        c.def(
            name,
            [code](const WordValue& w, py::handle other) -> py::object {
                const std::optional<Ternary> b = Compared(other);
                // Python then tries the other operand. If that declines too, == is settled by
                // identity, while < and its like raise TypeError.
                if (!b) return NotImplemented();
                return py::bool_(Holds(Ternary(w.value) <=> *b, code));
            },
            py::is_operator());
    }
    // Width and policy stay out of the hash because equality ignores them, and equal objects must
    // hash alike. pybind11 sets __hash__ to None on a class that defines __eq__ alone, so this
    // definition has to stay.
    c.def("__hash__", [](const WordValue& w) { return HashOf(w.value); });

    const std::pair<const char*, WordOperation> arithmetic[] = {
        {"add", WordOperation::Add},       {"sub", WordOperation::Subtract},
        {"mul", WordOperation::Multiply},  {"floordiv", WordOperation::Divide},
        {"mod", WordOperation::Remainder},
    };
    for (const auto& [name, operation] : arithmetic) {
        const WordOperation op = operation;
        // Python calls the reflected form on the right-hand operand: 7 - w arrives as
        // w.__rsub__(7). The operands are therefore swapped back before computing, which matters
        // for -, // and %.
        for (const bool reflected : {false, true})
            c.def((std::string(reflected ? "__r" : "__") + name + "__").c_str(),
                  [op, reflected](const WordValue& w, py::handle other) -> py::object {
                      const std::optional<Ternary> b = ArithmeticOperand(w, other);
                      if (!b) return NotImplemented();
                      const Ternary a(w.value);
                      return py::cast(WordValue{Arithmetic(op, reflected ? *b : a,
                                                           reflected ? a : *b, w.width, w.overflow),
                                                w.width, w.overflow});
                  },
                  py::is_operator());
    }
    const std::pair<const char*, LogicOperation> logic[] = {
        {"and", LogicOperation::And}, {"or", LogicOperation::Or}, {"xor", LogicOperation::Xor}};
    for (const auto& [name, operation] : logic) {
        const LogicOperation op = operation;
        for (const bool reflected : {false, true})
            c.def((std::string(reflected ? "__r" : "__") + name + "__").c_str(),
                  [op, reflected](const WordValue& w, py::handle other) -> py::object {
                      // Logic pairs trits by place, so an int is brought to the word's width
                      // first; under ERROR one that is too large raises here.
                      const std::optional<std::int64_t> b = WordOperand(w, other);
                      if (!b) return NotImplemented();
                      const std::int64_t x = reflected ? *b : w.value, y = reflected ? w.value : *b;
                      // Each trit of the result comes from the trits at the same place, so it
                      // stays within the width and needs no fitting.
                      return py::cast(WordValue{detail::WordLogic(op, x, y, w.width, Logic::Kleene),
                                                w.width, w.overflow});
                  },
                  py::is_operator());
    }
    for (const auto& [name, operation] : {std::pair{"__lshift__", WordOperation::ShiftLeft},
                                          std::pair{"__rshift__", WordOperation::ShiftRight}}) {
        const WordOperation op = operation;
        c.def(
            name,
            [op](const WordValue& w, py::handle k) {
                // Bits shifted past the top fall under the policy: 2 (+-) in 2 trits shifted left
                // by 1 is 6, which SATURATE holds at 4 and WRAP cuts to -3. The count is a plain
                // number of places and has no part in the result's width.
                return WordValue{
                    detail::WordArithmetic(op, w.value, Places(k), w.width, w.overflow), w.width,
                    w.overflow};
            },
            py::is_operator());
    }
    // The range is symmetric, so the negative of a value that fits also fits, and neither the
    // policy nor 64-bit overflow comes into play. __abs__ relies on the same.
    c.def("__neg__", [](const WordValue& w) { return WordValue{-w.value, w.width, w.overflow}; });
    // Returning the same object is enough, since the bindings offer no way to change a word in
    // place.
    c.def("__pos__", [](py::object self) { return self; });
    c.def("__abs__", [](const WordValue& w) {
        return WordValue{w.value < 0 ? -w.value : w.value, w.width, w.overflow};
    });
    c.def("__invert__", [](const WordValue& w) {
        // Not has a single operand, so the 0 only fills the second place. Kleene's not swaps + and
        // - and keeps 0, so ~ of a word holding 5 holds -5.
        return WordValue{detail::WordLogic(LogicOperation::Not, w.value, 0, w.width, Logic::Kleene),
                         w.width, w.overflow};
    });
}

}  // namespace morvane::python
