// The QSettings store on INI files in temporary folders: values and names kept as given, integers
// read from texts, files that cannot be read, refused writes, and where the per-user file lives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QLockFile>
#include <QSettings>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "base/FileError.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/SettingsText.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

// HOME and the XDG configuration folders point into a temporary folder before the first test
// and so before the first QSettings, which fixes the per-user paths for the whole process.
class TPrivateHome final : public ::testing::Environment {
 public:
  void SetUp() override {
    home_.emplace();
    setenv("HOME", home_->Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_->Path() / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home_->Path() / "system").c_str(), 1);
  }
  void TearDown() override { home_.reset(); }

 private:
  std::optional<test::TTempDir> home_;
};
[[maybe_unused]] const ::testing::Environment* const privateHome =
    ::testing::AddGlobalTestEnvironment(new TPrivateHome);

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every file's bytes, every folder, link and other kind of file below folder, by relative path;
// nothing but regular files is read.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::string& content = contents[fs::relative(entry.path(), folder).string()];
    if (entry.is_symlink()) {
      content = "(link to " + fs::read_symlink(entry.path()).string() + ")";
    } else if (entry.is_directory()) {
      content = "(folder)";
    } else if (entry.is_regular_file()) {
      content = FileText(entry.path());
    } else {
      content = "(neither file nor folder)";
    }
  }
  return contents;
}

// A character device that is safe to point at: as root a node of its own in the test's folder
// (1, 3, the null device, so that even a write would go nowhere), else /dev/null itself, which
// only root could replace.
fs::path SafeDevice(const fs::path& dir) {
  if (geteuid() != 0) return "/dev/null";
  const fs::path node = dir / "device";
  if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    throw std::runtime_error("mknod failed");
  return node;
}

