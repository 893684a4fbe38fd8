// The settings dialog's choices without its widgets: what it shows as it opens and what OK
// stores back into the settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cpu/NamedCases.h"
#include "shell/SettingChoices.h"
#include "support/SettingsText.h"

namespace zarvex {
namespace {

// A position in this list is what the Display choice holds, so Display 1 means "800x600x16".
const std::vector<std::string> kModes = {"640x480x8", "800x600x16", "1024x768x32"};

std::vector<std::string> EntryNames(const std::array<int, PadKeyCount>& entries) {
  std::vector<std::string> names;
  for (const int entry : entries) {
    // NoEntry is checked first because it is no valid position in KeyEntries; an unset button
    // comes out as empty text instead of indexing the table.
    names.push_back(entry == NoEntry ? "" : KeyEntries[static_cast<std::size_t>(entry)].Name);
  }
  return names;
}

// Checks the key table in both directions. The codes must rise strictly, so no code appears twice
// and looking up an entry's code has to give back that same entry.
TEST(KeyEntries, RunFromBackToNumpad9InRisingCodesAndFindTheirFirstEntry) {
  EXPECT_STREQ(KeyEntries.front().Name, "BACK");
  EXPECT_STREQ(KeyEntries.back().Name, "NUMPAD 9");
  for (int i = 0; i < KeyEntryCount; ++i) {
    const TKeyEntry& entry = KeyEntries[static_cast<std::size_t>(i)];
    if (i > 0) {
      EXPECT_LT(KeyEntries[static_cast<std::size_t>(i - 1)].Code, entry.Code) << i;
    }
    EXPECT_EQ(KeyEntryOf(entry.Code), i) << entry.Name;
    EXPECT_EQ(KeyCodeOf(i), entry.Code) << entry.Name;
  }
  // Codes missing from the table, negative ones included, must give NoEntry and not a neighbouring
  // entry. The cases further down rely on 65 being such a code.
  for (const std::int32_t unlisted : {0, -1, 65, 41, 95, 106, 255}) {
    EXPECT_EQ(KeyEntryOf(unlisted), NoEntry) << unlisted;
  }
  // KeyEntryCount is one past the last entry. A button without an entry is stored through this
  // answer, so NoEntry has to turn into NoKeyCode.
  for (const int outside : {NoEntry, KeyEntryCount, -7}) EXPECT_EQ(KeyCodeOf(outside), NoKeyCode);
}

// Each case opens on settings, checks what is shown, acts as a user would, and presses OK.
struct TChoicesCase {
  const char* Name;
  std::function<void(TSettings&)> Stored;  // the settings the dialog opens on, from the defaults
  std::vector<std::string> Modes;
  TWindowChoice ShownWindow;
  bool ShownDisplayEnabled;
  // Position in Modes, or NoEntry when that list is empty.
  int ShownDisplay;
  std::function<void(TSettingChoices&)> Act;
  // Runs on a copy of the settings as they were opened, so a case names just the fields that OK
  // changes; Nothing means OK must leave them as they were.
  std::function<void(TSettings&)> AfterOk;  // how OK changes the settings opened on
};

void Nothing(TSettings&) {}
void Untouched(TSettingChoices&) {}

const TChoicesCase kChoicesCases[] = {
    {"Defaults", Nothing, kModes, TWindowChoice::Window, false, 0, Untouched, Nothing},
    {"WindowMode2OpensOnFullScreenWithItsMode",
     [](TSettings& s) {
       // The stored text is found at position 1 of kModes, and mode 2 also enables the display
       // box.
       s.WindowMode = 2;
       s.ScreenMode = "800x600x16";
     },
     kModes, TWindowChoice::FullScreen, true, 1, Untouched, Nothing},
    {"ScreenModeMatchesWithoutLetterCaseAndOkWritesTheListsText",
     [](TSettings& s) {
       // The capital X still matches position 2. OK then writes the list's own spelling, so the
       // stored text changes although the user touched nothing.
       s.WindowMode = 2;
       s.ScreenMode = "1024X768X32";
     },
     kModes, TWindowChoice::FullScreen, true, 2, Untouched,
     [](TSettings& s) { s.ScreenMode = "1024x768x32"; }},
    {"UnknownScreenModeShowsTheFirstWhichFullScreenStores",
     [](TSettings& s) { s.ScreenMode = "320x200x8"; }, kModes, TWindowChoice::Window, false, 0,
     [](TSettingChoices& c) { ClickWindowChoice(c, TWindowChoice::FullScreen); },
     [](TSettings& s) {
       // "320x200x8" is not in the list, so position 0 is shown. Switching to full screen makes
       // that shown mode the stored one, replacing the unknown text.
       s.WindowMode = 2;
       s.ScreenMode = "640x480x8";
     }},
    {"ModeChosenUnderWindowLeavesScreenModeAlone",
     [](TSettings& s) { s.ScreenMode = "800x600x16"; }, kModes, TWindowChoice::Window, false, 1,
     [](TSettingChoices& c) { c.Display = 2; }, Nothing},
    {"ModeChosenUnderWindowX2LeavesScreenModeAlone",
     [](TSettings& s) { s.ScreenMode = "800x600x16"; }, kModes, TWindowChoice::Window, false, 1,
     [](TSettingChoices& c) {
       // Passing through FullScreen leaves the display box enabled even after WindowX2 is clicked.
       // The case shows that storing the screen mode depends on the final window choice, not on
       // the box being enabled.
       ClickWindowChoice(c, TWindowChoice::FullScreen);
       c.Display = 2;
       ClickWindowChoice(c, TWindowChoice::WindowX2);
     },
     [](TSettings& s) { s.WindowMode = 1; }},
    {"WindowMode7OpensOnWindowX2AndOkStores1", [](TSettings& s) { s.WindowMode = 7; }, kModes,
     TWindowChoice::WindowX2, false, 0, Untouched, [](TSettings& s) { s.WindowMode = 1; }},
    {"NoDisplayModesStoreEmptyTextUnderFullScreen",
     [](TSettings& s) { s.ScreenMode = "640x480x8"; },
     {},
     TWindowChoice::Window,
     false,
     NoEntry,
     [](TSettingChoices& c) { ClickWindowChoice(c, TWindowChoice::FullScreen); },
     [](TSettings& s) {
       // With no modes there is no list text to take, so full screen replaces the old "640x480x8"
       // instead of keeping it.
       s.WindowMode = 2;
       s.ScreenMode = "";
     }},
    {"TwoButtonsOnOneKey", Nothing, kModes, TWindowChoice::Window, false, 0,
     [](TSettingChoices& c) {
       // Nothing keeps keys unique: both buttons take code 36 and both are stored with it.
       c.Pad2[PadKeyA] = KeyEntryOf(36);
       c.Pad2[PadKeyB] = KeyEntryOf(36);
     },
     [](TSettings& s) { s.Pad2Keys[PadKeyA] = s.Pad2Keys[PadKeyB] = 36; }},
    {"UnlistedCodeOpensEmptyAndStoresMinus1", [](TSettings& s) { s.Pad1Keys[PadKeyA] = 65; },
     kModes, TWindowChoice::Window, false, 0, Untouched,
     [](TSettings& s) { s.Pad1Keys[PadKeyA] = NoKeyCode; }},
    {"JoystickSwitchesAreStoredButNotTheHiddenBox",
     [](TSettings& s) {
       s.Joy2Enabled = true;
       s.ViewFrequency = true;
     },
     kModes, TWindowChoice::Window, false, 0,
     [](TSettingChoices& c) {
       c.Joy1 = true;
       c.Joy2 = false;
       c.ViewFrequency = false;  // StoreChoices leaves it to the Options command
     },
     [](TSettings& s) {
       s.Joy1Enabled = true;
       s.Joy2Enabled = false;
     }},
};

class ChoicesCases : public ::testing::TestWithParam<TChoicesCase> {};

TEST_P(ChoicesCases, OpenThenOk) {
  const TChoicesCase& c = GetParam();
  TSettings settings;
  // No choice covers these two fields. They are set before the case's own changes so that a
  // StoreChoices which reset unrelated settings would be noticed.
  settings.RecentFiles[0] = "/roms/kept.nes";
  settings.FrameRate = 9;
  c.Stored(settings);

  // Opening and storing must get the same mode list, because Display is a position in it.
  TSettingChoices choices = ChoicesOf(settings, c.Modes);
  EXPECT_EQ(choices.Window, c.ShownWindow);
  EXPECT_EQ(choices.DisplayEnabled, c.ShownDisplayEnabled);
  EXPECT_EQ(choices.Display, c.ShownDisplay);
  EXPECT_EQ(choices.Joy1, settings.Joy1Enabled);
  EXPECT_EQ(choices.Joy2, settings.Joy2Enabled);
  EXPECT_EQ(choices.ViewFrequency, settings.ViewFrequency);

  c.Act(choices);
  // The copy has to be taken before StoreChoices changes settings in place.
  TSettings expected = settings;
  c.AfterOk(expected);
  StoreChoices(choices, c.Modes, settings);
  EXPECT_EQ(test::DescribeSettings(settings), test::DescribeSettings(expected));
}

INSTANTIATE_TEST_SUITE_P(SettingChoices, ChoicesCases, ::testing::ValuesIn(kChoicesCases),
                         test::TCaseName());

TEST(SettingChoices, DefaultKeysShowTheirNamesAndAnUnlistedCodeStaysEmptyAcrossOpenings) {
  TSettings settings;
  // The names follow the pad key order: the four directions, A, B, Start, Select. Both pads share
  // these defaults.
  const std::vector<std::string> defaults = {"UP",     "DOWN",     "LEFT",   "RIGHT",
                                             "PAG UP", "PAG DOWN", "RETURN", "SPACE"};
  EXPECT_EQ(EntryNames(ChoicesOf(settings, kModes).Pad1), defaults);
  EXPECT_EQ(EntryNames(ChoicesOf(settings, kModes).Pad2), defaults);

  settings.Pad1Keys[PadKeySelect] = 65;
  settings.Pad2Keys[PadKeyUp] = 0;
  // The first round opens on the unlisted codes 65 and 0 and stores NoKeyCode. The second opens on
  // that NoKeyCode, which must again show as empty and be stored unchanged.
  for (int opening = 0; opening < 2; ++opening) {
    const TSettingChoices choices = ChoicesOf(settings, kModes);
    EXPECT_EQ(choices.Pad1[PadKeySelect], NoEntry) << opening;
    EXPECT_EQ(choices.Pad2[PadKeyUp], NoEntry) << opening;
    StoreChoices(choices, kModes, settings);
    EXPECT_EQ(settings.Pad1Keys[PadKeySelect], NoKeyCode) << opening;
    EXPECT_EQ(settings.Pad2Keys[PadKeyUp], NoKeyCode) << opening;
    // Clearing Select must not disturb its neighbour: Start keeps its default 13, shown as RETURN.
    EXPECT_EQ(settings.Pad1Keys[PadKeyStart], 13) << opening;
  }
  // Picking an entry again brings a real code back.
  TSettingChoices choices = ChoicesOf(settings, kModes);
  choices.Pad1[PadKeySelect] = KeyEntryOf(32);
  StoreChoices(choices, kModes, settings);
  EXPECT_EQ(settings.Pad1Keys[PadKeySelect], 32);
}

TEST(SettingChoices, WindowX2LeavesTheDisplayBoxAsTheOtherButtonsLeftIt) {
  // FullScreen enables the box and Window disables it, while WindowX2 keeps whichever state it
  // finds. WindowX2 is therefore clicked once after each of the other two.
  TSettingChoices choices;
  ClickWindowChoice(choices, TWindowChoice::FullScreen);
  ClickWindowChoice(choices, TWindowChoice::WindowX2);
  EXPECT_TRUE(choices.DisplayEnabled);
  ClickWindowChoice(choices, TWindowChoice::Window);
  EXPECT_FALSE(choices.DisplayEnabled);
  ClickWindowChoice(choices, TWindowChoice::WindowX2);
  EXPECT_FALSE(choices.DisplayEnabled);
  EXPECT_EQ(choices.Window, TWindowChoice::WindowX2);
}

}  // namespace
}  // namespace zarvex
