#include "platform/qt/RomPropertyForm.h"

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
#include <vector>

#include "platform/qt/CartridgeIcon.h"

namespace zarvex {
namespace {

constexpr int IconSize = 32;
constexpr int RightMargin = 16;
constexpr int EditColumn = 112;  // the page-count edits; the file name's starts a pixel left
constexpr int UnitColumn = 152;  // "ROM" and "VROM"
constexpr int SizeColumn = 200;  // their sizes in Kb
constexpr int SecondCheckColumn = 168;
constexpr int Gap = 6;           // the least room between a text and the control to its right
constexpr int PanelMargin = 8;   // right of the flags panel, the widest row
constexpr int BottomMargin = 5;  // below the OK button

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Controls start where they are laid out and grow to fit their text when the font is larger
// than the layout was drawn for, keeping their text on the row's centre line.
void PlaceFitted(QWidget& widget, const QRect& laidOut, int neededWidth, int neededHeight) {
  const int height = std::max(laidOut.height(), neededHeight);
  widget.setGeometry(laidOut.x(), laidOut.y() - (height - laidOut.height()) / 2,
                     std::max(laidOut.width(), neededWidth), height);
}

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& laidOut,
                 const QString& name = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  PlaceFitted(*label, laidOut, label->sizeHint().width(), label->fontMetrics().height());
  return label;
}

// An edit as wide as its text needs, with the frame and margins a line edit draws around it;
// the file name's keeps its width instead, since it shows the whole name in its tool tip.
QLineEdit* AddEdit(QWidget* parent, const QString& name, const QString& text, const QRect& laidOut,
                   bool fitWidth = true) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setCursorPosition(0);  // a text too long for the edit shows its start
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const int textWidth = edit->fontMetrics().horizontalAdvance(text) + 2 * frame + 5;
  PlaceFitted(*edit, laidOut, fitWidth ? textWidth : 0, edit->fontMetrics().height());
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
  PlaceFitted(*check, laidOut, check->sizeHint().width(), needed);
  return check;
}

// How far a column must move right so that it clears every one of the given widgets.
int ShiftToClear(int column, std::initializer_list<const QWidget*> widgets) {
  int right = 0;
  for (const QWidget* widget : widgets) right = std::max(right, widget->geometry().right() + 1);
  return std::max(0, right + Gap - column);
}

// The rows of one parent, top to bottom. Each row moves down as a whole just far enough to clear
// whatever lies above it in the same columns, so that a taller font pushes the rows below apart
// instead of letting them overlap; rows with room to spare stay where they were laid out.
// Returns the lowest bottom edge.
int SpreadRows(std::initializer_list<std::initializer_list<QWidget*>> rows) {
  std::vector<const QWidget*> above;
  int bottom = 0;
  for (const auto& row : rows) {
    int shift = 0;
    for (const QWidget* widget : row) {
      const QRect place = widget->geometry();
      shift = std::max(shift, -place.top());
      for (const QWidget* higher : above) {
        const QRect over = higher->geometry();
        if (over.left() <= place.right() && place.left() <= over.right()) {
          shift = std::max(shift, over.bottom() + 1 - place.top());
        }
      }
    }
    for (QWidget* widget : row) {
      widget->move(widget->x(), widget->y() + shift);
      bottom = std::max(bottom, widget->geometry().bottom() + 1);
      above.push_back(widget);
    }
  }
  return bottom;
}

}  // namespace

