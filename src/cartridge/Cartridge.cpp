// Reading iNES images, the battery file, and the machine's reset and free sequences.
#include "cartridge/Cartridge.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/FileIo.h"
#include "base/Text.h"
#include "cartridge/Mapper.h"
#include "cpu/Kt6502.h"

namespace zarvex {

namespace {

constexpr std::size_t kPrgPageSize = 16384;
constexpr std::size_t kChrPageSize = 8192;

// Only the platform's own separators divide the path: on Linux a "\\" or ":" is part of a name.
std::string FileNamePart(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string Formatted(const char* format, int value) {
  char line[64];
  std::snprintf(line, sizeof line, format, value);
  return line;
}

// The files a cartridge keeps beside itself share its name up to and including the first dot.
std::string SaveFileName(const std::string& romFileName, const std::string& extension) {
  const std::size_t dot = romFileName.find('.');
  std::string name = dot == std::string::npos ? std::string() : romFileName.substr(0, dot + 1);
  name += extension;
  return name;
}

}  // namespace

std::string TCartridge::BatteryFileName() const {
  return SaveFileName(Info.RomFileName, "sav");
}

std::string TCartridge::StateFileName(int slot) const {
  std::string extension = "st";
  extension += static_cast<char>('0' + slot % 10);
  return SaveFileName(Info.RomFileName, extension);
}

TSha1Digest TCartridge::ImageDigest() const {
  const TBankTable& banks = machine_.Board.Banks;
  TSha1 sha1;
  sha1.Add(Info.Header.Bytes, sizeof Info.Header.Bytes);
  sha1.Add(banks.PrgImage.data(), banks.PrgImage.size());
  sha1.Add(banks.ChrImage.data(), banks.ChrImage.size());
  return sha1.Finish();
}

std::uint64_t TCartridge::ImageSize() const {
  const TBankTable& banks = machine_.Board.Banks;
  return sizeof Info.Header.Bytes + banks.PrgImage.size() + banks.ChrImage.size();
}

bool TCartridge::ReadNesImage(const std::string& path) {
  TCartridgeInfo& c = Info;
  TBankTable& banks = machine_.Board.Banks;
  machine_.Log("");
  c.RomFileName = FileNamePart(path);
  imagePath_ = path;
  machine_.Log("Loading Cartridge : " + Quoted(c.RomFileName) + ".");

  TInputFile file(path);
  // A file shorter than its header or its announced sizes reads as zeros where bytes are missing.
  std::uint8_t* header = c.Header.Bytes;
  std::memset(header, 0, sizeof c.Header.Bytes);
  file.ReadUpTo(header, sizeof c.Header.Bytes);
  if (std::memcmp(header, "NES", 3) != 0) {
    machine_.Log("Unsupported file format.");
    file.Close();
    return false;
  }
  machine_.Log("iNES file format found.");

  c.PrgPages = header[4];
  c.ChrPages = header[5];
  c.HeaderFlags = header[6];
  c.MapperNumber = header[6] >> 4;
  machine_.Log(Formatted("[%d] of PRG Rom", c.PrgPages));
  machine_.Log(Formatted("[%d] of CHR Ram", c.ChrPages));
  machine_.Log(Formatted("Size of the cartridge : [%d Kb]", c.PrgPages * 16 + c.ChrPages * 8));
  if (header[8] == 0) c.MapperNumber |= header[7] & 0xF0;
  c.MirrorBit = header[6] & HeaderMirrorBit;
  machine_.Board.NtMirrorXor = 0x400 << c.MirrorBit;

  // No page may keep pointing into the images about to be replaced.
  banks.EmptyAllPages();
  banks.PrgImage.assign(static_cast<std::size_t>(c.PrgPages) * kPrgPageSize, 0);
  banks.ChrImage.assign(static_cast<std::size_t>(c.ChrPages) * kChrPageSize, 0);
  file.ReadUpTo(banks.PrgImage.data(), banks.PrgImage.size());
  file.ReadUpTo(banks.ChrImage.data(), banks.ChrImage.size());
  file.Close();
  return true;
}

bool TCartridge::InitCartridgeMemory() {
  Machine& m = machine_;
  // Without PRG data no page can be mapped at $8000-$FFFF, so there is nothing to run.
  if (Info.PrgPages == 0) {
    m.Log("The cartridge holds no PRG Rom: nothing to run.");
    return false;
  }
  if (Info.HasBattery()) {
    m.Board.Banks.SetCpuPage(3, TPage{m.BatteryRam, 0, 0x1FFF});
    m.Log("A backed memory has been found.");
    batteryFile_.clear();
    const std::string name = BatteryFileName();
    if (UseBatteryFile && BatteryFileUsable(name)) {
      batteryFile_ = name;
      if (FileExists(name)) {
        m.Log("Loading backed memory file " + Quoted(name) + ".");
        TInputFile file(name);
        file.ReadUpTo(m.BatteryRam, sizeof m.BatteryRam);
        file.Close();
      }
    }
  }
  m.Board.Banks.SetCpuPage(0, TPage{m.WorkRam, 0, 0x7FF});
  return SelectMapper(m, Info);
}

void TCartridge::ResetMachine() {
  Machine& m = machine_;
  m.ResetRegisters();
  m.Log("Resetting 6502 engine ...");
  CpuReset(m.Cpu, m);
}

bool TCartridge::BatteryFileUsable(const std::string& name) {
  if (!SameFile(name, imagePath_)) return true;
  machine_.Log("The backed memory file " + Quoted(name) +
               " is the cartridge image itself: running without it.");
  return false;
}

void TCartridge::SaveBatteryFile() {
  Machine& m = machine_;
  if (!Info.HasBattery() || batteryFile_.empty()) return;
  // Checked again: the image may have been moved into the battery file's place since the start.
  if (!BatteryFileUsable(batteryFile_)) {
    batteryFile_.clear();
    return;
  }
  m.Log("Saving backed memory file " + Quoted(batteryFile_) + ".");
  ReplaceFile(batteryFile_, m.BatteryRam, sizeof m.BatteryRam);
}

void TCartridge::FreeCartridge() {
  Machine& m = machine_;
  SaveBatteryFile();
  batteryFile_.clear();
  m.ClearMemories();
  m.Board.Banks.EmptyAllPages();
  m.Board.Banks.PrgImage = {};
  m.Board.Banks.ChrImage = {};
  Info.RomFileName.clear();
}

}  // namespace zarvex
