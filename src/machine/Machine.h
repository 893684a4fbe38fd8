// The whole emulated machine: every memory and register as a plain field, the CPU's address map
// and the scanline clock. The CPU core is a template over this class, so a bus access is a direct
// call with no indirection. Nothing here depends on a window; the owner hands in its services
// through Host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cartridge/Mapper.h"
#include "cpu/CpuState.h"
#include "machine/BankTable.h"
#include "machine/HostInterfaces.h"
#include "video/FrameBuffer.h"

namespace zarvex {

// The owner's services. Every pointer is valid: unset ones point at services that do nothing.
struct THostLinks {
  ILogSink* Log;
  IDisplay* Display;
  IMessagePump* Pump;
  IInputDevice* Input[2];  // the input components of controller 1 and 2
  IMidiOut* Midi;
  THostLinks();
};

struct TNesHeader {
  std::uint8_t Bytes[16] = {};
};

class Machine final {
 public:
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  THostLinks Host;

  // --- CPU ---------------------------------------------------------------------------------
  TCpuState Cpu;

  // --- Address map ---------------------------------------------------------------------------
  TBankTable Banks;
  std::uint8_t BatteryRam[8192] = {};
  std::uint8_t ApuLatch[24] = {};  // last byte written to $4000-$4017
  std::uint8_t WorkRam[2048] = {};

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
  std::int32_t FrameSkip = 0;
  std::int32_t BandStart = 0;
  std::int32_t Sprite0Line = 0;
  std::int32_t LineCounter = 0;

  TFrameBuffer FrameBuffer;

  // --- Cartridge ---------------------------------------------------------------------------
  std::string RomFileName;
  TNesHeader Header;
  std::int32_t PrgPages = 0;
  std::int32_t ChrPages = 0;
  std::int32_t HeaderFlags = 0;
  std::int32_t MapperNumber = 0;
  std::int32_t MirrorBit = 0;
  std::int32_t NtMirrorXor = 0;
  TMapperState Mapper;

  // --- Controllers -------------------------------------------------------------------------
  std::uint8_t PadButtons[2] = {0, 0};
  std::uint8_t PadBitIndex[2] = {0, 0};

  // --- The CPU's bus -------------------------------------------------------------------------
  std::uint8_t BusRead(std::uint16_t address) {
    switch (address >> 13) {
      case 0: return WorkRam[address & 0x7FF];
      case 1:
      case 2: return ReadIoRegister(address);
      case 3: return BatteryRam[address & 0x1FFF];
      default: return Banks.CpuPages[address >> 13].Read(address);
    }
  }
  void BusWrite(std::uint16_t address, std::uint8_t value) {
    switch (address >> 13) {
      case 0: WorkRam[address & 0x7FF] = value; break;
      case 1:
      case 2: WriteIoRegister(address, value); break;
      case 3: BatteryRam[address & 0x1FFF] = value; break;
      default: Mapper.MapperWrite(*this, address, value); break;
    }
  }
  std::uint8_t BusFetch(std::uint16_t address) const {
    return Banks.CpuPages[address >> 13].Read(address);
  }
  TInterruptKind ScanlineTick();  // machine/ScanlineClock.cpp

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
    return Banks.PatternPages[(ppuAddress >> 10) & 7].Read(ppuAddress);
  }

  // Renderer (machine/Renderer.cpp).
  void RenderBackground(std::int32_t first, std::int32_t last);
  void RenderSprites(std::int32_t first, std::int32_t end);

  // Sound registers (sound/SoundRegisters.cpp).
  void WriteSoundRegister(std::uint16_t address, std::uint8_t value);
  std::uint8_t ReadSoundRegister(std::uint16_t address) const;
  void PlayApuNote(int channel, std::uint16_t frequency, std::uint8_t velocity);
  void OpenMidiOutput();
  void CloseMidiOutput();

  // Controller ports and polling (shell/ControllerPorts.cpp).
  std::uint8_t ReadPad(int index);
  void WritePadStrobe(std::uint8_t value);
  void PollPad();

  // --- Cartridge lifecycle (cartridge/) --------------------------------------------------------
  bool ReadNesImage(const std::string& path);
  bool InitCartridgeMemory();
  void ResetMachine();
  void FreeCartridge();
  std::string BatteryFileName() const;

  void Log(std::string_view line) { Host.Log->AppendLine(line); }
};

}  // namespace zarvex
