// The value after an option on a command line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zarvex {

// Takes arguments[i + 1] into `into` and moves i onto it. A missing or empty value sets error:
// an empty one is refused like a missing one, since it would silently turn the option off.
inline bool TakeOptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                            std::string& into, std::string& error) {
  if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
    error = arguments[i] + " needs a value";
    return false;
  }
  into = arguments[++i];
  return true;
}

}  // namespace zarvex
