// The rewind history on the demo cartridge, its ship flown by a fixed pattern of buttons: the
// cost of recording a frame (the frame with recording on against the frame with it off, and the
// save and pack alone), how much of play the default cap holds, and how fast frames go back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "shell/RewindHistory.h"

namespace zarvex {
namespace {

constexpr std::uint64_t kTenMinutes = 36000;

// The pad as a player might hold it: a direction for a while, A now and then.
class TFlyingPad final : public IInputDevice {
 public:
  explicit TFlyingPad(const Machine& machine) : machine_(machine) {}
  void Poll() override {}
  TInputStates States() const override {
    static const TInputStates kHeld[] = {0x80, 0x81, 0x20, 0x00, 0x40, 0x41, 0x10, 0x90, 0x00};
    return kHeld[(machine_.FrameCount / 47) % std::size(kHeld)];
  }

 private:
  const Machine& machine_;
};

// After framesLeft frames, holds Rewind for backLeft frames back, then stops the run.
class TFramePump final : public IMessagePump {
 public:
  void ProcessMessages() override {
    if (emulator->Rewinding()) {
      if (--backLeft <= 0) emulator->HoldRewind(false);
      return;
    }
    if (--framesLeft > 0) return;
    if (backLeft > 0) {
      emulator->HoldRewind(true);
    } else {
      emulator->PauseOrRun();
    }
  }
  TEmulator* emulator = nullptr;
  std::int64_t framesLeft = 0;
  std::int64_t backLeft = 0;
};

struct DemoSession {
  explicit DemoSession(bool rewind, const std::string& image = std::string(ZARVEX_ROM_DIR) +
                                                               "/zarvex-demo.nes") {
    session.Settings.Rewind = rewind;
    machine.Pads.Input[0] = &pad;
    pump.emulator = &session;
    session.LoadCartridge(image, false);
  }
  bool Started() const { return session.CartridgeStarted(); }
  void RunFrames(std::int64_t frames) {
    pump.framesLeft = frames;
    session.PauseOrRun();
  }
  static TEmulatorHost Host(TFramePump& pump) {
    TEmulatorHost host;
    host.Pump = &pump;
    return host;
  }
  TFramePump pump;
  TEmulator session{Host(pump)};
  Machine& machine = TEmulatorTestAccess::MachineOf(session);
  TFlyingPad pad{machine};
};

// One frame of the demo; the difference between the two is what recording costs a frame.
void BM_DemoFrame(benchmark::State& state) {
  DemoSession demo(state.range(0) != 0);
  if (!demo.Started()) {
    state.SkipWithError("cannot start the demo");
    return;
  }
  demo.RunFrames(300);
  for (auto _ : state) demo.RunFrames(1);
}
BENCHMARK(BM_DemoFrame)->ArgName("rewind")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The record alone at its dearest: the frame's state with the whole picture (as the history keeps
// the frames it cannot draw again) saved into the history's buffer and packed against the newest,
// the states those of consecutive frames. Most frames' states leave the picture out; what
// recording costs them is the difference of the two BM_DemoFrame cases.
void BM_RewindRecord(benchmark::State& state) {
  DemoSession demo(false);
  if (!demo.Started()) {
    state.SkipWithError("cannot start the demo");
    return;
  }
  std::vector<std::vector<std::uint8_t>> frames;
  for (int frame = 0; frame < 600; ++frame) {
    demo.RunFrames(1);
    frames.push_back(demo.session.SaveState());
  }
  TRewindHistory history;
  history.SetCapacity(std::size_t{64} << 20);
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    demo.session.LoadState(frames[next]);
    next = (next + 1) % frames.size();
    state.ResumeTiming();
    demo.session.SaveState(history.NextState());
    history.Record();
  }
  state.counters["bytes_per_frame"] =
      static_cast<double>(history.Bytes()) / static_cast<double>(history.Frames());
}
BENCHMARK(BM_RewindRecord)->Unit(benchmark::kMicrosecond);

// Ten minutes of play at the default cap: the counters say how many frames the history holds
// and what they cost. On the demo, and on a public cartridge of many sprites when it is there.
void RewindTenMinutes(benchmark::State& state, const std::string& image) {
  for (auto _ : state) {
    DemoSession demo(true, image);
    if (!demo.Started()) {
      state.SkipWithError("cannot start the cartridge");
      return;
    }
    demo.RunFrames(static_cast<std::int64_t>(kTenMinutes));
    const TRewindHistory& history = TEmulatorTestAccess::HistoryOf(demo.session);
    state.counters["frames_held"] = static_cast<double>(history.Frames());
    state.counters["MiB_held"] = static_cast<double>(history.Bytes()) / (1 << 20);
    state.counters["frames_played"] = static_cast<double>(kTenMinutes);
    // At this rate of bytes per frame, about how much play the cap holds (a sixteenth of it goes
    // to the frames' places, not counted here).
    const double bytesPerFrame =
        static_cast<double>(history.Bytes()) / static_cast<double>(history.Frames());
    state.counters["minutes_at_cap"] =
        static_cast<double>(history.Capacity()) / bytesPerFrame / (60.0 * 60.0);
  }
}
void BM_RewindTenMinutes(benchmark::State& state) {
  RewindTenMinutes(state, std::string(ZARVEX_ROM_DIR) + "/zarvex-demo.nes");
}
BENCHMARK(BM_RewindTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_RewindTenMinutesSpritecans(benchmark::State& state) {
  RewindTenMinutes(state, std::string(ZARVEX_PUBLIC_ROM_DIR) + "/spritecans.nes");
}
BENCHMARK(BM_RewindTenMinutesSpritecans)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames going back, each state applied and its picture ready: at least 60 a second is the
// console's rate. The history holds the frames of one minute; each round goes back through half.
void BM_RewindFrame(benchmark::State& state) {
  DemoSession demo(true);
  if (!demo.Started()) {
    state.SkipWithError("cannot start the demo");
    return;
  }
  constexpr std::int64_t kBack = 1800;
  demo.RunFrames(2 * kBack);
  for (auto _ : state) {
    state.PauseTiming();
    demo.RunFrames(kBack);
    state.ResumeTiming();
    demo.pump.framesLeft = 1;
    demo.pump.backLeft = kBack;
    demo.session.PauseOrRun();
  }
  state.SetItemsProcessed(state.iterations() * kBack);
}
BENCHMARK(BM_RewindFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarvex
