// Reading iNES images, the battery file, and the machine's reset and free sequences.
#include <cstdio>
#include <cstring>
#include <string>

#include "cartridge/FileIo.h"
#include "cartridge/Mapper.h"
#include "cpu/Kt6502.h"
#include "machine/Machine.h"

namespace zarvex {

namespace {

constexpr std::size_t kPrgPageSize = 16384;
constexpr std::size_t kChrPageSize = 8192;
constexpr int kBatteryBit = 0x02;

std::string FileNamePart(const std::string& path) {
  // Either kind of slash or a drive colon ends the directory part, so "C:game.nes" gives
  // "game.nes"; a path with none of them is returned whole.
  const std::size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string Formatted(const char* format, int value) {
  char line[64];
  std::snprintf(line, sizeof line, format, value);
  return line;
}

}  // namespace

// The cut is at the first dot, not the last: "a.b.nes" gives "a.sav", and a name without a dot
// gives just "sav". FreeCartridge derives the same name again, so RomFileName must not change in
// between.
std::string Machine::BatteryFileName() const {
  const std::size_t dot = RomFileName.find('.');
  return (dot == std::string::npos ? std::string() : RomFileName.substr(0, dot + 1)) + "sav";
}

bool Machine::ReadNesImage(const std::string& path) {
  Log("");
  RomFileName = FileNamePart(path);
  Log("Loading Cartridge : " + Quoted(RomFileName) + ".");

  TInputFile file(path);
  // A file shorter than its header or its announced sizes reads as zeros where bytes are missing.
  std::memset(Header.Bytes, 0, sizeof Header.Bytes);
  file.ReadUpTo(Header.Bytes, sizeof Header.Bytes);
  // A rejected file has already replaced RomFileName and Header, while the page counts, the images
  // and the bank table still hold their earlier contents.
  if (std::memcmp(Header.Bytes, "NES", 3) != 0) {
    Log("Unsupported file format.");
    file.Close();
    return false;
  }
  Log("iNES file format found.");

  PrgPages = Header.Bytes[4];
  ChrPages = Header.Bytes[5];
  HeaderFlags = Header.Bytes[6];
  MapperNumber = Header.Bytes[6] >> 4;
  Log(Formatted("[%d] of PRG Rom", PrgPages));
  Log(Formatted("[%d] of CHR Ram", ChrPages));
  Log(Formatted("Size of the cartridge : [%d Kb]", PrgPages * 16 + ChrPages * 8));
  // Byte 6 gives the low four bits of the mapper number, and byte 7 adds the high four only when
  // byte 8 is zero. With 0x10 and 0x40 the number is 65, or 1 if byte 8 is set.
  if (Header.Bytes[8] == 0) MapperNumber |= Header.Bytes[7] & 0xF0;
  MirrorBit = Header.Bytes[6] & 1;
  NtMirrorXor = 0x400 << MirrorBit;

  // No page may keep pointing into the images about to be replaced.
  Banks.EmptyAllPages();
  Banks.PrgImage.assign(static_cast<std::size_t>(PrgPages) * kPrgPageSize, 0);
  Banks.ChrImage.assign(static_cast<std::size_t>(ChrPages) * kChrPageSize, 0);
  // The reads continue from the end of the header, so PRG has to be read before CHR. An image with
  // zero CHR pages leaves ChrImage empty, which the mapper code takes as the sign to use pattern
  // RAM.
  file.ReadUpTo(Banks.PrgImage.data(), Banks.PrgImage.size());
  file.ReadUpTo(Banks.ChrImage.data(), Banks.ChrImage.size());
  file.Close();
  return true;
}

bool Machine::InitCartridgeMemory() {
  // Without PRG data no page can be mapped at $8000-$FFFF, so there is nothing to run.
  if (PrgPages == 0) {
    Log("The cartridge holds no PRG Rom: nothing to run.");
    return false;
  }
  if (HeaderFlags & kBatteryBit) {
    // CPU pages are 8 KiB, so page 3 is $6000-$7FFF.
    Banks.CpuPages[3] = TPage{BatteryRam, 0, 0x1FFF};
    Log("A backed memory has been found.");
    const std::string name = BatteryFileName();
    if (FileExists(name)) {
      Log("Loading backed memory file " + Quoted(name) + ".");
      TInputFile file(name);
      file.ReadUpTo(BatteryRam, sizeof BatteryRam);
      file.Close();
    }
  }
  Banks.CpuPages[0] = TPage{WorkRam, 0, 0x7FF};
  return SelectMapper(*this, MapperNumber);
}

// Memories and the bank layout are not touched here, so a reset by itself does not bring back the
// default banks.
void Machine::ResetMachine() {
  FrameSkip = 0;
  PadButtons[0] = PadButtons[1] = 0;
  PadBitIndex[0] = PadBitIndex[1] = 0;
  PpuControl = PpuMask = PpuStatus = OamAddress = 0;
  VramAddress = 0;
  DiscardRead = 1;
  ScrollToggle = 0;
  LineCounter = 0;
  Log("Resetting 6502 engine ...");
  CpuReset(Cpu, *this);
}

// The order matters: the battery RAM is written out before it is zeroed, the pages are emptied
// before the images they point into are dropped, and the file name is cleared only after
// BatteryFileName has used it.
void Machine::FreeCartridge() {
  if (HeaderFlags & kBatteryBit) {
    const std::string name = BatteryFileName();
    Log("Saving backed memory file " + Quoted(name) + ".");
    ReplaceFile(name, BatteryRam, sizeof BatteryRam);
  }
  std::memset(VideoMemory, 0, sizeof VideoMemory);
  std::memset(SpriteMemory, 0, sizeof SpriteMemory);
  std::memset(BatteryRam, 0, sizeof BatteryRam);
  std::memset(WorkRam, 0, sizeof WorkRam);
  Banks.EmptyAllPages();
  Banks.PrgImage = {};
  Banks.ChrImage = {};
  RomFileName.clear();
  CloseMidiOutput();
  Host.Display->SetConsoleView();
  Log("Cartridge discharged.");
}

}  // namespace zarvex
