// The picture unit's registers as the CPU sees them: data port sequences, name-table mirroring
// and the palette write, scroll writes, the status read, sprite memory and DMA, reset and free.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "cartridge/Cartridge.h"
#include "cartridge/Mapper.h"
#include "machine/Machine.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

// Drives the picture registers through WriteIoRegister and ReadIoRegister and then checks the
// machine's fields for the effect. The base fixture sets up and resets a cartridge for each test,
// so a case starts with address 0, a cleared scroll toggle and one read to discard. Data port and
// scroll cases are lists of accesses run in order, since each access can leave state that the next
// depends on; the write cases compare video memory before and after one write. Expected bytes come
// from formulas over the address: ChrByte(0) is 3 and ChrByte(1) is 10.
std::uint8_t ChrByte(int a) {
  return std::uint8_t(a * 7 + 3);
}
// Mixes both halves of the address, so neighbours differ and so does the same offset in another
// page: 0x2108 gives 0x29, 0x2109 gives 0x28 and 0x2208 gives 0x2A.
std::uint8_t VideoByte(int a) {
  return std::uint8_t((a & 0xFF) ^ (a >> 8));
}

// A started NROM cartridge with CHR ROM, a 16 KiB PRG page of known bytes, and video memory
// whose every byte tells its address.
class PictureUnitTest : public ::testing::Test {
 protected:
  PictureUnitTest() {
    machine.Board.Banks.PrgImage.resize(16384);
    for (int i = 0; i < 16384; ++i) machine.Board.Banks.PrgImage[i] = std::uint8_t(i * 3 + 1);
    machine.Board.Banks.ChrImage.resize(8192);
    for (int i = 0; i < 8192; ++i) machine.Board.Banks.ChrImage[i] = ChrByte(i);
    cartridge.Info.PrgPages = 1;
    cartridge.Info.ChrPages = 1;
    machine.Board.NtMirrorXor = 0x400;
    // The mask 0x7FF folds the whole page onto the 2 KiB of work RAM, so 0x0A00 reads the same
    // byte as 0x0200. The DMA test relies on this when it compares with BusRead.
    machine.Board.Banks.SetCpuPage(0, TPage{machine.WorkRam, 0, 0x7FF});
    SelectMapper(machine, cartridge.Info);
    cartridge.ResetMachine();
    // Only 0x2000 to 0x3FFF get the pattern. Reads below 0x2000 are expected to return the CHR
    // image instead, which is why the cases use ChrByte there.
    for (int a = 0x2000; a < 0x4000; ++a) machine.VideoMemory[a] = VideoByte(a);
  }

  // Must be declared before cartridge, which is constructed from it; members are built in
  // declaration order and destroyed in reverse.
  Machine machine;
  TCartridge cartridge{machine};
};

// One CPU access: a write, or a read that must return the value.
struct Access {
  bool write;
  std::uint16_t address;
  std::uint8_t value;
};
Access W(std::uint16_t address, std::uint8_t value) {
  return {true, address, value};
}
Access R(std::uint16_t address, std::uint8_t expected) {
  return {false, address, expected};
}

// Reads change state too, so each access is made exactly once and in list order. A wrong read is
// reported with its index and the rest of the list still runs, so later failures may follow from
// the first one.
void RunAccesses(Machine& machine, const std::vector<Access>& accesses) {
  for (std::size_t i = 0; i < accesses.size(); ++i) {
    const Access& a = accesses[i];
    if (a.write) {
      machine.WriteIoRegister(a.address, a.value);
    } else {
      EXPECT_EQ(machine.ReadIoRegister(a.address), a.value) << "access " << i;
    }
  }
}

// The start address is not part of a case: it is 0 from the fixture's reset until the accesses
// write 0x2006.
struct PortCase {
  const char* name;
  std::uint8_t control;
  std::vector<Access> accesses;
  std::uint16_t finalAddress;
  std::vector<std::pair<std::uint16_t, std::uint8_t>> memory;  // video memory afterwards
};

