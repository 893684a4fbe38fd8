// The core's saved states in files: the state file around the machine's state, the slots beside
// the battery file, and the undo of a load.
#include <chrono>
#include <utility>

#include "base/FileError.h"
#include "base/FileIo.h"
#include "base/StateSections.h"
#include "shell/Emulator.h"

namespace zarvex {

namespace {

std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TImageIdentity TEmulator::Image() const {
  return TImageIdentity{cartridge_.ImageDigest(), cartridge_.ImageSize()};
}

// The image is never overwritten by a state, whatever name the path gives it.
void TEmulator::SaveStateFile(const std::string& path) {
  NeedStartedCartridge();
  if (SameFile(path, cartridge_.ImagePath())) {
    throw TFileError(path, "is the cartridge image itself");
  }
  WriteStateFile(path, StateFileNow());
}

TStateFile TEmulator::StateFileNow() const {
  TStateFile file;
  file.Info = TStateInfo{Image(), FrameNumber(), SecondsNow()};
  file.Thumbnail = machine_.FrameBuffer;
  SaveState(file.Body);
  return file;
}

void TEmulator::LoadStateFile(const std::string& path) {
  NeedStartedCartridge();
  const TStateFile file = ReadStateFile(path, Image());
  std::vector<std::uint8_t> before = SaveState();
  LoadState(file.Body);
  beforeLoad_ = std::move(before);
  PresentNow();
}

void TEmulator::UndoLoadState() {
  NeedStartedCartridge();
  if (beforeLoad_.empty()) throw TStateError("no load to undo");
  LoadState(beforeLoad_);
  beforeLoad_.clear();
  PresentNow();
}

std::string TEmulator::StateSlotPath(int slot) const {
  if (!cartridgeStarted_) return {};
  return cartridge_.StateFileName(slot);
}

}  // namespace zarvex
