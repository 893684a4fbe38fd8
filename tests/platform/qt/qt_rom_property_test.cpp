// The ROM information dialog: what it shows of a cartridge, that nothing in it can be changed,
// and how it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/qt/CartridgeIcon.h"
#include "platform/qt/RomPropertyForm.h"

// Failures show strings as text.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace zarvex {
namespace {

// Looks a control up by its object name at any depth below the parent. A missing name, or one of
// another widget type, throws, so the test fails with that name in its message instead of reading
// through a null pointer. The widget still belongs to the dialog, so the reference must not
// outlive it.
template <typename Widget>
Widget& Child(const QWidget& parent, const char* name) {
  auto* child = parent.findChild<Widget*>(QString::fromLatin1(name));
  if (child == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *child;
}

// 8 PRG pages, no CHR pages, vertical mirroring, battery and trainer, and the letters A to I in
// bytes 7-15, which also put a high nibble into the mapper number.
TCartridgeInfo SampleCartridge() {
  using namespace std::string_view_literals;
  TCartridgeInfo cartridge;
  cartridge.RomFileName = "Castle.rev2.nes";
  // The sv suffix keeps the zero byte inside the literal: the view holds 7 + 9 = 16 bytes, where a
  // plain C string would end after the 5 bytes before \x00. The literal is split after \x16
  // because A to F are hex digits and would be read as part of that escape.
  const std::string_view header =
      "NES\x1A\x08\x00\x16"
      "ABCDEFGHI"sv;
  for (std::size_t i = 0; i < header.size(); ++i) {
    cartridge.Header.Bytes[i] = static_cast<std::uint8_t>(header[i]);
  }
  // These decoded fields are set by hand and must agree with the raw bytes above. Byte 4 is 8, the
  // PRG page count, and byte 6 is 0x16, the flags. The mapper number takes its low nibble from the
  // high nibble of 0x16, which is 1, and its high nibble from byte 7, 'A' = 0x41, which is 4:
  // together 0x41.
  cartridge.PrgPages = 8;
  cartridge.HeaderFlags = 0x16;
  cartridge.MapperNumber = 0x41;
  cartridge.MirrorBit = 0;
  return cartridge;
}

// GoogleTest builds a new fixture for each test, so no test sees a dialog that another one has
// shown or closed. The dialog starts hidden; tests that depend on visibility show or open it
// themselves.
class RomPropertyDialog : public ::testing::Test {
 protected:
  TfrmROMProperty dialog{RomInfoTextOf(SampleCartridge())};
};

TEST_F(RomPropertyDialog, IsAFixedBoxCaptionedRomInfoOnTopOfOtherWindows) {
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ROM Info"));
  EXPECT_EQ(dialog.size(), QSize(369, 263));
  EXPECT_EQ(dialog.minimumSize(), QSize(369, 263));
  EXPECT_EQ(dialog.maximumSize(), QSize(369, 263));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The parent is small and near the top left corner, its centre at about (110, 60). A dialog placed
// over it would therefore miss the screen's centre by far more than the frame's size, which is all
// the test tolerates.
TEST(RomPropertyPlace, IsCentredOnTheScreenNotOverItsParent) {
  QWidget window;
  window.setGeometry(10, 10, 200, 100);
  window.show();
  TfrmROMProperty dialog(TRomInfoText{}, &window);
  dialog.show();
  const QRect screen = window.screen()->availableGeometry();
  // The client area is centred; the window's frame is unknown before the dialog is shown.
  const QSize frame = dialog.frameGeometry().size() - dialog.size();
  const QPoint offCentre = dialog.geometry().center() - screen.center();
  EXPECT_LE(std::abs(offCentre.x()), frame.width());
  EXPECT_LE(std::abs(offCentre.y()), frame.height());
}

// The header edit shows just the three letters, not the 0x1A byte after them, and the mapping edit
// shows the low nibble of the mapper number: 0x41 gives "#1". The sizes come from the page counts:
// 8 PRG pages of 16 Kb make 128 Kb, and no CHR pages make 0 Kb.
TEST_F(RomPropertyDialog, ShowsTheCartridgesHeader) {
  const struct {
    const char* Edit;
    QString Text;
  } edits[] = {{"fileName", QStringLiteral("Castle.rev2.nes")},
               {"header", QStringLiteral("NES")},
               {"progPages", QStringLiteral("8")},
               {"charPages", QStringLiteral("0")},
               {"mapping", QStringLiteral("#1")},
               {"expansion", QStringLiteral("ABCDEFGHI")}};
  for (const auto& edit : edits) {
    EXPECT_EQ(Child<QLineEdit>(dialog, edit.Edit).text(), edit.Text) << edit.Edit;
  }
  EXPECT_EQ(Child<QLineEdit>(dialog, "fileName").toolTip(), QStringLiteral("Castle.rev2.nes"));
  EXPECT_EQ(Child<QLabel>(dialog, "romSize").text(), QStringLiteral("[128 Kb]"));
  EXPECT_EQ(Child<QLabel>(dialog, "vromSize").text(), QStringLiteral("[0 Kb]"));

  const struct {
    const char* Box;
    QString Caption;
    bool Ticked;
  } checks[] = {{"verticalMirroring", QStringLiteral("Vertical Mirroring"), true},
                {"battery", QStringLiteral("Battery"), true},
                {"trainer", QStringLiteral("Trainer"), true},
                {"fourScreen", QStringLiteral("Four Screen"), false}};
  // In 0x16, binary 0001 0110, the bits for battery (0x02) and trainer (0x04) are set and the one
  // for four screens (0x08) is clear, which is what these three boxes must show.
  for (const auto& check : checks) {
    const QCheckBox& box = Child<QCheckBox>(dialog, check.Box);
    EXPECT_EQ(box.text(), check.Caption);
    EXPECT_EQ(box.isChecked(), check.Ticked) << check.Box;
  }
}

// The application's font for one test: the machine's default family, or the one named.
class TApplicationFont {
 public:
  // Saves the current application font before replacing it. Create this object before the dialog
  // under test, so that the dialog is laid out with the new font; being destroyed in reverse
  // order, the dialog is then gone before the old font returns.
  explicit TApplicationFont(int pixelSize, const QString& family = {})
      : previous_(QApplication::font()) {
    QFont font = previous_;
    if (!family.isEmpty()) font.setFamilies({family});
    // A size in pixels does not depend on the screen's resolution, as one in points would, so the
    // geometry expected by the tests holds on displays of different density.
    font.setPixelSize(pixelSize);
    QApplication::setFont(font);
  }
  // The font is global to the process, so without this every later test would be laid out with the
  // size and family chosen here. It runs on a failed ASSERT or an exception too.
  ~TApplicationFont() { QApplication::setFont(previous_); }
  // A copy would put the old font back when it is destroyed, while the original still expects its
  // own font to be in force.
  TApplicationFont(const TApplicationFont&) = delete;
  TApplicationFont& operator=(const TApplicationFont&) = delete;

 private:
  QFont previous_;
};

// Finds a label by its whole text, for captions that the tests know by their wording. The
// comparison is exact, so "ROM" does not match "VROM". If two labels had the same text, the first
// one found would be returned.
const QWidget& Caption(const QWidget& dialog, const QString& text) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == text) return *label;
  }
  throw std::runtime_error("no label " + text.toStdString());
}