void MakeFifo(const fs::path& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

// An action that runs after ten seconds, and again every 100 ms, until the object goes. A store
// that waits on a FIFO or a lock would otherwise hang the test: this ends each wait, and the test
// fails instead.
class TLater {
 public:
  explicit TLater(std::function<void()> action)
      : thread_([action = std::move(action)](std::stop_token stop) {
          if (!action) return;
          std::mutex mutex;
          std::condition_variable_any wake;
          std::unique_lock lock(mutex);
          auto wait = std::chrono::milliseconds(10000);
          while (!wake.wait_for(lock, stop, wait, [] { return false; }) && !stop.stop_requested()) {
            action();
            wait = std::chrono::milliseconds(100);
          }
        }) {}

 private:
  std::jthread thread_;
};

// The settings read back from a written file, and from a copy of it. QSettings keeps a file it
// has seen for the rest of the process, with its values typed; the copy is parsed from its text,
// as at the next start. Each read succeeds and logs nothing.
std::vector<TSettings> ReadBackAndFromACopy(const fs::path& written) {
  const fs::path copy = written.parent_path() / ("copy-of-" + written.filename().string());
  fs::copy_file(written, copy, fs::copy_options::overwrite_existing);
  std::vector<TSettings> read;
  for (const fs::path& path : {written, copy}) {
    SCOPED_TRACE(path.filename().string());
    TQtSettingsStore reader(path.string());
    test::TLogRecorder log;
    TSettings loaded;
    EXPECT_TRUE(LoadSettings(reader, loaded, log));
    EXPECT_TRUE(log.Lines.empty());
    read.push_back(loaded);
  }
  return read;
}

// A writer that comes and goes, so that a reader waiting in open() on the FIFO goes on.
void VisitAsWriter(const fs::path& fifo) {
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

TEST(QtSettingsStore, EveryValueRoundTripsThroughTheFileUnderItsOwnName) {
  test::TTempDir dir;
  TSettings saved;
  saved.FrameRate = 2147483647;
  saved.ViewFrequency = true;
  saved.Pad1Keys = {-5, 102, 103, 104, 105, 106, 107, 108};
  saved.Pad2Keys = {201, 202, 203, 204, 205, 206, 207, 208};
  saved.Joy1Enabled = true;
  saved.WindowMode = 7;
  saved.ScreenMode = "640x480x8";
  saved.MidiPort = "Synth: Port 1; 128:0";
  saved.FastForwardSpeed = UnlimitedSpeed;
  saved.StateSlot = 9;
  saved.Rewind = false;
  saved.RewindMemory = 1000;
  saved.Gamepads = {TGamepadChoice{"030000005e0400008e02000010010000", "Pad, \"Pro\"; 2"}, {}};
  saved.GamepadMaps = {{"030000005e0400008e02000010010000", {9, 0, 4, 6, -1, 2}},
                       {"05000000c82d00000160000000010000", {0, 1, 2, 3, -1, -1}}};
  // Texts that the INI format quotes or escapes.
  saved.RecentFiles = {"/games/a, b.nes", "C:\\Games\\\"Quoted\" name.nes", "@Variant(0)",
                       "  blanks around  ",
                       "/spiele/\xC3\x9C"
                       "ber=Spiel #1.nes"};
  const fs::path written = dir.Path() / "written.conf";
  TQtSettingsStore writer(written.string());
  ASSERT_TRUE(SaveSettings(writer, saved));

  const std::string text = FileText(written);
  for (const char* line :
       {"BUTTON1%20UP=-5", "BUTTON1%20START=107", "BUTTON2%20ENABLED=0", "ViewFrequency=1", "WIN=7",
        "FastForwardSpeed=0", "StateSlot=9", "Rewind=0", "RewindMemory=1000"})
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n"
                                                                             << text;

  for (const TSettings& loaded : ReadBackAndFromACopy(written))
    EXPECT_EQ(test::DescribeSettings(loaded), test::DescribeSettings(saved));
}

// A path is bytes; the texts that are no UTF-8 (or that a QString would change) are kept as
// bytes and read back as the same bytes, while UTF-8 texts stay plain text in the file.
TEST(QtSettingsStore, TextsThatAreNotUtf8ReadBackAsTheSameBytes) {
  test::TTempDir dir;
  TSettings saved;
  saved.RecentFiles = {"/roms/Caf\xE9 \xC0\xAF.nes",  // Latin-1, an overlong form
                       "/roms/\xEF\xBB\xBF"
                       "bom.nes",   // a byte order mark
                       "cut \xC3",  // a character cut short
                       "/spiele/\xC3\x9C"
                       "ber.nes",  // UTF-8
                       "@ByteArray(plain.nes)"};
  const fs::path written = dir.Path() / "written.conf";
  TQtSettingsStore writer(written.string());
  ASSERT_TRUE(SaveSettings(writer, saved));
  const std::string text = FileText(written);
  EXPECT_NE(text.find("\nMRU4=/spiele/\xC3\x9C"
                      "ber.nes\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nMRU5=@@ByteArray(plain.nes)\n"), std::string::npos) << text;

  for (const TSettings& loaded : ReadBackAndFromACopy(written))
    EXPECT_EQ(loaded.RecentFiles, saved.RecentFiles);
}

// A link to the file is written through: the file it leads to is replaced, the link stays.
TEST(QtSettingsStore, ALinkedFileIsWrittenThroughAndTheLinkStays) {
  test::TTempDir dir;
  fs::create_directory("kept");
  WriteFile("kept/settings.conf", "[General]\nWIN=1\n");
  fs::create_symlink("kept/settings.conf", "Plonder.conf");
  TQtSettingsStore store((dir.Path() / "Plonder.conf").string());
  test::TLogRecorder log;
  TSettings settings;
  ASSERT_TRUE(LoadSettings(store, settings, log));
  EXPECT_EQ(settings.WindowMode, WindowModeDouble);
  settings.WindowMode = WindowModeFull;
  ASSERT_TRUE(SaveSettings(store, settings));
  EXPECT_EQ(fs::read_symlink("Plonder.conf"), "kept/settings.conf");
  EXPECT_NE(FileText("kept/settings.conf").find("\nWIN=2\n"), std::string::npos);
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
  ASSERT_TRUE(store.Open());
  for (const Case& c : cases) {
    EXPECT_TRUE(store.ValueExists(c.name)) << c.name;
    EXPECT_EQ(store.ReadInteger(c.name), c.value) << c.name;
  }
  EXPECT_FALSE(store.ValueExists("missing"));
  EXPECT_EQ(store.ReadInteger("missing"), std::nullopt);
  EXPECT_EQ(store.ReadText("missing"), "");
  EXPECT_EQ(store.ReadText("trailing"), "5 apples");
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
  settings.Pad1Keys[PadKeyUp] = 1;
  ASSERT_TRUE(LoadSettings(store, settings, log));
  EXPECT_EQ(settings.Pad1Keys[PadKeyUp], DefaultPadKeys[PadKeyUp]);
  EXPECT_EQ(settings.Pad1Keys[PadKeyDown], 98);
  EXPECT_EQ(settings.WindowMode, WindowModeFull);
  EXPECT_EQ(settings.RecentFiles[0], "a.nes");
  EXPECT_EQ(log.Lines,
            std::vector<std::string>{"Setting \"BUTTON1 UP\" is not a number; using its default."});
}

// Each is refused at once, without waiting on it, and the log says where and why.
TEST(QtSettingsStore, AFileThatCannotBeReadIsNeitherReadNorWritten) {
  const std::string notIni =
      "not a valid INI file (a line is neither a [section] nor a NAME=VALUE pair)";
  struct Case {
    const char* title;
    void (*make)(const fs::path&);
    std::string reason;
  };
  const Case cases[] = {
      {"a folder in its place",
       [](const fs::path& path) { fs::create_directories(path / "inside"); }, SystemReason(EISDIR)},
      {"a line without '='",
       [](const fs::path& path) { WriteFile(path, "[General]\nWIN=2\nnot a setting\n"); }, notIni},
      {"a section without ']'", [](const fs::path& path) { WriteFile(path, "[General\nWIN=2\n"); },
       notIni},
      {"cut off in the middle of a line",
       [](const fs::path& path) { WriteFile(path, "[General]\nWIN=2\nBUTTON1%20U"); }, notIni},
      {"garbage",
       [](const fs::path& path) {
         WriteFile(path, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20));
       },
       notIni},
      {"a FIFO in its place", [](const fs::path& path) { MakeFifo(path); },
       "not a regular file but a FIFO (named pipe)"},
      {"a link to a device",
       [](const fs::path& path) { fs::create_symlink(SafeDevice(path.parent_path()), path); },
       "not a regular file but a character device"},
      {"a link to a link to a FIFO",
       [](const fs::path& path) {
         MakeFifo(path.parent_path() / "fifo");
         fs::create_symlink("fifo", path.parent_path() / "link");
         fs::create_symlink("link", path);
       },
       "not a regular file but a FIFO (named pipe)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TTempDir dir;
    const fs::path path = dir.Path() / "Plonder.conf";
    c.make(path);
    const auto before = FolderContents(dir.Path());
    const TLater release([&] {
      for (const char* fifo : {"Plonder.conf", "fifo"}) VisitAsWriter(dir.Path() / fifo);
    });
    TQtSettingsStore store(path.string());
    test::TLogRecorder log;
    TSettings settings;
    settings.WindowMode = 5;
    EXPECT_FALSE(LoadSettings(store, settings, log));
    EXPECT_EQ(settings.WindowMode, 5);
    EXPECT_EQ(log.Lines, std::vector<std::string>{
                             UnreadableSettingsMessage(TFileError(path.string(), c.reason))});
    EXPECT_FALSE(SaveSettings(store, TSettings{}));
    EXPECT_EQ(FolderContents(dir.Path()), before);

    // Mended while the program runs, it is read again.
    fs::remove_all(path);
    WriteFile(path, "[General]\nWIN=1\n");
    EXPECT_TRUE(LoadSettings(store, settings, log));
    EXPECT_EQ(settings.WindowMode, WindowModeDouble);
  }
}

// Also what is found in the file's place, or in its lock's, at the moment of the write: only a
// regular file is written, and a lock that is not free within a moment is given up.
TEST(QtSettingsStore, ARefusedWriteThrowsWithTheFileAndLeavesTheOldFileAsItWas) {
  const std::string lockNotSaved =
      "the settings were not saved: the lock file \"Plonder.conf.lock\" beside it ";
  struct Case {
    const char* title;
    fs::path (*make)(const fs::path& dir);  // returns the settings file
    std::string reason;                     // empty: any
    // Between the Open and the Close of the write; returns what ends a wait on what it made.
    std::function<void()> (*obstruct)(const fs::path& path) = nullptr;
  };
  const auto oldFile = [](const fs::path& dir) {
    const fs::path path = dir / "Plonder.conf";
    WriteFile(path, "[General]\nWIN=1\nMRU1=old.nes\n");
    return path;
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
         const fs::path path = dir / (std::string(245, 'n') + ".conf");
         WriteFile(path, "[General]\nWIN=1\nMRU1=old.nes\n");
         return path;
       },
       ""},
      {"a link to a device put in its place", oldFile, "not a regular file but a character device",
       [](const fs::path& path) -> std::function<void()> {
         fs::remove(path);
         fs::create_symlink(SafeDevice(path.parent_path()), path);
         return {};
       }},
      {"a folder in place of its lock", oldFile,
       lockNotSaved + "cannot be taken (" + SystemReason(EISDIR) + ")",
       [](const fs::path& path) -> std::function<void()> {
         const fs::path lock = path.string() + ".lock";
         fs::create_directory(lock);
         return [lock] { fs::remove(lock); };
       }},
      {"its lock held by a running program", oldFile,
       lockNotSaved + "is held by another program (process ID " + std::to_string(getpid()) + ")",
       [](const fs::path& path) -> std::function<void()> {
         auto lock = std::make_shared<QLockFile>(QString::fromStdString(path.string() + ".lock"));
         if (!lock->tryLock()) throw std::runtime_error("the test could not take the lock");
         return [lock] { lock->unlock(); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TTempDir dir;
    const fs::path path = c.make(dir.Path());
    TQtSettingsStore store(path.string());
    test::TLogRecorder log;
    TSettings settings;
    ASSERT_TRUE(LoadSettings(store, settings, log));
    // As a save does, with the obstacle coming between its Open and its Close.
    ASSERT_TRUE(store.Open());
    const std::function<void()> release = c.obstruct ? c.obstruct(path) : nullptr;
    const auto before = FolderContents(dir.Path());
    const TLater later(release);
    try {
      store.WriteInteger("WIN", WindowModeFull);
      store.WriteText("MRU1", "new.nes");
      store.Close();
      ADD_FAILURE() << "the write was not refused";
    } catch (const TFileError& error) {
      EXPECT_EQ(error.Path(), path.string());
      if (c.reason.empty())
        EXPECT_FALSE(error.Reason().empty());
      else
        EXPECT_EQ(error.Reason(), c.reason);
    }
    EXPECT_EQ(FolderContents(dir.Path()), before);
  }
}

TEST(QtSettingsStore, FilePermissionsRefuseOrdinaryUsers) {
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
  ASSERT_TRUE(unreadable.OpenFailure());
  EXPECT_EQ(unreadable.OpenFailure()->Reason(), SystemReason(EACCES));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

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
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(FolderContents(dir.Path()), before);
}

TEST(QtSettingsStore, ThePerUserStoreIsTolvanePlonderInTheConfigFolder) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  const fs::path expected = fs::path(config) / "Tolvane" / "Plonder.conf";
  TQtSettingsStore store;
  ASSERT_TRUE(store.Open());
  store.Close();
  // Checked before anything is written, so that a mistake never reaches the user's own file.
  ASSERT_EQ(fs::path(store.Location()), expected);
  // The file QSettings itself would take, found without reading it.
  EXPECT_EQ(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tolvane", "Plonder")
                .fileName()
                .toStdString(),
            expected.string());

  TSettings saved;
  saved.WindowMode = WindowModeDouble;
  saved.Pad2Keys[PadKeyB] = 66;
  saved.RecentFiles[0] = "a.nes";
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
