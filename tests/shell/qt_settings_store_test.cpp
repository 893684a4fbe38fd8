// The QSettings store on INI files in temporary folders: values and names kept as given, integers
// read from texts, files that cannot be read, refused writes, and where the per-user file lives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "SettingsText.h"
#include "base/FileError.h"
#include "shell/QtSettingsStore.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

// HOME and the XDG configuration folders point into a temporary folder before the first test
// and so before the first QSettings, which fixes the per-user paths for the whole process.
class TPrivateHome final : public ::testing::Environment {
 public:
  // The folder must exist before its path is put into the environment. setenv copies its
  // arguments, so the temporary path strings may go at once.
  void SetUp() override {
    home_.emplace();
    setenv("HOME", home_->Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_->Path() / "config").c_str(), 1);
    // QSettings also looks in system-wide folders for names the user's file lacks; this keeps the
    // settings of the machine running the tests out of the results.
    setenv("XDG_CONFIG_DIRS", (home_->Path() / "system").c_str(), 1);
  }
  // GoogleTest keeps the environment object beyond the end of the tests, so the folder object is
  // destroyed here and not left to that later time.
  void TearDown() override { home_.reset(); }

 private:
  // Optional because the environment object is built during static initialisation, while the
  // folder is wanted only from SetUp on.
  std::optional<test::TTempDir> home_;
};
// The variable exists for its initialiser, which registers the environment before main starts.
// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment* const privateHome =
    ::testing::AddGlobalTestEnvironment(new TPrivateHome);

// Replaces what the file held. The stream is a temporary, so the file is closed, and its text
// written out, before the function returns.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every file's bytes and every folder below folder, by relative path.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  // Folders get an entry of their own, so comparing two of these maps also reveals a new empty
  // folder or a temporary file left behind.
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    contents[fs::relative(entry.path(), folder).string()] =
        entry.is_directory() ? "(folder)" : FileText(entry.path());
  return contents;
}

TEST(QtSettingsStore, EveryValueRoundTripsThroughTheFileUnderItsOwnName) {
  test::TTempDir dir;
  TSettings saved;
  saved.FrameRate = 2147483647;
  saved.ViewFrequency = true;
  // The sixteen key codes all differ, so two names exchanged in saving or loading would show; the
  // negative one checks that the sign survives.
  saved.Pad1Keys = {-5, 102, 103, 104, 105, 106, 107, 108};
  saved.Pad2Keys = {201, 202, 203, 204, 205, 206, 207, 208};
  saved.Joy1Enabled = true;
  saved.WindowMode = 7;
  saved.ScreenMode = "640x480x8";
  saved.MidiPort = "Synth: Port 1; 128:0";
  // Texts that the INI format quotes or escapes.
  saved.RecentFiles = {"/games/a, b.nes", "C:\\Games\\\"Quoted\" name.nes", "@Variant(0)",
                       "  blanks around  ",
                       "/spiele/\xC3\x9C"
                       "ber=Spiel #1.nes"};
  const fs::path written = dir.Path() / "written.conf";
  TQtSettingsStore writer(written.string());
  ASSERT_TRUE(SaveSettings(writer, saved));

  const std::string text = FileText(written);
  // QSettings writes a blank in a name as %20. Each text is searched for with a line end on both
  // sides, so WIN=7 cannot be found inside a longer name or number. The 107 is the seventh of the
  // codes for controller 1, which ties that place to START.
  for (const char* line : {"BUTTON1%20UP=-5", "BUTTON1%20START=107", "BUTTON2%20ENABLED=0",
                           "ViewFrequency=1", "WIN=7"})
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n"
                                                                             << text;

  // QSettings keeps a file it has seen for the rest of the process, with its values typed; a copy
  // is parsed from its text, as at the next start.
  const fs::path copy = dir.Path() / "copy.conf";
  fs::copy_file(written, copy);
  for (const fs::path& path : {written, copy}) {
    SCOPED_TRACE(path.filename().string());
    TQtSettingsStore reader(path.string());
    test::TLogRecorder log;
    TSettings loaded;
    ASSERT_TRUE(LoadSettings(reader, loaded, log));
    EXPECT_EQ(test::DescribeSettings(loaded), test::DescribeSettings(saved));
    EXPECT_TRUE(log.Lines.empty());
  }
}