// The dialog is never shown here, so the geometry has to be final once the constructor returns.
// The 9 px font is small enough that no text pushes a column or row from its place.
TEST(RomPropertyLayout, EveryControlSitsInItsPlaceWhenTheFontFits) {
  const TApplicationFont narrow(9);
  const TfrmROMProperty dialog{RomInfoTextOf(SampleCartridge())};
  // Labels and check boxes may be wider than laid out, as wide as their text.
  const struct {
    // Holds references to the dialog's own widgets, so the table is valid only while the dialog
    // lives. Rectangles are relative to each control's parent: the check boxes lie inside "flags",
    // so (32, 5) there is (48, 117) in the dialog, with "flags" at (16, 112).
    const QWidget& Control;
    QRect Geometry;
    bool Grows;
  } places[] = {{Caption(dialog, "FileName :"), {16, 20, 50, 13}, true},
                {Child<QWidget>(dialog, "fileName"), {111, 16, 242, 21}, false},
                {Caption(dialog, "Header :"), {16, 44, 41, 13}, true},
                {Child<QWidget>(dialog, "header"), {112, 40, 33, 21}, false},
                {Caption(dialog, "Program Pages :"), {16, 68, 78, 13}, true},
                {Child<QWidget>(dialog, "progPages"), {112, 64, 33, 21}, false},
                {Caption(dialog, "ROM"), {152, 68, 25, 13}, true},
                {Child<QWidget>(dialog, "romSize"), {200, 68, 35, 13}, true},
                {Caption(dialog, "Character Pages :"), {16, 92, 85, 13}, true},
                {Child<QWidget>(dialog, "charPages"), {112, 88, 33, 21}, false},
                {Caption(dialog, "VROM"), {152, 92, 32, 13}, true},
                {Child<QWidget>(dialog, "vromSize"), {200, 92, 42, 13}, true},
                {Child<QWidget>(dialog, "flags"), {16, 112, 345, 48}, false},
                {Child<QWidget>(dialog, "verticalMirroring"), {32, 5, 105, 17}, true},
                {Child<QWidget>(dialog, "battery"), {32, 24, 97, 17}, true},
                {Child<QWidget>(dialog, "trainer"), {168, 5, 97, 17}, true},
                {Child<QWidget>(dialog, "fourScreen"), {168, 24, 97, 17}, true},
                {Caption(dialog, "Mapping :"), {16, 170, 47, 13}, true},
                {Child<QWidget>(dialog, "mapping"), {112, 166, 33, 21}, false},
                {Caption(dialog, "Expansion :"), {16, 194, 55, 13}, true},
                {Child<QWidget>(dialog, "expansion"), {112, 190, 121, 21}, false},
                {Child<QWidget>(dialog, "icon"), {296, 176, 32, 32}, false},
                {Child<QWidget>(dialog, "bevel"), {0, 224, 369, 9}, false},
                {Child<QWidget>(dialog, "ok"), {144, 233, 75, 25}, false}};
  for (const auto& place : places) {
    const QRect actual = place.Control.geometry();
    const std::string name = place.Control.objectName().toStdString();
    // For controls that may grow, the left edge, top edge and height stay exact and only the width
    // may exceed the table's. A caption that moved or became taller still fails.
    if (place.Grows) {
      EXPECT_EQ(actual.topLeft(), place.Geometry.topLeft()) << name;
      EXPECT_EQ(actual.height(), place.Geometry.height()) << name;
      EXPECT_GE(actual.width(), place.Geometry.width()) << name;
    } else {
      EXPECT_EQ(actual, place.Geometry) << name;
    }
  }
}

// The families of common desktops, whatever the machine's default is; Noto Sans is drawn
// taller than DejaVu Sans at one size, and its SemiCondensed face is what fontconfig picks for
// it once fonts-noto-extra is there. The fonts come from scripts/install-deps.sh.
const char* const kFamilies[] = {"", "DejaVu Sans", "Noto Sans", "Noto Sans SemiCondensed"};
// Up to 16 px the dialog keeps its size; a larger font may make it grow.
const int kPixelSizes[] = {9, 12, 16, 24};
constexpr int kLargestFittingPixelSize = 16;

class RomPropertyFontLayout : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

// A wider or taller font moves the columns and rows apart instead of letting texts run under the
// next control, and the dialog holds them all.
TEST_P(RomPropertyFontLayout, NoControlOverlapsAnotherOrLeavesTheBox) {
  const QString family = QString::fromLatin1(std::get<0>(GetParam()));
  const int pixelSize = std::get<1>(GetParam());
  const TApplicationFont font(pixelSize, family);
  // QFontInfo tells which font was really matched, while QFont only repeats the request. Qt
  // substitutes another family when one is missing, and the case would then measure the wrong font
  // and could still pass, so a mismatch stops it below.
  const QFontInfo drawn(QApplication::font());
  SCOPED_TRACE(drawn.family().toStdString() + " " + drawn.styleName().toStdString());
  if (!family.isEmpty()) {
    ASSERT_EQ(drawn.family(), family) << "the font is not installed (scripts/install-deps.sh)";
  }
  const TfrmROMProperty dialog{RomInfoTextOf(SampleCartridge())};
  // At 9, 12 and 16 px the size must be exactly 369 by 263; at 24 px those numbers are only the
  // lower limit.
  if (pixelSize <= kLargestFittingPixelSize) {
    EXPECT_EQ(dialog.size(), QSize(369, 263));
  } else {
    EXPECT_GE(dialog.width(), 369);
    EXPECT_GE(dialog.height(), 263);
  }
  // Geometry can be compared only between widgets with the same parent. So the dialog's direct
  // children are checked first, then those of "flags", whose rectangles count from that box's own
  // corner.
  const QWidget* const parents[] = {&dialog, &Child<QWidget>(dialog, "flags")};
  for (const QWidget* parent : parents) {
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < children.size(); ++i) {
      const QWidget& child = *children[i];
      const std::string name = child.objectName().toStdString();
      EXPECT_TRUE(parent->rect().contains(child.geometry())) << name;
      // Every text has room, but the file name's, which its tool tip shows whole.
      const auto* label = qobject_cast<const QLabel*>(&child);
      // Labels without text are left out, as the icon's is, because it holds a picture and has no
      // words to make room for.
      if ((label != nullptr && !label->text().isEmpty()) ||
          qobject_cast<const QCheckBox*>(&child)) {
        EXPECT_GE(child.width(), child.sizeHint().width()) << name;
        EXPECT_GE(child.height(), child.fontMetrics().height()) << name;
      }
      QString text;
      if (const auto* edit = qobject_cast<const QLineEdit*>(&child)) text = edit->text();
      if (const auto* button = qobject_cast<const QPushButton*>(&child)) text = button->text();
      if (!text.isEmpty()) {
        // Only the width is waived for the file name, since a name may be longer than its edit.
        // Its height is still checked below with the others.
        if (name != "fileName") {
          EXPECT_GT(child.width(), child.fontMetrics().horizontalAdvance(text)) << name;
        }
        EXPECT_GE(child.height(), child.fontMetrics().height()) << name;
      }
      // Starting at i + 1 compares each pair of siblings once and never a widget with itself,
      // which would always intersect.
      for (qsizetype j = i + 1; j < children.size(); ++j) {
        EXPECT_FALSE(child.geometry().intersects(children[j]->geometry()))
            << name << " and " << children[j]->objectName().toStdString();
      }
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the spaces are taken
// out and the empty family becomes a word. "Noto Sans" at 12 gives "NotoSans_12px", and the
// default family at 9 gives "Default_9px".
std::string FontCaseName(const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
  std::string family = std::get<0>(info.param);
  std::erase(family, ' ');
  return (family.empty() ? "Default" : family) + "_" + std::to_string(std::get<1>(info.param)) +
         "px";
}

// Four families times four sizes give 16 cases. FontCaseName must return a different name for
// each, because GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Fonts, RomPropertyFontLayout,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::ValuesIn(kPixelSizes)),
                         FontCaseName);

TEST_F(RomPropertyDialog, NothingCanBeChangedAndOnlyOkIsATabStop) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    EXPECT_FALSE(edit->focusPolicy() & Qt::TabFocus) << edit->objectName().toStdString();
  }
  for (QWidget* child : dialog.findChildren<QWidget*>()) {
    // Disabled widgets are passed over because Tab skips them whatever their focus policy says.
    // The check boxes count as disabled through their parent "flags", so they need no policy of
    // their own.
    if (child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
      EXPECT_EQ(child->objectName(), QStringLiteral("ok"));
    }
  }

  dialog.show();
  EXPECT_FALSE(Child<QWidget>(dialog, "flags").isEnabled());
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
    const bool ticked = box->isChecked();
    // Tries both ways of ticking a box. A button toggles when Space is released, so the key press
    // alone would prove nothing; both events are sent straight to the box because a disabled
    // widget cannot take the focus.
    box->click();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(box, &space);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    EXPECT_EQ(box->isChecked(), ticked) << box->objectName().toStdString();
  }
}

TEST_F(RomPropertyDialog, OkIsTheDefaultButtonAndAcceptsTheDialog) {
  QPushButton& ok = Child<QPushButton>(dialog, "ok");
  EXPECT_EQ(ok.text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok.isDefault());
  // open() returns at once, unlike exec(), so the click can follow in the same test and its result
  // can be read directly.
  dialog.open();
  ok.click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());

  // Enter in the modal loop presses the default button; anything else ends the loop with -1.
  QTimer::singleShot(0, &dialog, [this] {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    if (dialog.isVisible()) dialog.done(-1);
  });
  // exec() clears the result when it starts, so the Accepted left by the click above cannot make
  // this pass. The timer fires only once this call runs its event loop.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(CartridgeIcon, IsAColouredPictureOnATransparentSquare) {
  TfrmROMProperty dialog{TRomInfoText{}};
  EXPECT_EQ(Child<QLabel>(dialog, "icon").pixmap().size(), QSize(32, 32));

  const QImage image = DrawCartridgeIcon(32).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
  // Only fully opaque pixels count, so half-transparent ones along smoothed edges cannot add
  // shades and reach the limit of four by themselves.
  QSet<QRgb> colours;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y));
    }
  }
  EXPECT_GE(colours.size(), 4);
}

TEST_F(RomPropertyDialog, TheBevelDrawsItsLineAlongItsTopEdge) {
  dialog.show();
  const QImage bevel = Child<QFrame>(dialog, "bevel").grab().toImage();
  // The middle of the bottom row serves as the background colour. The line may lie in either of
  // the top two rows, but the middle row must match the background, so a bevel drawn through the
  // centre fails.
  const QRgb background = bevel.pixel(bevel.width() / 2, bevel.height() - 1);
  EXPECT_TRUE(bevel.pixel(bevel.width() / 2, 0) != background ||
              bevel.pixel(bevel.width() / 2, 1) != background);
  EXPECT_EQ(bevel.pixel(bevel.width() / 2, bevel.height() / 2), background);
}

}  // namespace
}  // namespace zarvex
