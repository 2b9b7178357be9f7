// morvane.Ternary: the library's exact integer as a Python number that behaves as an int does
// (index, hash, comparisons, arithmetic with ints on either side), but for its str, which is
// its digits, and its logic operators, which go trit by trit.

#include <array>
#include <limits>
#include <string>

#include "python/src/Module.h"

namespace morvane::python {

namespace {

py::object NotImplemented() { return py::reinterpret_borrow<py::object>(Py_NotImplemented); }

py::object Cast(Ternary value) { return py::cast(std::move(value)); }

py::object Steal(PyObject* made) {
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

// The other side of an operator: a Ternary's own value, or one made from an int or __index__.
class Operand {
public:
    explicit Operand(py::handle value) {
        if (PyLong_Check(value.ptr())) {
            own_ = FromLong(value.ptr());
        } else if (py::isinstance<Ternary>(value)) {
            borrowed_ = &value.cast<const Ternary&>();
        } else {
            own_ = IntLike(value);
        }
    }
    explicit operator bool() const { return borrowed_ || own_; }
    const Ternary& operator*() const { return borrowed_ ? *borrowed_ : *own_; }

private:
    const Ternary* borrowed_ = nullptr;
    std::optional<Ternary> own_;
};

bool LongWork(const Ternary& a, const Ternary& b) {
    return a.BitLength() + b.BitLength() > kReleaseBits;
}

using Operation = Ternary (*)(const Ternary&, const Ternary&);

// a op b, or b op a when `reflected`, for a Ternary `a`. With a float the operation is the
// int's, `floatOperation`, where there is one; any other type is NotImplemented, so that it
// may answer itself.
py::object Arithmetic(const Ternary& a, py::handle b, bool reflected, Operation op,
                      binaryfunc floatOperation) {
    const Operand other(b);
    if (!other) {
        if (!floatOperation || !PyFloat_Check(b.ptr())) return NotImplemented();
        const py::object x = ToLong(a);
        return Steal(reflected ? floatOperation(b.ptr(), x.ptr())
                               : floatOperation(x.ptr(), b.ptr()));
    }
    const Ternary& x = reflected ? *other : a;
    const Ternary& y = reflected ? a : *other;
    return Cast(Released(LongWork(x, y), [&] { return op(x, y); }));
}

py::object Compare(const Ternary& a, py::handle b, int op) {
    const Operand other(b);
    if (!other) {
        if (!PyFloat_Check(b.ptr())) return NotImplemented();
        return Steal(PyObject_RichCompare(ToLong(a).ptr(), b.ptr(), op));
    }
    return py::bool_(Holds(a <=> *other, op));
}

// The modulus of Python's hash of an int (sys.hash_info.modulus, 2^61 - 1 on 64 bits).
std::int64_t hashModulus = 0;

}  // namespace

bool Holds(std::strong_ordering order, int op) {
    switch (op) {
        case Py_LT:
            return order < 0;
        case Py_LE:
            return order <= 0;
        case Py_EQ:
            return order == 0;
        case Py_NE:
            return order != 0;
        case Py_GT:
            return order > 0;
        default:
            return order >= 0;
    }
}

// As Python hashes an int: sign(v) * (|v| mod the modulus), -1 being -2.
Py_hash_t HashOf(const Ternary& value) {
    std::int64_t h = 0;
    if (const std::optional<std::int64_t> small = value.ToInt64()) {
        const std::uint64_t m = *small < 0 ? 0 - static_cast<std::uint64_t>(*small)
                                           : static_cast<std::uint64_t>(*small);
        h = static_cast<std::int64_t>(m % static_cast<std::uint64_t>(hashModulus));
        if (*small < 0) h = -h;
    } else {
        // The remainder rounds down: of a negative value, the modulus less |v|'s remainder.
        const std::int64_t r = *(value % hashModulus).ToInt64();
        h = value.Sign() > 0 ? r : -((hashModulus - r) % hashModulus);
    }
    return h == -1 ? -2 : static_cast<Py_hash_t>(h);
}

namespace {

// A count of trits, of places or of bytes: an int, clamped to `most`; `what` names it in the
// errors.
std::size_t Count(py::handle value, const char* what, std::size_t most) {
    const Ternary count = IntLikeArgument(value, what);
    if (count.Sign() < 0) throw py::value_error(std::string("negative ") + what);
    if (count.BitLength() >= 63) return most;
    const auto c = static_cast<std::size_t>(*count.ToInt64());
    return c < most ? c : most;
}

// The power, exact, for an exponent of any size: past 64 bits only 0, 1 and -1 give a value
// below the cap, and for those the parity of the exponent is what counts.
Ternary Power(const Ternary& base, const Ternary& exponent) {
    if (exponent.Sign() < 0) throw Error(ErrorCode::NegativeExponent, "negative exponent");
    std::uint64_t e = std::numeric_limits<std::uint64_t>::max();  // odd
    if (exponent.BitLength() <= 64) {
        std::array<std::byte, sizeof e> bytes{};
        exponent.ToBytes(bytes);
        e = 0;
        for (std::size_t i = bytes.size(); i-- > 0;)
            e = (e << 8) | std::to_integer<unsigned>(bytes[i]);
    } else if (exponent % 2 == 0) {
        --e;
    }
    const double bits = static_cast<double>(base.BitLength()) * static_cast<double>(e);
    return Released(bits > kReleaseBits, [&] { return base.Pow(e); });
}

ByteOrder ByteOrderArgument(std::string_view order) {
    if (order == "little") return ByteOrder::LittleEndian;
    if (order == "big") return ByteOrder::BigEndian;
    throw py::value_error("byteorder must be either 'little' or 'big'");
}

Ternary Construct(py::handle value, py::handle digits) {
    if (PyUnicode_Check(value.ptr())) {
        const DigitSet set = DigitSetArgument(digits.ptr());
        const auto text = value.cast<std::string_view>();
        return Released(text.size() > kReleaseBits, [&] { return Ternary::Parse(text, set); });
    }
    if (!digits.is_none()) throw py::type_error("Ternary() takes digits only with a str");
    if (std::optional<Ternary> v = IntLike(value)) return std::move(*v);
    throw py::type_error(std::string("Ternary() takes an integer or a str, not ") +
                         Py_TYPE(value.ptr())->tp_name);
}

}  // namespace

void DefineTernary(py::module_& m) {
    hashModulus = py::module_::import("sys").attr("hash_info").attr("modulus").cast<std::int64_t>();

    py::class_<Ternary> c(m, "Ternary",
                          "An exact integer of any size below 2**16000000, which acts as an int "
                          "does: int(t),\n"
                          "operator.index(t), hash(t) == hash(int(t)), comparisons and "
                          "arithmetic with ints on\n"
                          "either side (// and % round down, as for int), ** and divmod. str(t) "
                          "is its balanced-\n"
                          "ternary digits; << and >> shift by trits (>> drops the lowest, which "
                          "rounds to the\n"
                          "nearest); ~, & , | and ^ go trit by trit in Kleene's logic (~t is "
                          "-t).\n\n"
                          "Made from an int (or anything with __index__), or read from a str as "
                          "morvane-solve\n"
                          "--calc reads an operand: decimal (\"-42\"), hexadecimal after \"$\" "
                          "or \"0x\" (a\n"
                          "magnitude), or balanced ternary after \"0t\" in the digit set "
                          "`digits` (\"0t+-0\" is 6).\n"
                          "Ternary.from_digits reads bare digits.");
    c.def(py::init(&Construct),
          "__init__(self, /, value=0, digits='+0-')\n--\n\nThe integer value, or the number "
          "that the str value spells.",
          py::arg("value") = 0, py::arg("digits") = py::none());
    c.def_static(
        "from_digits",
        [](std::string_view s, py::handle digits) {
            const DigitSet set = DigitSetArgument(digits.ptr());
            return Released(s.size() > kReleaseBits, [&] { return Ternary::FromDigits(s, set); });
        },
        "from_digits(s, digits='+0-')\n--\n\n"
        "The value of balanced-ternary digits, as morvane.from_ternary reads them.",
        py::arg("s"), py::arg("digits") = py::none());
    c.def_static(
        "from_bytes",
        [](py::buffer bytes, std::string_view order, bool isSigned) {
            const py::buffer_info info = bytes.request();
            const std::span<const std::byte> span(
                static_cast<const std::byte*>(info.ptr),
                static_cast<std::size_t>(info.size * info.itemsize));
            return Released(span.size() * 8 > kReleaseBits, [&] {
                return Ternary::FromBytes(span, ByteOrderArgument(order), isSigned);
            });
        },
        "from_bytes(bytes, byteorder='big', *, signed=False)\n--\n\n"
        "The integer that the bytes hold, as int.from_bytes reads them: in the order "
        "byteorder\n"
        "('little' or 'big'), in two's complement when signed.",
        py::arg("bytes"), py::arg("byteorder") = "big", py::kw_only(), py::arg("signed") = false);
    c.def(
        "to_bytes",
        [](const Ternary& t, py::handle length, std::string_view order, bool isSigned) {
            const ByteOrder byteOrder = ByteOrderArgument(order);
            const std::size_t size =
                Count(length, "length", static_cast<std::size_t>(PY_SSIZE_T_MAX));
            py::object out =
                Steal(PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size)));
            const std::span<std::byte> span(
                reinterpret_cast<std::byte*>(PyBytes_AS_STRING(out.ptr())), size);
            t.ToBytes(span, byteOrder, isSigned);
            return out;
        },
        "to_bytes(self, /, length=1, byteorder='big', *, signed=False)\n--\n\n"
        "The value in `length` bytes, as int.to_bytes writes it; a value that needs more "
        "bytes, or\n"
        "a negative one when not signed, raises OutOfRangeError (an OverflowError).",
        py::arg("length") = 1, py::arg("byteorder") = "big", py::kw_only(),
        py::arg("signed") = false);
    c.def(
        "digits",
        [](const Ternary& t, py::handle digits, py::handle width) {
            const DigitSet set = DigitSetArgument(digits.ptr());
            const std::size_t places = WidthArgument(width);
            return Ascii(
                Released(t.BitLength() > kReleaseBits, [&] { return t.Digits(set, places); }));
        },
        "digits(self, /, digits='+0-', width=None)\n--\n\n"
        "The balanced-ternary digits, as morvane.to_ternary writes them.",
        py::arg("digits") = py::none(), py::arg("width") = py::none());
    c.def(
        "trit",
        [](const Ternary& t, py::handle k) {
            return TritObject(t.TritAt(Count(k, "place", SIZE_MAX)));
        },
        "trit(self, /, k)\n--\n\nThe digit at place k (of 3**k), a Trit; ZERO beyond the "
        "highest digit.",
        py::arg("k"));
    c.def(
        "trit_count", [](const Ternary& t) { return t.TritCount(); },
        "trit_count(self, /)\n--\n\nHow many digits str() gives: 1 for zero.");
    c.def(
        "bit_length", [](const Ternary& t) { return t.BitLength(); },
        "bit_length(self, /)\n--\n\nHow many bits the magnitude takes, as int.bit_length: 0 "
        "for zero.");

