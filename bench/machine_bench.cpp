// The whole machine on a cartridge that keeps the picture busy (two name tables, 64 moving
// sprites copied by DMA, a scroll write every frame), and the renderer's share of a drawn frame.
#include <benchmark/benchmark.h>

#include <string>

#include "cartridge/CartridgeSession.h"
#include "cpu/Kt6502.h"
#include "machine/Machine.h"

namespace zarvex {
namespace {

// Keeps the machine running for a set number of frames, counted at the vertical blank.
class FramePump final : public IMessagePump {
 public:
  void ProcessMessages() override {
    if (framesLeft > 0) --framesLeft;
  }
  bool EmulationRunning() const override { return framesLeft > 0; }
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
  Machine machine;
  FramePump pump;
  TCartridgeSession session{machine};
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
