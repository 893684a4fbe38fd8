#include "python/MachinePool.h"

#include <algorithm>

namespace zarvex {

TMachinePool::TMachinePool(const std::string& romPath, int machines, TObservationKind kind,
                           int threads)
    : kind_(kind) {
  for (int index = 0; index < machines; ++index) {
    machines_.push_back(std::make_unique<TLearningMachine>(romPath));
  }
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  slices_ = std::max(1, std::min(threads, machines));
  errors_.resize(static_cast<std::size_t>(slices_));
  for (int slice = 1; slice < slices_; ++slice) workers_.emplace_back([this, slice] { Work(slice); });
}

TMachinePool::~TMachinePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TMachinePool::StepSlice(int slice) {
  const int count = Size();
  const int first = count * slice / slices_;
  const int end = count * (slice + 1) / slices_;
  const std::size_t obsBytes = ObservationShape(kind_).Bytes();
  try {
    for (int index = first; index < end; ++index) {
      const auto row = static_cast<std::size_t>(index);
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
    }
  } catch (...) {
    errors_[static_cast<std::size_t>(slice)] = std::current_exception();
  }
}

void TMachinePool::Work(int slice) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    StepSlice(slice);
    {
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void TMachinePool::Step(const TPoolStep& step) {
  std::fill(errors_.begin(), errors_.end(), nullptr);
  {
    std::lock_guard lock(mutex_);
    step_ = step;
    busy_ = slices_ - 1;
    ++generation_;
  }
  wake_.notify_all();
  StepSlice(0);
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
  }
  for (const std::exception_ptr& error : errors_) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace zarvex
