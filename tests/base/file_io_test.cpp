// The checked file operations: saves replaced whole through a unique new file, links written
// through, modes kept; only regular files read; devices and FIFOs never waited on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/FileIo.h"
#include "base/Text.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs saves, reads and plain writes against real files, links, FIFOs and devices, and compares
// what is on disk afterwards with what was there before. Nearly all paths are relative, which
// relies on the temporary folder being the current directory while its object lives. Most save
// cases also list the folder at the end, so a new file left behind shows up as an extra name.
// Failures are expected as TFileError, whose path and reason are checked against the system's own
// wording.
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 's', 'a', 'v', 'e'};

void Replace(const std::string& path, const std::vector<std::uint8_t>& bytes = kNew) {
  ReplaceFile(path, bytes.data(), bytes.size());
}

// Sorted because a directory iterator gives names in no fixed order, and the cases compare whole
// lists. Hidden files are listed too, so a left-over file cannot escape by its name.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The status follows links, so for a link this is the mode of the file it leads to. The mask drops
// the file type and keeps the permission bits for comparing.
fs::perms PermissionsOf(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::mask;
}

TEST(ReplaceFile, CreatesANewFileWithTheUsualMode) {
  test::TTempDir dir;
  // The umask belongs to the whole process and comes from whoever started the tests. Fixing it at
  // 022 makes the expected mode certain: 0666 without 022 is 0644. The old one is put back
  // straight after the save so that later cases do not inherit this one.
  const mode_t mask = ::umask(022);
  Replace("Game.sav");
  ::umask(mask);
  EXPECT_EQ(test::ReadBytes("Game.sav"), kNew);
  EXPECT_EQ(PermissionsOf("Game.sav"), static_cast<fs::perms>(0644));
  EXPECT_EQ(Entries("."), std::vector<std::string>{"Game.sav"});
}

TEST(ReplaceFile, KeepsTheModeOfTheFileItReplaces) {
  // 0664 shows that the mode is set outright, since a usual umask of 022 would cut it to 0644 at
  // creation. 0400 shows that a file without write permission can still be replaced: a rename
  // needs write permission on the folder, not on the old file.
  for (const auto mode : {0600, 0640, 0664, 0400}) {
    SCOPED_TRACE(mode);
    test::TTempDir dir;
    test::WriteBytes("Game.sav", {1, 2, 3});
    fs::permissions("Game.sav", static_cast<fs::perms>(mode));
    Replace("Game.sav");
    EXPECT_EQ(test::ReadBytes("Game.sav"), kNew);
    EXPECT_EQ(PermissionsOf("Game.sav"), static_cast<fs::perms>(mode));
    EXPECT_EQ(Entries("."), std::vector<std::string>{"Game.sav"});
  }
}

// Each link leads on from its own folder; the file at the end is replaced in its folder, and
// every link stays as it was.
TEST(ReplaceFile, WritesThroughLinksAndKeepsThem) {
  test::TTempDir dir;
  fs::create_directories("a/b");
  fs::create_directory("c");
  test::WriteBytes("a/b/real.sav", {1});
  fs::permissions("a/b/real.sav", static_cast<fs::perms>(0600));
  fs::create_symlink("b/real.sav", "a/hop.sav");
  // The chain resolves in two hops: "../a/hop.sav" read from c gives a/hop.sav, and "b/real.sav"
  // read from a gives a/b/real.sav. Read from the current directory instead, either text would
  // lead nowhere useful.
  fs::create_symlink("../a/hop.sav", "c/Game.sav");

  Replace("c/Game.sav");
  EXPECT_EQ(test::ReadBytes("a/b/real.sav"), kNew);
  EXPECT_EQ(PermissionsOf("a/b/real.sav"), static_cast<fs::perms>(0600));
  // Reading the link's text fails if a rename has put a regular file in the link's place, so these
  // two lines check both that the links survive and that they still point where they did.
  EXPECT_EQ(fs::read_symlink("c/Game.sav"), "../a/hop.sav");
  EXPECT_EQ(fs::read_symlink("a/hop.sav"), "b/real.sav");
  EXPECT_EQ(Entries("a/b"), std::vector<std::string>{"real.sav"});
  EXPECT_EQ(Entries("a"), (std::vector<std::string>{"b", "hop.sav"}));
  EXPECT_EQ(Entries("c"), std::vector<std::string>{"Game.sav"});
}

