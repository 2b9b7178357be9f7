#pragma once

// What the parts of the extension morvane._morvane share: Python's int to and from Ternary, the
// digit sets, the enumerations, the exceptions, and the definitions each part adds to the module.

#include <pybind11/pybind11.h>

#include <compare>
#include <cstddef>
#include <morvane/morvane.hpp>
#include <optional>
#include <string_view>

namespace morvane::python {

namespace py = pybind11;

// Work on values of more bits than this (conversions, arithmetic) runs with the GIL released,
// so that other threads go on meanwhile; shorter work costs less than the release.
inline constexpr std::size_t kReleaseBits = 1 << 14;

// Runs `work` with the GIL released when `release`, otherwise holding it.
template <class Work>
auto Released(bool release, Work&& work) {
    if (!release) return work();
    const py::gil_scoped_release unlocked;
    return work();
}

///@{
// A Python int (exactly an int, or a subclass such as bool) as a Ternary, and back: within 64
// bits directly, beyond through the int's bytes (Ternary::FromBytes, ToBytes). Both throw
// py::error_already_set with the Python error set.
Ternary FromLong(PyObject* value);
py::object ToLong(const Ternary& value);
///@}

// The value of an operand that a Ternary takes: a Ternary, an int, or anything with __index__;
// nothing for other objects. Throws py::error_already_set when __index__ fails.
std::optional<Ternary> IntLike(py::handle value);
// The same, with TypeError for other objects, naming `what`.
Ternary IntLikeArgument(py::handle value, const char* what);

// A `width` argument: None (no width, 0) or at least 1, held to the most a size_t holds.
std::size_t WidthArgument(py::handle width);

// A str of balanced-ternary digits (ASCII), made without a scan of its characters.
py::str Ascii(std::string_view text);
// Text of the library's (UTF-8; an invalid byte becomes U+FFFD).
py::str Text(std::string_view text);

// The digit set that a `digits` argument names: three characters, "+0-" by default (None or
// no argument). Any other length is ErrorCode::InvalidDigit, with the library's wording; a set
// of three is checked by the library where it is used.
DigitSet DigitSetArgument(PyObject* digits);

///@{
// The Python enumerations, made with the enum module (morvane.Trit, an IntEnum, and
// morvane.Overflow, Logic, ErrorCode): a member for a value, and a value for an argument that
// is a member or a member's value ("wrap", or -1, 0 and 1 for a trit).
py::object TritObject(Trit trit);
Trit TritArgument(py::handle value);
py::object OverflowObject(Overflow overflow);
Overflow OverflowArgument(py::handle value);
Logic LogicArgument(py::handle value);
py::object ErrorCodeObject(ErrorCode code);
///@}

// hash(int(value)), without making the int.
Py_hash_t HashOf(const Ternary& value);

// A morvane.Word: a value of `width` trits (1 to 40), and what it does with those it cannot
// hold. Its arithmetic is the library's Word<N> for a width known only when it runs.
struct WordValue {
    std::int64_t value = 0;
    int width = 1;
    Overflow overflow = Overflow::Error;
};

// The other operand of a word's operation, as a value of its words: a word of the same width
// and policy (another is a TypeError), or an integer fitted by the policy; nothing for other
// types.
std::optional<std::int64_t> WordOperand(const WordValue& word, py::handle other);

// Whether `order` holds the comparison `op` (Py_LT, ... Py_GE) asks for.
bool Holds(std::strong_ordering order, int op);

// Sets the Python error for a library error: morvane.Error, or the subclass for its code.
void SetError(const Error& error);
// In a catch block: the exception caught, set as the Python error.
void SetCaughtError();

// The parts of the module, in the order they are added.
void DefineEnums(py::module_& m);
void DefineErrors(py::module_& m);
void DefineConversions(py::module_& m);
void DefineTernary(py::module_& m);
void DefineWord(py::module_& m);
void DefineRecords(py::module_& m);
void DefineLogic(py::module_& m);

}  // namespace morvane::python
