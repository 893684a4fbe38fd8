// The machine as the run loop's fast-forward of idle loops steps a loop on it (see
// cpu/Kt6502IdleLoops.h): every access is answered as the machine would answer it, but nothing
// in the machine changes. Writes to work RAM and battery RAM land in a small overlay that later
// fetches and reads see; the controller ports, their strobe with them, are stepped on a copy.
// Whatever else has an effect is refused: writes to the picture unit, sound, mapper or an
// unanswered address, and reads of $2007, of an unanswered address (it logs) and of $2002 while the
// read would still clear a flag.
#pragma once

#include <cstdint>

#include "machine/ControllerPorts.h"
#include "machine/Machine.h"
#include "machine/PictureRegisters.h"

namespace zarvex {

class TMachineProbe {
 public:
  explicit TMachineProbe(const Machine& machine) : machine_(machine), pads_(machine.Pads) {}

  std::uint8_t BusFetch(std::uint16_t address) {
    return Byte(machine_.Board.Banks.CpuByteAt(address));
  }

  std::uint8_t BusRead(std::uint16_t address) {
    switch (address >> 13) {
      case 0: return Byte(&machine_.WorkRam[address & 0x7FF]);
      case 1:
      case 2: return ReadRegister(address);
      case 3: return Byte(&machine_.BatteryRam[address & 0x1FFF]);
      default: return BusFetch(address);
    }
  }

  void BusWrite(std::uint16_t address, std::uint8_t value) {
    switch (address >> 13) {
      case 0: Store(&machine_.WorkRam[address & 0x7FF], value); break;
      case 3: Store(&machine_.BatteryRam[address & 0x1FFF], value); break;
      default:
        if (address == 0x4016) {
          pads_.WritePadStrobe(value);
        } else {
          refused_ = true;
        }
    }
  }

  bool Refused() const { return refused_; }

  bool LeavesBusUnchanged() const {
    for (int i = 0; i < count_; ++i) {
      if (*writes_[i].Where != writes_[i].Value) return false;
    }
    return pads_.Strobe == machine_.Pads.Strobe &&
           pads_.PadBitIndex[0] == machine_.Pads.PadBitIndex[0] &&
           pads_.PadBitIndex[1] == machine_.Pads.PadBitIndex[1];
  }

 private:
  static constexpr int kMaxWrites = 32;  // a waiting loop writes a few bytes, its stack among them

  struct TWrite {
    const std::uint8_t* Where;
    std::uint8_t Value;
  };

  std::uint8_t ReadRegister(std::uint16_t address) {
    switch (address) {
      case 0x2002:
        // The first read has cleared what it clears; a repeat only returns the same status.
        if ((machine_.PpuStatus & (ppu::StatusVerticalBlank | ppu::StatusSprite0)) == 0) {
          return machine_.PpuStatus;
        }
        break;
      case 0x4016: return pads_.ReadPad(0);
      case 0x4017: return pads_.ReadPad(1);
      default:
        if (address >= 0x4000 && address <= 0x4015) {
          return machine_.Sound.ReadSoundRegister(address);
        }
    }
    refused_ = true;
    return 0xFF;
  }

  std::uint8_t Byte(const std::uint8_t* where) const {
    for (int i = 0; i < count_; ++i) {
      if (writes_[i].Where == where) return writes_[i].Value;
    }
    return *where;
  }

  void Store(const std::uint8_t* where, std::uint8_t value) {
    for (int i = 0; i < count_; ++i) {
      if (writes_[i].Where == where) {
        writes_[i].Value = value;
        return;
      }
    }
    if (count_ == kMaxWrites) {
      refused_ = true;
      return;
    }
    writes_[count_++] = {where, value};
  }

  const Machine& machine_;
  TControllerPorts pads_;
  TWrite writes_[kMaxWrites];
  int count_ = 0;
  bool refused_ = false;
};

}  // namespace zarvex