TEST(ReplaceFile, ALinkToNothingYetCreatesItsTarget) {
  test::TTempDir dir;
  fs::create_directory("saves");
  // The folder exists but the file does not, so the link dangles when the save begins. Finding the
  // target must therefore not depend on its being there.
  fs::create_symlink("saves/Game.sav", "Game.sav");
  Replace("Game.sav");
  EXPECT_TRUE(fs::is_symlink("Game.sav"));
  EXPECT_EQ(test::ReadBytes("saves/Game.sav"), kNew);
}

TEST(ReplaceFile, RefusesWhatIsNoRegularFileAndChangesNothing) {
  test::TTempDir dir;
  fs::create_directory("folder.sav");
  ASSERT_EQ(::mkfifo("fifo.sav", 0644), 0);
  // A link to itself can be created because a link's text is not checked when it is made;
  // following it goes round until the system gives up with ELOOP.
  fs::create_symlink("loop.sav", "loop.sav");
  const std::pair<const char*, std::string> cases[] = {
      {"folder.sav", SystemReason(EISDIR)},
      {"fifo.sav", "not a regular file but a FIFO (named pipe)"},
      {"loop.sav", SystemReason(ELOOP)},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    try {
      Replace(path);
      // Reached if the save returns normally. The failure is recorded without throwing, so the
      // remaining paths are still tried.
      ADD_FAILURE() << "no error";
    } catch (const TFileError& error) {
      EXPECT_EQ(error.Path(), path);
      EXPECT_EQ(error.Reason(), reason);
    }
  }
  EXPECT_TRUE(fs::is_directory("folder.sav"));
  EXPECT_TRUE(fs::is_fifo("fifo.sav"));
  EXPECT_EQ(Entries("."), (std::vector<std::string>{"fifo.sav", "folder.sav", "loop.sav"}));
}

TEST(ReplaceFile, AWriteThatFailsPartWayLeavesTheOldFileAndNoNewOne) {
  if (!test::TFileSizeLimit::Supported()) GTEST_SKIP() << "no file-size limit here";
  test::TTempDir dir;
  const std::vector<std::uint8_t> old(100, 7);
  test::WriteBytes("Game.sav", old);
  const std::vector<std::uint8_t> large(8192, 1);
  try {
    // The limit lies between the old file's 100 bytes and the new 8192, so the write breaks off
    // with part of the data on disk. The object is local to the try block: its destructor runs
    // before the handler, and the checks below work without the limit.
    const test::TFileSizeLimit diskFull(4096);
    Replace("Game.sav", large);
    ADD_FAILURE() << "no error";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.what(), "\"Game.sav\": " + SystemReason(EFBIG));
  }
  EXPECT_EQ(test::ReadBytes("Game.sav"), old);
  EXPECT_EQ(Entries("."), std::vector<std::string>{"Game.sav"});
}

