// A whole 6502 program of our own (tests/roms/cpu_checksum.s) on the flat bus: loops,
// subroutines, the stack, indexed and indirect modes, shifts and decimal arithmetic, all
// checked through the results it computes, against the same checksums worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cpu/CpuTestBuses.h"
#include "cpu/Kt6502.h"
#include "support/TestHosts.h"

namespace zarvex::test {
namespace {

struct TChecksums {
  std::uint16_t Sum = 0;
  std::uint8_t Xor = 0;
  std::uint8_t Crc = 0;
  std::uint8_t Hash = 0;
  std::uint8_t Max = 0;
  std::uint8_t Diff = 0;
  int NegativeCount = 0;
};

TChecksums ExpectedChecksums() {
  std::vector<std::uint8_t> table;
  std::uint8_t seed = 0x5A;
  for (int i = 0; i < 256; ++i) {
    seed = static_cast<std::uint8_t>((seed >> 1) ^ ((seed & 1) ? 0xB8 : 0));
    table.push_back(seed);
  }
  TChecksums c;
  for (const std::uint8_t byte : table) {
    c.Sum = static_cast<std::uint16_t>(c.Sum + byte);
    c.Xor ^= byte;
    int crc = c.Crc ^ byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : crc << 1;
    c.Crc = static_cast<std::uint8_t>(crc);
    c.Hash = static_cast<std::uint8_t>(((c.Hash << 1) | (c.Hash >> 7)) ^ byte);
    c.Max = std::max(c.Max, byte);
    c.Diff = static_cast<std::uint8_t>(c.Diff - byte);
    c.NegativeCount += byte >> 7;
  }
  return c;
}

int FromBcd(int bcd) {
  return (bcd >> 12 & 15) * 1000 + (bcd >> 8 & 15) * 100 + (bcd >> 4 & 15) * 10 + (bcd & 15);
}

TEST(CpuChecksumProgram, ComputesItsChecksumsOnTheFlatBus) {
  const std::vector<std::uint8_t> image = ReadBytes(TestRom("cpu_checksum"));
  ASSERT_GE(image.size(), 16u + 16384u);
  TScriptedBus bus;
  std::copy_n(image.begin() + 16, 16384, bus.Memory + 0xC000);
  TCpuState s;
  CpuReset(s, bus);

  constexpr std::uint16_t kDone = 0x0F;
  int steps = 0;
  while (bus.Memory[kDone] != 0xA5 && steps < 1'000'000) {
    CpuStep(s, bus);
    ++steps;
  }
  ASSERT_EQ(bus.Memory[kDone], 0xA5) << "the program did not finish";

  const TChecksums expected = ExpectedChecksums();
  const std::uint8_t* result = bus.Memory + 0x10;
  EXPECT_EQ(result[0] | result[1] << 8, expected.Sum);
  EXPECT_EQ(result[2], expected.Xor);
  EXPECT_EQ(result[3], expected.Crc);
  EXPECT_EQ(result[4], expected.Hash);
  EXPECT_EQ(result[5], expected.Max);
  EXPECT_EQ(result[6], expected.Diff);
  EXPECT_EQ(FromBcd(result[7] | result[8] << 8), expected.NegativeCount);
  EXPECT_EQ(s.S, 0xFF);  // every call has returned
}

// The run loop runs a line at a time with its own copy of the registers; stepping must see
// exactly the same machine at every line end.
TEST(CpuChecksumProgram, RunLoopAndSingleStepsAgreeAtEveryLineEnd) {
  struct TLineEnd {
    std::uint16_t PC;
    std::uint8_t A, X, Y, P, S;
    bool operator==(const TLineEnd&) const = default;
  };
  constexpr std::size_t kLines = 2000;
  const std::vector<std::uint8_t> image = ReadBytes(TestRom("cpu_checksum"));
  ASSERT_GE(image.size(), 16u + 16384u);

  TScriptedBus running;
  std::copy_n(image.begin() + 16, 16384, running.Memory + 0xC000);
  TScriptedBus stepping = running;
  TCpuState runState;
  CpuReset(runState, running);
  TCpuState stepState = runState;

  std::vector<TLineEnd> runEnds;
  running.OnTick = [&] {
    const TCpuState& r = runState;
    runEnds.push_back({r.PC, r.A, r.X, r.Y, r.P, r.S});
    return runEnds.size() < kLines ? ikNone : ikStop;
  };
  CpuRun(runState, running);

  std::vector<TLineEnd> stepEnds;
  while (stepEnds.size() < kLines) {
    CpuStep(stepState, stepping);
    if (stepState.Budget > 0) continue;
    const TCpuState& r = stepState;
    stepEnds.push_back({r.PC, r.A, r.X, r.Y, r.P, r.S});
    stepState.Budget = stepState.CyclesPerLine;
  }

  EXPECT_TRUE(runEnds == stepEnds);
  EXPECT_TRUE(std::equal(std::begin(running.Memory), std::end(running.Memory),
                         std::begin(stepping.Memory)));
}

}  // namespace
}  // namespace zarvex::test