void PrintTo(const PortCase& c, std::ostream* out) {
  *out << c.name;
}

class DataPortTest : public PictureUnitTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(DataPortTest, Sequence) {
  const PortCase& c = GetParam();
  // Set directly, after the fixture's reset has cleared it, so the access list holds only what the
  // case is about.
  machine.PpuControl = c.control;
  RunAccesses(machine, c.accesses);
  // Shows whether an access moved the address, which the values read cannot show for the last
  // access of a list.
  EXPECT_EQ(machine.VramAddress, c.finalAddress);
  for (const auto& [address, value] : c.memory) {
    EXPECT_EQ(machine.VideoMemory[address], value) << std::hex << address;
  }
}

// A discarded read returns 0xFF and leaves the address alone: after 0x2108 is set, the second read
// returns that byte and the address ends at 0x2109. Address bytes shift in from the right and 14
// bits are kept, so 0x12, 0x34, 0x56 give 0x3456. With a step of 32, 0x3FF0 goes to 0x4010, which
// wraps to 0x0010. A write blocked by status bit 4 does not advance the address but still ends the
// discard, so the read after it already returns the byte at 0x2100.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DataPortTest,
    ::testing::Values(
        PortCase{"FirstReadAfterResetIsDiscarded",
                 0,
                 {R(0x2007, 0xFF), R(0x2007, ChrByte(0)), R(0x2007, ChrByte(1))},
                 0x0002,
                 {}},
        PortCase{"AddressWriteDiscardsOneRead",
                 0,
                 {W(0x2006, 0x21), W(0x2006, 0x08), R(0x2007, 0xFF), R(0x2007, VideoByte(0x2108))},
                 0x2109,
                 {}},
        PortCase{"AddressKeepsTheLastTwoBytes",
                 0,
                 {W(0x2006, 0x12), W(0x2006, 0x34), W(0x2006, 0x56)},
                 0x3456,
                 {}},
        PortCase{"HighBitsOfTheAddressAreIgnored",
                 0,
                 {W(0x2006, 0x7F), W(0x2006, 0x05), R(0x2007, 0xFF), R(0x2007, VideoByte(0x3F05))},
                 0x3F06,
                 {}},
        PortCase{"PaletteReadsAreNotDelayed",
                 0,
                 {W(0x2006, 0x3F), W(0x2006, 0x11), R(0x2007, 0xFF), R(0x2007, VideoByte(0x3F11)),
                  R(0x2007, VideoByte(0x3F12))},
                 0x3F13,
                 {}},
        PortCase{"StepOf32",
                 0x04,
                 {W(0x2006, 0x20), W(0x2006, 0x00), W(0x2007, 1), W(0x2007, 2), W(0x2007, 3)},
                 0x2060,
                 {{0x2000, 1}, {0x2020, 2}, {0x2040, 3}, {0x2001, VideoByte(0x2001)}}},
        PortCase{"WriteAtTheTopWrapsToZero",
                 0,
                 {W(0x2006, 0x3F), W(0x2006, 0xFF), W(0x2007, 0x77), W(0x2007, 0x66)},
                 0x0001,
                 {{0x3FFF, 0x77}, {0x0000, 0x66}}},
        PortCase{"ReadFromTheTopWrapsToZero",
                 0x04,
                 {W(0x2006, 0x3F), W(0x2006, 0xF0), R(0x2007, 0xFF), R(0x2007, VideoByte(0x3FF0)),
                  R(0x2007, ChrByte(0x0010))},
                 0x0030,
                 {}},
        PortCase{"WriteEndsTheDiscard",
                 0,
                 {W(0x2006, 0x23), W(0x2006, 0x00), W(0x2007, 0x99), R(0x2007, VideoByte(0x2301))},
                 0x2302,
                 {{0x2300, 0x99}}},
        PortCase{"PatternWritesDoNotShowThroughChrRom",
                 0,
                 {W(0x2006, 0x00), W(0x2006, 0x10), W(0x2007, 0xAB), W(0x2006, 0x00),
                  W(0x2006, 0x10), R(0x2007, 0xFF), R(0x2007, ChrByte(0x10))},
                 0x0011,
                 {{0x0010, 0xAB}}},
        PortCase{"StatusBit4BlocksWritesNotReads",
                 0,
                 {W(0x2002, 0x10), W(0x2006, 0x21), W(0x2006, 0x00), W(0x2007, 0x55),
                  W(0x2007, 0x56), R(0x2007, VideoByte(0x2100)), R(0x2007, VideoByte(0x2101))},
                 0x2102,
                 {{0x2100, VideoByte(0x2100)}}},
        PortCase{"ClearingBit4AllowsWritesAgain",
                 0,
                 {W(0x2002, 0x10), W(0x2006, 0x21), W(0x2006, 0x00), W(0x2007, 0x55),
                  W(0x2002, 0x00), W(0x2007, 0x56)},
                 0x2101,
                 {{0x2100, 0x56}}}),
    [](const ::testing::TestParamInfo<PortCase>& param) { return param.param.name; });

