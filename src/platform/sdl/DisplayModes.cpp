/*
 * Asks SDL for the modes of one display and formats the usable ones as text, holding the video
 * subsystem only while it asks.
 */
#include "platform/sdl/DisplayModes.h"

#include <SDL.h>

#include <cstdio>

namespace zarvex {

std::vector<std::string> DisplayModeNames(int displayIndex) {
  std::vector<std::string> names;
  // SDL counts these starts, so the quit below undoes only this one and leaves video running for
  // other users.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return names;
  // Drivers without a monitor behind them report a mode of no size.
  const std::string driver =
      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const int count =
      driver == "dummy" || driver == "offscreen" ? 0 : SDL_GetNumDisplayModes(displayIndex);
  // A failed query gives a negative count, and the loop does not run.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(displayIndex, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
    char name[48];
    std::snprintf(name, sizeof name, "%dx%dx%d", mode.w, mode.h,
                  static_cast<int>(SDL_BITSPERPIXEL(mode.format)));
    names.emplace_back(name);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return names;
}

}  // namespace zarvex
