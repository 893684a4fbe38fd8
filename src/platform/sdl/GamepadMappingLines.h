// Game-controller mappings for SDL from a text of mapping lines: gamecontrollerdb.txt in the
// settings folder and the SDL_GAMECONTROLLERCONFIG variable.
#pragma once

#include <string>
#include <string_view>

#include "base/LogSink.h"

namespace zarvex {

inline constexpr const char* GamepadMappingFileName = "gamecontrollerdb.txt";

// Adds each mapping line of text to SDL's mappings, one at a time, so that a damaged line costs
// only itself: it is skipped with one log line naming its source and number. Blank lines,
// comments (#) and lines for another platform are passed over. Returns how many were added or
// updated.
int AddGamepadMappingLines(std::string_view text, std::string_view source, ILogSink& log);

// The file at path (nothing when it is missing; one log line when it cannot be read) and then
// the variable, when set.
void AddUserGamepadMappings(const std::string& path, ILogSink& log);

}  // namespace zarvex