// Which bytes one data-port write changes.
struct TouchCase {
  // XORed with a name-table address to find its second copy: 0x2410 with 0xC00 gives 0x2810.
  std::int32_t mirrorXor;
  std::uint16_t address;
  std::set<std::uint16_t> changed;
};

void PrintTo(const TouchCase& c, std::ostream* out) {
  *out << std::hex << "write at $" << c.address << ", mirror distance $" << c.mirrorXor;
}

class DataWriteTest : public PictureUnitTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(DataWriteTest, ChangesExactlyTheseBytes) {
  const TouchCase& c = GetParam();
  machine.Board.NtMirrorXor = c.mirrorXor;
  machine.WriteIoRegister(0x2006, std::uint8_t(c.address >> 8));
  machine.WriteIoRegister(0x2006, std::uint8_t(c.address & 0xFF));
  // Taken after the address writes, so the comparison covers the data write alone. A byte that
  // already held 0xEE would not count as changed; the bytes listed in the cases hold other values,
  // such as 0x30 at 0x2010.
  std::vector<std::uint8_t> before(machine.VideoMemory, machine.VideoMemory + 0x4000);
  machine.WriteIoRegister(0x2007, 0xEE);
  std::set<std::uint16_t> changed;
  for (int a = 0; a < 0x4000; ++a) {
    if (machine.VideoMemory[a] != before[a]) {
      changed.insert(std::uint16_t(a));
      EXPECT_EQ(machine.VideoMemory[a], 0xEE);
    }
  }
  // Comparing whole sets catches a missing mirror as well as a stray write anywhere in the 16 KiB.
  EXPECT_EQ(changed, c.changed);
}

// Name-table writes from 0x2000 to 0x2FFF appear twice, while 0x3010 has no second copy. In the
// palette only 0x3F10 spreads, to the eight entries from 0x3F00 to 0x3F1C whose address is a
// multiple of 4; writes to 0x3F00 or 0x3F14 stay where they are.
INSTANTIATE_TEST_SUITE_P(
    MirrorsAndPalettes, DataWriteTest,
    ::testing::Values(
        TouchCase{0x400, 0x2010, {0x2010, 0x2410}}, TouchCase{0x800, 0x2010, {0x2010, 0x2810}},
        TouchCase{0xC00, 0x2410, {0x2410, 0x2810}}, TouchCase{0x400, 0x2FFF, {0x2FFF, 0x2BFF}},
        TouchCase{0x400, 0x3010, {0x3010}}, TouchCase{0x400, 0x3F00, {0x3F00}},
        TouchCase{0x400, 0x3F14, {0x3F14}}, TouchCase{0x400, 0x3F20, {0x3F20}},
        TouchCase{
            0x400, 0x3F10, {0x3F00, 0x3F04, 0x3F08, 0x3F0C, 0x3F10, 0x3F14, 0x3F18, 0x3F1C}}));

