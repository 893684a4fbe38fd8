// A saved state in memory on the demo cartridge: the time to save the whole machine into its
// tagged sections, and to check and load such a buffer back, re-sounding its notes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"

namespace zarvex {
namespace {

class StopAfter final : public IMessagePump {
 public:
  StopAfter(Machine& target, int frames) : machine(target), framesLeft(frames) {}
  void ProcessMessages() override {
    if (--framesLeft <= 0) machine.EmulationRunning = false;
  }
  Machine& machine;
  int framesLeft;
};

// The demo past its title, its tune playing.
struct DemoSession {
  DemoSession() {
    machine.Host.Pump = &pump;
    session.LoadCartridge(std::string(ZARVEX_ROM_DIR) + "/zarvex-demo.nes");
  }
  TEmulator session{TEmulatorHost{}};
  Machine& machine = TEmulatorTestAccess::MachineOf(session);
  StopAfter pump{machine, 120};
};

void BM_SaveState(benchmark::State& state) {
  DemoSession demo;
  if (!demo.session.CartridgeStarted()) {
    state.SkipWithError("cannot start the demo");
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> saved = demo.session.SaveState();
    size = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);

void BM_LoadState(benchmark::State& state) {
  DemoSession demo;
  if (!demo.session.CartridgeStarted()) {
    state.SkipWithError("cannot start the demo");
    return;
  }
  const std::vector<std::uint8_t> saved = demo.session.SaveState();
  for (auto _ : state) {
    demo.session.LoadState(saved);
    benchmark::DoNotOptimize(demo.machine.WorkRam);
  }
}
BENCHMARK(BM_LoadState)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarvex
