#include "shell/DroppedFiles.h"

#include <cstring>

#include "archive/ArchiveImages.h"
#include "base/FileIo.h"
#include "savestate/StateFile.h"
#include "shell/Emulator.h"

namespace zarvex {

namespace {

// The same test as the image reader's: the first three bytes.
bool StartsAsImage(const std::string& path) {
  std::uint8_t head[3] = {};
  TInputFile file(path);
  const std::size_t got = file.ReadUpTo(head, sizeof head);
  file.Close();
  return got == sizeof head && std::memcmp(head, "NES", 3) == 0;
}

}  // namespace

TDropKind DropKindOf(const TEmulator& core, const std::string& path) {
  try {
    if (StartsAsImage(path)) return TDropKind::Image;
    if (ArchiveKindOf(path) != TArchiveKind::None) {
      return ArchiveImageNames(path).empty() ? TDropKind::None : TDropKind::Archive;
    }
    if (core.CartridgeStarted()) {
      // Checked whole against the running image, as the load itself will check it.
      ReadStateFile(path, core.Image());
      return TDropKind::State;
    }
  } catch (const std::exception&) {
  }
  return TDropKind::None;
}

TDropChoice ChooseDropped(const TEmulator& core, const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const TDropKind kind = DropKindOf(core, paths[i]);
    if (kind != TDropKind::None) return TDropChoice{i, kind};
  }
  return {};
}

}  // namespace zarvex
