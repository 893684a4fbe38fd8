// Small text helpers shared by the log lines and error messages of every layer.
#pragma once

#include <string>
#include <string_view>

namespace zarvex {

// The text in double quotes, as log lines and messages show names.
inline std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace zarvex
