#include "cartridge/RomPropertyForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <initializer_list>

#include "cartridge/CartridgeIcon.h"

namespace zarvex {
namespace {

constexpr int IconSize = 32;
constexpr int RightMargin = 16;
constexpr int EditColumn = 112;  // the page-count edits; the file name's starts a pixel left
constexpr int UnitColumn = 152;  // "ROM" and "VROM"
constexpr int SizeColumn = 200;  // their sizes in Kb
constexpr int SecondCheckColumn = 168;
constexpr int Gap = 6;  // the least room between a text and the control to its right

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Labels and check boxes start where they are laid out and grow to fit their text when the font
// is larger than the layout was drawn for, keeping their text on the row's centre line.
void PlaceFitted(QWidget& widget, const QRect& laidOut, int neededHeight) {
  const int height = std::max(laidOut.height(), neededHeight);
  widget.setGeometry(laidOut.x(), laidOut.y() - (height - laidOut.height()) / 2,
                     std::max(laidOut.width(), widget.sizeHint().width()), height);
}

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& laidOut,
                 const QString& name = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  PlaceFitted(*label, laidOut, label->fontMetrics().height());
  return label;
}

QLineEdit* AddEdit(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setCursorPosition(0);  // a text too long for the edit shows its start
  edit->setGeometry(place);
  return edit;
}

// A check box needs the height of what it draws, its box or its text; the rest of its size hint
// is room for a focus frame it never shows on a disabled panel.
QCheckBox* AddCheck(QWidget* panel, const QString& name, const QString& text, bool ticked,
                    const QRect& laidOut) {
  auto* check = new QCheckBox(text, panel);
  check->setObjectName(name);
  check->setChecked(ticked);
  const int needed = std::max(check->fontMetrics().height(),
                              check->style()->pixelMetric(QStyle::PM_IndicatorHeight));
  PlaceFitted(*check, laidOut, needed);
  return check;
}

// How far a column must move right so that it clears every one of the given widgets.
int ShiftToClear(int column, std::initializer_list<const QWidget*> widgets) {
  int right = 0;
  for (const QWidget* widget : widgets) right = std::max(right, widget->geometry().right() + 1);
  return std::max(0, right + Gap - column);
}

}  // namespace

TfrmROMProperty::TfrmROMProperty(const TRomInfoText& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ROM Info"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(ClientWidth, ClientHeight);

  // The places were drawn for a narrow font. With a wider one, each column moves right just far
  // enough to clear the texts on its left, and the file name's edit narrows to stay in the box.
  const QLabel* captions[] = {
      AddLabel(this, QStringLiteral("FileName :"), QRect(16, 20, 50, 13)),
      AddLabel(this, QStringLiteral("Header :"), QRect(16, 44, 41, 13)),
      AddLabel(this, QStringLiteral("Program Pages :"), QRect(16, 68, 78, 13)),
      AddLabel(this, QStringLiteral("Character Pages :"), QRect(16, 92, 85, 13)),
      AddLabel(this, QStringLiteral("Mapping :"), QRect(16, 170, 47, 13)),
      AddLabel(this, QStringLiteral("Expansion :"), QRect(16, 194, 55, 13))};
  const int edit = EditColumn + ShiftToClear(EditColumn, {captions[0], captions[1], captions[2],
                                                          captions[3], captions[4], captions[5]});
  const int fileNameWidth = std::min(242, ClientWidth - RightMargin - (edit - 1));
  AddEdit(this, QStringLiteral("fileName"), Text(text.FileName),
          QRect(edit - 1, 16, fileNameWidth, 21))
      ->setToolTip(Text(text.FileName));  // the whole name, also when the edit cuts it
  AddEdit(this, QStringLiteral("header"), Text(text.Header), QRect(edit, 40, 33, 21));
  AddEdit(this, QStringLiteral("progPages"), Text(text.ProgPages), QRect(edit, 64, 33, 21));
  AddEdit(this, QStringLiteral("charPages"), Text(text.CharPages), QRect(edit, 88, 33, 21));
  AddEdit(this, QStringLiteral("mapping"), Text(text.Mapping), QRect(edit, 166, 33, 21));
  AddEdit(this, QStringLiteral("expansion"), Text(text.Expansion), QRect(edit, 190, 121, 21));

  const int unit = UnitColumn + edit - EditColumn;
  const QLabel* rom = AddLabel(this, QStringLiteral("ROM"), QRect(unit, 68, 25, 13));
  const QLabel* vrom = AddLabel(this, QStringLiteral("VROM"), QRect(unit, 92, 32, 13));
  const int size =
      std::max(SizeColumn + unit - UnitColumn, SizeColumn + ShiftToClear(SizeColumn, {rom, vrom}));
  AddLabel(this, Text(text.RomSize), QRect(size, 68, 35, 13), QStringLiteral("romSize"));
  AddLabel(this, Text(text.VromSize), QRect(size, 92, 42, 13), QStringLiteral("vromSize"));

  // Children of a disabled widget take no input, so the ticks cannot be changed.
  auto* flags = new QWidget(this);
  flags->setObjectName(QStringLiteral("flags"));
  flags->setGeometry(16, 112, 345, 48);
  flags->setEnabled(false);
  const QCheckBox* vertical =
      AddCheck(flags, QStringLiteral("verticalMirroring"), QStringLiteral("Vertical Mirroring"),
               text.VerticalMirroring, QRect(32, 5, 105, 17));
  const QCheckBox* battery = AddCheck(flags, QStringLiteral("battery"), QStringLiteral("Battery"),
                                      text.Battery, QRect(32, 24, 97, 17));
  const int second = SecondCheckColumn + ShiftToClear(SecondCheckColumn, {vertical, battery});
  AddCheck(flags, QStringLiteral("trainer"), QStringLiteral("Trainer"), text.Trainer,
           QRect(second, 5, 97, 17));
  AddCheck(flags, QStringLiteral("fourScreen"), QStringLiteral("Four Screen"), text.FourScreen,
           QRect(second, 24, 97, 17));

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(QPixmap::fromImage(DrawCartridgeIcon(IconSize)));
  icon->setGeometry(296, 176, IconSize, IconSize);

  // A sunken line along the top edge of the strip that holds the button.
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("bevel"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(0, 224, ClientWidth, 9);
  bevel->setFrameRect(QRect(0, 0, ClientWidth, 2));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  ok->setGeometry(144, 233, 75, 25);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // An explicit place keeps the dialog from centring itself over its parent instead.
  QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
}

}  // namespace zarvex
