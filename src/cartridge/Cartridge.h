// Reading an iNES image into the machine, the battery file, and the machine's reset and free
// steps. The application core runs them in the order of its start and free sequences.
#pragma once

#include <string>

#include "base/Sha1.h"
#include "cartridge/CartridgeInfo.h"
#include "machine/Machine.h"

namespace zarvex {

class TCartridge {
 public:
  explicit TCartridge(Machine& machine) : machine_(machine) {}

  TCartridgeInfo Info;
  // Cleared, the battery RAM is neither loaded from nor saved to a file.
  bool UseBatteryFile = true;

  // False when the file is not an iNES image. Throws TFileError.
  bool ReadNesImage(const std::string& path);
  // Battery RAM, the fixed CPU pages and the mapper; false when the mapper is not supported.
  // Throws TFileError when the battery file cannot be read.
  bool InitCartridgeMemory();
  void ResetMachine();
  // Saves the battery RAM, clears the memories and releases the images. Throws TFileError when
  // the battery file cannot be written, before anything is cleared.
  void FreeCartridge();
  // Writes the battery RAM to the battery file as the free does, and changes nothing else. Does
  // nothing for a cartridge without one. Throws TFileError.
  void SaveBatteryFile();
  // RomFileName up to and including its first dot, then "sav".
  std::string BatteryFileName() const;
  // The save-state slot's file beside the battery file: RomFileName up to and including its first
  // dot, then "st" and the slot's digit (0-9).
  std::string StateFileName(int slot) const;
  // The image as it runs, named for the files made from it: the SHA-1 of its 16-byte header, PRG
  // and CHR data (as read, zeros where the file was short), and their size. For a well-formed
  // image without a trainer, the SHA-1 and size of the file.
  TSha1Digest ImageDigest() const;
  // The path the image was loaded from.
  const std::string& ImagePath() const { return imagePath_; }
  std::uint64_t ImageSize() const;

 private:
  // False, with one log line, when the battery file would be the image itself: such a cartridge
  // runs without a battery file rather than have its image overwritten.
  bool BatteryFileUsable(const std::string& name);

  Machine& machine_;
  std::string imagePath_;
  std::string batteryFile_;  // the file in use; empty without a battery or when refused
};

}  // namespace zarvex
