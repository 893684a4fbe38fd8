/*
 * Runs a batch of learning machines one step at a time on the calling thread and the workers. Step
 * publishes the work by raising generation_; threads then claim whole machines through Taken and,
 * once a machine has run, pieces of its observation through Parts. The pieces are counted in
 * finished_, and Step waits until that reaches total_. Threads spin briefly before they sleep, so
 * mutex_ is needed only around publishing, sleeping and waking.
 */
#include "python/MachinePool.h"

#include <algorithm>
#include <chrono>

namespace zarvex {

namespace {

// A machine's parts word: the low 32 bits of the step's number, then the step's parts per machine
// and the next part to take, 16 bits each. A thread takes a part only from a word of its own
// step, with that step's count: one still looking over an earlier step takes nothing of a new one.
constexpr std::uint64_t PartsWord(std::uint64_t step, int parts, int next) {
  // Step 5 with 4 parts and part 2 next is 0x0000000500040002; adding 1 to the word moves on to
  // the next part.
  return (step & 0xFFFFFFFF) << 32 | static_cast<std::uint64_t>(parts & 0xFFFF) << 16 |
         static_cast<std::uint64_t>(next & 0xFFFF);
}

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
  // Step's caller is thread 0, so 8 threads asked for 4 machines become 4: the caller and 3
  // workers.
  threads = std::max(1, std::min(threads, machines));
  errors_.resize(static_cast<std::size_t>(machines));
  turns_ = std::make_unique<TMachineTurn[]>(static_cast<std::size_t>(machines));
  for (int worker = 1; worker < threads; ++worker) {
    workers_.emplace_back([this, worker] { Work(worker); });
  }
}

TMachinePool::~TMachinePool() {
  {
    // Set under the mutex, so that a worker between testing woken and going to sleep cannot miss
    // the notify.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TMachinePool::StepMachines(int thread, std::uint64_t step) {
  const auto machines = static_cast<std::size_t>(Size());
  const auto threads = static_cast<std::size_t>(Threads());
  // Own rows come first: with 3 threads and 8 machines, thread 1 tries rows 1, 4 and 7. The second
  // loop picks up rows whose thread is late or asleep.
  for (auto row = static_cast<std::size_t>(thread); row < machines; row += threads) {
    if (TakeMachine(row, step)) RunMachine(row, step);
  }
  for (std::size_t row = 0; row < machines; ++row) {
    if (TakeMachine(row, step)) RunMachine(row, step);
  }
}

bool TMachinePool::TakeMachine(std::size_t row, std::uint64_t step) {
  std::uint64_t taken = turns_[row].Taken.load();
  // The strong exchange fails only when another thread got the row; a spurious failure could leave
  // the row run by nobody.
  return taken < step && turns_[row].Taken.compare_exchange_strong(taken, step);
}

void TMachinePool::RunMachine(std::size_t row, std::uint64_t step) {
  try {
    TLearningMachine& machine = *machines_[row];
    std::uint8_t buttons = step_.Buttons != nullptr ? step_.Buttons[row] : 0;
    // A restarted machine still runs its frames, but with no button held.
    if (step_.Restart != nullptr && step_.Restart[row] != 0) {
      machine.Restart();
      buttons = 0;
    }
    machine.Step(buttons, step_.Frames != nullptr ? step_.Frames[row] : 0);
    if (step_.Ram != nullptr) {
      const auto ram = machine.Emulator().WorkRam();
      std::copy(ram.begin(), ram.end(), step_.Ram + row * WorkRamSize);
    }
    if (step_.FrameNumbers != nullptr) step_.FrameNumbers[row] = machine.Emulator().FrameNumber();
  } catch (...) {
    errors_[row] = std::current_exception();
    const int parts = parts_.load();
    // The word starts used up (next equals parts), so nobody draws the failed machine; its parts
    // are counted at once, or Step would wait for ever.
    turns_[row].Parts = PartsWord(step, parts, parts);
    PartsDone(parts);
    return;
  }
  turns_[row].Parts = PartsWord(step, parts_.load(), 0);  // its parts may be taken from now on
  WriteParts(row, step);
}

bool TMachinePool::TakePart(std::size_t row, std::uint64_t step, int& part) {
  std::uint64_t value = turns_[row].Parts.load();
  for (;;) {
    const auto parts = static_cast<int>(value >> 16 & 0xFFFF);
    const auto next = static_cast<int>(value & 0xFFFF);
    if (value >> 32 != (step & 0xFFFFFFFF) || next >= parts) return false;
    if (turns_[row].Parts.compare_exchange_weak(value, value + 1)) {
      part = next;
      return true;
    }
  }
}

void TMachinePool::WritePart(std::size_t row, int part) {
  // Without observations each machine has a single part, which writes nothing and only counts the
  // machine as done.
  if (step_.Observations != nullptr) {
    const std::size_t bytes = ObservationShape(kind_).Bytes();
    WriteObservationPart(kind_, machines_[row]->Emulator(), step_.Observations + row * bytes, part);
  }
  PartsDone(1);
}

void TMachinePool::WriteParts(std::size_t row, std::uint64_t step) {
  for (int part = 0; TakePart(row, step, part);) WritePart(row, part);
}

void TMachinePool::PartsDone(int parts) {
  if (finished_.fetch_add(parts) + parts == total_.load()) {
    // Taking the mutex keeps the notify from falling between Step's test of finished_ and its
    // sleep.
    std::lock_guard lock(mutex_);
    done_.notify_one();
  }
}

bool TMachinePool::HelpUntilDone(std::uint64_t step) {
  const auto machines = static_cast<std::size_t>(Size());
  // A helper may give up when the time runs out: the thread that ran a machine writes its
  // remaining parts itself.
  return SpinUntil([&] {
           for (std::size_t row = 0; row < machines; ++row) WriteParts(row, step);
           return generation_.load() != step || finished_.load() == total_.load();
         }) &&
         generation_.load() == step;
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
    StepMachines(thread, seen);
    HelpUntilDone(seen);
  }
}

void TMachinePool::Step(const TPoolStep& step) {
  std::fill(errors_.begin(), errors_.end(), nullptr);
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    step_ = step;
    const int parts = step.Observations != nullptr ? ObservationParts(kind_) : 1;
    parts_ = parts;
    total_ = parts * Size();
    finished_ = 0;
    // Raised last: spinning threads read generation_ without the mutex and then use the fields set
    // above.
    number = ++generation_;
  }
  wake_.notify_all();
  StepMachines(0, number);
  if (!HelpUntilDone(number)) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_.load() == total_.load(); });
  }
  // All machines are done by now; the error of the lowest row is thrown and the others are
  // dropped.
  for (const std::exception_ptr& error : errors_) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace zarvex
