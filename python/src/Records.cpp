// What a conversion and a calculation show, as Python data: the terms of the working, the
// window's two columns row by row, the calculator's steps, and the window's SOLVE as the record
// morvane-solve --json writes.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "python/src/Module.h"

namespace morvane::python {

namespace {

// Named tuples of the C API (as os.stat_result), made at import and kept for the life of the
// interpreter: each is a tuple that also names its fields, and costs one allocation.
PyTypeObject* termType = nullptr;
PyTypeObject* stepType = nullptr;
PyTypeObject* calculationType = nullptr;

// Made from `fields`, which end in a null name and, as the type refers to them, outlive it.
PyTypeObject* MakeType(py::module_& m, const char* name, const char* qualified, const char* doc,
                       PyStructSequence_Field* fields, int count) {
    PyStructSequence_Desc desc{qualified, doc, fields, count};
    PyTypeObject* const type = PyStructSequence_NewType(&desc);
    if (!type) throw py::error_already_set();
    m.attr(name) = py::handle(reinterpret_cast<PyObject*>(type));
    return type;
}

PyStructSequence_Field termFields[] = {
    {"sign", "+1 or -1"}, {"power", "k, of 3**k"}, {nullptr, nullptr}};
PyStructSequence_Field stepFields[] = {
    {"operator",
     "the operator: \"-\" (of one operand or two), \"+\", \"*\", \"/\", \"%\", \"^\", \"<=>\", "
     "\"<<\" or \">>\", or a function's name (\"gcd\")"},
    {"operands", "the operand, the left and the right, or a function's, as ints"},
    {"result", "what it gave, an int"},
    {"at", "the operator's character in the expression, counted from 1"},
    {nullptr, nullptr}};
PyStructSequence_Field calculationFields[] = {{"steps", "the Steps, in the order computed"},
                                              {"value", "the expression's value, an int"},
                                              {nullptr, nullptr}};

// A new tuple of `type` holding `items`, which it takes over.
py::object Record(PyTypeObject* type, std::initializer_list<py::object> items) {
    PyObject* const made = PyStructSequence_New(type);
    if (!made) throw py::error_already_set();
    Py_ssize_t i = 0;
    for (const py::object& item : items) PyStructSequence_SetItem(made, i++, item.inc_ref().ptr());
    return py::reinterpret_steal<py::object>(made);
}

py::object TermRecord(const Term& term) {
    return Record(termType, {py::int_(term.sign == Trit::Plus ? 1 : -1), py::int_(term.power)});
}

py::object Optional(const std::optional<std::string>& text) {
    if (!text) return py::none();
    return Text(*text);
}

py::list Lines(const std::vector<std::string>& lines) {
    py::list out(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) out[i] = Text(lines[i]);
    return out;
}

// The window's two columns of a value, one row at a time, holding what the rows read.
class Rows {
public:
    Rows(const Ternary& value, std::optional<std::string> header)
        : header_(std::make_unique<std::string>(header ? std::move(*header) : value.Decimal())),
          terms_(std::make_unique<Terms>(value)),
          rows_(std::make_unique<WorkingRows>(*header_, *terms_)) {}

