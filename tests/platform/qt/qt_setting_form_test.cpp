// The settings dialog driven as a user drives it: entries picked with the keyboard, radio buttons
// clicked, and the dialog closed with OK, Enter, Cancel, Esc or its close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "QtPrinters.h"
#include "cpu/NamedCases.h"
#include "platform/qt/SettingForm.h"
#include "support/SettingsText.h"

namespace zarvex {
namespace {

// Checks what the dialog shows for given settings and what it writes back to them when closed.
// Each test fills a TSettings, builds the dialog on it and, where keys are needed, calls Show
// first, because key presses go to the focused control of an active window. Pick and Click then
// change controls, CloseWith ends the dialog, and the same TSettings is compared with the expected
// one. This list is the usual set of display modes and must stay above the case table, which
// copies it during static initialisation.
const std::vector<std::string> kModes = {"640x480x8", "800x600x16", "1024x768x32"};

// A widget's own geometry is relative to its parent, so controls in different group boxes cannot
// be compared by it. Mapping to the dialog gives them one origin; the widget must be a descendant
// of the dialog.
QRect InDialog(const QWidget& widget, const QWidget& dialog) {
  return QRect(widget.mapTo(&dialog, QPoint(0, 0)), widget.size());
}

// The entry with this text, reached from the first with Down, as a user without a mouse would.
void Pick(QComboBox& box, const QString& text) {
  box.setFocus();
  // Home gives a known start wherever the selection was, even when nothing was selected. The loop
  // presses Down at most count() times, so a text that is not listed, or a box that ignores the
  // keys, ends in the exception and not in an endless loop.
  QTest::keyClick(&box, Qt::Key_Home);
  for (int i = 0; i < box.count() && box.currentText() != text; ++i) {
    QTest::keyClick(&box, Qt::Key_Down);
  }
  if (box.currentText() != text) throw std::runtime_error("no entry " + text.toStdString());
}

// A click where the style says the button takes one: on its mark or its text, which need not
// fill the whole control.
void Click(QAbstractButton& button) {
  // The style works out the clickable area from this option, so it needs the button's state, size
  // and text. Radio buttons and check boxes have separate areas, hence the choice of element.
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QStyle::SubElement element = qobject_cast<QRadioButton*>(&button) != nullptr
                                         ? QStyle::SE_RadioButtonClickRect
                                         : QStyle::SE_CheckBoxClickRect;
  const QRect area = button.style()->subElementRect(element, &option, &button);
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, area.center());
}

// Opens without blocking, so the test can go on driving the dialog. The wait matters because
// windows become active asynchronously, and until then QApplication::focusWidget() may be null or
// belong elsewhere.
void Show(TfrmSetting& dialog) {
  dialog.open();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the dialog did not become active";
}

// Returns the button itself, so that callers can compare addresses and so identify the very
// control that is checked. Having none checked is an error, never a valid state.
const QRadioButton& CheckedWindowButton(const TfrmSetting& dialog) {
  for (const QRadioButton* button : {dialog.rbNormal, dialog.rbDouble, dialog.rbFull}) {
    if (button->isChecked()) return *button;
  }
  throw std::runtime_error("no window mode selected");
}

// Apart from the dialog's size and a few small distances, positions are compared with one another
// and not with fixed coordinates, so the test allows for fonts and styles that shift controls a
// little.
TEST(SettingForm, IsAFixedBoxOfTwoPadsBesideEachOtherAboveTheScreenGroup) {
  TSettings settings;
  TfrmSetting dialog(settings, kModes);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
  EXPECT_EQ(dialog.size(), QSize(531, 410));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

  // Nothing squeezed or pushed out by the fixed size.
  for (const QWidget* child : dialog.findChildren<QWidget*>()) {
    // Hidden children may have no final geometry, so they are skipped; the dialog has to be shown
    // before this loop or it would skip all of them. The separator is exempt by name from the size
    // checks.
    if (!child->isVisible() || child->objectName() == QStringLiteral("separator")) continue;
    const std::string name = child->objectName().toStdString();
    EXPECT_TRUE(dialog.rect().contains(InDialog(*child, dialog))) << name;
    EXPECT_GE(child->height(), child->minimumSizeHint().height()) << name;
    EXPECT_GE(child->width(), child->minimumSizeHint().width()) << name;
  }
  EXPECT_FALSE(dialog.ckViewFreq->isVisible());

  const QRect pad1 = InDialog(*dialog.GroupBox1, dialog);
  const QRect pad2 = InDialog(*dialog.GroupBox2, dialog);
  const QRect screen = InDialog(*dialog.gbWindow, dialog);
  EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("#1"));
  EXPECT_EQ(dialog.GroupBox2->title(), QStringLiteral("#2"));
  EXPECT_EQ(dialog.gbWindow->title(), QStringLiteral("Screen"));
  EXPECT_LT(pad1.right(), pad2.left());
  EXPECT_EQ(pad1.top(), pad2.top());
  EXPECT_LT(pad1.bottom(), screen.top());
  EXPECT_LT(screen.left(), pad1.center().x());