    c.def("__str__", [](const Ternary& t) {
        return Ascii(Released(t.BitLength() > kReleaseBits, [&] { return t.Digits(); }));
    });
    c.def("__repr__", [](const Ternary& t) {
        return Ascii("Ternary(" +
                     Released(t.BitLength() > kReleaseBits, [&] { return t.Decimal(); }) + ")");
    });
    c.def("__format__", [](py::object self, py::str spec) -> py::object {
        if (py::len(spec) == 0) return py::str(self);
        return Steal(PyObject_Format(ToLong(self.cast<const Ternary&>()).ptr(), spec.ptr()));
    });
    c.def("__int__", &ToLong);
    c.def("__index__", &ToLong);
    c.def("__bool__", [](const Ternary& t) { return t.Sign() != 0; });
    c.def("__reduce__", [](py::object self) {
        return py::make_tuple(self.get_type(), py::make_tuple(ToLong(self.cast<const Ternary&>())));
    });
    c.def("__copy__", [](py::object self) { return self; });
    c.def("__deepcopy__", [](py::object self, py::handle) { return self; });
    // Whole already: math.floor and round give the value itself, exactly at any size.
    for (const char* name : {"__floor__", "__ceil__", "__trunc__"})
        c.def(name, [](py::object self) { return self; });
    c.def(
        "__round__",
        [](py::object self, py::handle digits) -> py::object {
            if (digits.is_none()) return self;
            const py::object rounded = Steal(PyObject_CallMethod(
                ToLong(self.cast<const Ternary&>()).ptr(), "__round__", "O", digits.ptr()));
            return Cast(FromLong(rounded.ptr()));
        },
        py::arg("ndigits") = py::none());

