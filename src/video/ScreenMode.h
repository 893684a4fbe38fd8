// The full-screen display mode, as the settings keep it: width, height and bits per pixel as
// decimal integers joined by "x", the way the settings dialog writes "%dx%dx%d".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zarvex {

struct TDisplayMode {
  std::int32_t Width = 640;
  std::int32_t Height = 480;
  std::int32_t BitsPerPixel = 8;
  bool operator==(const TDisplayMode&) const = default;
};

// The mode full screen uses while none has been set.
inline constexpr TDisplayMode DefaultDisplayMode{};

// A text that is no decimal integer; what() reads "'TEXT' is not a valid integer value".
class TConversionError : public std::runtime_error {
 public:
  explicit TConversionError(std::string_view text);
};

// An optional sign and decimal digits, within 32 bits; anything else throws TConversionError.
std::int32_t DecimalInteger(std::string_view text);

// The width is what comes before the first "x", the height what comes before the next one, and
// the bits per pixel everything after that. A missing "x" makes its part empty, which is no
// integer either: "640" fails on "", "640x480x16x2" on "16x2".
TDisplayMode ParseScreenMode(std::string_view text);

}  // namespace zarvex
