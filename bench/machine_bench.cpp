// The whole machine on a cartridge that keeps the picture busy (two name tables, 64 moving
// sprites copied by DMA, a scroll write every frame), and the renderer's share of a drawn frame.
#include <benchmark/benchmark.h>

#include <string>

#include "cpu/Kt6502.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"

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

std::string BusyRom() {
  return std::string(ZARVEX_ROM_DIR) + "/ppu_busy.nes";
}

// A machine that has started the busy cartridge and run past its set-up.
struct BusyMachine {
  BusyMachine() {
    machine.Host.Pump = &pump;
    pump.framesLeft = 30;
    session.LoadCartridge(BusyRom());
  }
  TEmulator session{TEmulatorHost{}};
  Machine& machine = session.GetMachine();
  FramePump pump{machine};
};

void BM_MachineFrames(benchmark::State& state) {
  BusyMachine busy;
  if (!busy.session.CartridgeStarted()) {
    state.SkipWithError("cannot start the busy cartridge");
    return;
  }
  constexpr int kFramesPerRun = 60;
  for (auto _ : state) {
    busy.pump.framesLeft = kFramesPerRun;
    busy.machine.EmulationRunning = true;
    CpuRun(busy.machine.Cpu, busy.machine);
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerRun);
  state.SetLabel("items are emulated frames");
}
BENCHMARK(BM_MachineFrames)->Unit(benchmark::kMillisecond);

void BM_RenderFrame(benchmark::State& state) {
  BusyMachine busy;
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
