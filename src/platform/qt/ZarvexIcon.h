// Zarvex's own icon, a flat game pad drawn in code, for the window and the About dialog.
#pragma once

#include <QIcon>
#include <QImage>

namespace zarvex {

// The pad drawn on a transparent square of size x size pixels.
QImage DrawZarvexIcon(int size);

// The icon at the sizes window systems ask for most (16 to 128 pixels).
QIcon ZarvexIcon();

}  // namespace zarvex
