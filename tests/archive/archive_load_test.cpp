// Cartridge images inside archives, as Load ROM and the runner's start open them: which image
// starts, what the errors say, and where the files made from the image go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveImages.h"
#include "archive/ArchiveWriter.h"
#include "base/FileError.h"
#include "base/FileIo.h"
#include "shell/Emulator.h"
#include "shell/RecentFiles.h"
#include "shell/RomSource.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;
using test::TArchiveFile;
using test::TArchiveFormat;

// A battery cartridge whose PRG pages are filled with their page number plus tag, so that the
// image that started shows in its first PRG byte.
std::vector<std::uint8_t> Image(std::uint8_t tag) {
  std::vector<std::uint8_t> bytes = test::BuildInes(1, 1, 0x02);
  bytes[16] = tag;
  return bytes;
}

struct ArchiveCase {
  const char* name;
  const char* archive;  // written into the folder roms/, not the current directory
  TArchiveFormat format;
  std::vector<TArchiveFile> files;
  const char* entry;        // asked for; empty: none
  const char* loadingLine;  // empty: the start fails
  const char* error;        // part of the error's text; empty: none
  std::uint8_t startedTag;  // the first PRG byte of the image that started
  const char* batteryFile;  // in the current directory
};

void PrintTo(const ArchiveCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<std::uint8_t> kOverBound(MaxImageBytes + 1, 0);

const ArchiveCase kCases[] = {
    {"ZipOfOneImage",
     "games.zip",
     TArchiveFormat::Zip,
     {{"Castle.rev2.nes", Image(0xA1)}, {"readme.txt", {'h', 'i'}}},
     "",
     "Loading Cartridge : \"Castle.rev2.nes\" in archive \"games.zip\".",
     "",
     0xA1,
     "Castle.sav"},
    {"ZipOfSeveralNamedOne",
     "games.zip",
     TArchiveFormat::Zip,
     {{"Castle.nes", Image(0xA1)}, {"Dungeon.NES", Image(0xB2)}},
     "Dungeon.NES",
     "Loading Cartridge : \"Dungeon.NES\" in archive \"games.zip\".",
     "",
     0xB2,
     "Dungeon.sav"},
    {"ZipOfSeveralNoneNamed",
     "games.zip",
     TArchiveFormat::Zip,
     {{"Castle.nes", Image(0xA1)}, {"Dungeon.nes", Image(0xB2)}},
     "",
     "",
     "holds 2 iNES images, name one of them: \"Castle.nes\", \"Dungeon.nes\"",
     0,
     ""},
    {"ZipNamedMemberMissing",
     "games.zip",
     TArchiveFormat::Zip,
     {{"Castle.nes", Image(0xA1)}},
     "Cave.nes",
     "",
     "holds no iNES image named \"Cave.nes\"; it holds \"Castle.nes\"",
     0,
     ""},
    {"ZipOfNoImage",
     "docs.zip",
     TArchiveFormat::Zip,
     {{"readme.txt", {'h', 'i'}}},
     "",
     "",
     "\"roms/docs.zip\": holds no iNES image",
     0,
     ""},
    {"ZipOfNestedFolders",
     "games.zip",
     TArchiveFormat::Zip,
     {{"docs/readme.txt", {'h'}}, {"roms/usa/Castle.v1.nes", Image(0xC3)}},
     "",
     "Loading Cartridge : \"roms/usa/Castle.v1.nes\" in archive \"games.zip\".",
     "",
     0xC3,
     "Castle.sav"},
    {"ZipMemberOverTheBound",
     "big.zip",
     TArchiveFormat::Zip,
     {{"Huge.nes", kOverBound}},
     "",
     "",
     "its member \"Huge.nes\" is larger than any iNES image (over 6267408 bytes)",
     0,
     ""},
    {"EncryptedZip",
     "locked.zip",
     TArchiveFormat::EncryptedZip,
     {{"Castle.nes", Image(0xA1)}},
     "",
     "",
     "its member \"Castle.nes\" is encrypted",
     0,
     ""},
    {"SevenZip",
     "games.7z",
     TArchiveFormat::SevenZip,
     {{"Castle.nes", Image(0xD4)}},
     "",
     "Loading Cartridge : \"Castle.nes\" in archive \"games.7z\".",
     "",
     0xD4,
     "Castle.sav"},
    {"Gzip",
     "Castle.nes.gz",
     TArchiveFormat::Gzip,
     {{"ignored", Image(0xE5)}},
     "",
     "Loading Cartridge : \"Castle.nes\" in archive \"Castle.nes.gz\".",
     "",
     0xE5,
     "Castle.sav"},
    // No size in a gzip header: the bound holds while the member is unpacked.
    {"GzipOverTheBound",
     "Huge.nes.gz",
     TArchiveFormat::Gzip,
     {{"x", kOverBound}},
     "",
     "",
     "its member \"Huge.nes\" is larger than any iNES image",
     0,
     ""},
};

class ArchiveLoadTest : public ::testing::TestWithParam<ArchiveCase> {
 protected:
  ArchiveLoadTest() { rig.machine.Host.Log = &log; }
  test::TTempDir dir;
  test::TEmulatorRig rig;
  test::TLogRecorder log;
};

TEST_P(ArchiveLoadTest, OpensTheImageOrSaysWhy) {
  const ArchiveCase& c = GetParam();
  fs::create_directory("roms");
  const std::string archive = (fs::path("roms") / c.archive).string();
  test::WriteArchive(archive, c.format, c.files);

  std::string error;
  try {
    rig.emulator.LoadCartridge(TRomSource{archive, c.entry});
  } catch (const TFileError& failure) {
    error = failure.what();
  }
  if (*c.error != '\0') {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.rfind("\"" + archive + "\": ", 0), 0u) << "names the archive: " << error;
    EXPECT_FALSE(rig.emulator.CartridgeStarted());
    return;
  }
  ASSERT_EQ(error, "");
  ASSERT_TRUE(rig.emulator.CartridgeStarted());
  ASSERT_GE(log.Lines.size(), 2u);
  EXPECT_EQ(log.Lines[1], c.loadingLine);
  EXPECT_EQ(rig.machine.Board.Banks.PrgImage[0], c.startedTag);
  EXPECT_EQ(rig.emulator.StateSlotPath(3), fs::path(c.batteryFile).replace_extension("st3"));

  rig.emulator.FreeRom();
  EXPECT_TRUE(FileExists(c.batteryFile)) << "the battery file goes where a plain image's goes";
  EXPECT_FALSE(FileExists((fs::path("roms") / c.batteryFile).string()));
  EXPECT_EQ(test::ReadBytes(archive).size(), fs::file_size(archive)) << "the archive is kept";
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveLoadTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

class ArchiveErrorTest : public ::testing::Test {
 protected:
  test::TTempDir dir;
  test::TEmulatorRig rig;
};

// A file that starts as an archive does but is cut short or overwritten inside.
TEST_F(ArchiveErrorTest, DamagedArchiveIsAnErrorNamingIt) {
  test::WriteArchive("games.zip", TArchiveFormat::Zip, {{"Castle.nes", Image(0xA1)}});
  std::vector<std::uint8_t> bytes = test::ReadBytes("games.zip");
  for (std::size_t i = 4; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  test::WriteBytes("games.zip", bytes);
  test::WriteArchive("games.7z", TArchiveFormat::SevenZip, {{"Castle.nes", Image(0xA1)}});
  bytes = test::ReadBytes("games.7z");
  bytes.resize(bytes.size() / 2);
  test::WriteBytes("games.7z", bytes);

  for (const char* name : {"games.zip", "games.7z"}) {
    try {
      rig.emulator.LoadCartridge(TRomSource{name, {}});
      ADD_FAILURE() << name << " started";
    } catch (const TFileError& failure) {
      EXPECT_EQ(failure.Path(), name);
      EXPECT_NE(std::string(failure.what()).find("damaged archive"), std::string::npos)
          << failure.what();
    }
    EXPECT_FALSE(rig.emulator.CartridgeStarted());
  }
}

// A file named as an archive that is an image opens as the image, with the plain image's lines.
TEST_F(ArchiveErrorTest, SignatureDecidesNotTheName) {
  test::TLogRecorder log;
  rig.machine.Host.Log = &log;
  test::WriteBytes("game.zip", Image(0x11));
  rig.emulator.LoadCartridge("game.zip");
  ASSERT_TRUE(rig.emulator.CartridgeStarted());
  EXPECT_EQ(log.Lines[1], "Loading Cartridge : \"game.zip\".");
  EXPECT_TRUE(ImagesInArchive("game.zip").empty());
}

// Load ROM lists the member in the archive form, and the recent entry opens the same member.
TEST_F(ArchiveErrorTest, RecentEntryNamesTheMemberAndOpensIt) {
  test::WriteArchive("games.zip", TArchiveFormat::Zip,
                     {{"Castle.nes", Image(0xA1)}, {"Dungeon.nes", Image(0xB2)}});
  rig.emulator.LoadRom("games.zip", "Dungeon.nes");
  const std::string absolute = (dir.Path() / "games.zip").string();
  EXPECT_EQ(rig.emulator.Settings.RecentFiles[0], "archive:" + absolute + "//Dungeon.nes");
  EXPECT_EQ(RecentFileCaption(rig.emulator.Settings.RecentFiles[0]),
            absolute + " \u00BB Dungeon.nes");
  rig.emulator.FreeRom();

  // An archive of one image is listed with that image's name.
  test::WriteArchive("one.zip", TArchiveFormat::Zip, {{"sub/Castle.nes", Image(0xA1)}});
  rig.emulator.LoadRom("one.zip");
  EXPECT_EQ(rig.emulator.Settings.RecentFiles[0],
            "archive:" + (dir.Path() / "one.zip").string() + "//sub/Castle.nes");
  rig.emulator.FreeRom();

  rig.emulator.OpenRecentFile(1);
  ASSERT_TRUE(rig.emulator.CartridgeStarted());
  EXPECT_EQ(rig.machine.Board.Banks.PrgImage[0], 0xB2);
}

struct RecentFormCase {
  const char* form;
  const char* path;
  const char* entry;
};

TEST(RecentFormTest, ArchiveFormAndPlainPathsReadBackAsTheyWere) {
  const RecentFormCase cases[] = {
      {"/roms/Castle.nes", "/roms/Castle.nes", ""},
      {"/roms/archive:x.nes", "/roms/archive:x.nes", ""},
      {"archive:/roms/a.zip//Castle.nes", "/roms/a.zip", "Castle.nes"},
      {"archive:/roms/a.zip//sub//x//y.nes", "/roms/a.zip", "sub//x//y.nes"},
  };
  for (const RecentFormCase& c : cases) {
    const TRomSource source = RomSourceOfRecent(c.form);
    EXPECT_EQ(source.Path, c.path) << c.form;
    EXPECT_EQ(source.Entry, c.entry) << c.form;
    EXPECT_EQ(RecentFormOf(source), c.form);
  }
}

}  // namespace
}  // namespace zarvex
