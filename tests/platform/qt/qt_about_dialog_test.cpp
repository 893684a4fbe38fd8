// The About dialog and the program's icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <ostream>
#include <stdexcept>
#include <string>

#include "QtPrinters.h"
#include "platform/qt/AboutDialog.h"
#include "platform/qt/ZarvexIcon.h"

namespace zarvex {
namespace {

// Builds the About dialog from a readme path and a settings path and checks what a user meets: its
// fixed size, its texts, the shortening of a long path, and OK or Enter closing it. The tests find
// the dialog's children by object name through two lookup helpers that throw on a missing child,
// so the test fails with a message instead of crashing. The last test needs no dialog: it draws
// the program's icon into images and inspects their pixels.
const QString kReadme = QStringLiteral("/opt/zarvex/README.md");
const QString kSettings = QStringLiteral("/opt/zarvex/zarvex.conf");

// The object name is the contract with the dialog: renaming a label there breaks these tests at
// run time, not at compile time. The reference is valid only as long as the dialog lives.
QLabel& Label(const QDialog& dialog, const char* name) {
  auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
  if (label == nullptr) throw std::runtime_error(std::string("no label ") + name);
  return *label;
}

QPushButton& OkButton(const QDialog& dialog) {
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
  if (ok == nullptr) throw std::runtime_error("no OK button");
  return *ok;
}

TEST(AboutDialog, IsAFixedBoxCaptionedAboutWhoseContentsFit) {
  TfrmAbout dialog(kReadme, kSettings);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(dialog.size(), QSize(274, 134));
  EXPECT_EQ(dialog.minimumSize(), QSize(274, 134));
  EXPECT_EQ(dialog.maximumSize(), QSize(274, 134));

  // Nothing squeezed or pushed out by the fixed size.
  for (const QWidget* child : dialog.findChildren<QWidget*>()) {
    // geometry() is in the parent's coordinates, so it compares directly with the dialog's rect()
    // for widgets placed straight on the dialog.
    EXPECT_TRUE(dialog.rect().contains(child->geometry())) << child->objectName().toStdString();
    // A widget without a size hint of its own reports a height of -1 here and passes.
    EXPECT_GE(child->height(), child->minimumSizeHint().height())
        << child->objectName().toStdString();
  }
  const QLabel& icon = Label(dialog, "icon");
  EXPECT_EQ(icon.pixmap().size(), QSize(32, 32));
  const QLabel& title = Label(dialog, "title");
  // QRect::right() is the last column inside the rectangle, x + width - 1, so a strict "less than"
  // already means the two do not overlap.
  EXPECT_LT(icon.geometry().right(), title.x());  // top left, beside the title
  EXPECT_LE(icon.y(), title.y());
  EXPECT_LT(Label(dialog, "settingsPath").geometry().bottom(), OkButton(dialog).y());
}

TEST(AboutDialog, NamesTheProgramItsAuthorsAndWhereItsFilesAre) {
  TfrmAbout dialog(kReadme, kSettings);
  EXPECT_EQ(Label(dialog, "title").text(), QStringLiteral("Zarvex v.0.01b"));
  EXPECT_EQ(Label(dialog, "authors").text(), QStringLiteral("Written by the Zarvex developers"));
  const QLabel& readme = Label(dialog, "readmePath");
  const QLabel& settings = Label(dialog, "settingsPath");
  EXPECT_EQ(readme.text(), kReadme);
  EXPECT_EQ(settings.text(), kSettings);
  EXPECT_EQ(readme.toolTip(), kReadme);
  EXPECT_EQ(settings.toolTip(), kSettings);
  // The two contact lines are indented below the authors' line.
  EXPECT_GT(readme.x() + readme.indent(), Label(dialog, "authors").x());
  EXPECT_GT(settings.y(), readme.y());
}

TEST(AboutDialog, ShortensALongPathInTheMiddleAndKeepsItWholeInItsToolTip) {
  // 12 times 22 characters plus the 12 of "/zarvex.conf" make 276, more than one character for
  // each pixel of the 274 wide dialog, so shortening is forced whatever the font.
  const QString folder = QStringLiteral("/very-long-folder-name").repeated(12);
  const QString path = folder + QStringLiteral("/zarvex.conf");
  TfrmAbout dialog(kReadme, path);
  dialog.show();
  const QLabel& settings = Label(dialog, "settingsPath");
  EXPECT_EQ(settings.toolTip(), path);
  EXPECT_LT(settings.text().size(), path.size());
  EXPECT_TRUE(settings.text().contains(QChar(0x2026)));
  EXPECT_TRUE(settings.text().startsWith(QStringLiteral("/very")));
  EXPECT_TRUE(settings.text().endsWith(QStringLiteral("zarvex.conf")));
  // The indent takes room from the text, so both together must fit; checking the text alone could
  // miss a clipped end.
  EXPECT_LE(settings.fontMetrics().horizontalAdvance(settings.text()) + settings.indent(),
            settings.contentsRect().width());
  EXPECT_EQ(dialog.size(), QSize(274, 134));
}

TEST(AboutDialog, OkIsTheDefaultButtonAndAcceptsTheDialog) {
  {
    TfrmAbout dialog(kReadme, kSettings);
    QPushButton& ok = OkButton(dialog);
    EXPECT_EQ(ok.text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok.isDefault());
    // open() shows the dialog modally but returns at once, unlike exec(), so the click and the
    // checks can follow in line.
    dialog.open();
    ok.click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
  }
  // Enter in the modal loop presses the default button; anything else ends the loop with -1.
  TfrmAbout dialog(kReadme, kSettings);
  // Queued before exec(), which blocks: the timer fires only once the modal loop runs.
  QTimer::singleShot(0, &dialog, [&dialog] {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    // Without this a dialog that ignored Enter would keep exec() waiting forever; -1 differs from
    // Accepted, so the check below fails instead.
    if (dialog.isVisible()) dialog.done(-1);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(ZarvexIcon, IsAColouredPadOnATransparentSquare) {
  for (const int size : {16, 32, 64}) {
    const QImage image = DrawZarvexIcon(size);
    ASSERT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(image.pixel(size - 1, 0)), 0) << size;
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
  }
  const QImage image = DrawZarvexIcon(32).convertToFormat(QImage::Format_ARGB32);
  QSet<QRgb> colours;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Only opaque pixels count, so edges blended into the transparent background cannot make up
      // the four colours.
      if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y));
    }
  }
  EXPECT_GE(colours.size(), 4);

  const QIcon icon = ZarvexIcon();
  EXPECT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
}

}  // namespace
}  // namespace zarvex
