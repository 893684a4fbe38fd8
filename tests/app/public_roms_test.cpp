// Optional check on the public test and demo cartridges kept beside the project, when they are
// there: zarvex-run draws exactly the pictures kept in tests/app/baselines, one case per folder.
// ZARVEX_UPDATE_BASELINES=1 records the pictures of today instead (see baselines/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "support/BaselineCase.h"
#include "support/BmpImage.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

bool UpdatingBaselines() {
  const char* value = std::getenv("ZARVEX_UPDATE_BASELINES");
  return value != nullptr && std::string(value) == "1";
}

// Test names take letters, digits and underscores only.
std::string CaseName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
}

const fs::path& PublicRomFolder() {
  static const fs::path folder = fs::path(ZARVEX_PUBLIC_ROM_DIR).lexically_normal();
  return folder;
}

class PublicRoms : public testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    if (!fs::is_directory(PublicRomFolder()))
      GTEST_SKIP() << "no public cartridges: " << PublicRomFolder().string() << " is absent";
  }
};

// Each picture comes from a run of its own in a fresh directory, so that a battery file left by
// an earlier run cannot change it.
TEST_P(PublicRoms, DrawsItsBaselinePictures) {
  const test::TBaselineCase baseline = test::LoadBaselineCase(GetParam());
  const fs::path rom = PublicRomFolder() / baseline.RomFile;
  if (!fs::exists(rom))
    GTEST_SKIP() << baseline.RomFile << " is not in " << PublicRomFolder().string();
  const bool updating = UpdatingBaselines();
  const fs::path actualFolder = fs::path(ZARVEX_BASELINE_ACTUAL_DIR) / baseline.Name;
  fs::remove_all(actualFolder);

  for (int frames : baseline.Frames) {
    const std::string what =
        baseline.Name + " (" + baseline.RomFile + ") after " + std::to_string(frames) + " frames";
    test::TTempDir dir;
    std::vector<std::string> arguments{rom.string(),   "--frames", std::to_string(frames),
                                       "--screenshot", "shot.bmp", "--quiet"};
    if (!baseline.Input.empty()) {
      std::ofstream script("input.txt");
      for (const std::string& line : baseline.Input) script << line << '\n';
      arguments.insert(arguments.end(), {"--input", "input.txt"});
    }
    const test::TProgramResult result = test::RunZarvexRun(arguments);
    ASSERT_EQ(result.ExitStatus, 0) << what << ": " << result.Err;

    const std::string actual = test::Fnv1a64Hex(test::ReadBmpPixelIndices("shot.bmp"));
    const std::optional<std::string> expected = test::ReadBaselineHash(baseline.HashPath(frames));
    if (updating) {
      if (expected == actual && fs::exists(baseline.PngPath(frames))) continue;
      test::WriteBaselineHash(baseline.HashPath(frames), actual);
      test::SaveBmpAsPng("shot.bmp", baseline.PngPath(frames));
      std::cout << "updated " << what << ": " << actual << '\n';
    } else if (expected != actual) {
      fs::create_directories(actualFolder);
      const fs::path stem = actualFolder / ("frame-" + std::to_string(frames));
      fs::copy_file("shot.bmp", stem.string() + ".bmp", fs::copy_options::overwrite_existing);
      test::SaveBmpAsPng("shot.bmp", stem.string() + ".png");
      ADD_FAILURE() << what << ": expected picture hash " << expected.value_or("(none recorded)")
                    << ", actual " << actual << "; the actual picture is " << stem.string()
                    << ".png";
    }
  }
  if (updating) {
    for (const fs::path& stale : baseline.StaleFrameFiles()) {
      fs::remove(stale);
      std::cout << "removed " << stale.string() << '\n';
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, PublicRoms,
                         testing::ValuesIn(test::BaselineCaseFolders(ZARVEX_BASELINE_DIR)),
                         CaseName);

}  // namespace
}  // namespace zarvex
