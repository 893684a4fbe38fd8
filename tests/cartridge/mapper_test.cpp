// Bank layouts and switching of mappers 0 to 3, and the wrap of banks beyond the image.
#include "cartridge/Mapper.h"

#include <gtest/gtest.h>

#include "cartridge/Cartridge.h"
#include "machine/Machine.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

// PRG byte = its 16 KiB page number; CHR byte = $80 + its 4 KiB bank number.
void Start(TCartridge& cartridge, int prgPages, int chrPages, std::uint8_t flags6) {
  test::TTempDir dir;
  std::vector<std::uint8_t> bytes = test::BuildInes(prgPages, chrPages, flags6);
  // The CHR data follows the 16-byte header and the PRG pages, at 65552 for four pages. From there
  // each 8 KiB page takes two values: page 0 holds $80 and $81, page 1 holds $82 and $83. Without
  // CHR pages the loop has nothing to fill.
  const std::size_t chrStart = 16 + static_cast<std::size_t>(prgPages) * 16384;
  for (std::size_t i = chrStart; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(0x80 + (i - chrStart) / 4096);
  }
  test::WriteBytes("image.nes", bytes);
  ASSERT_TRUE(cartridge.ReadNesImage("image.nes"));
  ASSERT_TRUE(cartridge.InitCartridgeMemory());
}

// The MMC1 takes one bit per write, lowest first, and acts on the fifth. The value 3 goes out as
// 1, 1, 0, 0, 0, so fewer than five writes would leave a partial value behind.
void Mmc1Serial(Machine& machine, std::uint16_t address, int value) {
  for (int bit = 0; bit < 5; ++bit) machine.BusWrite(address, (value >> bit) & 1);
}

struct Banks {
  int at8000, atC000, pattern0000, pattern1000;
};
// One byte from each window is enough to name its bank, because Start fills every bank with its
// own number. {0, 3, 0x80, 0x81} means PRG pages 0 and 3 with CHR banks 0 and 1.
Banks Shown(Machine& m) {
  return {m.BusRead(0x8000), m.BusRead(0xC000), m.ReadPattern(0x0000), m.ReadPattern(0x1000)};
}
bool operator==(const Banks& a, const Banks& b) {
  return a.at8000 == b.at8000 && a.atC000 == b.atC000 && a.pattern0000 == b.pattern0000 &&
         a.pattern1000 == b.pattern1000;
}
// Lets a failed comparison show the bank numbers. They print in decimal, so $80 appears as 128.
std::ostream& operator<<(std::ostream& out, const Banks& b) {
  return out << "{" << b.at8000 << ", " << b.atC000 << ", " << b.pattern0000 << ", "
             << b.pattern1000 << "}";
}

TEST(Mapper, DefaultLayoutShowsFirstAndLastPrgPage) {
  Machine machine;
  TCartridge cartridge(machine);
  Start(cartridge, 4, 2, 0x00);
  EXPECT_EQ(Shown(machine), (Banks{0, 3, 0x80, 0x81}));
  // The start, the middle and the very last address of the PRG area are tried, each with a value
  // that would select another page if it were taken.
  for (const std::uint16_t address : std::initializer_list<std::uint16_t>{0x8000, 0xA000, 0xFFFF}) {
    machine.BusWrite(address, 1);
  }
  EXPECT_EQ(Shown(machine), (Banks{0, 3, 0x80, 0x81})) << "mapper 0 ignores writes";
}

struct SwitchCase {
  const char* name;
  std::uint8_t flags6;
  int prgPages, chrPages;
  // Played in this order, which matters for the MMC1: a register value is built from several
  // writes, and its mode register decides what a later bank write does.
  std::vector<std::pair<std::uint16_t, int>> writes;  // plain bus writes
  Banks expected;
  friend void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }
};

class MapperSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(MapperSwitchTest, WritesSelectBanks) {
  const SwitchCase& c = GetParam();
  Machine machine;
  TCartridge cartridge(machine);
  Start(cartridge, c.prgPages, c.chrPages, c.flags6);
  for (const auto& [address, value] : c.writes) {
    machine.BusWrite(address, static_cast<std::uint8_t>(value));
  }
  EXPECT_EQ(Shown(machine), c.expected);
}