// What a save finds beside its file: new files of earlier saves of the same file whose writer has
// gone are removed; a live writer's (held, as by another program saving right now), other saves'
// files, other names and anything but a regular file stay.
TEST(ReplaceFile, RemovesNewFilesThatEarlierSavesLeftAndNothingElse) {
  enum class TKind { File, HeldFile, Link, Folder, Fifo };
  // A name counts as a new file of this save when it is the target's name, a dot, twelve
  // lower-case hex digits and ".tmp", with nothing before or after. The later rows each break one
  // part of that: capitals, eleven or thirteen digits, a trailing "~", another suffix, another
  // save's name, a letter in front.
  const struct {
    const char* Name;
    TKind Kind;
    bool Stays;
  } cases[] = {
      {"Game.sav.0123456789ab.tmp", TKind::File, false},
      {"Game.sav.ffffffffffff.tmp", TKind::File, false},
      {"Game.sav.000000000000.tmp", TKind::HeldFile, true},
      {"Game.sav.aaaaaaaaaaaa.tmp", TKind::Link, true},
      {"Game.sav.bbbbbbbbbbbb.tmp", TKind::Folder, true},
      {"Game.sav.cccccccccccc.tmp", TKind::Fifo, true},
      {"Game.sav.0123456789AB.tmp", TKind::File, true},
      {"Game.sav.0123456789a.tmp", TKind::File, true},
      {"Game.sav.0123456789abc.tmp", TKind::File, true},
      {"Game.sav.0123456789ab.tmp~", TKind::File, true},
      {"Game.sav.new", TKind::File, true},
      {"Other.sav.0123456789ab.tmp", TKind::File, true},
      {"xGame.sav.0123456789ab.tmp", TKind::File, true},
  };
  test::TTempDir dir;
  test::WriteBytes("mine.txt", {'m'});
  int held = -1;
  // Game.sav does not exist yet but is expected from the save itself. mine.txt is what the link
  // row points to, so its contents also show that nothing was written or removed through that
  // link.
  std::vector<std::string> staying = {"Game.sav", "mine.txt"};
  for (const auto& c : cases) {
    switch (c.Kind) {
      case TKind::File: test::WriteBytes(c.Name, {1}); break;
      case TKind::HeldFile:
        test::WriteBytes(c.Name, {1});
        held = ::open(c.Name, O_WRONLY | O_CLOEXEC);
        // A flock lock belongs to the open file, not to the process. Another open of the same name
        // in this process therefore meets the lock just as another program would, and the test can
        // play the live writer itself.
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        break;
      case TKind::Link: fs::create_symlink("mine.txt", c.Name); break;
      case TKind::Folder: fs::create_directory(c.Name); break;
      case TKind::Fifo: ASSERT_EQ(::mkfifo(c.Name, 0644), 0); break;
    }
    if (c.Stays) staying.push_back(c.Name);
  }
  // The descriptor stays open across the save and is closed after it. Closing it earlier would
  // release the lock, and the held file would look like one whose writer has gone.
  Replace("Game.sav");
  ::close(held);
  std::sort(staying.begin(), staying.end());
  EXPECT_EQ(Entries("."), staying);
  EXPECT_EQ(test::ReadBytes("Game.sav"), kNew);
  EXPECT_EQ(test::ReadBytes("mine.txt"), std::vector<std::uint8_t>{'m'});
}

// Beside a link the files are those of the file it leads to, in that file's folder.
TEST(ReplaceFile, RemovesLeftNewFilesBesideTheFileALinkLeadsTo) {
  test::TTempDir dir;
  fs::create_directory("saves");
  fs::create_symlink("saves/real.sav", "Game.sav");
  test::WriteBytes("saves/real.sav.0123456789ab.tmp", {1});
  // This name would match a save of a plain Game.sav, but the file really saved is saves/real.sav,
  // so it has to stay.
  test::WriteBytes("Game.sav.0123456789ab.tmp", {1});
  Replace("Game.sav");
  EXPECT_EQ(Entries("saves"), std::vector<std::string>{"real.sav"});
  EXPECT_EQ(Entries("."),
            (std::vector<std::string>{"Game.sav", "Game.sav.0123456789ab.tmp", "saves"}));
}

TEST(ReplaceFile, ANameAtTheLimitStillFindsRoomForItsNewFile) {
  test::TTempDir dir;
  // The name has 251 bytes, within the usual 255 for one name. Adding a dot, twelve digits and
  // ".tmp" makes 268, so the new file's name cannot simply be the whole name with an ending.
  const std::string name = std::string(247, 'n') + ".sav";
  Replace(name);
  EXPECT_EQ(test::ReadBytes(name), kNew);
  EXPECT_EQ(Entries("."), std::vector<std::string>{name});
}

