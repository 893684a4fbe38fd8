// The whole emulated machine: every memory and register as a plain field, the CPU's address map
// and the scanline clock. The CPU core is a template over this class, so a bus access is a direct
// call with no indirection. Nothing here depends on a window; the owner hands in its services
// through Host; the sound latch and the controller ports are components of their own that it
// holds, and the cartridge layer fills in the board.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/LogSink.h"
#include "cpu/CpuState.h"
#include "machine/CartridgeBoard.h"
#include "machine/ControllerPorts.h"
#include "machine/HostInterfaces.h"
#include "sound/SoundLatch.h"
#include "video/FrameBuffer.h"

namespace zarvex {

class TMachineProbe;  // machine/MachineProbe.h

// The owner's services. Every pointer is valid: unset ones point at services that do nothing.
struct THostLinks {
  ILogSink* Log;
  IFramePresenter* Display;
  IMessagePump* Pump;
  THostLinks();
};

class Machine final {
 public:
  Machine() { Board.PatternRam = VideoMemory; }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  THostLinks Host;

  // Set by the owner before every run of the CPU loop and cleared to stop it; the scanline clock
  // tests it after each frame's message pump.
  bool EmulationRunning = false;

  // --- CPU ---------------------------------------------------------------------------------
  TCpuState Cpu;

  // Set, the run loop steps every instruction of an idle loop instead of fast-forwarding it;
  // both give the same results, so this is for comparing them (zarvex-run --exact-steps).
  bool ExactSteps = false;

  // --- Address map ---------------------------------------------------------------------------
  TCartridgeBoard Board;
  std::uint8_t BatteryRam[8192] = {};
  std::uint8_t WorkRam[2048] = {};
  TSoundLatch Sound;      // $4000-$4015, and the latch of every byte written to $4000-$4017
  TControllerPorts Pads;  // $4016, $4017

  // --- Picture unit ------------------------------------------------------------------------
  std::uint8_t ScrollChanged = 0;
  std::uint8_t DiscardRead = 0;
  std::uint8_t ScrollToggle = 0;  // 0: next $2005 write is X, 1: Y
  std::uint8_t BandScrollX = 0;
  std::uint8_t BandScrollY = 0;
  std::uint8_t ScrollX = 0;
  std::uint8_t ScrollY = 0;  // 0-239
  std::uint16_t VramAddress = 0;
  std::uint8_t PpuControl = 0;  // $2000
  std::uint8_t PpuMask = 0;     // $2001
  std::uint8_t PpuStatus = 0;   // $2002
  std::uint8_t OamAddress = 0;  // $2003
  std::uint8_t VideoMemory[16384] = {};
  std::uint8_t SpriteMemory[256] = {};

  // --- Scanline clock ----------------------------------------------------------------------
  // Set, every frame is drawn and presented, not one in three. The frame skip counts on as
  // without it, and drawing changes nothing the program can read, so the run is the same.
  bool DrawEveryFrame = false;
  std::int32_t FrameSkip = 0;
  std::int32_t BandStart = 0;
  std::int32_t Sprite0Line = 0;
  std::int32_t LineCounter = 0;
  std::uint64_t FrameCount = 0;  // vertical blanks since the cartridge started

  TFrameBuffer FrameBuffer;

  // --- The CPU's bus -------------------------------------------------------------------------
  std::uint8_t BusRead(std::uint16_t address) {
    switch (address >> 13) {
      case 0: return WorkRam[address & 0x7FF];
      case 1:
      case 2: return ReadIoRegister(address);
      case 3: return BatteryRam[address & 0x1FFF];
      default: return Board.Banks.CpuByte(address);
    }
  }
  void BusWrite(std::uint16_t address, std::uint8_t value) {
    switch (address >> 13) {
      case 0: WorkRam[address & 0x7FF] = value; break;
      case 1:
      case 2: WriteIoRegister(address, value); break;
      case 3: BatteryRam[address & 0x1FFF] = value; break;
      default: Board.MapperWrite(Board, address, value); break;
    }
  }
  std::uint8_t BusFetch(std::uint16_t address) const { return Board.Banks.CpuByte(address); }
  // Low byte first. Both bytes mostly lie in one slice of the bank table, which saves the second
  // look-up; the address after $FFFF is $0000.
  std::uint16_t BusFetchWord(std::uint16_t address) const {
    if ((address & 0x7FF) != 0x7FF) [[likely]] {
      const std::uint8_t* bytes = Board.Banks.CpuByteAt(address);
      return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }
    return static_cast<std::uint16_t>(BusFetch(address) |
                                      BusFetch(static_cast<std::uint16_t>(address + 1)) << 8);
  }
  TInterruptKind ScanlineTick();  // machine/ScanlineClock.cpp

  // What the run loop needs to fast-forward idle loops (cpu/Kt6502IdleLoops.h).
  using TIdleProbe = TMachineProbe;
  bool FastForwardIdleLoops() const { return !ExactSteps; }
  std::int32_t QuietLinesAhead() const;     // machine/ScanlineClock.cpp
  void PassQuietLines(std::int32_t count);  // machine/ScanlineClock.cpp

  // --- Register dispatch ($2000-$5FFF) ------------------------------------------------------
  std::uint8_t ReadIoRegister(std::uint16_t address);
  void WriteIoRegister(std::uint16_t address, std::uint8_t value);

  // Picture-unit registers (machine/PictureUnit.cpp).
  std::uint8_t ReadPpuStatus();
  void WriteScroll(std::uint8_t value);
  void WriteVramAddress(std::uint8_t value);
  std::uint8_t ReadVramData();
  void WriteVramData(std::uint8_t value);
  void WriteOamData(std::uint8_t value);
  void SpriteDma(std::uint8_t value);
  std::uint8_t ReadPattern(std::uint16_t ppuAddress) const {
    return Board.Banks.PatternPages[(ppuAddress >> 10) & 7].Read(ppuAddress);
  }

  // Renderer (machine/Renderer.cpp).
  void RenderBackground(std::int32_t first, std::int32_t last);
  void RenderSprites(std::int32_t first, std::int32_t end);

  // The memories a cartridge leaves behind, all zero again, and the frame count.
  void ClearMemories();
  // The registers' values at a start or reset, before the CPU's own reset: the picture unit's
  // registers, the controller ports' read-out and the scanline clock. Memories, scroll and the
  // latches keep what they hold.
  void ResetRegisters();
  // Every line of the frame but the last in the hidden background colour, as the intro leaves it.
  void ClearFrame();

  void Log(std::string_view line) { Host.Log->AppendLine(line); }
};

}  // namespace zarvex

// Every user of the run loop on the machine needs the probe complete.
#include "machine/MachineProbe.h"
