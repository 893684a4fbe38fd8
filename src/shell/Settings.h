// The user's settings as plain fields, with the values a fresh install starts from. Reading and
// writing them to the per-user store is the store's job; everything else only reads these fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/EmulationSpeed.h"
#include "shell/GamepadMaps.h"
#include "shell/VirtualKeys.h"

namespace zarvex {

// Key codes of one controller (virtual-key codes, VkNone for none), in this order.
enum TPadKey : int {
  PadKeyUp,
  PadKeyDown,
  PadKeyLeft,
  PadKeyRight,
  PadKeyA,
  PadKeyB,
  PadKeyStart,
  PadKeySelect,
  PadKeyCount
};
using TPadKeys = std::array<std::int32_t, PadKeyCount>;

// The button names in TPadKey order: the words of the stored value names ("BUTTON1 START") and
// of the runner's input scripts.
inline constexpr std::array<const char*, PadKeyCount> PadKeyNames = {
    "UP", "DOWN", "LEFT", "RIGHT", "A", "B", "START", "SELECT"};

// Arrows, Page Up for A, Page Down for B, Enter for Start, Space for Select.
inline constexpr TPadKeys DefaultPadKeys = {VkUp,    VkDown, VkLeft,   VkRight,
                                            VkPrior, VkNext, VkReturn, VkSpace};

inline constexpr int RecentFileCount = 5;
inline constexpr int StateSlotCount = 10;  // the slots 0-9 of each image, chosen by the digits

// The rewind history's cap in MiB, and the caps a setting may hold.
inline constexpr std::int32_t DefaultRewindMemory = 64;
inline constexpr std::int32_t MinRewindMemory = 1;
inline constexpr std::int32_t MaxRewindMemory = 2048;
constexpr bool IsRewindMemory(std::int32_t mebibytes) {
  return mebibytes >= MinRewindMemory && mebibytes <= MaxRewindMemory;
}

enum TWindowMode : std::int32_t { WindowModeNormal = 0, WindowModeDouble = 1, WindowModeFull = 2 };

struct TSettings {
  std::int32_t FrameRate = 3;  // kept and written back; nothing reads it
  bool ViewFrequency = false;  // draw the measured frame rate on the picture
  TPadKeys Pad1Keys = DefaultPadKeys;
  TPadKeys Pad2Keys = DefaultPadKeys;
  bool Joy1Enabled = false;
  bool Joy2Enabled = false;
  // Kept as stored, also outside 0-2: the view and the dialog decide what such a value means.
  std::int32_t WindowMode = WindowModeNormal;
  std::string ScreenMode;  // full-screen display mode as "640x480x8"; empty when none was chosen
  std::array<std::string, RecentFileCount> RecentFiles;  // newest first; empty entries unused
  std::string MidiPort;  // system MIDI port by name; empty for the built-in synthesizer
  // The speed while Tab is held, a percent of the console's rate (EmulationSpeed.h).
  std::int32_t FastForwardSpeed = DefaultFastForwardSpeed;
  // The save-state slot F5 and F7 use, 0 to StateSlotCount - 1.
  std::int32_t StateSlot = 0;
  bool Rewind = true;  // record the frames' states, so that Backspace can go back
  std::int32_t RewindMemory = DefaultRewindMemory;  // MiB
  // The pad of controller 1 and 2 (none chosen: the first two connected, in order), and the
  // pads' button remaps by model.
  std::array<TGamepadChoice, 2> Gamepads;
  TGamepadMaps GamepadMaps;
};

}  // namespace zarvex
