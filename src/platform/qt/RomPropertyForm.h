// The ROM information dialog: the header of the started cartridge, shown and never changed.
#pragma once

#include <QDialog>

#include "cartridge/RomInfoText.h"

namespace zarvex {

// Fixed size, client area 369 x 263, on top of other windows and centred on the screen. Every
// control sits at a fixed place while the font fits it; a wider or taller font moves the columns
// and rows apart, and one too large for the box makes the box grow. The edits are read-only and
// no Tab stop, and the check boxes lie on a disabled panel so that nobody can change them. Shown
// modally with exec() and closed by its OK button, the default button, which accepts it.
class TfrmROMProperty final : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmROMProperty(const TRomInfoText& text, QWidget* parent = nullptr);

  static constexpr int ClientWidth = 369;
  static constexpr int ClientHeight = 263;
};

}  // namespace zarvex
