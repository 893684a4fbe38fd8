// The display modes of a monitor, as the settings dialog lists them and full screen uses them.
#pragma once

#include <string>
#include <vector>

namespace zarvex {

// Each mode of the display as "%dx%dx%d": width, height, bits per pixel, in SDL's order. Empty
// when there is no display to ask (no video driver, as on a build machine or offscreen).
std::vector<std::string> DisplayModeNames(int displayIndex = 0);

}  // namespace zarvex
