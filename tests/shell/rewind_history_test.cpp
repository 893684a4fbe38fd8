// The rewind history alone: states of changing sizes and changes go back exactly, newest first;
// within a small cap the oldest frames go and the newest stay; a difference bigger than the whole
// ring starts the history over. A look further back leaves the history as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "shell/RewindHistory.h"

namespace zarvex {
namespace {

using TBytes = std::vector<std::uint8_t>;

struct THistoryCase {
  const char* Title;
  std::size_t Capacity;
  std::size_t StateSize;        // the first state's size
  std::size_t SizeSwing;        // each later state's size varies by up to this many bytes
  std::size_t ChangesPerFrame;  // at most; each frame changes a random share of them
  int Frames;
};

// A sequence of states as a game's might go: a few bytes change each frame, runs of bytes now and
// then, the size moves.
std::vector<TBytes> StatesOf(const THistoryCase& c) {
  std::mt19937 random(7);
  std::vector<TBytes> states;
  TBytes state(c.StateSize);
  for (std::uint8_t& byte : state) byte = static_cast<std::uint8_t>(random());
  for (int frame = 0; frame < c.Frames; ++frame) {
    if (c.SizeSwing > 0) state.resize(c.StateSize + random() % (c.SizeSwing + 1), 0x5a);
    const std::size_t changes = random() % (c.ChangesPerFrame + 1);
    for (std::size_t k = 0; k < changes; ++k)
      state[random() % state.size()] = static_cast<std::uint8_t>(random());
    if (frame % 9 == 0) {
      const std::size_t at = random() % state.size();
      for (std::size_t k = at; k < std::min(state.size(), at + 40); ++k)
        state[k] = static_cast<std::uint8_t>(k + frame);
    }
    state[0] = static_cast<std::uint8_t>(frame);
    states.push_back(state);
  }
  return states;
}

void PrintTo(const THistoryCase& c, std::ostream* out) { *out << c.Title; }

class RewindHistoryCases : public testing::TestWithParam<THistoryCase> {};

TEST_P(RewindHistoryCases, GoesBackThroughTheNewestFramesWithinItsCap) {
  const THistoryCase& c = GetParam();
  const std::vector<TBytes> states = StatesOf(c);
  TRewindHistory history;
  history.SetCapacity(c.Capacity);
  std::size_t most = 0;
  for (const TBytes& state : states) {
    history.NextState() = state;
    history.Record();
    EXPECT_LE(history.Bytes(), c.Capacity);
    most = std::max(most, history.Frames());
  }
  ASSERT_TRUE(history.Newest().size() == states.back().size());
  const std::size_t held = history.Frames();
  ASSERT_GT(held, 0u);
  // A cap that holds them all drops none; one that cannot keeps a share of them.
  if (c.Capacity >= (std::size_t{1} << 20)) {
    EXPECT_EQ(held, states.size() - 1);
  } else {
    EXPECT_LT(held, states.size() - 1);
  }
  for (std::size_t back = 1; back <= held; ++back) {
    // A look further back changes nothing; the step after it finds what the look found.
    const std::size_t ahead = std::min<std::size_t>(3, held - back + 1);
    const std::span<const std::uint8_t> looked = history.Older(ahead);
    ASSERT_TRUE(TBytes(looked.begin(), looked.end()) == states[states.size() - back - ahead])
        << ahead << " frames before " << back - 1 << " back";
    ASSERT_EQ(history.Frames(), held - back + 1);
    const std::span<const std::uint8_t> earlier = history.Back();
    const TBytes& expected = states[states.size() - 1 - back];
    ASSERT_TRUE(TBytes(earlier.begin(), earlier.end()) == expected) << back << " frames back";
  }
  EXPECT_EQ(history.Frames(), 0u);
  EXPECT_EQ(history.Bytes(), 0u);

  // Recording on from the frame gone back to: the history goes on from there.
  const TBytes& oldest = states[states.size() - 1 - held];
  for (int frame = 0; frame < 3; ++frame) {
    history.NextState() = states[states.size() - 1 - held + static_cast<std::size_t>(frame) + 1];
    history.Record();
  }
  for (int frame = 0; frame < 2; ++frame) history.Back();
  const std::span<const std::uint8_t> again = history.Back();
  EXPECT_TRUE(TBytes(again.begin(), again.end()) == oldest);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, RewindHistoryCases,
    testing::Values(THistoryCase{"everything held", 1 << 20, 3000, 0, 5, 400},
                    THistoryCase{"sizes that move", 1 << 20, 600, 24, 3, 400},
                    THistoryCase{"a small cap drops the oldest", 8192, 600, 0, 6, 2000},
                    THistoryCase{"a small cap with sizes that move", 8192, 500, 30, 4, 3000},
                    THistoryCase{"whole states changed in a small cap", 16384, 1000, 0, 900, 300},
                    THistoryCase{"changes of every size in a small cap", 6000, 2000, 0, 400, 500}),
    [](const testing::TestParamInfo<THistoryCase>& param) {
      std::string name = param.param.Title;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(RewindHistory, ADifferenceBeyondTheRingStartsOver) {
  TRewindHistory history;
  history.SetCapacity(4096);
  for (std::uint8_t frame = 0; frame < 3; ++frame) {
    history.NextState() = TBytes(64, frame);
    history.Record();
  }
  ASSERT_EQ(history.Frames(), 2u);
  history.NextState() = TBytes(8000, 0xee);  // all of it changed, bigger than the ring
  history.Record();
  EXPECT_EQ(history.Frames(), 0u);
  EXPECT_EQ(history.Bytes(), 0u);
  EXPECT_TRUE(TBytes(history.Newest().begin(), history.Newest().end()) == TBytes(8000, 0xee));
  TBytes next(8000, 0xee);
  next[17] = 1;
  history.NextState() = next;
  history.Record();
  EXPECT_EQ(history.Frames(), 1u);
}

}  // namespace
}  // namespace zarvex
