// The logic functions: on trits in any of the five logics, on Words trit by trit in any, and on
// integers of any size trit by trit in Kleene's, the one in which unknown with unknown stays
// unknown, as the zeros above a value's highest digit need.

#include <string>

#include "python/src/Module.h"

namespace morvane::python {

namespace {

using detail::LogicOperation;

Ternary OnValues(LogicOperation op, const Ternary& a, const Ternary& b) {
    switch (op) {
        case LogicOperation::Not:
            return Not(a);
        case LogicOperation::And:
            return And(a, b);
        case LogicOperation::Or:
            return Or(a, b);
        case LogicOperation::Xor:
            return Xor(a, b);
        case LogicOperation::Implies:
            return Implies(a, b);
        case LogicOperation::Consensus:
            return Consensus(a, b);
        case LogicOperation::Any:
            return Any(a, b);
    }
    return a;
}

// A trit: an int (a Trit among them) of -1, 0 or 1, but not a Ternary or a Word, which go
// trit by trit.
bool IsTrit(py::handle value) {
    if (!PyLong_Check(value.ptr())) return false;
    int overflow = 0;
    const long v = PyLong_AsLongAndOverflow(value.ptr(), &overflow);
    return overflow == 0 && v >= -1 && v <= 1;
}

// `op` on a and b (b unused for Not): Words where either is one, the other fitted to it; a Trit
// where both are trits; otherwise a Ternary, trit by trit, in Kleene's logic alone.
py::object Apply(LogicOperation op, py::handle a, py::handle b, Logic logic) {
    const bool unary = op == LogicOperation::Not;
    const py::handle word = py::isinstance<WordValue>(a)             ? a
                            : !unary && py::isinstance<WordValue>(b) ? b
                                                                     : py::handle();
    if (word) {
        const auto& w = word.cast<const WordValue&>();
        const auto fitted = [&](py::handle v) {
            if (const std::optional<std::int64_t> value = WordOperand(w, v)) return *value;
            throw py::type_error(std::string("a word's logic takes words and integers, not ") +
                                 Py_TYPE(v.ptr())->tp_name);
        };
        const std::int64_t x = fitted(a), y = unary ? 0 : fitted(b);
        return py::cast(
            WordValue{detail::WordLogic(op, x, y, w.width, logic), w.width, w.overflow});
    }
    if (IsTrit(a) && (unary || IsTrit(b))) {
        // A trit is a word of one trit.
        const auto x = static_cast<std::int64_t>(TritArgument(a));
        const auto y = static_cast<std::int64_t>(unary ? Trit::Zero : TritArgument(b));
        return TritObject(static_cast<Trit>(detail::WordLogic(op, x, y, 1, logic)));
    }
    if (logic != Logic::Kleene)
        throw py::value_error(
            "integers beyond one trit go trit by trit in Kleene's logic alone; a Word takes "
            "every logic");
    const Ternary x = IntLikeArgument(a, "operand");
    const Ternary y = unary ? Ternary() : IntLikeArgument(b, "operand");
    return py::cast(
        Released(x.BitLength() + y.BitLength() > kReleaseBits, [&] { return OnValues(op, x, y); }));
}

}  // namespace

void DefineLogic(py::module_& m) {
    const char* const kWhat =
        "\n\nOn trits (-1, 0, 1 or Trit) in the logic asked for, a Trit; on Words trit by trit, "
        "in\nany logic (an int is first fitted to the word); on other integers trit by trit in\n"
        "Kleene's logic, a Ternary.";
    struct Function {
        const char* name;
        LogicOperation op;
        const char* doc;
    };
    for (const Function& f : {
             Function{"not_", LogicOperation::Not,
                      "not_(a, logic='kleene')\n--\n\nNegation: T and F swap, U stays (in "
                      "Heyting's logic U gives F)."},
             Function{"and_", LogicOperation::And,
                      "and_(a, b, logic='kleene')\n--\n\nConjunction: the lesser (F < U < T); in "
                      "Bochvar's logic U with either operand U."},
             Function{"or_", LogicOperation::Or,
                      "or_(a, b, logic='kleene')\n--\n\nDisjunction: the greater; in Bochvar's "
                      "logic U with either operand U."},
             Function{"xor", LogicOperation::Xor,
                      "xor(a, b, logic='kleene')\n--\n\n(a or b) and not (a and b), in the "
                      "logic's own terms."},
             Function{"implies", LogicOperation::Implies,
                      "implies(a, b, logic='kleene')\n--\n\nImplication: Kleene's max(not a, b), "
                      "Lukasiewicz's min(T, T - a + b),\nBochvar's U with either operand U, "
                      "Heyting's T where a <= b (else b), RM3's."},
             Function{"consensus", LogicOperation::Consensus,
                      "consensus(a, b)\n--\n\nThe trit where a and b agree, U where they do not; "
                      "the same in every logic."},
             Function{"any_", LogicOperation::Any,
                      "any_(a, b)\n--\n\nAccept anything: the operand that is not U where one is, "
                      "a where they agree,\nU where they are opposite; the same in every logic."},
         }) {
        const LogicOperation op = f.op;
        const std::string doc = std::string(f.doc) + kWhat;
        if (op == LogicOperation::Not) {
            m.def(
                f.name,
                [](py::handle a, py::handle logic) {
                    return Apply(LogicOperation::Not, a, py::none(), LogicArgument(logic));
                },
                doc.c_str(), py::arg("a"), py::arg("logic") = "kleene");
        } else if (op == LogicOperation::Consensus || op == LogicOperation::Any) {
            m.def(
                f.name, [op](py::handle a, py::handle b) { return Apply(op, a, b, Logic::Kleene); },
                doc.c_str(), py::arg("a"), py::arg("b"));
        } else {
            m.def(
                f.name,
                [op](py::handle a, py::handle b, py::handle logic) {
                    return Apply(op, a, b, LogicArgument(logic));
                },
                doc.c_str(), py::arg("a"), py::arg("b"), py::arg("logic") = "kleene");
        }
    }
}

}  // namespace morvane::python