  const char* const labels[] = {"UP", "DOWN", "LEFT", "RIGHT", "A", "B", "START", "SELECT"};
  // Runs the same checks for both pads by pairing each group with its key boxes and its switch.
  // The label texts are in key order, directions first, so one index serves labels and boxes
  // alike.
  for (const auto& [group, boxes, joystick] :
       {std::tuple(dialog.GroupBox1, dialog.Pad1Boxes, dialog.cbJoy1),
        std::tuple(dialog.GroupBox2, dialog.Pad2Boxes, dialog.cbJoy2)}) {
    SCOPED_TRACE(group->title().toStdString());
    for (int key = 0; key < PadKeyCount; ++key) {
      const QComboBox& box = *boxes[static_cast<std::size_t>(key)];
      EXPECT_EQ(box.parentWidget(), group) << key;
      const QRect place = InDialog(box, dialog);
      // Directions down the left column, buttons down the right, each under its label.
      const int row = key % 4;
      // Keys 0-3 form the left column and 4-7 the right. Key 6, for instance, has row 2: it must
      // align with box 4 at the top of its column, lie below box 5 and stand to the right of box
      // 2.
      const QComboBox& top = *boxes[key < 4 ? 0 : 4];
      EXPECT_EQ(box.x(), top.x()) << key;
      if (row > 0) {
        EXPECT_GT(box.y(), boxes[static_cast<std::size_t>(key - 1)]->y()) << key;
      }
      if (key >= 4) {
        EXPECT_GT(box.x(), boxes[static_cast<std::size_t>(key - 4)]->geometry().right()) << key;
      }
      // Each label is found through its box's object name plus "Label", such as "cb1ALabel" for
      // "cb1A", so renaming a box means renaming its label too. The buddy check ties the label to
      // that box and not to a neighbour.
      const auto* label = group->findChild<QLabel*>(box.objectName() + QStringLiteral("Label"));
      ASSERT_NE(label, nullptr) << key;
      EXPECT_EQ(label->text(), QString::fromLatin1(labels[key]));
      EXPECT_EQ(label->buddy(), &box);
      const QRect above = InDialog(*label, dialog);
      EXPECT_LE(above.bottom(), place.top()) << key;
      // QRect::bottom() is the last row inside the rectangle, so a label that touches its box
      // gives a difference of 1 here. Up to three free rows may therefore lie between them.
      EXPECT_LE(place.top() - above.bottom(), 4) << key;
      EXPECT_EQ(above.left(), place.left()) << key;
    }
    EXPECT_EQ(joystick->text(), QStringLiteral("Enabled"));
    EXPECT_EQ(joystick->parentWidget(), group);
    // Boxes 3 and 7 end the two columns, so the switch has to be below both. All three share the
    // group as parent, so their own coordinates can be compared directly.
    EXPECT_GT(joystick->y(), boxes[3]->geometry().bottom());
    EXPECT_GT(joystick->y(), boxes[7]->geometry().bottom());
  }

