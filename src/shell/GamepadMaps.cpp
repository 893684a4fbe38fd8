/*
 * Turns the pad remaps into one line of text and back, and looks up, sets and erases single remaps
 * by GUID. Reading splits the text at semicolons and judges each entry as a whole, so a damaged
 * one is logged and dropped without touching its neighbours. GUIDs are lower-cased when stored and
 * again for each lookup, so a plain string comparison finds a pad whatever the case of its
 * letters, and a list built through SetGamepadMap holds at most one remap per GUID.
 */
#include "shell/GamepadMaps.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/Text.h"

namespace zarvex {

namespace {

constexpr std::size_t kGuidDigits = 32;

bool IsGuid(std::string_view text) {
  return text.size() == kGuidDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// What may stand around an entry and between its words.
constexpr std::string_view kBlanks = " \t";

// Only A to F are folded, the only letters a hex digit can be.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The whole text must be the number: from_chars takes no blanks or plus sign, reports overflow as
// an error and stops early at a tail, so "3x", "+3" and an empty text are refused. "-1" passes as
// NoPadButton, 64 does not.
std::optional<std::int32_t> ButtonNumber(std::string_view text) {
  std::int32_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || stop != text.data() + text.size()) return std::nullopt;
  if (value < NoPadButton || value > LastPadButton) return std::nullopt;
  return value;
}

int ActionOfWord(std::string_view word) {
  for (int action = 0; action < PadActionCount; ++action) {
    if (word == PadActionNames[static_cast<std::size_t>(action)]) return action;
  }
  return -1;
}

// One entry, or nullopt when any part of it is not as FormatGamepadMaps writes it.
std::optional<TGamepadMap> ParseEntry(std::string_view entry) {
  const std::size_t guidEnd = std::min(entry.find(' '), entry.size());
  TGamepadMap map;
  if (!IsGuid(entry.substr(0, guidEnd))) return std::nullopt;
  map.Guid = Lower(entry.substr(0, guidEnd));
  std::array<bool, PadActionCount> seen{};
  std::string_view rest = entry.substr(guidEnd);
  while (!(rest = Trimmed(rest, kBlanks)).empty()) {
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view pair = rest.substr(0, end);
    rest.remove_prefix(end);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const int action = ActionOfWord(pair.substr(0, equals));
    const std::optional<std::int32_t> button = ButtonNumber(pair.substr(equals + 1));
    // The words may come in any order, but a repeated one spoils the entry instead of overriding
    // the first.
    if (action < 0 || !button || seen[static_cast<std::size_t>(action)]) return std::nullopt;
    seen[static_cast<std::size_t>(action)] = true;
    map.Buttons[static_cast<std::size_t>(action)] = *button;
  }
  // An action left out would otherwise keep the 0 of the zeroed layout, which is a real button and
  // not NoPadButton.
  if (!std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) return std::nullopt;
  return map;
}

}  // namespace

std::string FormatGamepadMaps(const TGamepadMaps& maps) {
  std::string text;
  for (const TGamepadMap& map : maps) {
    if (!text.empty()) text += "; ";
    text += map.Guid;
    for (std::size_t action = 0; action < map.Buttons.size(); ++action) {
      text += ' ';
      text += PadActionNames[action];
      text += '=';
      text += std::to_string(map.Buttons[action]);
    }
  }
  return text;
}

TGamepadMaps ParseGamepadMaps(std::string_view text, std::string_view valueName, ILogSink& log) {
  TGamepadMaps maps;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view entry = Trimmed(text.substr(0, end), kBlanks);
    // The last entry may have no semicolon after it; end + 1 would then pass the end of the text,
    // which remove_prefix does not allow.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (entry.empty()) continue;
    if (const std::optional<TGamepadMap> map = ParseEntry(entry)) {
      SetGamepadMap(maps, map->Guid, map->Buttons);
    } else {
      log.AppendLine("Gamepad mapping " + QuotedExcerpt(entry, 80) + " in setting " +
                     Quoted(valueName) + " is damaged; it is skipped.");
    }
  }
  return maps;
}

// The pointer leads into maps, so use it only until the list is next changed.
const TPadLayout* FindGamepadMap(const TGamepadMaps& maps, std::string_view guid) {
  const std::string wanted = Lower(guid);
  const auto found = std::find_if(maps.begin(), maps.end(),
                                  [&](const TGamepadMap& map) { return map.Guid == wanted; });
  return found == maps.end() ? nullptr : &found->Buttons;
}

void SetGamepadMap(TGamepadMaps& maps, std::string_view guid, const TPadLayout& buttons) {
  const std::string key = Lower(guid);
  for (TGamepadMap& map : maps) {
    if (map.Guid == key) {
      map.Buttons = buttons;
      return;
    }
  }
  maps.push_back({key, buttons});
}

void EraseGamepadMap(TGamepadMaps& maps, std::string_view guid) {
  const std::string key = Lower(guid);
  std::erase_if(maps, [&](const TGamepadMap& map) { return map.Guid == key; });
}

}  // namespace zarvex
