/*
 * Converts between stored settings and the values of the dialog's controls. ChoicesOf turns key
 * codes into list indexes and picks the window and display modes for opening; StoreChoices
 * reverses this on OK. Both directions search or index the same KeyEntries and display-mode list,
 * so the caller must pass StoreChoices the list that ChoicesOf was given.
 */
#include "shell/SettingChoices.h"

#include <algorithm>
#include <cctype>

namespace zarvex {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // The four-iterator form also compares lengths, so a prefix is no match; the unsigned char
  // parameters keep std::tolower defined for bytes above 127.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

std::array<int, PadKeyCount> EntriesOf(const TPadKeys& keys) {
  std::array<int, PadKeyCount> entries{};
  std::transform(keys.begin(), keys.end(), entries.begin(), KeyEntryOf);
  return entries;
}

TPadKeys CodesOf(const std::array<int, PadKeyCount>& entries) {
  TPadKeys keys{};
  std::transform(entries.begin(), entries.end(), keys.begin(), KeyCodeOf);
  return keys;
}

}  // namespace

int KeyEntryOf(std::int32_t code) {
  const auto entry = std::find_if(KeyEntries.begin(), KeyEntries.end(),
                                  [code](const TKeyEntry& e) { return e.Code == code; });
  // A code that is not listed opens as an empty box, and CodesOf then stores NoKeyCode for it, so
  // pressing OK replaces such a code with -1.
  return entry == KeyEntries.end() ? NoEntry : static_cast<int>(entry - KeyEntries.begin());
}

std::int32_t KeyCodeOf(int entry) {
  if (entry < 0 || entry >= KeyEntryCount) return NoKeyCode;
  return KeyEntries[static_cast<std::size_t>(entry)].Code;
}

void ClickWindowChoice(TSettingChoices& choices, TWindowChoice clicked) {
  // Window X2 falls through both tests: after Full screen it leaves the display box enabled, after
  // Window disabled.
  choices.Window = clicked;
  if (clicked == TWindowChoice::Window) choices.DisplayEnabled = false;
  if (clicked == TWindowChoice::FullScreen) choices.DisplayEnabled = true;
}

TSettingChoices ChoicesOf(const TSettings& settings, const std::vector<std::string>& displayModes) {
  TSettingChoices choices;
  choices.Pad1 = EntriesOf(settings.Pad1Keys);
  choices.Joy1 = settings.Joy1Enabled;
  choices.Pad2 = EntriesOf(settings.Pad2Keys);
  choices.Joy2 = settings.Joy2Enabled;
  // The dialog opens on "Window X2" with the display-mode box disabled; the other two modes are
  // selected as a click would select them.
  if (settings.WindowMode == WindowModeNormal) ClickWindowChoice(choices, TWindowChoice::Window);
  // Any value other than 0 or 2 keeps the initial WindowX2, so a stored 7 becomes 1 once OK is
  // pressed.
  if (settings.WindowMode == WindowModeFull) ClickWindowChoice(choices, TWindowChoice::FullScreen);
  const auto mode =
      std::find_if(displayModes.begin(), displayModes.end(),
                   [&](const std::string& m) { return SameIgnoringCase(m, settings.ScreenMode); });
  if (mode != displayModes.end()) {
    choices.Display = static_cast<int>(mode - displayModes.begin());
  } else if (!displayModes.empty()) {
    // An unknown or empty ScreenMode selects the first mode; with no modes at all Display stays
    // NoEntry.
    choices.Display = 0;
  }
  choices.ViewFrequency = settings.ViewFrequency;
  return choices;
}

void StoreChoices(const TSettingChoices& choices, const std::vector<std::string>& displayModes,
                  TSettings& settings) {
  settings.Pad1Keys = CodesOf(choices.Pad1);
  settings.Joy1Enabled = choices.Joy1;
  settings.Pad2Keys = CodesOf(choices.Pad2);
  settings.Joy2Enabled = choices.Joy2;
  switch (choices.Window) {
    case TWindowChoice::Window: settings.WindowMode = WindowModeNormal; break;
    case TWindowChoice::WindowX2: settings.WindowMode = WindowModeDouble; break;
    case TWindowChoice::FullScreen:
      settings.WindowMode = WindowModeFull;
      // The range test covers NoEntry as well as an index past the list; the other two window
      // modes leave the earlier ScreenMode in place.
      settings.ScreenMode =
          choices.Display >= 0 && choices.Display < static_cast<int>(displayModes.size())
              ? displayModes[static_cast<std::size_t>(choices.Display)]
              : std::string();
      break;
  }
}

}  // namespace zarvex