TfrmROMProperty::TfrmROMProperty(const TRomInfoText& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ROM Info"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

  // The places were drawn for a narrow font. With a wider one, each column moves right just far
  // enough to clear the texts on its left, and the file name's edit narrows to stay in the box;
  // with a taller one, the rows move apart (below).
  QLabel* captions[] = {AddLabel(this, QStringLiteral("FileName :"), QRect(16, 20, 50, 13)),
                        AddLabel(this, QStringLiteral("Header :"), QRect(16, 44, 41, 13)),
                        AddLabel(this, QStringLiteral("Program Pages :"), QRect(16, 68, 78, 13)),
                        AddLabel(this, QStringLiteral("Character Pages :"), QRect(16, 92, 85, 13)),
                        AddLabel(this, QStringLiteral("Mapping :"), QRect(16, 170, 47, 13)),
                        AddLabel(this, QStringLiteral("Expansion :"), QRect(16, 194, 55, 13))};
  const int edit = EditColumn + ShiftToClear(EditColumn, {captions[0], captions[1], captions[2],
                                                          captions[3], captions[4], captions[5]});
  QLineEdit* fileName = AddEdit(this, QStringLiteral("fileName"), Text(text.FileName),
                                QRect(edit - 1, 16, 242, 21), false);
  fileName->setToolTip(Text(text.FileName));  // the whole name, also when the edit cuts it
  QLineEdit* header =
      AddEdit(this, QStringLiteral("header"), Text(text.Header), QRect(edit, 40, 33, 21));
  QLineEdit* progPages =
      AddEdit(this, QStringLiteral("progPages"), Text(text.ProgPages), QRect(edit, 64, 33, 21));
  QLineEdit* charPages =
      AddEdit(this, QStringLiteral("charPages"), Text(text.CharPages), QRect(edit, 88, 33, 21));
  QLineEdit* mapping =
      AddEdit(this, QStringLiteral("mapping"), Text(text.Mapping), QRect(edit, 166, 33, 21));
  QLineEdit* expansion =
      AddEdit(this, QStringLiteral("expansion"), Text(text.Expansion), QRect(edit, 190, 121, 21));

  const int unit =
      UnitColumn + std::max(edit - EditColumn, ShiftToClear(UnitColumn, {progPages, charPages}));
  QLabel* rom = AddLabel(this, QStringLiteral("ROM"), QRect(unit, 68, 25, 13));
  QLabel* vrom = AddLabel(this, QStringLiteral("VROM"), QRect(unit, 92, 32, 13));
  const int size =
      std::max(SizeColumn + unit - UnitColumn, SizeColumn + ShiftToClear(SizeColumn, {rom, vrom}));
  QLabel* romSize =
      AddLabel(this, Text(text.RomSize), QRect(size, 68, 35, 13), QStringLiteral("romSize"));
  QLabel* vromSize =
      AddLabel(this, Text(text.VromSize), QRect(size, 92, 42, 13), QStringLiteral("vromSize"));

  // Children of a disabled widget take no input, so the ticks cannot be changed.
  auto* flags = new QWidget(this);
  flags->setObjectName(QStringLiteral("flags"));
  flags->setEnabled(false);
  QCheckBox* vertical =
      AddCheck(flags, QStringLiteral("verticalMirroring"), QStringLiteral("Vertical Mirroring"),
               text.VerticalMirroring, QRect(32, 5, 105, 17));
  QCheckBox* battery = AddCheck(flags, QStringLiteral("battery"), QStringLiteral("Battery"),
                                text.Battery, QRect(32, 24, 97, 17));
  const int second = SecondCheckColumn + ShiftToClear(SecondCheckColumn, {vertical, battery});
  QCheckBox* trainer = AddCheck(flags, QStringLiteral("trainer"), QStringLiteral("Trainer"),
                                text.Trainer, QRect(second, 5, 97, 17));
  QCheckBox* fourScreen =
      AddCheck(flags, QStringLiteral("fourScreen"), QStringLiteral("Four Screen"), text.FourScreen,
               QRect(second, 24, 97, 17));
  const int flagsBottom = SpreadRows({{vertical, trainer}, {battery, fourScreen}});
  const int flagsRight = std::max(trainer->geometry().right(), fourScreen->geometry().right()) + 1;
  flags->setGeometry(16, 112, std::max(345, flagsRight), std::max(48, flagsBottom));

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

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  // The button grows downwards only, away from the bevel above it.
  ok->setGeometry(144, 233, std::max(75, ok->fontMetrics().horizontalAdvance(ok->text()) + 16),
                  std::max(25, ok->fontMetrics().height()));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The rows stay where they were laid out while the font fits them; a taller one moves them
  // apart, and only when they then run past the bevel does the dialog grow, as it does in width
  // for texts wider than the box.
  const int bottom = SpreadRows({{captions[0], fileName},
                                 {captions[1], header},
                                 {captions[2], progPages, rom, romSize},
                                 {captions[3], charPages, vrom, vromSize},
                                 {flags},
                                 {captions[4], mapping, icon},
                                 {captions[5], expansion},
                                 {bevel, ok}});
  int right = 0;
  for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != fileName && child != bevel) right = std::max(right, child->geometry().right() + 1);
  }
  const int width = std::max(ClientWidth, right + PanelMargin);
  setFixedSize(width, std::max(ClientHeight, bottom + BottomMargin));
  fileName->resize(std::min(242, width - RightMargin - fileName->x()), fileName->height());
  bevel->resize(width, bevel->height());
  bevel->setFrameRect(QRect(0, 0, width, 2));

  // An explicit place keeps the dialog from centring itself over its parent instead.
  QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
}

}  // namespace zarvex
