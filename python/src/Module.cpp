// morvane._morvane: the library for Python, which the package morvane re-exports.

#include "python/src/Module.h"

PYBIND11_MODULE(_morvane, m) {
    using namespace morvane::python;
    // Each docstring begins with its own signature line, in the form that inspect.signature and
    // help() read, rather than pybind11's, which would name C++ types.
    py::options options;
    options.disable_function_signatures();
    m.doc() = "The library of morvane, which the package morvane re-exports.";
    m.attr("__version__") = morvane::Version();
    // pybind11 names each class and function after the module that makes it: they are the
    // package's (morvane.Ternary), which its messages, help() and pickle show.
    const py::object name = m.attr("__name__");
    m.attr("__name__") = "morvane";
    DefineEnums(m);
    DefineErrors(m);
    DefineConversions(m);
    DefineTernary(m);
    DefineWord(m);
    DefineRecords(m);
    DefineLogic(m);
    m.attr("__name__") = name;
}
