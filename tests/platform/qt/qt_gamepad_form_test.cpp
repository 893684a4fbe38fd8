// The Gamepads dialog on a source of pads set by hand: the list, the pad of each controller, a
// button captured for a NES button, Esc during a capture, and the reset to the defaults.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "QtPrinters.h"
#include "platform/qt/GamepadForm.h"

namespace zarvex {
namespace {

// Drives the Gamepads dialog with simulated clicks and keys on pads that the test itself plugs in
// and presses. The dialog polls its source of pads, so a test changes the pad list or the held
// button and then runs the event loop until the dialog has noticed. Picks and remaps stay inside
// the dialog until OK, which is why the tests check the widgets first and the settings last.
// Settings and pads that the dialog should start with must be in place before Open().
constexpr const char* kStickGuid = "030000005e0400008e02000010010000";
constexpr const char* kArcadeGuid = "05000000c82d00000160000000010000";
// Indexed by TPadAction; the tests below rely on 1 for A, 0 for B and 6 for Start.
constexpr TPadLayout kDefaults = {1, 0, 4, 6, 3, 2};

// Its public fields are changed between two polls, on the same thread as the dialog, so no locking
// is needed.
class TFakePads final : public IGamepadSource {
 public:
  std::vector<TConnectedPad> Pads = {{"Stick Pro", kStickGuid}, {"Arcade Pad", kArcadeGuid}};
  std::int32_t Held = NoPadButton;  // on every pad

  std::vector<TConnectedPad> ConnectedPads() override { return Pads; }
  std::int32_t HeldButton(std::size_t pad) override {
    // An index past the list reads as nothing pressed, so a shortened pad list cannot be read out
    // of range.
    return pad < Pads.size() ? Held : NoPadButton;
  }
  // Makes the captions predictable: button 9 reads "Button 9" on every pad.
  std::string ButtonName(std::size_t, std::int32_t button) override {
    return button == NoPadButton ? "none" : "Button " + std::to_string(button);
  }
  TPadLayout DefaultLayout(std::size_t) override { return kDefaults; }
};

// As a list, one comparison checks the number, order and text of the entries.
QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

QStringList Items(const QListWidget& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
  return items;
}

// Long enough for several of the dialog's polls, also on a busy machine.
void LetItPoll() {
  // qWait keeps the event loop running, so the dialog's timer can fire; a plain sleep would block
  // the polls too.
  QTest::qWait(TfrmGamepads::PollMs * 10);
}

class GamepadFormTest : public ::testing::Test {
 protected:
  void Open() {
    dialog = std::make_unique<TfrmGamepads>(settings, pads);
    dialog->open();
    dialog->activateWindow();
    // The Esc test sends its keys to QApplication::focusWidget(), which is null unless a window of
    // the program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  // Clicks the button of that action and presses the pad's button, let go first.
  void Capture(TPadAction action, std::int32_t button) {
    QTest::mouseClick(dialog->btnMap[action], Qt::LeftButton);
    // A button already down when the capture starts is not taken, so the dialog must first see the
    // pad released; only then does the new press count.
    pads.Held = NoPadButton;
    LetItPoll();
    pads.Held = button;
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog->Capturing(); }));
    // Let go again, so that the next capture does not begin with this button held.
    pads.Held = NoPadButton;
  }

  // Declared before the dialog, and so destroyed after it: the dialog works on these settings and
  // pads until its end.
  TSettings settings;
  TFakePads pads;
  std::unique_ptr<TfrmGamepads> dialog;
};

TEST_F(GamepadFormTest, ListsThePadsAndPicksOneForEachController) {
  // This id matches neither connected pad, so controller 2 gets an extra entry marked as not
  // connected instead of losing its choice.
  settings.Gamepads[1] = {"0300000000000000000000000000dead", "Old Pad"};
  Open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Gamepads"));
  EXPECT_EQ(Items(*dialog->lstPads), QStringList({"Stick Pro", "Arcade Pad"}));
  EXPECT_EQ(Items(*dialog->cbPad[0]), QStringList({"First free pad", "Stick Pro", "Arcade Pad"}));
  EXPECT_EQ(dialog->cbPad[0]->currentIndex(), 0);
  EXPECT_EQ(dialog->cbPad[1]->currentText(), QStringLiteral("Old Pad (not connected)"));

  // Entry 0 is "First free pad", which shifts the pads by one: 2 is the Arcade Pad and 1 the Stick
  // Pro.
  dialog->cbPad[0]->setCurrentIndex(2);
  dialog->cbPad[1]->setCurrentIndex(1);
  EXPECT_EQ(settings.Gamepads[0], TGamepadChoice{}) << "nothing stored before OK";
  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(settings.Gamepads[0], (TGamepadChoice{kArcadeGuid, "Arcade Pad"}));
  EXPECT_EQ(settings.Gamepads[1], (TGamepadChoice{kStickGuid, "Stick Pro"}));
}