  // "Window" and "Window X2" side by side over the separator, "Full screen" under it with the
  // display-mode box at its right.
  EXPECT_EQ(dialog.rbNormal->text(), QStringLiteral("Window"));
  EXPECT_EQ(dialog.rbDouble->text(), QStringLiteral("Window X2"));
  EXPECT_EQ(dialog.rbFull->text(), QStringLiteral("Full screen"));
  const auto* separator = dialog.gbWindow->findChild<QFrame*>(QStringLiteral("separator"));
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ(separator->frameShape(), QFrame::HLine);
  EXPECT_EQ(dialog.rbNormal->y(), dialog.rbDouble->y());
  EXPECT_LT(dialog.rbNormal->geometry().right(), dialog.rbDouble->x());
  EXPECT_LT(dialog.rbDouble->geometry().bottom(), separator->y());
  EXPECT_LT(separator->geometry().bottom(), dialog.rbFull->y());
  EXPECT_LT(dialog.rbFull->geometry().right(), dialog.cbDisplay->x());
  // The two controls may differ in height, so their centres are compared instead of their tops,
  // with up to 3 pixels of difference allowed.
  EXPECT_LT(
      std::abs(dialog.rbFull->geometry().center().y() - dialog.cbDisplay->geometry().center().y()),
      4);

  // OK then Cancel at the bottom right.
  const QRect ok = InDialog(*dialog.btnOK, dialog);
  const QRect cancel = InDialog(*dialog.btnCancel, dialog);
  EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("Cancel"));
  EXPECT_TRUE(dialog.btnOK->isDefault());
  EXPECT_FALSE(dialog.btnCancel->isDefault());
  EXPECT_LT(ok.right(), cancel.left());
  EXPECT_GT(ok.left(), screen.right());
  EXPECT_GT(ok.top(), pad2.bottom());
  EXPECT_GT(ok.top(), dialog.height() / 2);
  // With a width of 531 the right edge of Cancel must lie beyond 507, which keeps the pair in the
  // corner without fixing the exact margin.
  EXPECT_GT(cancel.right(), dialog.width() - 24);
}

TEST(SettingForm, KeyBoxesListTheSameEntriesWithTheirCodesInTabOrder) {
  TSettings settings;
  TfrmSetting dialog(settings, kModes);
  // Joins both pads into one list, 0-7 for the first and 8-15 for the second, in the same order as
  // the names below. The names are compared exactly, including their uneven capitals.
  std::vector<QComboBox*> boxes(dialog.Pad1Boxes.begin(), dialog.Pad1Boxes.end());
  boxes.insert(boxes.end(), dialog.Pad2Boxes.begin(), dialog.Pad2Boxes.end());
  const char* const names[] = {
      "cb1UP", "cb1down", "cb1Left", "cb1right", "cb1A", "cb1B", "cb1Start", "cb1Select",
      "cb2Up", "cb2down", "cb2Left", "cb2Right", "cb2A", "cb2B", "cb2Start", "cb2Select"};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const QComboBox& box = *boxes[i];
    EXPECT_EQ(box.objectName(), QString::fromLatin1(names[i]));
    EXPECT_FALSE(box.isEditable()) << names[i];
    // Stops the test on a wrong count, since the loop below reads every index up to KeyEntryCount
    // and would report a failure for each missing entry.
    ASSERT_EQ(box.count(), KeyEntryCount) << names[i];
    for (int entry = 0; entry < KeyEntryCount; ++entry) {
      const TKeyEntry& expected = KeyEntries[static_cast<std::size_t>(entry)];
      EXPECT_EQ(box.itemText(entry), QString::fromLatin1(expected.Name)) << names[i];
      EXPECT_EQ(box.itemData(entry).toInt(), expected.Code) << names[i] << " " << expected.Name;
    }
  }

  // Tab walks the directions, then the buttons of #1, its switch, then #2 alike.
  Show(dialog);
  EXPECT_EQ(QApplication::focusWidget(), dialog.Pad1Boxes[PadKeyUp]);
  // The expected walk has 18 stops: eight boxes and a switch for each pad. The loop starts at 1
  // because the first box already has the focus, so 17 Tabs reach the last switch.
  std::vector<QWidget*> expected(boxes.begin(), boxes.begin() + PadKeyCount);
  expected.push_back(dialog.cbJoy1);
  expected.insert(expected.end(), boxes.begin() + PadKeyCount, boxes.end());
  expected.push_back(dialog.cbJoy2);
  dialog.Pad1Boxes[PadKeyUp]->setFocus();
  for (std::size_t i = 1; i < expected.size(); ++i) {
    // Each Tab goes to whatever has the focus now, so the walk follows the dialog's real order.
    // After one wrong stop the later ones are likely to fail too; the first index reported is the
    // one to look at.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected[i]) << i;
  }
}