TEST(QtSettingsStore, ReadsAnIntegerFromAWholeDecimalTextOnly) {
  test::TTempDir dir;
  const fs::path path = dir.Path() / "Plonder.conf";
  WriteFile(path,
            "[General]\n"
            "plain=38\n"
            "negative=-40\n"
            "lowest=-2147483648\n"
            "highest=2147483647\n"
            "quoted=\"13\"\n"
            "word=abc\n"
            "empty=\n"
            "fraction=1.5\n"
            "above=2147483648\n"
            "below=-2147483649\n"
            "blank=\" 5\"\n"
            "plus=+5\n"
            "hex=0x10\n"
            "trailing=5 apples\n"
            "list=1, 2\n");
  struct Case {
    const char* name;
    std::optional<std::int32_t> value;
  };
  // Quotes belong to the INI syntax and are gone before the number is read, so "13" counts, but
  // the blank inside " 5" is part of the value and spoils it. The lowest value is written as a
  // subtraction because 2147483648 does not fit an int.
  const Case cases[] = {
      {"plain", 38},
      {"negative", -40},
      {"lowest", -2147483647 - 1},
      {"highest", 2147483647},
      {"quoted", 13},
      {"word", std::nullopt},
      {"empty", std::nullopt},
      {"fraction", std::nullopt},
      {"above", std::nullopt},
      {"below", std::nullopt},
      {"blank", std::nullopt},
      {"plus", std::nullopt},
      {"hex", std::nullopt},
      {"trailing", std::nullopt},
      {"list", std::nullopt},
  };
  TQtSettingsStore store(path.string());
  // Single values are read between Open and Close, whereas LoadSettings and SaveSettings are
  // called in these tests without an Open before them.
  ASSERT_TRUE(store.Open());
  for (const Case& c : cases) {
    // The name exists even when its text is empty or no number, so ValueExists is what tells a bad
    // value from a missing one; ReadInteger gives nullopt for both.
    EXPECT_TRUE(store.ValueExists(c.name)) << c.name;
    EXPECT_EQ(store.ReadInteger(c.name), c.value) << c.name;
  }
  EXPECT_FALSE(store.ValueExists("missing"));
  EXPECT_EQ(store.ReadInteger("missing"), std::nullopt);
  EXPECT_EQ(store.ReadText("missing"), "");
  EXPECT_EQ(store.ReadText("trailing"), "5 apples");
  // QSettings takes an unquoted comma as a separator of list items, so the store has to put the
  // text together again.
  EXPECT_EQ(store.ReadText("list"), "1, 2");
  store.Close();
}

TEST(QtSettingsStore, AValueThatIsNotANumberIsLoggedAndTheRestAreRead) {
  test::TTempDir dir;
  const fs::path path = dir.Path() / "Plonder.conf";
  WriteFile(path, "[General]\nBUTTON1%20UP=up\nBUTTON1%20DOWN=98\nWIN=2\nMRU1=a.nes\n");
  TQtSettingsStore store(path.string());
  test::TLogRecorder log;
  TSettings settings;
  // A value that is neither in the file nor the default shows that the default is really assigned,
  // and not the old value left in place.
  settings.Pad1Keys[PadKeyUp] = 1;
  ASSERT_TRUE(LoadSettings(store, settings, log));
  EXPECT_EQ(settings.Pad1Keys[PadKeyUp], DefaultPadKeys[PadKeyUp]);
  EXPECT_EQ(settings.Pad1Keys[PadKeyDown], 98);
  EXPECT_EQ(settings.WindowMode, WindowModeFull);
  EXPECT_EQ(settings.RecentFiles[0], "a.nes");
  // Many settings are absent from this file, yet only the name that is present with an unusable
  // text is logged.
  EXPECT_EQ(log.Lines,
            std::vector<std::string>{"Setting \"BUTTON1 UP\" is not a number; using its default."});
}

