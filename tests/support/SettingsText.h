// TSettings as readable lines, so that a comparison failure shows which field differs.
#pragma once

#include <sstream>
#include <string>

#include "shell/Settings.h"

namespace zarvex::test {

// Strings stand in quotes, so an empty value or one ending in a space still shows in the failure
// text.
inline std::string DescribeSettings(const TSettings& settings) {
  std::ostringstream out;
  // Puts a pad on one line: an enabled Pad1 with codes 37 and 39 gives "Pad1 on, 37 39".
  const auto keys = [&out](const char* title, bool enabled, const TPadKeys& codes) {
    out << title << (enabled ? " on," : " off,");
    for (const std::int32_t code : codes) out << ' ' << code;
    out << '\n';
  };
  out << "FrameRate " << settings.FrameRate << "\nViewFrequency " << settings.ViewFrequency << '\n';
  keys("Pad1", settings.Joy1Enabled, settings.Pad1Keys);
  keys("Pad2", settings.Joy2Enabled, settings.Pad2Keys);
  out << "WindowMode " << settings.WindowMode << "\nScreenMode \"" << settings.ScreenMode
      << "\"\nMidiPort \"" << settings.MidiPort << "\"\nRecentFiles";
  for (const std::string& file : settings.RecentFiles) out << " \"" << file << '"';
  out << "\nFastForwardSpeed " << settings.FastForwardSpeed << "\nStateSlot " << settings.StateSlot;
  out << "\nRewind " << settings.Rewind << "\nRewindMemory " << settings.RewindMemory;
  // From here each entry brings its own newline in front, as the line before it ended without one.
  // With no gamepads nothing is added and GamepadMaps follows directly.
  for (const TGamepadChoice& pad : settings.Gamepads)
    out << "\nGamepad \"" << pad.Guid << "\" \"" << pad.Name << '"';
  out << "\nGamepadMaps \"" << FormatGamepadMaps(settings.GamepadMaps) << '"';
  return out.str();
}

}  // namespace zarvex::test
