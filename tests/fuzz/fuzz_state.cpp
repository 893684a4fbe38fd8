// A saved state of the MMC1 test cartridge (CHR RAM, battery RAM), damaged in whatever way the
// fuzzer finds, loaded into the started machine: refused with a TStateError, or loaded and run
// for two frames. Before each input the machine goes back to a good state, so that no input
// depends on the ones before it. With ZARVEX_FUZZ_STATE_SEEDS=FOLDER it writes good states of a
// few frames into FOLDER as seeds and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/StateSections.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"

namespace zarvex::fuzz {
namespace {

struct TSession {
  TDroppedLog Log;
  TIgnoredErrors Errors;
  TFrameLimit Pump;
  std::unique_ptr<TEmulator> Emulator;
  std::vector<std::uint8_t> Good;

  void Start() {
    TEmulatorHost host;
    host.Log = &Log;
    host.Errors = &Errors;
    Emulator = std::make_unique<TEmulator>(host);
    Pump.Emulator = Emulator.get();
    TEmulatorTestAccess::MachineOf(*Emulator).Host.Pump = &Pump;
    Emulator->LoadCartridge(std::string(ZARVEX_ROM_DIR) + "/mmc1_banks.nes", false);
    if (!Emulator->CartridgeStarted()) std::abort();
  }
  void Run(int frames) {
    Pump.FramesLeft = frames;
    Emulator->PauseOrRun();
  }
};

TSession& Session() {
  static TSession session;
  return session;
}

}  // namespace
}  // namespace zarvex::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace zarvex::fuzz;
  const char* seeds = std::getenv("ZARVEX_FUZZ_STATE_SEEDS");
  // Before the scratch folder becomes the current directory.
  const std::string seedFolder =
      seeds != nullptr ? std::filesystem::absolute(seeds).string() : std::string();
  EnterScratchFolder();
  TSession& session = Session();
  session.Start();
  if (!seedFolder.empty()) {
    for (const int frames : {1, 29, 90}) {
      session.Run(frames);
      const std::vector<std::uint8_t> state = session.Emulator->SaveState();
      WriteFile(seedFolder + "/mmc1_banks-" + std::to_string(session.Emulator->FrameNumber()),
                state.data(), state.size());
    }
    std::exit(0);
  }
  session.Run(30);
  session.Good = session.Emulator->SaveState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarvex::fuzz;
  TSession& session = Session();
  if (!session.Emulator->CartridgeStarted()) session.Start();
  session.Emulator->LoadState(session.Good);
  try {
    session.Emulator->LoadState(std::span(data, size));
  } catch (const zarvex::TStateError&) {
    return 0;
  }
  session.Run(2);
  return 0;
}