    py::object Next() {
        std::string_view working, powers;
        if (!rows_->Next(working, powers)) throw py::stop_iteration();
        return py::make_tuple(Text(working), Text(powers));
    }

private:
    // Where the rows find them, wherever this object is moved.
    std::unique_ptr<std::string> header_;
    std::unique_ptr<Terms> terms_;
    std::unique_ptr<WorkingRows> rows_;
};

}  // namespace

void DefineRecords(py::module_& m) {
    termType = MakeType(m, "Term", "morvane.Term", "One term of the working: sign * 3**power.",
                        termFields, 2);
    stepType = MakeType(m, "Step", "morvane.Step",
                        "One operation of a calculation, as it was computed.", stepFields, 4);
    calculationType = MakeType(m, "Calculation", "morvane.Calculation",
                               "A calculation: its steps and its value.", calculationFields, 2);

    m.def(
        "working",
        [](py::handle n) {
            const Ternary value = IntLikeArgument(n, "n");
            const Terms terms =
                Released(value.BitLength() > kReleaseBits, [&] { return Terms(value); });
            py::list out;
            for (const Term& t : terms) out.append(TermRecord(t));
            return out;
        },
        "working(n)\n--\n\n"
        "The terms of n's working, in the window's order: from the highest power down, a Term\n"
        "(sign, power) for each digit that is not zero; none for zero. They add up to n:\n"
        "working(100) == [(1, 4), (1, 3), (-1, 2), (1, 0)].",
        py::arg("n"));

    py::class_<Rows>(m, "WorkingRows",
                     "An iterator of the window's two columns of a value, row by row.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &Rows::Next);
    m.def(
        "working_rows",
        [](py::handle n, py::handle header) {
            std::optional<std::string> text;
            if (!header.is_none()) text = header.cast<std::string>();
            return Rows(IntLikeArgument(n, "n"), std::move(text));
        },
        "working_rows(n, header=None)\n--\n\n"
        "The window's two columns for n, as pairs (working, powers), the header first: the\n"
        "powers in decimal (' + 81') and as powers of three (' + 3^4'). The header is n in\n"
        "decimal, or `header`, before ' ='. Each row is made when it is asked for, so that a\n"
        "value of millions of digits streams in the memory of its digits.",
        py::arg("n"), py::arg("header") = py::none());

    m.def(
        "calculate",
        [](std::string expression, py::handle digits, py::handle ans) {
            CalcOptions options{DigitSetArgument(digits.ptr()), IntLikeArgument(ans, "ans")};
            Calculation c;
            Released(true, [&] {
                c.value = *CalculateEntry(expression, options,
                                          [&](const Step& s) {
                                              c.steps.push_back(s);
                                              return true;
                                          },
                                          {});
                return 0;
            });
            py::list steps;
            for (const Step& s : c.steps) {
                py::tuple operands(s.operands.size());
                for (std::size_t i = 0; i < s.operands.size(); ++i)
                    operands[i] = ToLong(s.operands[i]);
                steps.append(Record(stepType, {Ascii(Symbol(s.operation)), operands,
                                               ToLong(s.result), py::int_(s.at)}));
            }
            return Record(calculationType, {steps, ToLong(c.value)});
        },
        "calculate(expression, digits='+0-', ans=0)\n--\n\n"
        "The integer expression computed exactly, as morvane-solve --calc computes it: + - * /\n"
        "% ^ <=> << >>, parentheses and the functions (abs, min, max, gcd, lcm, isqrt, powmod,\n"
        "tdiv, tmod, rdiv, rmod, not, and, or, consensus) on decimal, $ or 0x hexadecimal and 0t\n"
        "balanced-ternary numbers (in the digits of `digits`); / and % round down, as // and %\n"
        "do. ';' parts expressions, `ans` is the value of the one before (the argument at first),\n"
        "and '#' begins a comment. A Calculation of its steps and the last value. What does not\n"
        "read, or passes the calculator's caps, raises morvane.Error with morvane-solve's text.",
        py::arg("expression"), py::arg("digits") = py::none(), py::arg("ans") = 0);

    m.def(
        "solve",
        [](py::str entry, py::handle digits, bool check) {
            const DigitSet set = DigitSetArgument(digits.ptr());
            const auto text = entry.cast<std::string>();
            const SolveRecord r = Released(true, [&] { return Solve(text, set); });
            if (check && r.code) throw Error(*r.code, r.error);
            py::dict record;
            record["entry"] = entry;
            record["working"] = Lines(r.working);
            record["powers"] = Lines(r.powers);
            record["result"] = Optional(r.result);
            record["digits"] = Optional(r.digits);
            record["error"] = r.Failed() ? py::object(Text(r.error)) : py::none();
            return record;
        },
        "solve(entry, digits='+0-', *, check=False)\n--\n\n"
        "The window's SOLVE on the entry, exactly as the window does it, as a dict equal to\n"
        "json.loads of morvane-solve --json's record: entry, working and powers (the two lists,\n"
        "line by line, the header first), result (the 40 digits, '??"
        "?' for zero), digits\n"
        "(without leading zeros, in the set `digits`) and error (the window's text, or None).\n"
        "With check=True a refused entry raises instead: morvane.Error, or BeyondWindowError\n"
        "past 4052555153018976512. Calls from several threads take turns, as the window's\n"
        "engine converts one entry at a time.",
        py::arg("entry"), py::arg("digits") = py::none(), py::kw_only(), py::arg("check") = false);
}

}  // namespace morvane::python
