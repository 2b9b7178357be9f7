// Apart from the rest of Ternary, so that a program linking the static archive without
// streams does not take in the C++ runtime's streams and locales with it.

#include <ostream>

#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

std::ostream& operator<<(std::ostream& out, const Ternary& value) { return out << value.Decimal(); }

}  // namespace v1
}  // namespace morvane
