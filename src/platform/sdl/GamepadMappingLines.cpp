/*
 * Feeds controller mappings to SDL from a file and then from an environment variable.
 * AddUserGamepadMappings fetches each text and AddGamepadMappingLines splits, filters and
 * registers its lines. The variable comes last, so its mapping replaces one from the file for the
 * same controller.
 */
#include "platform/sdl/GamepadMappingLines.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "base/FileError.h"
#include "base/FileIo.h"
#include "base/Text.h"

namespace zarvex {

namespace {

// A line's blanks: a file written on Windows ends its lines in CR LF.
constexpr std::string_view kBlanks = " \t\r";

// A line naming another platform is no mapping for this one; SDL would keep it all the same.
bool ForAnotherPlatform(std::string_view line) {
  constexpr std::string_view kField = "platform:";
  const std::size_t at = line.find(kField);
  if (at == std::string_view::npos) return false;
  // The name runs up to the next comma, or to the end of the line when there is none.
  std::string_view platform = line.substr(at + kField.size());
  platform = platform.substr(0, platform.find(','));
  return platform != SDL_GetPlatform();
}

}  // namespace

int AddGamepadMappingLines(std::string_view text, std::string_view source, ILogSink& log) {
  int added = 0;
  int number = 0;
  while (!text.empty()) {
    // Without a final newline find gives npos, and both min calls stop at the end of the text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end), kBlanks);
    text.remove_prefix(std::min(end + 1, text.size()));
    // Counted before the filter, so the number matches the line in the source.
    ++number;
    if (line.empty() || line.front() == '#' || ForAnotherPlatform(line)) continue;
    const std::string mapping(line);
    // SDL returns 1 for a new mapping and 0 for an updated one; both count as added.
    if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) {
      log.AppendLine("Gamepad mapping line " + std::to_string(number) + " of " + Quoted(source) +
                     " is damaged and skipped (" + SDL_GetError() +
                     "): " + QuotedExcerpt(line, 60));
    } else {
      ++added;
    }
  }
  return added;
}

void AddUserGamepadMappings(const std::string& path, ILogSink& log) {
  if (FileExists(path)) {
    try {
      TInputFile file(path);
      std::string text(static_cast<std::size_t>(file.Size()), '\0');
      // Cuts off the zero bytes left over when fewer bytes arrive than Size announced.
      text.resize(file.ReadUpTo(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
      file.Close();
      AddGamepadMappingLines(text, path, log);
    } catch (const TFileError& failure) {
      log.AppendLine(std::string("Gamepad mappings not read: ") + failure.what());
    }
  }
  // Reached even when reading the file failed.
  if (const char* variable = std::getenv("SDL_GAMECONTROLLERCONFIG"))
    AddGamepadMappingLines(variable, "SDL_GAMECONTROLLERCONFIG", log);
}

}  // namespace zarvex
