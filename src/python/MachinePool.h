// n learning machines stepped together on worker threads, each machine's results written into
// its row of the caller's arrays. The machines share nothing: each holds its own copy of the
// image, and each step of a machine's frames is one thread's; its observation is written in parts
// that any thread may take.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "python/LearningMachine.h"
#include "python/Observation.h"

namespace zarvex {

// One step of the pool: per machine, the buttons, the frames to run, and whether to go back to
// the start state first (the frames then run with no button held). Rows of observations and
// RAM follow the machines' order; a null pointer leaves that output out.
struct TPoolStep {
  const std::uint8_t* Buttons = nullptr;
  const std::int32_t* Frames = nullptr;
  const std::uint8_t* Restart = nullptr;
  std::uint8_t* Observations = nullptr;
  std::uint8_t* Ram = nullptr;
  std::uint64_t* FrameNumbers = nullptr;
};

class TMachinePool {
 public:
  // threads 0: one per core, never more than the machines. Throws as TLearningMachine does.
  TMachinePool(const std::string& romPath, int machines, TObservationKind kind, int threads = 0);
  ~TMachinePool();
  TMachinePool(const TMachinePool&) = delete;
  TMachinePool& operator=(const TMachinePool&) = delete;

  int Size() const { return static_cast<int>(machines_.size()); }
  int Threads() const { return static_cast<int>(workers_.size()) + 1; }
  TLearningMachine& Machine(int index) { return *machines_[static_cast<std::size_t>(index)]; }
  TObservationKind Kind() const { return kind_; }

  // Blocks until every machine has stepped; rethrows the first machine's error.
  void Step(const TPoolStep& step);

 private:
  // Where one machine is in a step, on a cache line of its own. Both hold the number of the step
  // they belong to, so a thread still busy with an earlier step never takes anything of this one.
  struct alignas(64) TMachineTurn {
    std::atomic<std::uint64_t> Taken = 0;  // the last step whose frames a thread took
    std::atomic<std::uint64_t> Parts = 0;  // the step and the next part, once the frames ran
  };

  void StepMachines(int thread, std::uint64_t step);
  bool TakeMachine(std::size_t row, std::uint64_t step);
  void RunMachine(std::size_t row, std::uint64_t step);
  bool TakePart(std::size_t row, std::uint64_t step, int& part);
  void WritePart(std::size_t row, int part);
  void WriteParts(std::size_t row, std::uint64_t step);
  // Writes parts of machines whose frames have run until the step is done, another begins, or
  // the spin time is over; true when the step is done.
  bool HelpUntilDone(std::uint64_t step);
  void PartsDone(int parts);
  void Work(int thread);

  std::vector<std::unique_ptr<TLearningMachine>> machines_;
  TObservationKind kind_;
  std::vector<std::thread> workers_;  // the calling thread steps machines too
  // A step wakes the workers by its number and waits until every part is written, not for every
  // worker: one the system wakes late finds nothing left and holds nothing up. Both sides spin a
  // little before they sleep: a wake-up through the scheduler costs more than a short step.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::atomic<std::uint64_t> generation_ = 0;
  std::atomic<bool> stopping_ = false;
  // Each thread takes its own machines first (machine k, k + threads, ...), so a machine stays
  // in one core's cache from step to step, then any left: one the system keeps waiting holds up
  // one machine, not a share of them. A thread with nothing left writes parts of the others'
  // observations, so a slow core's machine is finished by the fast ones.
  std::unique_ptr<TMachineTurn[]> turns_;
  std::atomic<int> parts_ = 1;     // of each machine in this step
  std::atomic<int> total_ = 0;     // parts of the whole step
  std::atomic<int> finished_ = 0;  // parts written (or given up with their machine's error)
  TPoolStep step_;
  std::vector<std::exception_ptr> errors_;  // per machine
};

}  // namespace zarvex
