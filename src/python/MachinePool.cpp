#include "python/MachinePool.h"

#include <algorithm>
#include <chrono>

namespace zarvex {

namespace {

// About the time between two steps of a training loop that does little else. After the first
// rounds the spin yields, so that with more threads than free cores the ones with work run.
constexpr auto kSpinTime = std::chrono::microseconds(300);
constexpr int kBusyRounds = 4096;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// True once ready() holds within the spin time.
template <typename Ready>
bool SpinUntil(Ready&& ready) {
  const auto until = std::chrono::steady_clock::now() + kSpinTime;
  for (int round = 0;; ++round) {
    if (ready()) return true;
    if (round < kBusyRounds) {
      CpuRelax();
    } else {
      std::this_thread::yield();
    }
    if ((round & 63) == 63 && std::chrono::steady_clock::now() > until) return false;
  }
}

}  // namespace

TMachinePool::TMachinePool(const std::string& romPath, int machines, TObservationKind kind,
                           int threads)
    : kind_(kind) {
  for (int index = 0; index < machines; ++index) {
    machines_.push_back(std::make_unique<TLearningMachine>(romPath));
  }
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::max(1, std::min(threads, machines));
  errors_.resize(static_cast<std::size_t>(machines));
  taken_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(machines));
  for (int worker = 1; worker < threads; ++worker) {
    workers_.emplace_back([this, worker] { Work(worker); });
  }
}

TMachinePool::~TMachinePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TMachinePool::StepMachines(int thread) {
  const std::size_t obsBytes = ObservationShape(kind_).Bytes();
  const auto machines = static_cast<std::size_t>(Size());
  const auto threads = static_cast<std::size_t>(Threads());
  for (auto row = static_cast<std::size_t>(thread); row < machines; row += threads) {
    if (!taken_[row].exchange(true)) StepMachine(row, obsBytes);
  }
  for (std::size_t row = 0; row < machines; ++row) {
    if (!taken_[row].exchange(true)) StepMachine(row, obsBytes);
  }
}

void TMachinePool::StepMachine(std::size_t row, std::size_t obsBytes) {
  try {
    TLearningMachine& machine = *machines_[row];
    std::uint8_t buttons = step_.Buttons != nullptr ? step_.Buttons[row] : 0;
    if (step_.Restart != nullptr && step_.Restart[row] != 0) {
      machine.Restart();
      buttons = 0;
    }
    machine.Step(buttons, step_.Frames != nullptr ? step_.Frames[row] : 0);
    if (step_.Observations != nullptr) {
      WriteObservation(kind_, machine.Emulator(), step_.Observations + row * obsBytes);
    }
    if (step_.Ram != nullptr) {
      const auto ram = machine.Emulator().WorkRam();
      std::copy(ram.begin(), ram.end(), step_.Ram + row * WorkRamSize);
    }
    if (step_.FrameNumbers != nullptr) step_.FrameNumbers[row] = machine.Emulator().FrameNumber();
  } catch (...) {
    errors_[row] = std::current_exception();
  }
  if (stepped_.fetch_add(1) + 1 == Size()) {
    std::lock_guard lock(mutex_);
    done_.notify_one();
  }
}

void TMachinePool::Work(int thread) {
  std::uint64_t seen = 0;
  for (;;) {
    const auto woken = [&] { return stopping_.load() || generation_.load() != seen; };
    if (!SpinUntil(woken)) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, woken);
    }
    if (stopping_) return;
    seen = generation_.load();
    StepMachines(thread);
  }
}

void TMachinePool::Step(const TPoolStep& step) {
  std::fill(errors_.begin(), errors_.end(), nullptr);
  {
    std::lock_guard lock(mutex_);
    step_ = step;
    stepped_ = 0;
    // A worker still looking over the last step may take a machine as soon as its flag falls:
    // each store releases the step written above to it.
    for (int row = 0; row < Size(); ++row) taken_[row] = false;
    ++generation_;
  }
  wake_.notify_all();
  StepMachines(0);
  const auto finished = [&] { return stepped_.load() == Size(); };
  if (!SpinUntil(finished)) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, finished);
  }
  for (const std::exception_ptr& error : errors_) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace zarvex
