#include "video/ScreenMode.h"

#include <charconv>

namespace zarvex {

namespace {

// Appended piece by piece: GCC 12 at -O3 warns falsely about operator+ on a literal here.
std::string NotAnInteger(std::string_view text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid integer value";
  return message;
}

}  // namespace

TConversionError::TConversionError(std::string_view text)
    : std::runtime_error(NotAnInteger(text)) {}

std::int32_t DecimalInteger(std::string_view text) {
  const bool hasSign = !text.empty() && (text.front() == '+' || text.front() == '-');
  const std::string_view digits = text.substr(hasSign ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    throw TConversionError(text);
  }
  // from_chars reads a minus sign but no plus sign.
  const std::string_view number = !text.empty() && text.front() == '+' ? digits : text;
  std::int32_t value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  if (error != std::errc() || stop != end) throw TConversionError(text);  // out of range
  return value;
}

namespace {

// The text before the first "x", with what follows it in `rest`. Without an "x" the part is
// empty and `rest` is the whole text.
std::string_view PartBeforeX(std::string_view text, std::string_view& rest) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) {
    rest = text;
    return {};
  }
  rest = text.substr(x + 1);
  return text.substr(0, x);
}

}  // namespace

TDisplayMode ParseScreenMode(std::string_view text) {
  TDisplayMode mode;
  std::string_view rest;
  mode.Width = DecimalInteger(PartBeforeX(text, rest));
  mode.Height = DecimalInteger(PartBeforeX(rest, rest));
  mode.BitsPerPixel = DecimalInteger(rest);
  return mode;
}

}  // namespace zarvex
