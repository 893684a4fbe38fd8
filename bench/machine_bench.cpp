// The whole machine on a cartridge that keeps the picture busy (two name tables, 64 moving
// sprites copied by DMA, a scroll write every frame), on one that spends its frames waiting in
// every kind of idle loop, and the renderer's share of a drawn frame.
#include <benchmark/benchmark.h>

#include <string>

#include "cpu/Kt6502.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"

namespace zarvex {
namespace {

// Keeps the machine running for a set number of frames, counted at the vertical blank.
class FramePump final : public IMessagePump {
 public:
  explicit FramePump(Machine& target) : machine(target) {}
  void ProcessMessages() override {
    if (framesLeft > 0) --framesLeft;
    if (framesLeft == 0) machine.EmulationRunning = false;
  }
  Machine& machine;
  int framesLeft = 0;
};

std::string TestRom(const char* name) {
  return std::string(ZARVEX_ROM_DIR) + "/" + name + ".nes";
}

// A machine that has started a test cartridge and run past its set-up.
struct StartedMachine {
  explicit StartedMachine(const char* rom) {
    machine.Host.Pump = &pump;
    pump.framesLeft = 30;
    session.LoadCartridge(TestRom(rom));
  }
  TEmulator session{TEmulatorHost{}};
  Machine& machine = TEmulatorTestAccess::MachineOf(session);
  FramePump pump{machine};
};

// The idle cartridge goes through its twelve kinds of wait in 48 frames.
void RunFrames(benchmark::State& state, const char* rom) {
  StartedMachine started(rom);
  if (!started.session.CartridgeStarted()) {
    state.SkipWithError("cannot start the cartridge");
    return;
  }
  constexpr int kFramesPerRun = 48;
  for (auto _ : state) {
    started.pump.framesLeft = kFramesPerRun;
    started.machine.EmulationRunning = true;
    CpuRun(started.machine.Cpu, started.machine);
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerRun);
  state.SetLabel("items are emulated frames");
}

void BM_MachineFrames(benchmark::State& state) {
  RunFrames(state, "ppu_busy");
}
BENCHMARK(BM_MachineFrames)->Unit(benchmark::kMillisecond);

void BM_MachineFramesIdle(benchmark::State& state) {
  RunFrames(state, "idle_loops");
}
BENCHMARK(BM_MachineFramesIdle)->Unit(benchmark::kMillisecond);

void BM_RenderFrame(benchmark::State& state) {
  StartedMachine busy("ppu_busy");
  Machine& machine = busy.machine;
  for (auto _ : state) {
    machine.RenderBackground(0, 238);  // one drawn frame: a single band over all picture lines
    benchmark::DoNotOptimize(machine.FrameBuffer.Pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarvex
