// What the settings dialog shows and stores, apart from its widgets: the key entries of its key
// boxes, the choices made in it, and how they come from and go back into the settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/Settings.h"

namespace zarvex {

struct TKeyEntry {
  const char* Name;
  std::int32_t Code;  // Windows virtual-key code
};

inline constexpr int KeyEntryCount = 26;

// The entries of every key box, in the order the boxes list them.
inline constexpr std::array<TKeyEntry, KeyEntryCount> KeyEntries = {{
    {"BACK", 8},       {"TAB", 9},        {"CLEAR", 12},     {"RETURN", 13},    {"SHIFT", 16},
    {"CONTROL", 17},   {"ESCAPE", 27},    {"SPACE", 32},     {"PAG UP", 33},    {"PAG DOWN", 34},
    {"END", 35},       {"HOME", 36},      {"LEFT", 37},      {"UP", 38},        {"RIGHT", 39},
    {"DOWN", 40},      {"NUMPAD 0", 96},  {"NUMPAD 1", 97},  {"NUMPAD 2", 98},  {"NUMPAD 3", 99},
    {"NUMPAD 4", 100}, {"NUMPAD 5", 101}, {"NUMPAD 6", 102}, {"NUMPAD 7", 103}, {"NUMPAD 8", 104},
    {"NUMPAD 9", 105},
}};

// A box without a selection.
inline constexpr int NoEntry = -1;
// The key code a box without a selection stores: it binds no key.
inline constexpr std::int32_t NoKeyCode = -1;

// The first entry whose code is `code`; NoEntry when none has it.
int KeyEntryOf(std::int32_t code);
// The code of entry `entry`; NoKeyCode for NoEntry or any index outside the list.
std::int32_t KeyCodeOf(int entry);

enum class TWindowChoice { Window, WindowX2, FullScreen };

// The dialog's controls as values. Key and display entries are indexes into KeyEntries and the
// display-mode list, NoEntry for an empty box.
struct TSettingChoices {
  std::array<int, PadKeyCount> Pad1{};  // in TPadKey order
  std::array<int, PadKeyCount> Pad2{};
  bool Joy1 = false;
  bool Joy2 = false;
  TWindowChoice Window = TWindowChoice::WindowX2;
  bool DisplayEnabled = false;
  int Display = NoEntry;
  bool ViewFrequency = false;  // the hidden box: shown as read, handed back by Options

  bool operator==(const TSettingChoices&) const = default;
};

// A click on a window-mode button: "Window" disables the display-mode box, "Full screen"
// enables it, and "Window X2", which has no click handler of its own, leaves it as it is.
void ClickWindowChoice(TSettingChoices& choices, TWindowChoice clicked);

// What the dialog shows as it opens on `settings`: each key box on the first entry of its code,
// the window mode (outside 0-2 as "Window X2"), and the display mode equal to ScreenMode
// without regard to letter case, else the first one.
TSettingChoices ChoicesOf(const TSettings& settings, const std::vector<std::string>& displayModes);

// What OK stores: every key (NoKeyCode for an empty box), both joystick switches and the window
// mode; ScreenMode only under "Full screen", as the chosen mode's text (empty when there is
// none). ViewFrequency is left to the Options command.
void StoreChoices(const TSettingChoices& choices, const std::vector<std::string>& displayModes,
                  TSettings& settings);

}  // namespace zarvex
