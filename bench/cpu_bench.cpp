// Instructions per second of the 6502 core running the checksum program of tests/roms: on a
// flat 64 KiB memory, and through the machine's address map. Items are instructions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cartridge/Cartridge.h"
#include "cpu/FlatBus.h"
#include "cpu/Kt6502.h"
#include "machine/Machine.h"

namespace {

using zarvex::ExecuteInstruction;
using zarvex::TCpuState;

const std::string kProgram = std::string(ZARVEX_ROM_DIR) + "/cpu_checksum.nes";
constexpr int kInstructionsPerBatch = 1000;

std::vector<std::uint8_t> ReadImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The budget is refilled per batch as the run loop would, so that it never runs out of range.
template <class Bus>
void RunBatches(benchmark::State& state, TCpuState& cpu, Bus& bus) {
  for (auto _ : state) {
    cpu.Budget = cpu.CyclesPerLine;
    for (int i = 0; i < kInstructionsPerBatch; ++i) ExecuteInstruction(cpu, bus);
  }
  benchmark::DoNotOptimize(cpu);
  state.SetItemsProcessed(state.iterations() * kInstructionsPerBatch);
}

void BM_CpuFlatBus(benchmark::State& state) {
  const std::vector<std::uint8_t> image = ReadImage(kProgram);
  if (image.size() < 16 + 16384) {
    state.SkipWithError("cpu_checksum.nes is missing");
    return;
  }
  auto bus = std::make_unique<zarvex::TFlatBus>();
  std::copy_n(image.begin() + 16, 16384, bus->Memory + 0xC000);
  TCpuState cpu;
  zarvex::CpuReset(cpu, *bus);
  RunBatches(state, cpu, *bus);
}
BENCHMARK(BM_CpuFlatBus);

// The run loop itself, which keeps the registers in locals for a whole line. Its scanline
// clock answers ikStop after kLinesPerRun lines. CpuRun counts no instructions, so the items
// come from the program's average number of instructions per line, found beforehand with
// ExecuteInstruction and the same budget rule.
struct TLineCountingBus : zarvex::TFlatBus {
  int LinesLeft = 0;
  zarvex::TInterruptKind ScanlineTick() {
    return --LinesLeft > 0 ? zarvex::ikNone : zarvex::ikStop;
  }
};

constexpr int kLinesPerRun = 100;

// Counted with single steps from a copy of the state; the bus's memory is changed on the way,
// which the program does not mind (every pass finds the same results).
template <class Bus>
double InstructionsPerLine(TCpuState cpu, Bus& bus) {
  constexpr long kLines = 100000;
  long instructions = 0;
  for (long line = 0; line < kLines; ++instructions) {
    ExecuteInstruction(cpu, bus);
    if (cpu.Budget <= 0) {
      ++line;
      cpu.Budget = cpu.CyclesPerLine;
    }
  }
  return static_cast<double>(instructions) / kLines;
}

void BM_CpuRunFlatBus(benchmark::State& state) {
  const std::vector<std::uint8_t> image = ReadImage(kProgram);
  if (image.size() < 16 + 16384) {
    state.SkipWithError("cpu_checksum.nes is missing");
    return;
  }
  auto bus = std::make_unique<TLineCountingBus>();
  std::copy_n(image.begin() + 16, 16384, bus->Memory + 0xC000);
  TCpuState cpu;
  zarvex::CpuReset(cpu, *bus);
  auto counting = std::make_unique<TLineCountingBus>(*bus);  // leaves the timed memory alone
  const double perLine = InstructionsPerLine(cpu, *counting);
  for (auto _ : state) {
    bus->LinesLeft = kLinesPerRun;
    zarvex::CpuRun(cpu, *bus);
  }
  benchmark::DoNotOptimize(cpu);
  state.SetItemsProcessed(
      static_cast<std::int64_t>(perLine * kLinesPerRun * static_cast<double>(state.iterations())));
}
BENCHMARK(BM_CpuRunFlatBus);

void BM_CpuMachineBus(benchmark::State& state) {
  auto machine = std::make_unique<zarvex::Machine>();
  zarvex::TCartridge cartridge(*machine);
  if (!cartridge.ReadNesImage(kProgram) || !cartridge.InitCartridgeMemory()) {
    state.SkipWithError("cpu_checksum.nes did not load");
    return;
  }
  zarvex::CpuReset(machine->Cpu, *machine);
  RunBatches(state, machine->Cpu, *machine);
}
BENCHMARK(BM_CpuMachineBus);

// The line interpreter of the run loop on the machine's bus, line after line with the budget
// refilled as the run loop would, but without the scanline clock. The program never waits, so
// this is the interpreter's own speed, with whatever it spends on looking for idle loops.
void BM_CpuRunMachineBus(benchmark::State& state) {
  auto machine = std::make_unique<zarvex::Machine>();
  zarvex::TCartridge cartridge(*machine);
  if (!cartridge.ReadNesImage(kProgram) || !cartridge.InitCartridgeMemory()) {
    state.SkipWithError("cpu_checksum.nes did not load");
    return;
  }
  zarvex::TCpuState& cpu = machine->Cpu;
  zarvex::CpuReset(cpu, *machine);
  const double perLine = InstructionsPerLine(cpu, *machine);
  for (auto _ : state) {
    for (int line = 0; line < kLinesPerRun; ++line) {
      zarvex::kt6502::InterpretLine(cpu, *machine);
      cpu.Budget = cpu.CyclesPerLine;
    }
  }
  benchmark::DoNotOptimize(cpu);
  state.SetItemsProcessed(
      static_cast<std::int64_t>(perLine * kLinesPerRun * static_cast<double>(state.iterations())));
}
BENCHMARK(BM_CpuRunMachineBus);

}  // namespace