// Five single-bit writes of v to address, as an MMC1 program does.
std::vector<std::pair<std::uint16_t, int>> Serial(std::uint16_t address, int v) {
  std::vector<std::pair<std::uint16_t, int>> writes;
  for (int bit = 0; bit < 5; ++bit) writes.emplace_back(address, (v >> bit) & 1);
  return writes;
}
// Takes the first list by value, so it can append to its own copy and leave the caller's list
// alone.
std::vector<std::pair<std::uint16_t, int>> Then(
    std::vector<std::pair<std::uint16_t, int>> a,
    const std::vector<std::pair<std::uint16_t, int>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// In 32 KiB mode, bank 1 shows pages 0 and 1, and bank 2 shows 2 and 3. Writing $80 to $8000
// selects 16 KiB banks with the last page fixed, so bank 1 gives {1, 3}. The same write also drops
// bits already collected. Banks beyond the image wrap: 6 and 9 of four pages become 2 and 1, and
// CHR page 5 of two becomes 1. MMC1 CHR numbers count 4 KiB banks, so 2 in 8 KiB mode shows $82
// and $83.
INSTANTIATE_TEST_SUITE_P(
    Banks, MapperSwitchTest,
    ::testing::Values(
        SwitchCase{"mmc1ResetThenPrg16K",
                   0x10,
                   4,
                   1,
                   Then({{0x8000, 0x80}}, Serial(0xE000, 1)),
                   {1, 3, 0x80, 0x81}},
        SwitchCase{
            "mmc1PrgIn32KModeWithoutReset", 0x10, 4, 1, Serial(0xE000, 1), {0, 1, 0x80, 0x81}},
        SwitchCase{"mmc1Prg32KUsesAllFiveBits", 0x10, 4, 1, Serial(0xE000, 2), {2, 3, 0x80, 0x81}},
        SwitchCase{"mmc1Prg16KAtC000",
                   0x10,
                   4,
                   1,
                   Then(Serial(0x8000, 0x08), Serial(0xE000, 2)),
                   {0, 2, 0x80, 0x81}},
        SwitchCase{"mmc1BitSevenDropsAPartialValue",
                   0x10,
                   4,
                   1,
                   Then({{0xE000, 1}, {0xE000, 1}, {0xE000, 1}, {0xE000, 0x80}}, Serial(0xE000, 2)),
                   {2, 3, 0x80, 0x81}},
        SwitchCase{"mmc1Chr8K", 0x10, 4, 2, Serial(0xA000, 2), {0, 3, 0x82, 0x83}},
        SwitchCase{"mmc1Chr4KBothHalves",
                   0x10,
                   4,
                   2,
                   Then(Then(Serial(0x8000, 0x10), Serial(0xA000, 3)), Serial(0xC000, 1)),
                   {0, 3, 0x83, 0x81}},
        SwitchCase{
            "mmc1ChrBank1IgnoredIn8KMode", 0x10, 4, 2, Serial(0xC000, 3), {0, 3, 0x80, 0x81}},
        SwitchCase{"mmc1PrgBankBeyondImageWraps",
                   0x10,
                   4,
                   1,
                   Then({{0x8000, 0x80}}, Serial(0xE000, 6)),
                   {2, 3, 0x80, 0x81}},
        SwitchCase{
            "mmc1SinglePagePrg32KShowsItTwice", 0x10, 1, 1, Serial(0xE000, 2), {0, 0, 0x80, 0x81}},
        SwitchCase{"unromIgnores8000AndFFFF", 0x20, 4, 0, {{0x8000, 3}, {0xFFFF, 2}}, {0, 3, 0, 0}},
        SwitchCase{"unromSwitchesLowHalf", 0x20, 4, 0, {{0x8001, 2}}, {2, 3, 0, 0}},
        SwitchCase{"unromBankBeyondImageWraps", 0x20, 4, 0, {{0xC000, 9}}, {1, 3, 0, 0}},
        SwitchCase{"cnromSwitchesChr", 0x30, 2, 2, {{0x9000, 1}}, {0, 1, 0x82, 0x83}},
        SwitchCase{"cnromIgnoresFFFF", 0x30, 2, 2, {{0xFFFF, 1}}, {0, 1, 0x80, 0x81}},
        SwitchCase{"cnromBankBeyondImageWraps", 0x30, 2, 2, {{0x9000, 5}}, {0, 1, 0x82, 0x83}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Mapper, Mmc1ChrBanksWithoutChrDataSwitchWithinVideoMemory) {
  Machine machine;
  TCartridge cartridge(machine);
  Start(cartridge, 2, 0, 0x10);
  // Without CHR pages the pattern reads come from video memory, so each 4 KiB half gets a mark of
  // its own. The value 0x10 written below switches the CHR banks to 4 KiB, without which the
  // halves could not be chosen separately.
  machine.VideoMemory[0x0000] = 0x11;
  machine.VideoMemory[0x1000] = 0x22;
  EXPECT_EQ(machine.ReadPattern(0x0000), 0x11);
  Mmc1Serial(machine, 0x8000, 0x10);
  Mmc1Serial(machine, 0xA000, 3);  // 4 KiB bank 3 wraps to bank 1 of the 8 KiB area
  EXPECT_EQ(machine.ReadPattern(0x0000), 0x22);
}

TEST(Mapper, Mmc1RegisterTwoIsStoredEvenWhenItMapsNothing) {
  Machine machine;
  TCartridge cartridge(machine);
  Start(cartridge, 2, 2, 0x10);
  // Register 0 was never written, so CHR is in 8 KiB mode, where this register maps nothing. Its
  // value still has to be kept.
  Mmc1Serial(machine, 0xC000, 7);
  EXPECT_EQ(machine.Board.Mapper.Mmc1Registers[2], 7);
  EXPECT_EQ(machine.Board.Mapper.Mmc1Registers[0], 0);
}

TEST(Mapper, Mmc1ControlWriteSetsNameTableMirroring) {
  // Rows: MirrorBit, CHR pages, then the mirror distance for m1 m0 = 00, 01, 10, 11.
  const int table[][6] = {
      {0, 1, 0x400, 0x800, 0x400, 0x800},
      {1, 1, 0x800, 0x400, 0x800, 0x400},
      {1, 0, 0x800, 0x400, 0x800, 0xC00},
  };
  for (const auto& row : table) {
    for (int value = 0; value < 4; ++value) {
      // A new machine for each value, so that neither mirroring nor collected bits carry over from
      // the round before.
      Machine machine;
      TCartridge cartridge(machine);
      // The high nibble selects mapper 1 and bit 0 carries the MirrorBit of the row.
      Start(cartridge, 2, row[1], static_cast<std::uint8_t>(0x10 | row[0]));
      Mmc1Serial(machine, 0x8000, value);
      // The first two columns are the setup, so value 3 reads column 5: 0xC00 in the last row,
      // where the cartridge has no CHR pages.
      EXPECT_EQ(machine.Board.NtMirrorXor, row[2 + value])
          << "MirrorBit " << row[0] << " CHR " << row[1] << " value " << value;
    }
  }
}

}  // namespace
}  // namespace zarvex