struct ScrollCase {
  const char* name;
  std::vector<Access> accesses;
  std::uint8_t scrollX;
  std::uint8_t scrollY;
  std::uint8_t toggle;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class ScrollWriteTest : public PictureUnitTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollWriteTest, Sequence) {
  const ScrollCase& c = GetParam();
  // Start values that differ from each other and from the values written, so a refused Y is seen
  // as ScrollY still being 2. The toggle is 0 from the reset, so the first write sets X.
  machine.ScrollX = 1;
  machine.ScrollY = 2;
  machine.ScrollChanged = 0;
  RunAccesses(machine, c.accesses);
  EXPECT_EQ(machine.ScrollX, c.scrollX);
  EXPECT_EQ(machine.ScrollY, c.scrollY);
  EXPECT_EQ(machine.ScrollToggle, c.toggle);
  // Holds for all the cases because each begins with an X write, and X has no refused values here.
  EXPECT_EQ(machine.ScrollChanged, 1);
}

// Y is accepted up to 239. In RefusedYStillFlipsTheToggle, 10 goes to X, 255 is dropped but uses
// up the Y turn, and 30 therefore goes to X again, leaving the toggle at 1. The last two cases
// show that neither a status read nor an address write restarts the pair.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ScrollWriteTest,
    ::testing::Values(
        ScrollCase{"XThenY", {W(0x2005, 10), W(0x2005, 20)}, 10, 20, 0},
        ScrollCase{"LastPictureLineAccepted", {W(0x2005, 0), W(0x2005, 239)}, 0, 239, 0},
        ScrollCase{"YBeyondThePictureRefused", {W(0x2005, 10), W(0x2005, 240)}, 10, 2, 0},
        ScrollCase{"RefusedYStillFlipsTheToggle",
                   {W(0x2005, 10), W(0x2005, 255), W(0x2005, 30)},
                   30,
                   2,
                   1},
        ScrollCase{
            "StatusReadKeepsTheToggle", {W(0x2005, 10), R(0x2002, 0x00), W(0x2005, 20)}, 10, 20, 0},
        ScrollCase{"AddressWriteKeepsTheToggle",
                   {W(0x2005, 10), W(0x2006, 0x20), W(0x2005, 20)},
                   10,
                   20,
                   0}),
    [](const ::testing::TestParamInfo<ScrollCase>& param) { return param.param.name; });

TEST_F(PictureUnitTest, StatusReadClearsOnlyTheFrameFlags) {
  machine.PpuStatus = 0xFF;
  machine.DiscardRead = 1;
  machine.ScrollToggle = 1;
  // The read returns the status as it was and clears bits 7 and 6 afterwards, so 0xFF is seen once
  // and 0x3F from then on.
  EXPECT_EQ(machine.ReadIoRegister(0x2002), 0xFF);
  EXPECT_EQ(machine.PpuStatus, 0x3F);
  EXPECT_EQ(machine.ReadIoRegister(0x2002), 0x3F);
  EXPECT_EQ(machine.DiscardRead, 1);
  EXPECT_EQ(machine.ScrollToggle, 1);
}

TEST_F(PictureUnitTest, SpriteMemoryWritesAdvanceAndWrap) {
  // Starts at sprite address 0 from the reset. Write i stores 255 - i at index i, and after 256
  // writes the 8-bit address is back at 0.
  for (int i = 0; i < 256; ++i) machine.WriteIoRegister(0x2004, std::uint8_t(255 - i));
  EXPECT_EQ(machine.OamAddress, 0);
  EXPECT_EQ(machine.SpriteMemory[0], 255);
  EXPECT_EQ(machine.SpriteMemory[255], 0);

  machine.WriteIoRegister(0x2003, 0xFF);
  machine.WriteIoRegister(0x2004, 0x11);
  machine.WriteIoRegister(0x2004, 0x22);
  EXPECT_EQ(machine.SpriteMemory[255], 0x11);
  EXPECT_EQ(machine.SpriteMemory[0], 0x22);
  EXPECT_EQ(machine.OamAddress, 1);
}

