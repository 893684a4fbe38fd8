// Optional check on the public test and demo cartridges kept beside the project, when they are
// there: each one starts, runs its frames without a fault and presents one frame in three.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/HeadlessHost.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

std::vector<std::filesystem::path> PublicRoms() {
  std::vector<std::filesystem::path> roms;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ZARVEX_PUBLIC_ROM_DIR, error)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".nes") roms.push_back(entry.path());
  }
  std::sort(roms.begin(), roms.end());
  return roms;
}

TEST(PublicRoms, EachStartsAndRunsItsFrames) {
  const auto roms = PublicRoms();
  if (roms.empty()) GTEST_SKIP() << "no public cartridges in " << ZARVEX_PUBLIC_ROM_DIR;
  test::TTempDir dir;  // battery files land here
  constexpr int kFrames = 300;
  for (const auto& rom : roms) {
    test::TEmulatorRig rig;
    Machine& machine = rig.machine;
    TEmulator& session = rig.emulator;
    THeadlessHost host(kFrames, true);
    host.OnFrameLimit = [&] {
      if (session.EmulationRunning()) session.PauseOrRun();
    };
    machine.Host.Log = &host;
    machine.Host.Display = &host;
    machine.Host.Pump = &host;
    session.LoadCartridge(rom.string());
    EXPECT_TRUE(session.CartridgeStarted()) << rom;
    EXPECT_EQ(host.FramesRun(), kFrames) << rom;
    EXPECT_EQ(host.FramesPresented(), kFrames / 3) << rom;
    session.FreeRom();
  }
}

}  // namespace
}  // namespace zarvex
