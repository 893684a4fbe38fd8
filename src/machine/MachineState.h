// The machine's own part of a saved state: CPU registers with the interrupt it has yet to take,
// the memories, the picture unit's registers and latches, the scanline clock, the controller
// ports, the frame count, the frame buffer and the sound latch. Decoded and checked whole into
// this object before anything is applied, so a refused state leaves the machine as it was. What
// only speeds things up (the idle-loop watch) is not kept: applying a state starts it afresh.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/StateSections.h"
#include "machine/Machine.h"
#include "sound/SoundLatchState.h"

namespace zarvex {

// How much of the frame buffer a state keeps. Every drawn frame draws the rows above the last one
// whole, from the machine's state alone; only the last row keeps sprite pixels from frames
// before. So a state that keeps the last row alone still continues exactly, and its picture is
// rebuilt by running its last drawn frame again (the rewind history does, to stay small).
enum class TStatePicture : std::uint8_t { Whole, LastRow };

struct TMachineState {
  // CPU
  std::uint8_t A = 0, P = 0, X = 0, Y = 0, S = 0;
  std::uint16_t PC = 0;
  std::int32_t CyclesPerLine = 0;
  std::int32_t Budget = 0;
  TInterruptKind PendingInterrupt = ikNone;

  // Memories. The pattern area of video memory is CHR RAM for a cartridge without CHR data and
  // is kept only then; otherwise nothing reads it, and a load clears it.
  std::array<std::uint8_t, sizeof(Machine::WorkRam)> WorkRam{};
  std::array<std::uint8_t, sizeof(Machine::BatteryRam)> BatteryRam{};
  std::array<std::uint8_t, sizeof(Machine::VideoMemory)> VideoMemory{};
  std::array<std::uint8_t, sizeof(Machine::SpriteMemory)> SpriteMemory{};
  bool HasChrRam = false;

  // Picture unit
  std::uint8_t ScrollChanged = 0, DiscardRead = 0, ScrollToggle = 0;
  std::uint8_t BandScrollX = 0, BandScrollY = 0, ScrollX = 0, ScrollY = 0;
  std::uint16_t VramAddress = 0;
  std::uint8_t PpuControl = 0, PpuMask = 0, PpuStatus = 0, OamAddress = 0;

  // Scanline clock
  std::int32_t FrameSkip = 0, BandStart = 0, Sprite0Line = 0, LineCounter = 0;
  std::uint64_t FrameCount = 0;

  // Controller ports: the button bytes read at the last poll, the read-out positions, the strobe
  std::uint8_t PadButtons[2] = {0, 0};
  std::uint8_t PadBitIndex[2] = {0, 0};
  std::uint8_t Strobe = 0;

  TFrameBuffer FrameBuffer;
  TStatePicture Picture = TStatePicture::Whole;  // LastRow: the rows above are not in the state
  TSoundLatchState Sound;

  // Straight from the machine, with no copy between: a save is made at every frame of a rewind.
  // hasChrRam: the cartridge has no CHR data, so its patterns live in video memory.
  static void Write(const Machine& machine, bool hasChrRam, TStateWriter& out,
                    TStatePicture picture = TStatePicture::Whole);
  // The MIDI output is left alone: the caller re-sounds the held notes. A state of the last row
  // alone leaves the rows above it as they are.
  void ApplyTo(Machine& machine) const;

  // Throws TStateError for a missing or damaged section or a value the machine cannot hold.
  static std::unique_ptr<TMachineState> Read(const TStateSections& sections, bool hasChrRam);
};

}  // namespace zarvex