    for (const auto& [name, op] :
         {std::pair{"__lt__", Py_LT}, std::pair{"__le__", Py_LE}, std::pair{"__eq__", Py_EQ},
          std::pair{"__ne__", Py_NE}, std::pair{"__gt__", Py_GT}, std::pair{"__ge__", Py_GE}}) {
        const int code = op;
        c.def(
            name, [code](const Ternary& a, py::handle b) { return Compare(a, b, code); },
            py::is_operator());
    }
    c.def("__hash__", &HashOf);  // after __eq__, which pybind11 would otherwise leave unhashable

    struct Arith {
        const char* name;
        const char* reflected;
        Operation op;
        binaryfunc floatOperation;
    };
    const Arith arithmetic[] = {
        {"__add__", "__radd__", [](const Ternary& a, const Ternary& b) { return a + b; },
         PyNumber_Add},
        {"__sub__", "__rsub__", [](const Ternary& a, const Ternary& b) { return a - b; },
         PyNumber_Subtract},
        {"__mul__", "__rmul__", [](const Ternary& a, const Ternary& b) { return a * b; },
         PyNumber_Multiply},
        {"__floordiv__", "__rfloordiv__", [](const Ternary& a, const Ternary& b) { return a / b; },
         PyNumber_FloorDivide},
        {"__mod__", "__rmod__", [](const Ternary& a, const Ternary& b) { return a % b; },
         PyNumber_Remainder},
        {"__and__", "__rand__", [](const Ternary& a, const Ternary& b) { return And(a, b); },
         nullptr},
        {"__or__", "__ror__", [](const Ternary& a, const Ternary& b) { return Or(a, b); }, nullptr},
        {"__xor__", "__rxor__", [](const Ternary& a, const Ternary& b) { return Xor(a, b); },
         nullptr},
    };
    for (const Arith& a : arithmetic) {
        const Operation op = a.op;
        const binaryfunc f = a.floatOperation;
        for (const bool reflected : {false, true})
            c.def(
                reflected ? a.reflected : a.name,
                [op, f, reflected](const Ternary& self, py::handle other) {
                    return Arithmetic(self, other, reflected, op, f);
                },
                py::is_operator());
    }
    for (const bool reflected : {false, true})
        c.def(
            reflected ? "__rtruediv__" : "__truediv__",
            [reflected](const Ternary& self, py::handle other) -> py::object {
                // True division gives a float, as for int: the int's, correctly rounded.
                const py::object x = ToLong(self);
                const py::object y = py::isinstance<Ternary>(other)
                                         ? ToLong(other.cast<const Ternary&>())
                                         : py::reinterpret_borrow<py::object>(other);
                return Steal(reflected ? PyNumber_TrueDivide(y.ptr(), x.ptr())
                                       : PyNumber_TrueDivide(x.ptr(), y.ptr()));
            },
            py::is_operator());
    for (const bool reflected : {false, true})
        c.def(
            reflected ? "__rdivmod__" : "__divmod__",
            [reflected](const Ternary& self, py::handle other) -> py::object {
                const Operand operand(other);
                if (!operand) {
                    if (!PyFloat_Check(other.ptr())) return NotImplemented();
                    const py::object x = ToLong(self);
                    return Steal(reflected ? PyNumber_Divmod(other.ptr(), x.ptr())
                                           : PyNumber_Divmod(x.ptr(), other.ptr()));
                }
                const Ternary& a = reflected ? *operand : self;
                const Ternary& b = reflected ? self : *operand;
                auto [q, r] = Released(LongWork(a, b), [&] { return std::pair(a / b, a % b); });
                return py::make_tuple(Cast(std::move(q)), Cast(std::move(r)));
            },
            py::is_operator());
    c.def(
        "__pow__",
        [](const Ternary& self, py::handle exponent, py::handle modulus) -> py::object {
            const Operand e(exponent);
            if (!e || !modulus.is_none()) {
                // A float exponent, or three-argument pow: the int's.
                if (!e && !PyFloat_Check(exponent.ptr())) return NotImplemented();
                const py::object x = ToLong(self);
                const py::object y = e ? ToLong(*e) : py::reinterpret_borrow<py::object>(exponent);
                py::object power = Steal(PyNumber_Power(x.ptr(), y.ptr(), modulus.ptr()));
                if (PyLong_Check(power.ptr())) return Cast(FromLong(power.ptr()));
                return power;
            }
            return Cast(Power(self, *e));
        },
        py::arg("exponent"), py::arg("modulus") = py::none(), py::is_operator());
    c.def(
        "__rpow__",
        [](const Ternary& self, py::handle base, py::handle modulus) -> py::object {
            const Operand b(base);
            if (!b || !modulus.is_none()) {
                if (!PyFloat_Check(base.ptr()) || !modulus.is_none()) return NotImplemented();
                return Steal(PyNumber_Power(base.ptr(), ToLong(self).ptr(), Py_None));
            }
            return Cast(Power(*b, self));
        },
        py::arg("base"), py::arg("modulus") = py::none(), py::is_operator());
    c.def(
        "__lshift__",
        [](const Ternary& self, py::handle k) {
            const std::size_t trits = Count(k, "shift count", SIZE_MAX);
            return Cast(Released(self.BitLength() > kReleaseBits || trits > kReleaseBits,
                                 [&] { return self << trits; }));
        },
        py::is_operator());
    c.def(
        "__rshift__",
        [](const Ternary& self, py::handle k) {
            const std::size_t trits = Count(k, "shift count", SIZE_MAX);
            return Cast(Released(self.BitLength() > kReleaseBits, [&] { return self >> trits; }));
        },
        py::is_operator());
    c.def("__neg__", [](const Ternary& t) { return -t; });
    c.def("__pos__", [](py::object self) { return self; });
    c.def("__abs__", [](const Ternary& t) { return t.Abs(); });
    c.def("__invert__", [](const Ternary& t) { return Not(t); });

    using Logical = Ternary (*)(const Ternary&, const Ternary&);
    for (const auto& [name, op, doc] :
         {std::tuple<const char*, Logical, const char*>{
              "implies", [](const Ternary&a, const Ternary&b) { return Implies(a, b); },
              "implies(self, /, other)\n--\n\nKleene's implication trit by trit: max(-a, b) "
              "in each place."},
          {"consensus", [](const Ternary&a, const Ternary&b) { return Consensus(a, b); },
           "consensus(self, /, other)\n--\n\nTrit by trit: the trit where both agree, ZERO "
           "where they do not."},
          {"any", [](const Ternary&a, const Ternary&b) { return Any(a, b); },
           "any(self, /, other)\n--\n\nTrit by trit: the trit that is not ZERO where one is, "
           "ZERO where they\nare opposite."}}) {
        const Logical f = op;
        c.def(
            name,
            [f](const Ternary& self, py::handle other) {
                const Ternary b = IntLikeArgument(other, "the other operand");
                return Cast(Released(LongWork(self, b), [&] { return f(self, b); }));
            },
            doc, py::arg("other"));
    }
}

}  // namespace morvane::python
