// What the settings dialog shows and stores, apart from its widgets: the key entries of its key
// boxes, the choices made in it, and how they come from and go back into the settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/Settings.h"
#include "shell/VirtualKeys.h"

namespace zarvex {

struct TKeyEntry {
  const char* Name;
  std::int32_t Code;  // a TVirtualKey
};

inline constexpr int KeyEntryCount = 26;

// The entries of every key box, in the order the boxes list them.
inline constexpr std::array<TKeyEntry, KeyEntryCount> KeyEntries = {{
    {"BACK", VkBack},        {"TAB", VkTab},
    {"CLEAR", VkClear},      {"RETURN", VkReturn},
    {"SHIFT", VkShift},      {"CONTROL", VkControl},
    {"ESCAPE", VkEscape},    {"SPACE", VkSpace},
    {"PAG UP", VkPrior},     {"PAG DOWN", VkNext},
    {"END", VkEnd},          {"HOME", VkHome},
    {"LEFT", VkLeft},        {"UP", VkUp},
    {"RIGHT", VkRight},      {"DOWN", VkDown},
    {"NUMPAD 0", VkNumpad0}, {"NUMPAD 1", VkNumpad1},
    {"NUMPAD 2", VkNumpad2}, {"NUMPAD 3", VkNumpad3},
    {"NUMPAD 4", VkNumpad4}, {"NUMPAD 5", VkNumpad5},
    {"NUMPAD 6", VkNumpad6}, {"NUMPAD 7", VkNumpad7},
    {"NUMPAD 8", VkNumpad8}, {"NUMPAD 9", VkNumpad9},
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
