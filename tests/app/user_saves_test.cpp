// The per-user saves folder of the desktop menu's zarvex: where it is, and entering it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "app/UserSaves.h"
#include "base/FileError.h"
#include "support/TempDir.h"

namespace zarvex {
namespace {

// One environment and the folder expected from it. PrintTo makes gtest show the case's name
// instead of its raw bytes.
struct FolderCase {
  const char* name;
  const char* xdgDataHome;  // nullptr: unset
  const char* home;
  const char* folder;
  friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }
};

class UserSavesFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserSavesFolderTest, FollowsTheXdgDataHomeRule) {
  const FolderCase& c = GetParam();
  EXPECT_EQ(UserSavesFolder(c.xdgDataHome, c.home), std::filesystem::path(c.folder));
}

// The cases cover an absolute data home, which wins with or without a home, and the three values
// that fall back to .local/share under the home: unset, empty and relative. The lambda turns each
// name into part of the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserSavesFolderTest,
    ::testing::Values(
        FolderCase{"dataHomeSet", "/data/u", "/home/u", "/data/u/Zarvex"},
        FolderCase{"dataHomeUnset", nullptr, "/home/u", "/home/u/.local/share/Zarvex"},
        FolderCase{"dataHomeEmpty", "", "/home/u", "/home/u/.local/share/Zarvex"},
        FolderCase{"dataHomeRelativeIsIgnored", "data", "/home/u", "/home/u/.local/share/Zarvex"},
        FolderCase{"dataHomeSetWithoutHome", "/data/u", nullptr, "/data/u/Zarvex"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(UserSavesFolder, WithoutDataHomeOrHomeThereIsNone) {
  EXPECT_THROW(UserSavesFolder(nullptr, nullptr), TFileError);
  // A relative data home is ignored and an empty home counts as none, so this pair leaves nothing
  // to build a path from, just like two null pointers.
  EXPECT_THROW(UserSavesFolder("relative", ""), TFileError);
}

TEST(EnterUserSavesFolder, CreatesTheMissingFoldersAndMakesItCurrent) {
  test::TTempDir temp;
  // None of the three levels exists yet, so the call has to create the parents as well.
  const std::filesystem::path folder = temp.Path() / "data" / "home" / "Zarvex";
  EnterUserSavesFolder(folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder));

  // A second start finds the folder with its battery file and keeps both.
  std::ofstream(folder / "game.sav") << "saved";
  // Leaves the folder first; otherwise the next check would pass on the strength of the first
  // call.
  std::filesystem::current_path(temp.Path());
  EnterUserSavesFolder(folder);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "game.sav"));
}

TEST(EnterUserSavesFolder, AFolderThatCannotBeMadeIsAFileErrorNamingIt) {
  test::TTempDir temp;
  // A plain file takes the name of the parent folder, so creating data/Zarvex must fail.
  std::ofstream("data") << "a file where the folder would go";
  const std::filesystem::path folder = temp.Path() / "data" / "Zarvex";
  try {
    EnterUserSavesFolder(folder);
    // Reached only when nothing was thrown; FAIL records the failure and returns from the test.
    FAIL() << "no error";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.Path(), folder.string());
    EXPECT_FALSE(error.Reason().empty());
  }
  // A failed call must leave the current directory as it was.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), temp.Path()));
}

}  // namespace
}  // namespace zarvex
