// Files dropped on the window: which of them can be opened, and as what.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zarvex {

class TEmulator;

enum class TDropKind {
  None,     // nothing Zarvex opens, or a file that cannot be read
  Image,    // an iNES image, started as Load ROM starts it
  Archive,  // an archive holding at least one image
  State,    // a save state of the image now started
};

// Reads no more of the file than it needs; never throws.
TDropKind DropKindOf(const TEmulator& core, const std::string& path);

struct TDropChoice {
  std::size_t Index = 0;  // into the dropped paths
  TDropKind Kind = TDropKind::None;
};

// The first of the paths that can be opened; Kind None when there is none.
TDropChoice ChooseDropped(const TEmulator& core, const std::vector<std::string>& paths);

}  // namespace zarvex
