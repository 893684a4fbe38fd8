// The machine pool's threads against machines stepped one by one: whatever thread runs a
// machine's frames or writes a part of its picture, each row is that machine's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "python/LearningMachine.h"
#include "python/MachinePool.h"
#include "python/Observation.h"

namespace zarvex {
namespace {

struct TPoolCase {
  int Machines;
  int Threads;
  TObservationKind Kind;
};

std::string PoolCaseName(const testing::TestParamInfo<TPoolCase>& info) {
  static const char* const kinds[] = {"rgb", "indices", "ram", "gray84"};
  return std::to_string(info.param.Machines) + "_on_" + std::to_string(info.param.Threads) +
         "_threads_" + kinds[static_cast<int>(info.param.Kind)];
}

class MachinePoolRows : public testing::TestWithParam<TPoolCase> {};

// One step's inputs and what the pool gave back.
struct TRecordedStep {
  std::vector<std::uint8_t> Buttons, Restart, Observations;
  std::vector<std::int32_t> Frames;
  std::vector<std::uint64_t> Numbers;
};

// Steps with and without observations follow each other at once, so each step has another number
// of parts per machine than the one before while threads may still be looking over that one: they
// must take nothing of the new step.
TEST_P(MachinePoolRows, EqualMachinesSteppedAlone) {
  const TPoolCase poolCase = GetParam();
  const std::string demo = std::string(ZARVEX_TEST_ROM_DIR) + "/zarvex-demo.nes";
  TMachinePool pool(demo, poolCase.Machines, poolCase.Kind, poolCase.Threads);
  std::vector<std::unique_ptr<TLearningMachine>> alone;
  for (int row = 0; row < poolCase.Machines; ++row) {
    alone.push_back(std::make_unique<TLearningMachine>(demo));
  }
  const auto rows = static_cast<std::size_t>(poolCase.Machines);
  const std::size_t bytes = ObservationShape(poolCase.Kind).Bytes();
  std::vector<std::uint8_t> expected(bytes);
  std::mt19937 random(7);
  for (int round = 0; round < 80; ++round) {
    TRecordedStep steps[3];  // with an observation, without, with
    for (int index = 0; index < 3; ++index) {
      TRecordedStep& recorded = steps[index];
      for (std::size_t row = 0; row < rows; ++row) {
        recorded.Buttons.push_back(static_cast<std::uint8_t>(random()));
        recorded.Frames.push_back(static_cast<std::int32_t>(random() % 4));
        recorded.Restart.push_back(random() % 40 == 0 ? 1 : 0);
      }
      recorded.Observations.resize(index == 1 ? 0 : rows * bytes);
      recorded.Numbers.resize(rows);
    }
    for (TRecordedStep& recorded : steps) {
      TPoolStep step;
      step.Buttons = recorded.Buttons.data();
      step.Frames = recorded.Frames.data();
      step.Restart = recorded.Restart.data();
      step.Observations = recorded.Observations.empty() ? nullptr : recorded.Observations.data();
      step.FrameNumbers = recorded.Numbers.data();
      pool.Step(step);
    }
    for (const TRecordedStep& recorded : steps) {
      for (std::size_t row = 0; row < rows; ++row) {
        TLearningMachine& machine = *alone[row];
        if (recorded.Restart[row] != 0) machine.Restart();
        machine.Step(recorded.Restart[row] != 0 ? 0 : recorded.Buttons[row], recorded.Frames[row]);
        ASSERT_EQ(recorded.Numbers[row], machine.Emulator().FrameNumber()) << "round " << round;
        if (recorded.Observations.empty()) continue;
        WriteObservation(poolCase.Kind, machine.Emulator(), expected.data());
        ASSERT_TRUE(
            std::equal(expected.begin(), expected.end(),
                       recorded.Observations.begin() + static_cast<std::ptrdiff_t>(row * bytes)))
            << "row " << row << " of round " << round;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pools, MachinePoolRows,
                         testing::Values(TPoolCase{1, 1, TObservationKind::Rgb},
                                         TPoolCase{5, 5, TObservationKind::Rgb},
                                         TPoolCase{7, 3, TObservationKind::Rgb},
                                         TPoolCase{6, 4, TObservationKind::Gray84},
                                         TPoolCase{4, 0, TObservationKind::Indices}),
                         PoolCaseName);

}  // namespace
}  // namespace zarvex
