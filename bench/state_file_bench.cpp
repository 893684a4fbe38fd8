// The save-state file of the demo after 300 frames: encoding (the file's size as a counter) and
// decoding. The body stands for the machine's state: its memories and the frame buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/Kt6502.h"
#include "machine/Machine.h"
#include "savestate/StateFile.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

class FrameCountdown final : public IMessagePump {
 public:
  explicit FrameCountdown(Machine& target) : machine(target) {}
  void ProcessMessages() override {
    if (--framesLeft <= 0) machine.EmulationRunning = false;
  }
  Machine& machine;
  int framesLeft = 300;
};

template <class Memory>
void Append(std::vector<std::uint8_t>& body, const Memory& memory) {
  const std::size_t at = body.size();
  body.resize(at + sizeof memory);
  std::memcpy(body.data() + at, &memory, sizeof memory);
}

// The demo keeps a battery file: it is written in a folder of its own, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = fs::temp_directory_path() / ("zarvex-state-bench-" + std::to_string(::getpid()));
    fs::create_directories(path_);
    fs::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }

 private:
  fs::path previous_ = fs::current_path();
  fs::path path_;
};

// Empty when the demo cannot be started.
TStateFile DemoState() {
  const ScratchFolder scratch;
  TEmulator session{TEmulatorHost{}};
  Machine& machine = TEmulatorTestAccess::MachineOf(session);
  FrameCountdown pump(machine);
  machine.Host.Pump = &pump;
  session.LoadCartridge(std::string(ZARVEX_ROM_DIR) + "/zarvex-demo.nes");
  TStateFile state;
  if (!session.CartridgeStarted()) return state;
  state.Info.Frame = 300;
  state.Thumbnail = machine.FrameBuffer;
  Append(state.Body, machine.WorkRam);
  Append(state.Body, machine.BatteryRam);
  Append(state.Body, machine.VideoMemory);
  Append(state.Body, machine.SpriteMemory);
  Append(state.Body, machine.FrameBuffer.Pixels);
  return state;
}

void BM_StateFileEncode(benchmark::State& state) {
  const TStateFile demo = DemoState();
  if (demo.Body.empty()) {
    state.SkipWithError("cannot start the demo");
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) size = EncodeState(demo).size();
  state.counters["file_bytes"] = static_cast<double>(size);
  state.counters["body_bytes"] = static_cast<double>(demo.Body.size());
}
BENCHMARK(BM_StateFileEncode)->Unit(benchmark::kMicrosecond);

void BM_StateFileDecode(benchmark::State& state) {
  const TStateFile demo = DemoState();
  if (demo.Body.empty()) {
    state.SkipWithError("cannot start the demo");
    return;
  }
  const std::vector<std::uint8_t> file = EncodeState(demo);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeState(file.data(), file.size(), demo.Info.Image).Body.data());
  }
}
BENCHMARK(BM_StateFileDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarvex
