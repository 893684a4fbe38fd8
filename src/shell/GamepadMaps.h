// What the user chose for the gamepads: which pad drives each controller, and per pad model (its
// GUID) which of the pad's buttons stands for each NES button. The store keeps the remaps as one
// text; the gamepad reader turns the button numbers into its own buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/LogSink.h"

namespace zarvex {

// The NES buttons a pad's button can be remapped to, in this order.
enum TPadAction : int {
  PadActionA,
  PadActionB,
  PadActionSelect,
  PadActionStart,
  PadActionTurboA,
  PadActionTurboB,
  PadActionCount
};

// The words of the stored remaps, and the captions of the Gamepads dialog.
inline constexpr std::array<const char*, PadActionCount> PadActionNames = {
    "A", "B", "SELECT", "START", "TURBOA", "TURBOB"};
inline constexpr std::array<const char*, PadActionCount> PadActionCaptions = {
    "A", "B", "Select", "Start", "Turbo A", "Turbo B"};

// A pad's button for each action: a game controller's button number for a mapped pad, the
// joystick's button number for any other; NoPadButton leaves the action on no button.
inline constexpr std::int32_t NoPadButton = -1;
inline constexpr std::int32_t LastPadButton = 63;
using TPadLayout = std::array<std::int32_t, PadActionCount>;

struct TGamepadMap {
  std::string Guid;  // 32 lower-case hex digits, as SDL writes a GUID
  TPadLayout Buttons{};
  bool operator==(const TGamepadMap&) const = default;
};
using TGamepadMaps = std::vector<TGamepadMap>;

// The pad chosen for one controller; an empty GUID and name leave it to the default order.
struct TGamepadChoice {
  std::string Guid;
  std::string Name;  // matched when no connected pad has the GUID
  bool operator==(const TGamepadChoice&) const = default;
};

// The stored text: entries "GUID A=1 B=0 SELECT=4 START=6 TURBOA=3 TURBOB=2" joined by "; ".
std::string FormatGamepadMaps(const TGamepadMaps& maps);
// Each entry that is not of that form (a GUID of other than 32 hex digits, an unknown or missing
// button word, a number outside NoPadButton..LastPadButton) is skipped with one log line naming
// it; the others load. A later entry of the same GUID replaces an earlier one.
TGamepadMaps ParseGamepadMaps(std::string_view text, std::string_view valueName, ILogSink& log);

// The remap of that GUID, or nullptr when it has none.
const TPadLayout* FindGamepadMap(const TGamepadMaps& maps, std::string_view guid);
void SetGamepadMap(TGamepadMaps& maps, std::string_view guid, const TPadLayout& buttons);
void EraseGamepadMap(TGamepadMaps& maps, std::string_view guid);

}  // namespace zarvex