TEST(SettingForm, DefaultsShowTheArrowsPagesReturnAndSpaceWithWindowChosen) {
  TSettings settings;
  TfrmSetting dialog(settings, kModes);
  const QStringList defaults = {"UP",     "DOWN",     "LEFT",   "RIGHT",
                                "PAG UP", "PAG DOWN", "RETURN", "SPACE"};
  // Both pads start with the same eight keys, so one list serves for the two of them.
  for (const auto& boxes : {dialog.Pad1Boxes, dialog.Pad2Boxes}) {
    QStringList shown;
    for (const QComboBox* box : boxes) shown << box->currentText();
    EXPECT_EQ(shown, defaults);
  }
  EXPECT_FALSE(dialog.cbJoy1->isChecked());
  EXPECT_FALSE(dialog.cbJoy2->isChecked());
  EXPECT_EQ(&CheckedWindowButton(dialog), dialog.rbNormal);
  EXPECT_FALSE(dialog.cbDisplay->isEnabled());
  EXPECT_EQ(dialog.cbDisplay->currentText(), QStringLiteral("640x480x8"));
  EXPECT_FALSE(dialog.ckViewFreq->isChecked());
  // An untouched dialog must give back the same choices as were derived from the settings it
  // opened on, so opening it alone changes nothing.
  EXPECT_EQ(dialog.Choices(), ChoicesOf(settings, kModes));
}

enum class TClose { OkClick, Enter, CancelClick, Esc, CloseBox };

// Performs one way of closing. Enter and Esc need a focused control, so Show must have succeeded
// before; the clicks and close() address their target directly.
void CloseWith(TfrmSetting& dialog, TClose how) {
  switch (how) {
    case TClose::OkClick: QTest::mouseClick(dialog.btnOK, Qt::LeftButton); break;
    case TClose::CancelClick: QTest::mouseClick(dialog.btnCancel, Qt::LeftButton); break;
    // The keys go where a user's would: to the control that has the focus.
    case TClose::Enter: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
    case TClose::Esc: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
    case TClose::CloseBox: dialog.close(); break;
  }
}

// Only these two ways may store anything. The table's test uses this for both the expected
// settings and the expected dialog result.
bool Accepts(TClose how) {
  return how == TClose::OkClick || how == TClose::Enter;
}

