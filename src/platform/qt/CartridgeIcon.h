// The picture of the ROM information dialog: a game cartridge drawn in code.
#pragma once

#include <QImage>

namespace zarvex {

// The cartridge drawn on a transparent square of size x size pixels.
QImage DrawCartridgeIcon(int size);

}  // namespace zarvex