TEST_F(PictureUnitTest, DmaCopiesWorkRamPagesOrRomAsTheCpuSeesIt) {
  // Mixing in the page number makes the pages differ: offset 0 holds 2 in page 2 and 7 in page 7,
  // so a copy from the wrong page is noticed.
  for (int i = 0; i < 2048; ++i) machine.WorkRam[i] = std::uint8_t(i ^ (i >> 8));
  struct Source {
    std::uint8_t page;
    std::uint16_t cpuAddress;  // where the CPU reads the same 256 bytes
  };
  // Below 0x80 only the low three bits of the page number count, so 0x0A and 0x62 both mean page 2
  // and 0x27 means page 7. From 0x80 up the page is the high byte of a ROM address.
  for (const Source& s :
       {Source{0x02, 0x0200}, Source{0x0A, 0x0200}, Source{0x62, 0x0200}, Source{0x27, 0x0700},
        Source{0xC0, 0xC000}, Source{0x80, 0x8000}, Source{0xFF, 0xFF00}}) {
    // A nonzero address shows two things: the copy still begins at sprite byte 0, and the address
    // is left as it was.
    machine.OamAddress = 0x42;
    machine.WriteIoRegister(0x4014, s.page);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(machine.SpriteMemory[i], machine.BusRead(std::uint16_t(s.cpuAddress + i)))
          << "page " << int(s.page) << " byte " << i;
    }
    EXPECT_EQ(machine.OamAddress, 0x42);
  }
}

// Each field gets a value that reset would visibly change, DiscardRead being 0 because reset sets
// it to 1. The fields that must survive hold different numbers, so a mix-up between them would
// show as well.
TEST_F(PictureUnitTest, ResetAndFreeTouchOnlyTheirFields) {
  machine.VramAddress = 0x2345;
  machine.PpuControl = machine.PpuMask = machine.PpuStatus = machine.OamAddress = 0x5A;
  machine.DiscardRead = 0;
  machine.ScrollToggle = 1;
  machine.ScrollX = 3;
  machine.ScrollY = 4;
  machine.ScrollChanged = 1;
  machine.BandScrollX = 5;
  machine.BandScrollY = 6;
  machine.SpriteMemory[9] = 9;
  cartridge.ResetMachine();
  EXPECT_EQ(machine.VramAddress, 0);
  // The OR is 0 only if all four registers are 0.
  EXPECT_EQ(machine.PpuControl | machine.PpuMask | machine.PpuStatus | machine.OamAddress, 0);
  EXPECT_EQ(machine.DiscardRead, 1);
  EXPECT_EQ(machine.ScrollToggle, 0);
  EXPECT_EQ(machine.ScrollX, 3);
  EXPECT_EQ(machine.ScrollY, 4);
  EXPECT_EQ(machine.ScrollChanged, 1);
  EXPECT_EQ(machine.BandScrollX, 5);
  EXPECT_EQ(machine.BandScrollY, 6);
  EXPECT_EQ(machine.VideoMemory[0x2345], VideoByte(0x2345));
  EXPECT_EQ(machine.SpriteMemory[9], 9);

  // Comes last because it clears the video and sprite memory that the checks above expect reset to
  // keep.
  cartridge.FreeCartridge();
  for (std::uint8_t b : machine.VideoMemory) ASSERT_EQ(b, 0);
  for (std::uint8_t b : machine.SpriteMemory) ASSERT_EQ(b, 0);
}

}  // namespace
}  // namespace zarvex