// Held by the test hook at the moment its new file exists: the new file is private, made beside
// the final target rather than the link, and the old file is still whole.
TEST(ReplaceFile, TheNewFileIsPrivateAndBesideTheTargetUntilItIsRenamed) {
  test::TTempDir dir;
  fs::create_directory("saves");
  fs::create_directory("pause");
  test::WriteBytes("saves/Game.sav", {1, 2, 3});
  fs::permissions("saves/Game.sav", static_cast<fs::perms>(0644));
  fs::create_symlink("saves/Game.sav", "Game.sav");
  // Set before the thread starts and unset after it is joined, because changing the environment
  // while another thread reads it is a data race.
  ASSERT_EQ(::setenv(SavePauseVariable, (dir.Path() / "pause").c_str(), 1), 0);
  std::thread save([] { Replace("Game.sav"); });

  // The wait is bounded so that a save which never reaches the pause fails the checks below
  // instead of polling for ever.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!fs::exists("pause/paused") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  std::string temporary;
  // The first line of the paused file is the path of the new file; its random part cannot be known
  // beforehand.
  std::getline(std::ifstream("pause/paused"), temporary);
  EXPECT_EQ(fs::path(temporary).parent_path(), "saves");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temporary)));
  // The target is 0644, yet the new file is still 0600 here. Its final mode has to be in place by
  // the end of the save, which the check after the join confirms.
  EXPECT_EQ(PermissionsOf(temporary), static_cast<fs::perms>(0600));
  EXPECT_EQ(test::ReadBytes("saves/Game.sav"), (std::vector<std::uint8_t>{1, 2, 3}));

  // Creating this file lets the save go on. Joining before the next checks makes sure that the
  // rename is done before the target is read.
  std::ofstream("pause/resume").put('\n');
  save.join();
  ::unsetenv(SavePauseVariable);
  EXPECT_EQ(test::ReadBytes("saves/Game.sav"), kNew);
  EXPECT_EQ(PermissionsOf("saves/Game.sav"), static_cast<fs::perms>(0644));
  EXPECT_EQ(Entries("saves"), std::vector<std::string>{"Game.sav"});
}

// Should an open ever wait on a FIFO, the other side opens it after a few seconds and lets it go
// on, so the test fails instead of hanging.
class TFifoRescue {
 public:
  TFifoRescue(std::string path, int otherSide)
      : path_(std::move(path)), thread_([this, otherSide] {
          // 500 rounds of 10 ms give the open about five seconds. Looking at done_ in every round
          // lets the destructor finish soon after an open that did not wait.
          for (int i = 0; i < 500 && !done_; ++i) std::this_thread::sleep_for(10ms);
          if (done_) return;
          // Set before the FIFO is opened: that open may free the waiting side at once, and the
          // test may then ask for the flag straight away.
          rescued_ = true;
          // O_NONBLOCK keeps the rescuer from getting stuck itself. Opening the write side with no
          // reader then fails with ENXIO, which is why the descriptor is checked before it is
          // closed.
          const int fd = ::open(path_.c_str(), otherSide | O_NONBLOCK);
          std::this_thread::sleep_for(100ms);
          if (fd >= 0) ::close(fd);
        }) {}
  ~TFifoRescue() {
    // The flag goes first; otherwise the join would sit through the full five seconds and open the
    // FIFO for nothing.
    done_ = true;
    thread_.join();
  }
  bool Rescued() const { return rescued_; }

 private:
  std::string path_;
  std::atomic<bool> done_ = false;
  std::atomic<bool> rescued_ = false;
  // Declared last because members are initialised in this order and the thread starts running at
  // once: the path and both flags must exist before it uses them.
  std::thread thread_;
};