// One row of the table: the settings to open on, what must be shown then, what the user does, how
// the dialog is closed and what that stores. Stored and After both edit a TSettings in place, so a
// row names only the fields that differ.
struct TFormCase {
  const char* Name;
  std::function<void(TSettings&)> Stored;  // what the dialog opens on, from the defaults
  std::vector<std::string> Modes;
  // A pointer to a member, because the table is built before any dialog exists; the test applies
  // it to its own dialog to get the actual button.
  QRadioButton* TfrmSetting::*ShownWindow;
  bool ShownDisplayEnabled;
  const char* ShownDisplay;
  std::function<void(TfrmSetting&)> Act;
  TClose Close;
  std::function<void(TSettings&)> After;  // how the settings change; nothing when cancelled
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages.
// Without it the row would be printed as raw bytes.
void PrintTo(const TFormCase& c, std::ostream* out) {
  *out << c.Name;
}

void Nothing(TSettings&) {}
void Untouched(TfrmSetting&) {}

// Changes in every kind of control, which a closing without OK must all forget.
void ChangeEverything(TfrmSetting& d) {
  // The order matters: the display box is disabled while Window is chosen, so Full screen has to
  // be clicked before a mode can be picked. The last line puts the focus back in a key box, so
  // that Enter and Esc are tried from there.
  Pick(*d.Pad1Boxes[PadKeyUp], "HOME");
  Pick(*d.Pad2Boxes[PadKeySelect], "NUMPAD 9");
  Click(*d.cbJoy1);
  Click(*d.rbFull);
  Pick(*d.cbDisplay, "1024x768x32");
  d.Pad1Boxes[PadKeyA]->setFocus();
}

const TFormCase kFormCases[] = {
    {"DefaultsThenOk", Nothing, kModes, &TfrmSetting::rbNormal, false, "640x480x8", Untouched,
     TClose::OkClick, Nothing},
    {"WindowMode2OpensOnFullScreen",
     [](TSettings& s) {
       // The stored mode is in capitals and still selects "800x600x16", so the lookup ignores
       // case. OK then stores the list's spelling, which is the only change expected.
       s.WindowMode = 2;
       s.ScreenMode = "800X600X16";
     },
     kModes, &TfrmSetting::rbFull, true, "800x600x16", Untouched, TClose::Enter,
     [](TSettings& s) { s.ScreenMode = "800x600x16"; }},
    {"UnknownScreenModeGivesTheFirstToFullScreen", [](TSettings& s) { s.ScreenMode = "320x200x8"; },
     kModes, &TfrmSetting::rbNormal, false, "640x480x8", [](TfrmSetting& d) { Click(*d.rbFull); },
     TClose::OkClick,
     [](TSettings& s) {
       // The stored "320x200x8" is not in the list, so the box falls back to its first entry, and
       // accepting with Full screen chosen writes that entry over the old value.
       s.WindowMode = 2;
       s.ScreenMode = "640x480x8";
     }},
    {"ModeChangedUnderWindowIsNotStored",
     [](TSettings& s) {
       s.WindowMode = 2;
       s.ScreenMode = "800x600x16";
     },
     kModes, &TfrmSetting::rbFull, true, "800x600x16",
     [](TfrmSetting& d) {
       // The mode is picked while the box is still enabled, then Window is chosen. Only WindowMode
       // changes on OK: ScreenMode stays "800x600x16" because the box's entry is stored for full
       // screen alone.
       Pick(*d.cbDisplay, "1024x768x32");
       Click(*d.rbNormal);
     },
     TClose::OkClick, [](TSettings& s) { s.WindowMode = 0; }},
    {"WindowX2KeepsTheDisplayBoxEnabledAndItsModeUnstored",
     [](TSettings& s) { s.ScreenMode = "800x600x16"; }, kModes, &TfrmSetting::rbNormal, false,
     "800x600x16",
     [](TfrmSetting& d) {
       // Full screen enables the display box and Window X2 leaves it so, which lets the mode be
       // changed. It is still not stored: only WindowMode becomes 1, and ScreenMode keeps
       // "800x600x16".
       Click(*d.rbFull);
       Click(*d.rbDouble);
       EXPECT_TRUE(d.cbDisplay->isEnabled());
       Pick(*d.cbDisplay, "640x480x8");
     },
     TClose::Enter, [](TSettings& s) { s.WindowMode = 1; }},
    {"WindowMode7OpensOnWindowX2AndStores1", [](TSettings& s) { s.WindowMode = 7; }, kModes,
     &TfrmSetting::rbDouble, false, "640x480x8", Untouched, TClose::OkClick,
     [](TSettings& s) { s.WindowMode = 1; }},
    {"NoDisplayModesStoreEmptyText",
     [](TSettings& s) { s.ScreenMode = "640x480x8"; },
     {},
     &TfrmSetting::rbNormal,
     false,
     "",
     [](TfrmSetting& d) { Click(*d.rbFull); },
     TClose::OkClick,
     [](TSettings& s) {
       s.WindowMode = 2;
       s.ScreenMode = "";
     }},
    {"TwoButtonsOnOneKey", Nothing, kModes, &TfrmSetting::rbNormal, false, "640x480x8",
     [](TfrmSetting& d) {
       // Two buttons may share a key; the dialog neither refuses the second choice nor clears the
       // first. Both fields end up as 17, the code of the "CONTROL" entry.
       Pick(*d.Pad1Boxes[PadKeyA], "CONTROL");
       Pick(*d.Pad1Boxes[PadKeyB], "CONTROL");
       Click(*d.cbJoy2);
     },
     TClose::Enter,
     [](TSettings& s) {
       s.Pad1Keys[PadKeyA] = s.Pad1Keys[PadKeyB] = 17;
       s.Joy2Enabled = true;
     }},
    {"CancelForgetsEveryChange", Nothing, kModes, &TfrmSetting::rbNormal, false, "640x480x8",
     ChangeEverything, TClose::CancelClick, Nothing},
    {"EscForgetsEveryChange", Nothing, kModes, &TfrmSetting::rbNormal, false, "640x480x8",
     ChangeEverything, TClose::Esc, Nothing},
    {"CloseBoxForgetsEveryChange", Nothing, kModes, &TfrmSetting::rbNormal, false, "640x480x8",
     ChangeEverything, TClose::CloseBox, Nothing},
    {"EnterInAKeyBoxStoresEveryChange", Nothing, kModes, &TfrmSetting::rbNormal, false, "640x480x8",
     ChangeEverything, TClose::Enter,
     [](TSettings& s) {
       // The key fields receive the codes of the picked entries, 36 for "HOME" and 105 for "NUMPAD
       // 9", not their positions in the list.
       s.Pad1Keys[PadKeyUp] = 36;
       s.Pad2Keys[PadKeySelect] = 105;
       s.Joy1Enabled = true;
       s.WindowMode = 2;
       s.ScreenMode = "1024x768x32";
     }},
};

class SettingFormCases : public ::testing::TestWithParam<TFormCase> {};

TEST_P(SettingFormCases, OpenActClose) {
  const TFormCase& c = GetParam();
  TSettings settings;
  // A recent file and the frequency flag are set so that a dialog which overwrote or reset them
  // would be noticed. They are set before Stored runs, so a row could still change them.
  settings.RecentFiles[1] = "/roms/kept.nes";
  settings.ViewFrequency = true;
  c.Stored(settings);
  // The expectation is copied after Stored and changed only for an accepting close. For Cancel,
  // Esc and the close box it therefore remains exactly what the dialog opened on.
  TSettings expected = settings;
  if (Accepts(c.Close)) c.After(expected);

  TfrmSetting dialog(settings, c.Modes);
  Show(dialog);
  // The member pointer is read from the case first and then applied to this dialog, since the dot
  // binds tighter than the .* operator. Comparing addresses shows that the checked button is that
  // very one.
  EXPECT_EQ(&CheckedWindowButton(dialog), dialog.*c.ShownWindow);
  EXPECT_EQ(dialog.cbDisplay->isEnabled(), c.ShownDisplayEnabled);
  EXPECT_EQ(dialog.cbDisplay->count(), static_cast<int>(c.Modes.size()));
  EXPECT_EQ(dialog.cbDisplay->currentText(), QString::fromLatin1(c.ShownDisplay));
  EXPECT_TRUE(dialog.ckViewFreq->isChecked());

  c.Act(dialog);
  CloseWith(dialog, c.Close);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), Accepts(c.Close) ? QDialog::Accepted : QDialog::Rejected);
  // Compares text descriptions of the two settings, so a mismatch prints both and also shows a
  // field changed by mistake, not just those the row is about.
  EXPECT_EQ(test::DescribeSettings(settings), test::DescribeSettings(expected));
  EXPECT_TRUE(dialog.ckViewFreq->isChecked()) << "the hidden box carries the value back";
}