TEST(QtSettingsStore, AFileThatCannotBeReadIsNeitherReadNorWritten) {
  struct Case {
    const char* title;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"a folder in its place",
       [](const fs::path& path) { fs::create_directories(path / "inside"); }},
      {"a line without '='",
       [](const fs::path& path) { WriteFile(path, "[General]\nWIN=2\nnot a setting\n"); }},
      {"a section without ']'", [](const fs::path& path) { WriteFile(path, "[General\nWIN=2\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TTempDir dir;
    const fs::path path = dir.Path() / "Plonder.conf";
    c.make(path);
    const auto before = FolderContents(dir.Path());
    TQtSettingsStore store(path.string());
    test::TLogRecorder log;
    TSettings settings;
    // Serves as a marker: a load that fails must leave the caller's settings as they were.
    settings.WindowMode = 5;
    EXPECT_FALSE(LoadSettings(store, settings, log));
    EXPECT_EQ(settings.WindowMode, 5);
    // Saving over a file that cannot be read returns false and does not throw; the exception is
    // for a write that the system refuses.
    EXPECT_FALSE(SaveSettings(store, TSettings{}));
    EXPECT_EQ(FolderContents(dir.Path()), before);

    // Mended while the program runs, it is read again.
    fs::remove_all(path);
    WriteFile(path, "[General]\nWIN=1\n");
    // The same store object is used again, so an earlier failure must not stick to it.
    EXPECT_TRUE(LoadSettings(store, settings, log));
    EXPECT_EQ(settings.WindowMode, WindowModeDouble);
  }
}

TEST(QtSettingsStore, ARefusedWriteThrowsWithTheFileAndLeavesTheOldFileAsItWas) {
  struct Case {
    const char* title;
    fs::path (*make)(const fs::path& dir);  // returns the settings file
    std::string reason;                     // empty: any
  };
  const Case cases[] = {
      {"its folder's path is a regular file",
       [](const fs::path& dir) {
         WriteFile(dir / "Tolvane", "not a folder");
         return dir / "Tolvane" / "Plonder.conf";
       },
       std::generic_category().message(ENOTDIR)},
      // The temporary file beside it takes seven more characters, one too many for the file
      // system, while the file's own name still fits.
      {"an old file whose temporary file's name would be too long",
       [](const fs::path& dir) {
         // The name has 245 + 5 = 250 characters, within the usual limit of 255, while 250 + 7 =
         // 257 is beyond it.
         const fs::path path = dir / (std::string(245, 'n') + ".conf");
         WriteFile(path, "[General]\nWIN=1\nMRU1=old.nes\n");
         return path;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TTempDir dir;
    const fs::path path = c.make(dir.Path());
    const auto before = FolderContents(dir.Path());
    TQtSettingsStore store(path.string());
    test::TLogRecorder log;
    TSettings settings;
    // Loading has to succeed in both cases, even where no settings file can exist, so that the
    // refusal tested is that of the write.
    ASSERT_TRUE(LoadSettings(store, settings, log));
    settings.WindowMode = WindowModeFull;
    settings.RecentFiles[0] = "new.nes";
    // Caught by hand because the path and the reason in the exception are compared as well as its
    // type.
    try {
      SaveSettings(store, settings);
      ADD_FAILURE() << "the write was not refused";
    } catch (const TFileError& error) {
      EXPECT_EQ(error.Path(), path.string());
      if (c.reason.empty())
        EXPECT_FALSE(error.Reason().empty());
      else
        EXPECT_EQ(error.Reason(), c.reason);
    }
    // The old file must keep its bytes, and no temporary file may remain beside it.
    EXPECT_EQ(FolderContents(dir.Path()), before);
  }
}

TEST(QtSettingsStore, FilePermissionsRefuseOrdinaryUsers) {
  // For root the calls below would succeed and the expectations fail.
  if (geteuid() == 0) GTEST_SKIP() << "root reads and writes whatever the permissions say";
  test::TTempDir dir;
  const fs::path folder = dir.Path() / "Tolvane";
  const fs::path path = folder / "Plonder.conf";
  fs::create_directory(folder);
  WriteFile(path, "[General]\nWIN=1\n");
  const auto before = FolderContents(dir.Path());

  fs::permissions(path, fs::perms::none);
  TQtSettingsStore unreadable(path.string());
  EXPECT_FALSE(unreadable.Open());
  // Readable and writable again, so what is refused next is due to the folder alone.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

  // Without write permission on the folder the file can still be read, but no new file can be made
  // beside it, so the save fails although the file itself is writable.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  TQtSettingsStore store(path.string());
  test::TLogRecorder log;
  TSettings settings;
  ASSERT_TRUE(LoadSettings(store, settings, log));
  settings.WindowMode = WindowModeFull;
  try {
    SaveSettings(store, settings);
    ADD_FAILURE() << "the write was not refused";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.Path(), path.string());
    EXPECT_EQ(error.Reason(), std::generic_category().message(EACCES));
  }
  // Write permission must be back before the temporary folder is cleared away, as files cannot be
  // removed from a folder without it.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(FolderContents(dir.Path()), before);
}

TEST(QtSettingsStore, ThePerUserStoreIsTolvanePlonderInTheConfigFolder) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  const fs::path expected = fs::path(config) / "Tolvane" / "Plonder.conf";
  TQtSettingsStore store;
  // Opening succeeds although no settings file has been written yet: a missing file is not an
  // error.
  ASSERT_TRUE(store.Open());
  store.Close();
  // Checked before anything is written, so that a mistake never reaches the user's own file.
  ASSERT_EQ(fs::path(store.Location()), expected);

  TSettings saved;
  saved.WindowMode = WindowModeDouble;
  saved.Pad2Keys[PadKeyB] = 66;
  saved.RecentFiles[0] = "a.nes";
  // The tests create neither the config folder nor the one inside it, so saving has to work
  // without them.
  ASSERT_TRUE(SaveSettings(store, saved));
  EXPECT_TRUE(fs::is_regular_file(expected));
  TQtSettingsStore again;
  test::TLogRecorder log;
  TSettings loaded;
  ASSERT_TRUE(LoadSettings(again, loaded, log));
  EXPECT_EQ(test::DescribeSettings(loaded), test::DescribeSettings(saved));
}

}  // namespace
}  // namespace zarvex
