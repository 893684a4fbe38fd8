// Settings > Options in the main window: the dialog opens on the window's settings, OK rebinds the
// controllers so that a running cartridge sees the new keys from the next frame on, and every
// other way of closing changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QtWindowDriving.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/SettingForm.h"
#include "shell/EmulatorTestAccess.h"
#include "support/FakeClock.h"
#include "support/SettingsText.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

constexpr std::uint16_t kPad1History = 0x300;  // pad_ports: controller 1 byte of frame f
constexpr std::uint8_t kPadA = 0x01;
constexpr std::uint8_t kPadB = 0x02;

// Acts on the settings dialog once it is open and active, from inside its modal loop.
class TDialogDriver {
 public:
  explicit TDialogDriver(std::function<void(TfrmSetting&)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TfrmSetting*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isActiveWindow()) return;
      timer_.stop();
      act_(*dialog);
      Acted = true;
    });
    timer_.start(5);
  }
  bool Acted = false;

 private:
  std::function<void(TfrmSetting&)> act_;
  QTimer timer_;
};

// A keyboard user's change of one key box.
void Pick(QComboBox& box, const QString& text) {
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_Home);
  while (box.currentText() != text && box.currentIndex() < box.count() - 1) {
    QTest::keyClick(&box, Qt::Key_Down);
  }
}

void SendKey(QEvent::Type type, int key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QWidget* target = QApplication::focusWidget();
  QApplication::sendEvent(target != nullptr ? target : QApplication::activeWindow(), &event);
}

class OptionsCommandTest : public ::testing::Test {
 protected:
  std::unique_ptr<TfrmNES> MakeWindow() {
    return test::ShownWindow(dir.Path() / "Plonder.conf", clock);
  }

  test::TTempDir dir;
  test::TFakeClock clock;
};

// Page Down is B. Options then puts A on it too, and from the frame after the next press on
// Page Down gives A and B together; no frame passes while the dialog is open.
TEST_F(OptionsCommandTest, OkRebindsTheKeysForTheNextFrameWhileEmulating) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->isActiveWindow());
  Machine& machine = TEmulatorTestAccess::MachineOf(window->Core());
  const auto frame = test::PadPortsFrames(*window);
  int pressedB = -1, releasedB = -1, openedAt = -1, closedAt = -1, pressedAB = -1, releasedAB = -1;
  bool activeAfterDialog = false;

  enum { PressB, ReleaseBAndRebind, InDialog, PressAB, ReleaseAB, Done } step = PressB;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!window->Core().InsideRunLoop()) return;
    switch (step) {
      case PressB:
        if (frame() < 3) return;
        pressedB = frame();
        SendKey(QEvent::KeyPress, Qt::Key_PageDown);
        step = ReleaseBAndRebind;
        return;
      case ReleaseBAndRebind: {
        if (frame() < pressedB + 4) return;
        releasedB = frame();
        SendKey(QEvent::KeyRelease, Qt::Key_PageDown);
        step = InDialog;  // this timer goes on ticking inside the dialog's loop
        TDialogDriver driver([&](TfrmSetting& dialog) {
          openedAt = frame();
          Pick(*dialog.Pad1Boxes[PadKeyA], "PAG DOWN");
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        window->mnuInput->trigger();  // returns once the dialog has closed
        EXPECT_TRUE(driver.Acted);
        closedAt = frame();
        step = PressAB;
        return;
      }
      case PressAB:
        // The window asks to be active again as the dialog goes; that arrives with the next pump.
        activeAfterDialog = window->isActiveWindow();
        if (!activeAfterDialog && frame() < closedAt + 10) return;
        if (!activeAfterDialog) {
          window->mnuPause->trigger();
          step = Done;
          return;
        }
        pressedAB = frame();
        SendKey(QEvent::KeyPress, Qt::Key_PageDown);
        step = ReleaseAB;
        return;
      case ReleaseAB:
        if (frame() < pressedAB + 4) return;
        releasedAB = frame();
        SendKey(QEvent::KeyRelease, Qt::Key_PageDown);
        window->mnuPause->trigger();  // keeps the cartridge's memory for the checks below
        step = Done;
        return;
      case InDialog:
      case Done: return;
    }
  });
  tick.start(0);
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_EQ(step, Done);
  ASSERT_TRUE(activeAfterDialog) << "the window takes the keys again once the dialog is gone";
  EXPECT_LE(pressedAB, closedAt + 2);
  EXPECT_EQ(openedAt, releasedB);
  EXPECT_EQ(closedAt, openedAt) << "the emulation waits while the dialog is open";
  EXPECT_EQ(window->Core().Settings.Pad1Keys[PadKeyA], 34);
  EXPECT_EQ(window->Core().Settings.Pad1Keys[PadKeyB], 34);

  // The frame of a press or release may have polled either side of it: only those are left out.
  ASSERT_GE(frame(), releasedAB);
  for (int f = 0; f < frame(); ++f) {
    const int pad = machine.WorkRam[kPad1History + f];
    if (f > pressedB && f < releasedB) {
      EXPECT_EQ(pad, kPadB) << "frame " << f;
    } else if (f > pressedAB && f < releasedAB) {
      EXPECT_EQ(pad, kPadA | kPadB) << "frame " << f;
    } else if (f < pressedB || (f > releasedB && f < pressedAB) || f > releasedAB) {
      EXPECT_EQ(pad, 0) << "frame " << f;
    }
  }
}

// Closing without OK keeps every setting, the hidden box's ViewFrequency too; OK takes the keys
// and ViewFrequency from the hidden box.
TEST_F(OptionsCommandTest, OnlyOkStoresAndViewFrequencyComesFromTheHiddenBox) {
  enum class TClose { Ok, Cancel, Esc, CloseBox };
  const std::pair<TClose, const char*> closings[] = {{TClose::Cancel, "Cancel"},
                                                     {TClose::Esc, "Esc"},
                                                     {TClose::CloseBox, "close box"},
                                                     {TClose::Ok, "OK"}};
  for (const auto& [close, name] : closings) {
    SCOPED_TRACE(name);
    auto window = MakeWindow();
    TSettings& settings = window->Core().Settings;
    settings.ViewFrequency = true;
    settings.Pad2Keys[PadKeyLeft] = 65;
    const TSettings before = settings;
    TDialogDriver driver([close = close](TfrmSetting& dialog) {
      Pick(*dialog.Pad1Boxes[PadKeyUp], "HOME");
      Pick(*dialog.Pad2Boxes[PadKeyLeft], "TAB");
      dialog.ckViewFreq->setChecked(false);
      switch (close) {
        case TClose::Ok: QTest::mouseClick(dialog.btnOK, Qt::LeftButton); break;
        case TClose::Cancel: QTest::mouseClick(dialog.btnCancel, Qt::LeftButton); break;
        case TClose::Esc: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case TClose::CloseBox: dialog.close(); break;
      }
    });
    window->mnuInput->trigger();
    ASSERT_TRUE(driver.Acted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->isVisible()) << "Esc in the dialog is the dialog's, not the window's";
    EXPECT_TRUE(window->findChildren<TfrmSetting*>().isEmpty()) << "each opening has its own";
    TSettings expected = before;
    if (close == TClose::Ok) {
      expected.Pad1Keys[PadKeyUp] = 36;
      expected.Pad2Keys[PadKeyLeft] = 9;
      expected.ViewFrequency = false;
    }
    EXPECT_EQ(test::DescribeSettings(settings), test::DescribeSettings(expected));
  }
}

}  // namespace
}  // namespace zarvex