TEST_F(GamepadFormTest, APadPluggedInWhileItIsOpenIsListed) {
  pads.Pads.pop_back();
  Open();
  EXPECT_EQ(Items(*dialog->lstPads), QStringList({"Stick Pro"}));
  pads.Pads.push_back({"Arcade Pad", kArcadeGuid});
  EXPECT_TRUE(QTest::qWaitFor([this] { return dialog->lstPads->count() == 2; }));
  EXPECT_EQ(Items(*dialog->lstPads), QStringList({"Stick Pro", "Arcade Pad"}));
  // "First free pad" and the two pads: the boxes are refilled along with the list.
  EXPECT_EQ(dialog->cbPad[1]->count(), 3);
}

TEST_F(GamepadFormTest, APressedButtonBecomesTheNesButtonOfTheSelectedPad) {
  Open();
  dialog->lstPads->setCurrentRow(1);
  EXPECT_EQ(dialog->btnMap[PadActionA]->text(), QStringLiteral("Button 1"));
  pads.Held = 5;  // held when the capture starts: not taken until let go
  QTest::mouseClick(dialog->btnMap[PadActionSelect], Qt::LeftButton);
  EXPECT_EQ(dialog->lblPrompt->text(), QStringLiteral("Press a button for Select ..."));
  LetItPoll();
  EXPECT_TRUE(dialog->Capturing());
  pads.Held = NoPadButton;
  LetItPoll();
  pads.Held = 9;
  EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog->Capturing(); }));
  EXPECT_TRUE(dialog->lblPrompt->text().isEmpty());
  EXPECT_EQ(dialog->btnMap[PadActionSelect]->text(), QStringLiteral("Button 9"));
  Capture(PadActionTurboA, 11);

  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  TPadLayout expected = kDefaults;
  expected[PadActionSelect] = 9;
  expected[PadActionTurboA] = 11;
  // Only the pad that was remapped gets an entry, and it holds the whole layout: the defaults with
  // two buttons replaced.
  EXPECT_EQ(settings.GamepadMaps, (TGamepadMaps{{kArcadeGuid, expected}}));
}

TEST_F(GamepadFormTest, EscCancelsTheCaptureAndThenTheDialog) {
  Open();
  QTest::mouseClick(dialog->btnMap[PadActionB], Qt::LeftButton);
  ASSERT_TRUE(dialog->Capturing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->Capturing());
  EXPECT_TRUE(dialog->isVisible()) << "Esc ended the capture only";
  EXPECT_TRUE(dialog->lblPrompt->text().isEmpty());
  // A press after the cancelled capture must go nowhere: B keeps its default, button 0.
  pads.Held = 7;
  LetItPoll();
  EXPECT_EQ(dialog->btnMap[PadActionB]->text(), QStringLiteral("Button 0"));
  EXPECT_TRUE(dialog->Maps().empty());

  Capture(PadActionB, 8);  // a remap that Esc then throws away with the dialog
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(settings.GamepadMaps.empty());
}

TEST_F(GamepadFormTest, ResetToDefaultsForgetsTheSelectedPadsRemap) {
  // Both pads start with a remap, to show that the reset touches only the selected one.
  settings.GamepadMaps = {{kStickGuid, {20, 21, 22, 23, 24, 25}},
                          {kArcadeGuid, {30, 31, 32, 33, 34, 35}}};
  Open();
  dialog->lstPads->setCurrentRow(0);
  // Start is the fourth entry of the layout: 23 in the stored remap, 6 in the defaults after the
  // reset.
  EXPECT_EQ(dialog->btnMap[PadActionStart]->text(), QStringLiteral("Button 23"));
  QTest::mouseClick(dialog->btnReset, Qt::LeftButton);
  EXPECT_EQ(dialog->btnMap[PadActionStart]->text(), QStringLiteral("Button 6"));
  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  // The reset removes the pad's entry instead of storing a copy of the defaults.
  EXPECT_EQ(settings.GamepadMaps, (TGamepadMaps{{kArcadeGuid, {30, 31, 32, 33, 34, 35}}}));
}

}  // namespace
}  // namespace zarvex