INSTANTIATE_TEST_SUITE_P(SettingForm, SettingFormCases, ::testing::ValuesIn(kFormCases),
                         test::TCaseName());

TEST(SettingForm, AnUnlistedCodeOpensEmptyStoresMinus1AndCanBeChosenAgain) {
  TSettings settings;
  settings.Pad2Keys[PadKeyStart] = 65;
  // The settings outlive each round. The first opens on 65, which no entry has, and stores -1; the
  // second opens on that -1 and must behave the same, so storing it again changes nothing.
  for (const std::int32_t stored : {65, -1}) {
    SCOPED_TRACE(stored);
    TfrmSetting dialog(settings, kModes);
    Show(dialog);
    const QComboBox& start = *dialog.Pad2Boxes[PadKeyStart];
    EXPECT_EQ(start.currentIndex(), -1);
    EXPECT_EQ(start.currentText(), QString());
    EXPECT_EQ(start.count(), KeyEntryCount);
    CloseWith(dialog, TClose::OkClick);
    EXPECT_EQ(settings.Pad2Keys[PadKeyStart], -1);
    EXPECT_EQ(settings.Pad1Keys[PadKeyStart], 13) << "the other boxes keep their keys";
  }
  TfrmSetting dialog(settings, kModes);
  Show(dialog);
  // Starts from a box with nothing selected, where Home in Pick moves to the first entry. Choosing
  // "END" replaces the -1 with that entry's code, 35.
  Pick(*dialog.Pad2Boxes[PadKeyStart], "END");
  CloseWith(dialog, TClose::Enter);
  EXPECT_EQ(settings.Pad2Keys[PadKeyStart], 35);
}