TEST(InputFile, OpensOnlyRegularFilesAndNeverWaits) {
  test::TTempDir dir;
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"folder", SystemReason(EISDIR)},
      {"fifo", "not a regular file but a FIFO (named pipe)"},
      {"/dev/zero", "not a regular file but a character device"},
      {"missing", SystemReason(ENOENT)},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    // Opening a FIFO for reading waits for a writer, so the rescuer takes the write side. It
    // starts before the open under test and must outlive the check of its flag.
    const TFifoRescue rescue("fifo", O_WRONLY);
    try {
      TInputFile file(path);
      ADD_FAILURE() << "opened";
    } catch (const TFileError& error) {
      EXPECT_EQ(error.Reason(), reason);
    }
    EXPECT_FALSE(rescue.Rescued()) << "the open waited for a writer";
  }
}

TEST(InputFile, ReadsARegularFileAndKnowsItsSize) {
  test::TTempDir dir;
  test::WriteBytes("data", {1, 2, 3, 4, 5});
  fs::create_symlink("data", "link");
  TInputFile file("link");
  EXPECT_EQ(file.Size(), 5u);
  std::uint8_t bytes[8] = {};
  EXPECT_EQ(file.ReadUpTo(bytes, 3), 3u);
  // Five bytes are asked for and two are left, so the end of the file gives a short count, not an
  // error. That bytes[4] is 5 shows that this read went on from where the first one stopped.
  EXPECT_EQ(file.ReadUpTo(bytes + 3, 5), 2u);
  EXPECT_EQ(bytes[4], 5);
  file.Close();
}

TEST(WriteWholeFile, NamesTheSystemsReasonAndNeverWaitsForAReader) {
  test::TTempDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  // The reasons arise at different steps: /dev/full opens and refuses the data, a FIFO without a
  // reader refuses a non-blocking open for writing, and the last path has no folder to create a
  // file in. Unlike a save, this function does write to a device.
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/full", SystemReason(ENOSPC)},
      {"fifo", SystemReason(ENXIO)},
      {"no/such/folder/shot.bmp", SystemReason(ENOENT)},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    // Here the open under test is for writing, so the rescuer takes the reading side.
    const TFifoRescue rescue("fifo", O_RDONLY);
    try {
      WriteWholeFile(path, kNew.data(), kNew.size());
      ADD_FAILURE() << "written";
    } catch (const TFileError& error) {
      EXPECT_EQ(error.what(), Quoted(path) + ": " + reason);
    }
    EXPECT_FALSE(rescue.Rescued()) << "the open waited for a reader";
  }
  WriteWholeFile("shot.bmp", kNew.data(), kNew.size());
  EXPECT_EQ(test::ReadBytes("shot.bmp"), kNew);
}

TEST(SameFile, FollowsLinksAndOtherNamesOfOneFile) {
  test::TTempDir dir;
  test::WriteBytes("game.nes", {1});
  test::WriteBytes("other.nes", {1});
  fs::create_symlink("game.nes", "link.sav");
  fs::create_hard_link("game.nes", "hard.sav");
  EXPECT_TRUE(SameFile("game.nes", "./game.nes"));
  EXPECT_TRUE(SameFile("link.sav", "game.nes"));
  EXPECT_TRUE(SameFile("hard.sav", "game.nes"));
  EXPECT_FALSE(SameFile("other.nes", "game.nes")) << "same bytes, another file";
  // A missing file is simply not the same file; the question gives false and does not throw.
  EXPECT_FALSE(SameFile("missing.sav", "game.nes"));
}

TEST(QuotedExcerpt, QuotesAShortStartWithControlBytesShown) {
  EXPECT_EQ(QuotedExcerpt("JUMP"), "\"JUMP\"");
  EXPECT_EQ(QuotedExcerpt(std::string(1000000, 'x')), "\"" + std::string(24, 'x') + "\"...");
  // The length is given because the text holds a zero byte, at which a plain literal would end
  // after "a". The 8 counts a, the zero, b, escape, "[", "2", "J" and 0xFF.
  EXPECT_EQ(QuotedExcerpt(std::string("a\0b\x1b[2J\xff", 8)), "\"a\\x00b\\x1B[2J\\xFF\"");
  EXPECT_EQ(QuotedExcerpt("abcdef", 3), "\"abc\"...");
}

}  // namespace
}  // namespace zarvex
