// Qt key events as Windows virtual-key codes.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/QtKeyCodes.h"
#include "shell/SettingChoices.h"
#include "shell/Settings.h"

namespace zarvex {
namespace {

// Checks how Qt keys turn into Windows virtual-key codes, given directly or inside press and
// release events. Two tables carry the expectations, one with samples of each group of keys and
// one with keys the settings dialog offers by name; the tests walk them through both forms of
// VirtualKeyOf. A sweep over Qt's key ranges then confirms that each code in the dialog's own list
// can be produced by some key. The last test depends on the platform: on Windows the event's
// native code is taken, elsewhere the native numbers must have no effect.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
// Qt reports the same key value for both digit rows, and this modifier tells them apart: Key_1
// gives 49 without it and 97 with it.
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

struct TKeyCase {
  // An owned string, since the loops in KeyCases() build names at run time; it labels the failing
  // row.
  std::string name;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  // The expected virtual-key code, or 0 for a key that has none.
  std::int32_t code;
};

// Every group of keys, as Qt reports them on a US layout.
std::vector<TKeyCase> KeyCases() {
  // Qt names a key by the character it types, while a virtual-key code names the key itself, so
  // the modifiers matter. Key_Asterisk is 106 from the keypad but 56, the 8 key, with Shift;
  // Key_Plus is 107 from the keypad but 187, the = key, with Shift.
  std::vector<TKeyCase> cases = {
      {"Escape", Qt::Key_Escape, kNone, 27},
      {"Return", Qt::Key_Return, kNone, 13},
      {"keypad Enter", Qt::Key_Enter, kKeypad, 13},
      {"Tab", Qt::Key_Tab, kNone, 9},
      {"Shift+Tab", Qt::Key_Backtab, kShift, 9},
      {"Backspace", Qt::Key_Backspace, kNone, 8},
      {"Space", Qt::Key_Space, kNone, 32},
      {"Page Up", Qt::Key_PageUp, kNone, 33},
      {"Page Down", Qt::Key_PageDown, kNone, 34},
      {"End", Qt::Key_End, kNone, 35},
      {"Home", Qt::Key_Home, kNone, 36},
      {"Left", Qt::Key_Left, kNone, 37},
      {"Up", Qt::Key_Up, kNone, 38},
      {"Right", Qt::Key_Right, kNone, 39},
      {"Down", Qt::Key_Down, kNone, 40},
      {"Insert", Qt::Key_Insert, kNone, 45},
      {"Delete", Qt::Key_Delete, kNone, 46},
      {"Shift", Qt::Key_Shift, kShift, 16},
      {"Control", Qt::Key_Control, Qt::ControlModifier, 17},
      {"Alt", Qt::Key_Alt, Qt::AltModifier, 18},
      {"AltGr", Qt::Key_AltGr, kNone, 18},
      {"Pause", Qt::Key_Pause, kNone, 19},
      {"Caps Lock", Qt::Key_CapsLock, kNone, 20},
      {"Num Lock", Qt::Key_NumLock, kNone, 144},
      {"Scroll Lock", Qt::Key_ScrollLock, kNone, 145},
      {"F24", Qt::Key_F24, kNone, 135},
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 65},
      {"Alt+1", Qt::Key_1, Qt::AltModifier, 49},
      // The keypad with Num Lock on: its own codes.
      {"keypad *", Qt::Key_Asterisk, kKeypad, 106},
      {"keypad +", Qt::Key_Plus, kKeypad, 107},
      {"keypad -", Qt::Key_Minus, kKeypad, 109},
      {"keypad .", Qt::Key_Period, kKeypad, 110},
      {"keypad , (comma layouts)", Qt::Key_Comma, kKeypad, 110},
      {"keypad /", Qt::Key_Slash, kKeypad, 111},
      // With Num Lock off: the codes of the keys printed beside the digits.
      {"keypad 0 unlocked", Qt::Key_Insert, kKeypad, 45},
      {"keypad 1 unlocked", Qt::Key_End, kKeypad, 35},
      {"keypad 2 unlocked", Qt::Key_Down, kKeypad, 40},
      {"keypad 3 unlocked", Qt::Key_PageDown, kKeypad, 34},
      {"keypad 4 unlocked", Qt::Key_Left, kKeypad, 37},
      {"keypad 5 unlocked", Qt::Key_Clear, kKeypad, 12},
      {"keypad 6 unlocked", Qt::Key_Right, kKeypad, 39},
      {"keypad 7 unlocked", Qt::Key_Home, kKeypad, 36},
      {"keypad 8 unlocked", Qt::Key_Up, kKeypad, 38},
      {"keypad 9 unlocked", Qt::Key_PageUp, kKeypad, 33},
      {"keypad . unlocked", Qt::Key_Delete, kKeypad, 46},
      // The punctuation keys, unshifted and shifted.
      {";", Qt::Key_Semicolon, kNone, 186},
      {":", Qt::Key_Colon, kShift, 186},
      {"=", Qt::Key_Equal, kNone, 187},
      {"+", Qt::Key_Plus, kShift, 187},
      {",", Qt::Key_Comma, kNone, 188},
      {"<", Qt::Key_Less, kShift, 188},
      {"-", Qt::Key_Minus, kNone, 189},
      {"_", Qt::Key_Underscore, kShift, 189},
      {".", Qt::Key_Period, kNone, 190},
      {">", Qt::Key_Greater, kShift, 190},
      {"/", Qt::Key_Slash, kNone, 191},
      {"?", Qt::Key_Question, kShift, 191},
      {"`", Qt::Key_QuoteLeft, kNone, 192},
      {"~", Qt::Key_AsciiTilde, kShift, 192},
      {"[", Qt::Key_BracketLeft, kNone, 219},
      {"{", Qt::Key_BraceLeft, kShift, 219},
      {"\\", Qt::Key_Backslash, kNone, 220},
      {"|", Qt::Key_Bar, kShift, 220},
      {"]", Qt::Key_BracketRight, kNone, 221},
      {"}", Qt::Key_BraceRight, kShift, 221},
      {"'", Qt::Key_Apostrophe, kNone, 222},
      {"\"", Qt::Key_QuoteDbl, kShift, 222},
      // Shifted digits stay their digit keys.
      {"!", Qt::Key_Exclam, kShift, 49},
      {"@", Qt::Key_At, kShift, 50},
      {"#", Qt::Key_NumberSign, kShift, 51},
      {"$", Qt::Key_Dollar, kShift, 52},
      {"%", Qt::Key_Percent, kShift, 53},
      {"^", Qt::Key_AsciiCircum, kShift, 54},
      {"&", Qt::Key_Ampersand, kShift, 55},
      {"*", Qt::Key_Asterisk, kShift, 56},
      {"(", Qt::Key_ParenLeft, kShift, 57},
      {")", Qt::Key_ParenRight, kShift, 48},
      // Keys without a code.
      {"unknown", Qt::Key_unknown, kNone, 0},
      {"no key", 0, kNone, 0},
      {"F25", Qt::Key_F25, kNone, 0},
      {"letter of another layout", Qt::Key_Eacute, kNone, 0},
  };
  // Qt's letter keys and the virtual-key codes both run from 65 for A to 90 for Z, and Shift must
  // not change the code.
  for (int i = 0; i < 26; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    cases.push_back({letter, Qt::Key_A + i, kNone, 65 + i});
    cases.push_back({"Shift+" + letter, Qt::Key_A + i, kShift, 65 + i});
  }
  // The two digit rows have separate ranges, 48 to 57 and 96 to 105: a 7 is 55 on the main row and
  // 103 on the keypad.
  for (int i = 0; i < 10; ++i) {
    // Names appended: GCC 12 at -O3 warns falsely about "literal" + std::string.
    cases.push_back(
        {std::string("digit ").append(std::to_string(i)), Qt::Key_0 + i, kNone, 48 + i});
    cases.push_back(
        {std::string("keypad ").append(std::to_string(i)), Qt::Key_0 + i, kKeypad, 96 + i});
  }
  // F1 to F12 are 112 to 123. The table above adds F24, 112 + 23 = 135, as the last function key
  // with a code, and F25 as the first without.
  for (int i = 0; i < 12; ++i) {
    cases.push_back(
        {std::string("F").append(std::to_string(i + 1)), Qt::Key_F1 + i, kNone, 112 + i});
  }
  return cases;
}

// The keys the settings dialog offers, by the names and codes it shows, and a Qt key for each.
struct TDialogKey {
  const char* name;
  std::int32_t code;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
};
// Must contain a row for each code in DefaultPadKeys, as a test below looks the defaults up here;
// a new default key needs a new row.
const TDialogKey kDialogKeys[] = {
    {"ESCAPE", 27, Qt::Key_Escape, kNone},
    {"ENTER", 13, Qt::Key_Return, kNone},
    {"SPACE", 32, Qt::Key_Space, kNone},
    {"INSERT", 45, Qt::Key_Insert, kNone},
    {"DELETE", 46, Qt::Key_Delete, kNone},
    {"HOME", 36, Qt::Key_Home, kNone},
    {"END", 35, Qt::Key_End, kNone},
    {"PAGE UP", 33, Qt::Key_PageUp, kNone},
    {"PAGE DOWN", 34, Qt::Key_PageDown, kNone},
    {"UP", 38, Qt::Key_Up, kNone},
    {"DOWN", 40, Qt::Key_Down, kNone},
    {"LEFT", 37, Qt::Key_Left, kNone},
    {"RIGHT", 39, Qt::Key_Right, kNone},
    {"NUMPAD 0", 96, Qt::Key_0, kKeypad},
    {"NUMPAD 1", 97, Qt::Key_1, kKeypad},
    {"NUMPAD 2", 98, Qt::Key_2, kKeypad},
    {"NUMPAD 3", 99, Qt::Key_3, kKeypad},
    {"NUMPAD 4", 100, Qt::Key_4, kKeypad},
    {"NUMPAD 5", 101, Qt::Key_5, kKeypad},
    {"NUMPAD 6", 102, Qt::Key_6, kKeypad},
    {"NUMPAD 7", 103, Qt::Key_7, kKeypad},
    {"NUMPAD 8", 104, Qt::Key_8, kKeypad},
    {"NUMPAD 9", 105, Qt::Key_9, kKeypad},
    {"TAB", 9, Qt::Key_Tab, kNone},
    {"CONTROL", 17, Qt::Key_Control, Qt::ControlModifier},
    {"SHIFT", 16, Qt::Key_Shift, kShift},
};

std::int32_t CodeOfEvent(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers,
                         quint32 nativeScanCode = 0, quint32 nativeVirtualKey = 0) {
  // The native numbers are zero unless a test passes them. On Windows they would otherwise decide
  // the result, and the tables could not serve every platform. The final zero is for the native
  // modifiers.
  const QKeyEvent event(type, qtKey, modifiers, nativeScanCode, nativeVirtualKey, 0);
  return VirtualKeyOf(event);
}

TEST(VirtualKeyOf, MapsEveryGroupOfKeys) {
  for (const TKeyCase& c : KeyCases()) {
    EXPECT_EQ(VirtualKeyOf(c.qtKey, c.modifiers, 0, 0), c.code) << c.name;
  }
}

// A release that gave another code than its press would leave the pressed code looking held.
TEST(VirtualKeyOf, PressAndReleaseEventsGiveTheirKeysCode) {
  for (const TKeyCase& c : KeyCases()) {
    EXPECT_EQ(CodeOfEvent(QEvent::KeyPress, c.qtKey, c.modifiers), c.code) << c.name;
    EXPECT_EQ(CodeOfEvent(QEvent::KeyRelease, c.qtKey, c.modifiers), c.code) << c.name;
  }
}

TEST(VirtualKeyOf, ReachesEveryKeyOfTheSettingsDialog) {
  for (const TDialogKey& key : kDialogKeys) {
    EXPECT_EQ(VirtualKeyOf(key.qtKey, key.modifiers, 0, 0), key.code) << key.name;
    EXPECT_EQ(CodeOfEvent(QEvent::KeyPress, key.qtKey, key.modifiers), key.code) << key.name;
  }
  // A default binding missing from the table would be a key whose translation the loop above did
  // not check.
  for (const std::int32_t code : DefaultPadKeys) {
    EXPECT_TRUE(std::any_of(std::begin(kDialogKeys), std::end(kDialogKeys),
                            [code](const TDialogKey& key) { return key.code == code; }))
        << code;
  }
}

// Taken from the dialog's own entries, so that an entry added without a Qt key behind it, or a
// mapping dropped, leaves a key box offering a key no press can bind.
TEST(VirtualKeyOf, SomeQtKeyGivesEveryCodeTheSettingsDialogOffers) {
  std::set<std::int32_t> reached;
  // Collects the code of each Qt key from first to last, both ends included. Each key is tried
  // with and without the keypad modifier, because the codes 96 to 105 come only from digits that
  // carry it.
  const auto reach = [&reached](int first, int last) {
    for (int qtKey = first; qtKey <= last; ++qtKey) {
      for (const Qt::KeyboardModifiers modifiers : {kNone, kKeypad}) {
        reached.insert(VirtualKeyOf(qtKey, modifiers, 0, 0));
      }
    }
  };
  // Qt numbers these keys by their Latin-1 character, from 0x20 to 0xff.
  reach(Qt::Key_Space, Qt::Key_ydiaeresis);       // the keys that type a Latin-1 character
  // Keys such as Escape, the arrows and the function keys start at 0x01000000 in Qt; the sweep
  // covers 512 values from there.
  reach(Qt::Key_Escape, Qt::Key_Escape + 0x1ff);  // the keys that type none
  std::set<std::string> names;
  for (const TKeyEntry& entry : KeyEntries) {
    EXPECT_TRUE(reached.contains(entry.Code)) << entry.Name;
    // insert() reports false in second when the name is already in the set, which catches a
    // duplicate entry.
    EXPECT_TRUE(names.insert(entry.Name).second) << entry.Name << " is listed twice";
  }
}

#if defined(Q_OS_WIN)
TEST(VirtualKeyOf, TakesTheWindowsCodeOfTheEvent) {
  // VK_NUMPAD1 with Qt's key for it, and VK_OEM_102 that Qt has no US key for.
  EXPECT_EQ(CodeOfEvent(QEvent::KeyPress, Qt::Key_1, kKeypad, 0x4f, 0x61), 0x61);
  // 0xe2 is 226, whereas the table gives Key_Less with Shift as 188, so this row shows the event's
  // own code winning over Qt's key.
  EXPECT_EQ(CodeOfEvent(QEvent::KeyPress, Qt::Key_Less, kNone, 0x56, 0xe2), 0xe2);
}
#else
// X11 numbers fall in the same range as virtual-key codes but mean other keys, so taking them for
// codes would give plausible wrong results. The keysym of "a" is 0x61, or 97, which is keypad 1 as
// a virtual key, and its keycode 38 is the Up arrow; the right answer is 65.
TEST(VirtualKeyOf, IgnoresTheX11KeysymsAndKeycodesOfTheEvent) {
  struct Case {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    // Passed to the event as its native scan code, and the keysym as its native virtual key.
    quint32 keycode;
    quint32 keysym;
    std::int32_t code;
  };
  // Both "keypad 1" rows share keycode 87: Num Lock changes the Qt key, and that alone must decide
  // between 97 and 35.
  const Case cases[] = {
      {"a", Qt::Key_A, kNone, 38, 0x61, 65},
      {"Shift+a", Qt::Key_A, kShift, 38, 0x41, 65},
      {"Shift+1", Qt::Key_Exclam, kShift, 10, 0x21, 49},
      {"Return", Qt::Key_Return, kNone, 36, 0xff0d, 13},
      {"Shift", Qt::Key_Shift, kShift, 50, 0xffe1, 16},
      {"keypad 1", Qt::Key_1, kKeypad, 87, 0xffb1, 97},
      {"keypad 1 unlocked", Qt::Key_End, kKeypad, 87, 0xff9c, 35},
      {"keypad 5 unlocked", Qt::Key_Clear, kKeypad, 84, 0xff9d, 12},
      {"keypad Enter", Qt::Key_Enter, kKeypad, 104, 0xff8d, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOfEvent(QEvent::KeyPress, c.qtKey, c.modifiers, c.keycode, c.keysym), c.code)
        << c.name;
  }
}
#endif

}  // namespace
}  // namespace zarvex