TEST(SettingForm, OnlyFullScreenEnablesTheDisplayBoxAndWindowX2LeavesItAsItWas) {
  TSettings settings;
  // Mode 7 opens on Window X2 with the display box disabled, so the first step clicks a button
  // that is already checked and must not enable anything.
  settings.WindowMode = 7;
  TfrmSetting dialog(settings, kModes);
  Show(dialog);
  struct TStep {
    QRadioButton* TfrmSetting::*Button;
    bool Enabled;
  };
  // The steps run in order on one dialog, and each result depends on the one before. Window X2
  // comes three times: disabled at the start, enabled after Full screen and disabled again after
  // Window, because it leaves the box alone.
  const TStep steps[] = {
      {&TfrmSetting::rbDouble, false}, {&TfrmSetting::rbFull, true},
      {&TfrmSetting::rbDouble, true},  {&TfrmSetting::rbNormal, false},
      {&TfrmSetting::rbDouble, false}, {&TfrmSetting::rbFull, true},
  };
  for (const TStep& step : steps) {
    QRadioButton& button = *(dialog.*step.Button);
    Click(button);
    EXPECT_TRUE(button.isChecked()) << button.text().toStdString();
    EXPECT_EQ(dialog.cbDisplay->isEnabled(), step.Enabled) << button.text().toStdString();
  }
}

}  // namespace
}  // namespace zarvex
