// The settings as named values of the store: their order, types and defaults, damaged values,
// and a store that cannot be opened.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shell/SettingsStore.h"
#include "support/FakeSettingsStore.h"
#include "support/SettingsText.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using test::TFakeStore;
using test::TNames;
using test::TValue;
using test::TValues;

// Every field away from its default, so that a field left alone shows.
TSettings NothingLikeDefaults() {
  TSettings settings;
  settings.FrameRate = -9;
  settings.ViewFrequency = true;
  // Each of the sixteen keys gets its own number, so a mix-up between buttons or between pads
  // shows as well.
  settings.Pad1Keys = {1, 2, 3, 4, 5, 6, 7, 8};
  settings.Pad2Keys = {11, 12, 13, 14, 15, 16, 17, 18};
  settings.Joy1Enabled = true;
  settings.Joy2Enabled = true;
  settings.WindowMode = 55;
  settings.ScreenMode = "1x1x1";
  settings.RecentFiles = {"v", "w", "x", "y", "z"};
  settings.MidiPort = "old port";
  settings.FastForwardSpeed = 25;
  settings.StateSlot = 6;
  settings.Rewind = false;
  settings.RewindMemory = 3;
  settings.Gamepads = {TGamepadChoice{"old guid", "old pad"}, {"other guid", "other pad"}};
  // A remap is a gamepad's identifier followed by six button numbers, in the order A, B, SELECT,
  // START, TURBOA, TURBOB.
  settings.GamepadMaps = {{"05000000c82d00000160000000010000", {1, 2, 3, 4, 5, 6}}};
  settings.EveryFrame = false;
  settings.IntegerScale = false;
  settings.PixelAspect = true;
  settings.CropOverscan = true;
  settings.PauseWhenInactive = true;
  return settings;
}

// The text form of two remaps, separated by a semicolon. The first one reads as {9, 0, 4, 6, -1,
// 2}; the numbers keep the order in which the names stand.
constexpr const char* kTwoMaps =
    "030000005e0400008e02000010010000 A=9 B=0 SELECT=4 START=6 TURBOA=-1 TURBOB=2; "
    "05000000c82d00000160000000010000 A=0 B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=-1";

// A store holding a value of its type for every setting, each unlike its default.
TValues FullStore() {
  // The two ENABLED switches hold different values, 0 and 1, so that reading one pad's switch into
  // the other would be noticed.
  TValues values = {{"FrameRate", 5},
                    {"ViewFrequency", 1},
                    {"BUTTON1 ENABLED", 0},
                    {"BUTTON2 ENABLED", 1},
                    {"WIN", 1},
                    {"SCREEN", "1024x768x32"},
                    {"MIDIPORT", "Synth Port 1"},
                    {"FastForwardSpeed", 200},
                    {"StateSlot", 9},
                    {"Rewind", 0},
                    {"RewindMemory", 256},
                    {"Gamepad1", "030000005e0400008e02000010010000"},
                    {"Gamepad1Name", "Stick Pro"},
                    {"Gamepad2", ""},
                    {"Gamepad2Name", "Any Pad"},
                    {"GamepadMaps", kTwoMaps},
                    {"EveryFrame", 0},
                    {"IntegerScale", 0},
                    {"PixelAspect", 1},
                    {"CropOverscan", 1},
                    {"PauseWhenInactive", 1}};
  // The key's position is added to a base for each pad: UP at position 0 gives 101 and 201, SELECT
  // at position 7 gives 108 and 208. Each expected number thus tells its pad and button.
  for (int key = 0; key < PadKeyCount; ++key) {
    values.emplace(std::string("BUTTON1 ") + PadKeyNames[key], 101 + key);
    values.emplace(std::string("BUTTON2 ") + PadKeyNames[key], 201 + key);
  }
  // The names count from 1 but the array from 0, so MRU1 belongs to RecentFiles[0] and MRU5 to
  // RecentFiles[4].
  for (int i = 1; i <= RecentFileCount; ++i)
    values.emplace("MRU" + std::to_string(i), std::to_string(i) + ".nes");
  return values;
}

