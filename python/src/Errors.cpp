// The library's errors as Python exceptions: morvane.Error, a ValueError with the library's
// text and its `code`, and the subclasses that are also the built-in exception a Python user
// catches for the same failure.

#include <new>

#include "python/src/Module.h"

namespace morvane::python {

namespace {

// These four are null until DefineErrors fills them, and each then holds a reference that is never
// released.
PyObject* errorClass = nullptr;
PyObject* beyondWindowClass = nullptr;
PyObject* outOfRangeClass = nullptr;
PyObject* divisionByZeroClass = nullptr;

// A code without a class of its own falls back to morvane.Error, so a new code needs a case here
// only if it gets a subclass.
PyObject* ClassFor(ErrorCode code) {
    switch (code) {
        case ErrorCode::BeyondWindow:
            return beyondWindowClass;
        case ErrorCode::OutOfRange:
            return outOfRangeClass;
        case ErrorCode::DivisionByZero:
            return divisionByZeroClass;
        default:
            return errorClass;
    }
}

// A class of module morvane, kept for the life of the interpreter.
PyObject* MakeClass(py::module_& m, const char* name, const char* doc, py::tuple bases,
                    py::dict members = {}) {
    // The dotted name is required: Python takes the class's module from the part before the dot.
    const std::string qualified = std::string("morvane.") + name;
    PyObject* made = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), members.ptr());
    if (!made) throw py::error_already_set();
    m.attr(name) = py::handle(made);
    return made;
}

}  // namespace

// Leaves Python's error set and throws nothing for the library's error itself. The instance is
// made by hand, not by PyErr_SetString, so that `code` is on it before anyone can catch it.
void SetError(const Error& error) {
    PyObject* const type = ClassFor(error.Code());
    const py::str message = Text(error.Message());
    PyObject* const instance = PyObject_CallOneArg(type, message.ptr());
    if (!instance) return;  // its own error stands
    // If the attribute cannot be set, that failure's own error stays in place of the library's.
    if (PyObject_SetAttrString(instance, "code", ErrorCodeObject(error.Code()).ptr()) == 0)
        PyErr_SetObject(type, instance);
    // PyErr_SetObject has taken its own reference, so this one is dropped on both paths.
    Py_DECREF(instance);
}

// Call it only inside a catch block and with the GIL held: the bare `throw` rethrows the exception
// being handled, and with none it would end the process.
void SetCaughtError() {
    try {
        throw;
    } catch (const Error& e) {
        SetError(e);
    } catch (py::error_already_set& e) {
        // Puts back the Python error that the C++ exception carried, with its type and traceback.
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        // Must stay last: pybind11's exceptions and bad_alloc derive from std::exception and would
        // all become RuntimeError if it came first.
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
}

// Error comes first, as the three others take it as a base.
void DefineErrors(py::module_& m) {
    py::dict members;
    // A class attribute, so an Error raised from Python code has a `code` too, None.
    members["code"] = py::none();
    errorClass = MakeClass(
        m, "Error",
        "A failure of the library, with its text, the one morvane-solve shows, and its `code` "
        "(an ErrorCode). A ValueError; the subclasses are also the built-in exception for the "
        "same failure.",
        py::make_tuple(py::handle(PyExc_ValueError)), members);
    const py::handle error(errorClass);
    // With two bases, both `except morvane.Error` and `except OverflowError` catch it.
    beyondWindowClass =
        MakeClass(m, "BeyondWindowError",
                  "An entry beyond the largest magnitude the window converts, 4052555153018976512: "
                  "\"Invalid floating point operation.\". Also an OverflowError.",
                  py::make_tuple(error, py::handle(PyExc_OverflowError)));
    outOfRangeClass = MakeClass(
        m, "OutOfRangeError",
        "A value that a Word (under Overflow.ERROR) or a number of bytes cannot hold. Also an "
        "OverflowError.",
        py::make_tuple(error, py::handle(PyExc_OverflowError)));
    divisionByZeroClass = MakeClass(m, "DivisionByZeroError",
                                    "A division or remainder by zero. Also a ZeroDivisionError.",
                                    py::make_tuple(error, py::handle(PyExc_ZeroDivisionError)));
    // Serves the functions bound through pybind11; the plain CPython ones call SetCaughtError
    // instead. An exception of another type leaves the lambda again, and pybind11 hands it to the
    // next translator.
    py::register_exception_translator([](std::exception_ptr caught) {
        try {
            if (caught) std::rethrow_exception(caught);
        } catch (const Error& e) {
            SetError(e);
        }
    });
}

}  // namespace morvane::python