// Each case loads a store into settings that start out unlike the defaults, then compares the
// result with the defaults plus the case's own change. A missing or damaged value must therefore
// be actively reset to its default, not merely left alone.
TEST(LoadSettings, ReadsEachValueOfItsTypeAndGivesTheOthersTheirDefaults) {
  struct Case {
    const char* title;
    TValues stored;
    void (*change)(TSettings&);  // from the defaults to what is read
    // The exact lines in their order. An empty list also requires that missing values are passed
    // over silently.
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"an empty store gives the defaults", {}, [](TSettings&) {}, {}},
      {"WIN 2 alone gives full screen with the default keys",
       {{"WIN", 2}},
       [](TSettings& s) { s.WindowMode = WindowModeFull; },
       {}},
      {"every value goes to its own field",
       FullStore(),
       [](TSettings& s) {
         // Joy1Enabled is not set here because the store holds 0 for it, which equals its default.
         s.FrameRate = 5;
         s.ViewFrequency = true;
         s.Pad1Keys = {101, 102, 103, 104, 105, 106, 107, 108};
         s.Pad2Keys = {201, 202, 203, 204, 205, 206, 207, 208};
         s.Joy2Enabled = true;
         s.WindowMode = WindowModeDouble;
         s.ScreenMode = "1024x768x32";
         s.MidiPort = "Synth Port 1";
         s.RecentFiles = {"1.nes", "2.nes", "3.nes", "4.nes", "5.nes"};
         s.FastForwardSpeed = 200;
         s.StateSlot = 9;
         s.Rewind = false;
         s.RewindMemory = 256;
         s.Gamepads = {TGamepadChoice{"030000005e0400008e02000010010000", "Stick Pro"},
                       {"", "Any Pad"}};
         // The semicolon-separated text becomes one entry for each remap, in the order of the
         // text. The space after the semicolon does not end up in the second identifier.
         s.GamepadMaps = {{"030000005e0400008e02000010010000", {9, 0, 4, 6, -1, 2}},
                          {"05000000c82d00000160000000010000", {0, 1, 2, 3, -1, -1}}};
         s.EveryFrame = false;
         s.IntegerScale = false;
         s.PixelAspect = true;
         s.CropOverscan = true;
         s.PauseWhenInactive = true;
       },
       {}},
      {"a damaged remap is skipped with one line naming it, the others load",
       {{"GamepadMaps",
         "030000005e0400008e02000010010000 A=9 B=0 SELECT=4 START=6 TURBOA=-1 TURBOB=2;"
         "nonsense A=1; ;"
         "05000000c82d00000160000000010000 A=0 B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=64"}},
       [](TSettings& s) {
         // One good remap is left of four pieces. The blank piece between two semicolons is
         // dropped without a log line, while "nonsense A=1" is logged. The last remap loads in the
         // full store with TURBOB=-1, but with 64 it is refused whole, not just for that button.
         s.GamepadMaps = {{"030000005e0400008e02000010010000", {9, 0, 4, 6, -1, 2}}};
       },
       {"Gamepad mapping \"nonsense A=1\" in setting \"GamepadMaps\" is damaged; it is skipped.",
        "Gamepad mapping \"05000000c82d00000160000000010000 A=0 B=1 SELECT=2 START=3 TURBOA=-1 "
        "TURBOB=64\" in setting "
        "\"GamepadMaps\" is damaged; it is skipped."}},
      {"texts for the picture's switches take their defaults",
       {{"EveryFrame", "no"}, {"IntegerScale", "off"}, {"CropOverscan", 1}},
       [](TSettings& s) { s.CropOverscan = true; },
       {"Setting \"EveryFrame\" is not a number; using its default.",
        "Setting \"IntegerScale\" is not a number; using its default."}},
      {"the rewind caps at the ends of their range are read",
       {{"RewindMemory", MaxRewindMemory}, {"Rewind", 7}},
       [](TSettings& s) { s.RewindMemory = MaxRewindMemory; },
       {}},
      {"a rewind cap outside its range takes its default",
       {{"RewindMemory", 0}},
       [](TSettings&) {},
       {"Setting \"RewindMemory\" is not a size from 1 to 2048 MiB; using its default."}},
      {"a rewind cap above its range takes its default",
       {{"RewindMemory", MaxRewindMemory + 1}, {"Rewind", 0}},
       [](TSettings& s) { s.Rewind = false; },
       {"Setting \"RewindMemory\" is not a size from 1 to 2048 MiB; using its default."}},
      {"texts for the rewind settings take their defaults",
       {{"RewindMemory", "big"}, {"Rewind", "off"}},
       [](TSettings&) {},
       {"Setting \"Rewind\" is not a number; using its default.",
        "Setting \"RewindMemory\" is not a number; using its default."}},
      {"each speed of the list is a fast-forward speed, unlimited as 0",
       {{"FastForwardSpeed", 0}},
       [](TSettings& s) { s.FastForwardSpeed = UnlimitedSpeed; },
       {}},
      {"a fast-forward speed that is none of the speeds takes its default",
       {{"FastForwardSpeed", 300}, {"WIN", 1}},
       [](TSettings& s) { s.WindowMode = WindowModeDouble; },
       {"Setting \"FastForwardSpeed\" is not one of the speeds; using its default."}},
      {"a negative fast-forward speed takes its default",
       {{"FastForwardSpeed", -400}},
       [](TSettings&) {},
       {"Setting \"FastForwardSpeed\" is not one of the speeds; using its default."}},
      {"a text for the fast-forward speed takes its default",
       {{"FastForwardSpeed", "fast"}},
       [](TSettings&) {},
       {"Setting \"FastForwardSpeed\" is not a number; using its default."}},
      {"a slot beyond 9 takes its default",
       {{"StateSlot", 10}},
       [](TSettings&) {},
       {"Setting \"StateSlot\" is not a slot number; using its default."}},
      {"a negative slot takes its default",
       {{"StateSlot", -1}},
       [](TSettings&) {},
       {"Setting \"StateSlot\" is not a slot number; using its default."}},
      {"any non-zero switch is on",
       {{"ViewFrequency", 5}, {"BUTTON1 ENABLED", -1}, {"BUTTON2 ENABLED", 0}},
       [](TSettings& s) {
         // Any number but 0 turns a switch on, negative ones included: 5 and -1 both read as true,
         // and 0 leaves the second joystick off.
         s.ViewFrequency = true;
         s.Joy1Enabled = true;
       },
       {}},
      {"WIN and FrameRate outside their ranges are kept",
       {{"WIN", 7}, {"FrameRate", -4}},
       [](TSettings& s) {
         // Unlike the fast-forward speed, the slot and the rewind cap, these two are not checked
         // against a range at load, and no log line is written. Code that uses them has to cope
         // with any number; the settings dialog, for one, opens WindowMode 7 as WindowX2.
         s.WindowMode = 7;
         s.FrameRate = -4;
       },
       {}},
      {"a missing recent file leaves its entry empty",
       {{"MRU1", "a.nes"}, {"MRU2", "b.nes"}, {"MRU4", "d.nes"}, {"MRU5", "e.nes"}},
       [](TSettings& s) {
         // The list does not close up: without MRU3, position 2 is empty and "d.nes" stays at
         // position 3.
         s.RecentFiles = {"a.nes", "b.nes", "", "d.nes", "e.nes"};
       },
       {}},
      {"a text where a number belongs takes its default, the rest are read",
       {{"BUTTON1 UP", "abc"}, {"BUTTON1 DOWN", 140}, {"WIN", 1}, {"MRU1", "a.nes"}},
       [](TSettings& s) {
         // The damaged UP value costs only that one key. DOWN right after it is still read as 140,
         // and UP falls back to its default.
         s.Pad1Keys[PadKeyDown] = 140;
         s.WindowMode = WindowModeDouble;
         s.RecentFiles[0] = "a.nes";
       },
       {"Setting \"BUTTON1 UP\" is not a number; using its default."}},
      {"a text where a switch belongs takes its default, the rest are read",
       {{"BUTTON2 ENABLED", "yes"}, {"BUTTON2 SELECT", 9}, {"FrameRate", "fast"}},
       [](TSettings& s) { s.Pad2Keys[PadKeySelect] = 9; },
       {"Setting \"FrameRate\" is not a number; using its default.",
        "Setting \"BUTTON2 ENABLED\" is not a number; using its default."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh store, log and settings for each case, so that nothing carries over from the one
    // before.
    TFakeStore store(c.stored);
    test::TLogRecorder log;
    TSettings settings = NothingLikeDefaults();
    EXPECT_TRUE(LoadSettings(store, settings, log));
    // Starts from the defaults, unlike the settings passed to the load.
    TSettings expected;
    c.change(expected);
    // The settings are compared through their text descriptions, so a failure prints both sides in
    // readable form.
    EXPECT_EQ(test::DescribeSettings(settings), test::DescribeSettings(expected));
    EXPECT_EQ(log.Lines, c.log);
    // Loading must not repair the store: a damaged value gets its default in memory, and the store
    // changes only at a save.
    EXPECT_TRUE(store.Writes.empty());
    // The store has to be closed also after damaged values, not just after a clean read.
    EXPECT_EQ(store.Calls.back(), "Close");
  }
}

TEST(LoadSettings, TurnsToTheValuesInOrderWhetherOrNotTheyExist) {
  // The fake store records each call, here the names asked for between Open and Close. In a load
  // the ENABLED switch comes before its pad's keys, whereas a save writes it after them.
  TNames expected = {"Open", "FrameRate", "ViewFrequency", "BUTTON1 ENABLED"};
  for (const char* key : PadKeyNames) expected.push_back(std::string("BUTTON1 ") + key);
  expected.emplace_back("BUTTON2 ENABLED");
  for (const char* key : PadKeyNames) expected.push_back(std::string("BUTTON2 ") + key);
  // WIN is read before SCREEN, again the reverse of the save. A new setting needs its name added
  // here at the place where the load asks for it.
  for (const char* name : {"WIN",
                           "SCREEN",
                           "MIDIPORT",
                           "MRU1",
                           "MRU2",
                           "MRU3",
                           "MRU4",
                           "MRU5",
                           "FastForwardSpeed",
                           "StateSlot",
                           "Rewind",
                           "RewindMemory",
                           "Gamepad1",
                           "Gamepad1Name",
                           "Gamepad2",
                           "Gamepad2Name",
                           "GamepadMaps",
                           "EveryFrame",
                           "IntegerScale",
                           "PixelAspect",
                           "CropOverscan",
                           "PauseWhenInactive"})
    expected.emplace_back(name);
  expected.emplace_back("Close");
  // Runs once with nothing stored and once with everything stored. The same calls are expected
  // both times, so a missing value must neither end the load early nor cause others to be skipped.
  for (const TValues& stored : {TValues{}, FullStore()}) {
    TFakeStore store(stored);
    test::TLogRecorder log;
    TSettings settings;
    LoadSettings(store, settings, log);
    EXPECT_EQ(store.Calls, expected);
  }
}

// Sets a mixture of default and changed values and checks that all of them are written. A setting
// equal to its default is written too, such as IntegerScale as 1.
TEST(SaveSettings, WritesEveryValueInOrderWithItsType) {
  TSettings settings;
  settings.FrameRate = 4;
  settings.ViewFrequency = true;
  settings.Pad1Keys = {101, 102, 103, 104, 105, 106, 107, 108};
  settings.Pad2Keys = {201, 202, 203, 204, 205, 206, 207, 208};
  settings.Joy1Enabled = true;
  // Not one of the three window modes, yet the save must write 7 as it is rather than correct it.
  settings.WindowMode = 7;
  settings.ScreenMode = "";
  settings.MidiPort = "Synth Port 1";
  // The gaps are deliberate: "c.nes" must be written as MRU3 and the empty positions as empty
  // texts under their own names.
  settings.RecentFiles = {"a.nes", "", "c.nes", "", ""};
  settings.FastForwardSpeed = 50;
  settings.StateSlot = 4;
  settings.Rewind = false;
  settings.RewindMemory = 5;
  // Only the second gamepad is set, so the first must be written as two empty texts and the second
  // must not slip into its place.
  settings.Gamepads[1] = {"030000005e0400008e02000010010000", "Stick Pro"};
  settings.GamepadMaps = {{"030000005e0400008e02000010010000", {9, 0, 4, 6, -1, 2}}};
  settings.EveryFrame = false;
  settings.PixelAspect = true;
  TFakeStore store;
  EXPECT_TRUE(SaveSettings(store, settings));

  using TWrite = std::pair<std::string, TValue>;
  // A value is either a number or a text, and the two do not compare equal: switches have to
  // arrive as the numbers 0 and 1. Here SCREEN comes before WIN and ENABLED after each pad's keys,
  // unlike in the load.
  const std::vector<TWrite> expected = {
      {"FrameRate", 4},
      {"ViewFrequency", 1},
      {"BUTTON1 UP", 101},
      {"BUTTON1 DOWN", 102},
      {"BUTTON1 LEFT", 103},
      {"BUTTON1 RIGHT", 104},
      {"BUTTON1 A", 105},
      {"BUTTON1 B", 106},
      {"BUTTON1 START", 107},
      {"BUTTON1 SELECT", 108},
      {"BUTTON1 ENABLED", 1},
      {"BUTTON2 UP", 201},
      {"BUTTON2 DOWN", 202},
      {"BUTTON2 LEFT", 203},
      {"BUTTON2 RIGHT", 204},
      {"BUTTON2 A", 205},
      {"BUTTON2 B", 206},
      {"BUTTON2 START", 207},
      {"BUTTON2 SELECT", 208},
      {"BUTTON2 ENABLED", 0},
      {"SCREEN", ""},
      {"WIN", 7},
      {"MIDIPORT", "Synth Port 1"},
      {"MRU1", "a.nes"},
      {"MRU2", ""},
      {"MRU3", "c.nes"},
      {"MRU4", ""},
      {"MRU5", ""},
      {"FastForwardSpeed", 50},
      {"StateSlot", 4},
      {"Rewind", 0},
      {"RewindMemory", 5},
      {"Gamepad1", ""},
      {"Gamepad1Name", ""},
      {"Gamepad2", "030000005e0400008e02000010010000"},
      {"Gamepad2Name", "Stick Pro"},
      {"GamepadMaps",
       "030000005e0400008e02000010010000 A=9 B=0 SELECT=4 START=6 TURBOA=-1 TURBOB=2"},
      {"EveryFrame", 0},
      {"IntegerScale", 1},
      {"PixelAspect", 1},
      {"CropOverscan", 0},
      {"PauseWhenInactive", 0}};
  // Comparing the whole list also catches a value that is left out, written twice or moved.
  EXPECT_EQ(store.Writes, expected);
  // Together with the next check this makes sure that the writes happen between opening and
  // closing the store.
  EXPECT_EQ(store.Calls.front(), "Open");
  EXPECT_EQ(store.Calls.back(), "Close");
}

// What the program does: read at start, write at exit, into the same store.
TEST(SaveSettings, WritesBackWhatWasReadInItsOwnForm) {
  // Each case sends a store through a load and then a save. Values with a checked range come back
  // corrected, for example a speed of 150 as 400 and a cap of -1 as 64, while WIN and FrameRate
  // come back as they were.
  struct Case {
    const char* title;
    TValues stored;
    TValues afterSave;  // some of the values the store then holds
  };
  // The expected numbers also pin down the defaults themselves, such as 38 for UP, 13 for START
  // and 64 for the rewind cap. Changing a default means changing it here.
  const Case cases[] = {
      {"a switch read from 5 is written as 1", {{"ViewFrequency", 5}}, {{"ViewFrequency", 1}}},
      {"WIN and FrameRate outside their ranges are written back",
       {{"WIN", 7}, {"FrameRate", -4}},
       {{"WIN", 7}, {"FrameRate", -4}}},
      {"a missing recent file is written as empty text",
       {{"MRU1", "a.nes"}, {"MRU2", "b.nes"}, {"MRU4", "d.nes"}},
       {{"MRU1", "a.nes"}, {"MRU3", ""}, {"MRU4", "d.nes"}, {"MRU5", ""}}},
      {"an empty store gets every value, also the empty texts",
       {},
       {{"FrameRate", 3},
        {"BUTTON2 START", 13},
        {"BUTTON1 ENABLED", 0},
        {"WIN", 0},
        {"SCREEN", ""},
        {"MIDIPORT", ""},
        {"MRU1", ""},
        {"FastForwardSpeed", 400},
        {"StateSlot", 0},
        {"Rewind", 1},
        {"RewindMemory", 64},
        {"EveryFrame", 1},
        {"IntegerScale", 1},
        {"PixelAspect", 0},
        {"CropOverscan", 0},
        {"PauseWhenInactive", 0}}},
      {"a fast-forward speed that is no speed is written as the default",
       {{"FastForwardSpeed", 150}},
       {{"FastForwardSpeed", 400}}},
      {"a rewind cap outside its range is written as the default",
       {{"RewindMemory", -1}},
       {{"RewindMemory", 64}}},
      {"a damaged value is replaced by its default, unknown values stay",
       {{"BUTTON1 UP", "abc"}, {"OTHER", "kept"}},
       {{"BUTTON1 UP", 38}, {"OTHER", "kept"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Load and save share this one store. That is why "OTHER", a name the settings do not know,
    // can be checked for surviving the save.
    TFakeStore store(c.stored);
    test::TLogRecorder log;
    TSettings settings;
    // The checks below mean nothing if either step fails, so ASSERT leaves the test at once; the
    // remaining cases are then not run.
    ASSERT_TRUE(LoadSettings(store, settings, log));
    ASSERT_TRUE(SaveSettings(store, settings));
    for (const auto& [name, value] : c.afterSave) {
      const auto found = store.Values.find(name);
      // Has to stop the test when the name is missing, because the next line reads through the
      // iterator.
      ASSERT_NE(found, store.Values.end()) << name;
      EXPECT_EQ(found->second, value) << name;
    }
  }
}

// The log says it once, at the load; the save at exit is not tried by the program.
TEST(SettingsStore, NothingIsReadOrWrittenWhenTheStoreCannotBeOpened) {
  const TValues stored = {{"WIN", 2}, {"MRU1", "a.nes"}};
  TFakeStore store(stored);
  // Makes every attempt to open the store fail, for the load and the save alike.
  store.Opens = false;
  test::TLogRecorder log;
  // Starting away from the defaults shows that a failed load leaves the settings untouched. It
  // does not fill in the defaults, so a caller that wants them must pass settings that already
  // hold them.
  TSettings settings = NothingLikeDefaults();
  EXPECT_FALSE(LoadSettings(store, settings, log));
  EXPECT_EQ(test::DescribeSettings(settings), test::DescribeSettings(NothingLikeDefaults()));
  EXPECT_FALSE(SaveSettings(store, settings));
  // One Open from the load and one from the save, with nothing after either: no value is asked
  // for, and a store that did not open is not closed.
  EXPECT_EQ(store.Calls, (TNames{"Open", "Open"}));
  // The failed save must not have altered or removed what was stored.
  EXPECT_EQ(store.Values, stored);
  // Exactly one line although two calls failed. SaveSettings takes no log and reports its failure
  // through its result alone.
  EXPECT_EQ(log.Lines,
            std::vector<std::string>{
                "The settings in \"/home/u/.config/Tolvane/Plonder.conf\" cannot be read: "
                "Is a directory. The defaults are used, and the settings are not saved "
                "at exit."});
}

}  // namespace
}  // namespace zarvex
