// The texts and ticks of the ROM information dialog, from the cartridge's header.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cartridge/RomInfoText.h"

namespace zarvex {
namespace {

using namespace std::string_view_literals;

// The length comes from the view, so the callers use sv literals: a plain C string would end at
// the first zero byte. The caller must keep first plus the length within the 16 header bytes. Nine
// letters from byte 7 reach exactly byte 15.
void SetBytes(TCartridgeInfo& cartridge, std::size_t first, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    cartridge.Header.Bytes[first + i] = static_cast<std::uint8_t>(bytes[i]);
  }
}

// A started cartridge as the loader leaves it: 2 PRG pages, 1 CHR page, horizontal mirroring.
TCartridgeInfo TypicalCartridge() {
  TCartridgeInfo cartridge;
  cartridge.RomFileName = "Castle.rev2.nes";
  // Byte 4 holds 2 PRG pages, byte 5 holds 1 CHR page and byte 6 holds the flags. The fields set
  // below repeat them, as they would agree after a load.
  SetBytes(cartridge, 0, "NES\x1A\x02\x01\x01"sv);
  cartridge.PrgPages = 2;
  cartridge.ChrPages = 1;
  cartridge.HeaderFlags = 0x01;
  cartridge.MirrorBit = 1;
  return cartridge;
}

TEST(RomInfoText, ShowsEveryFieldOfATypicalCartridge) {
  const TRomInfoText text = RomInfoTextOf(TypicalCartridge());
  EXPECT_EQ(text.FileName, "Castle.rev2.nes");
  EXPECT_EQ(text.Header, "NES");
  EXPECT_EQ(text.ProgPages, "2");
  // Two PRG pages of 16 KiB each. The CHR size below counts 8 KiB per page.
  EXPECT_EQ(text.RomSize, "[32 Kb]");
  EXPECT_EQ(text.CharPages, "1");
  EXPECT_EQ(text.VromSize, "[8 Kb]");
  EXPECT_EQ(text.Mapping, "#0");
  EXPECT_EQ(text.Expansion, "");
  // Mirror bit 1 stands for horizontal mirroring, so the tick is off.
  EXPECT_FALSE(text.VerticalMirroring);
  EXPECT_FALSE(text.Battery);
  EXPECT_FALSE(text.Trainer);
  EXPECT_FALSE(text.FourScreen);
}

struct TTextCase {
  const char* Name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*Change)(TCartridgeInfo&);
  // Points at the one text that the case checks. The others are not looked at.
  std::string TRomInfoText::*Field;
  std::string Expected;
};

class RomInfoTextField : public ::testing::TestWithParam<TTextCase> {};

TEST_P(RomInfoTextField, ShowsTheHeaderAsTheDialogDoes) {
  TCartridgeInfo cartridge = TypicalCartridge();
  GetParam().Change(cartridge);
  // The dot binds tighter than .*, so Field is fetched from the case first and then applied to the
  // text just made.
  EXPECT_EQ(RomInfoTextOf(cartridge).*GetParam().Field, GetParam().Expected);
}

// The page texts follow the header bytes: byte 4 is set to 8 while PrgPages stays 2, and the text
// says 8. 255 pages give 255 * 16 = 4080, which 8 bits would cut to 240. The mapper text keeps the
// low nibble, so 0x21 becomes #1. The expansion text stops at its first zero, while the header
// text shows three bytes in any case and writes a zero as \x00. A backslash is doubled, so the
// letters \x41 in the header cannot be mistaken for an escaped byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, RomInfoTextField,
    ::testing::Values(
        TTextCase{"EightPrgPages", [](TCartridgeInfo& c) { c.Header.Bytes[4] = 8; },
                  &TRomInfoText::ProgPages, "8"},
        TTextCase{"EightPrgPagesAre128Kb", [](TCartridgeInfo& c) { c.Header.Bytes[4] = 8; },
                  &TRomInfoText::RomSize, "[128 Kb]"},
        TTextCase{"NoChrPages", [](TCartridgeInfo& c) { c.Header.Bytes[5] = 0; },
                  &TRomInfoText::CharPages, "0"},
        TTextCase{"NoChrPagesAre0Kb", [](TCartridgeInfo& c) { c.Header.Bytes[5] = 0; },
                  &TRomInfoText::VromSize, "[0 Kb]"},
        TTextCase{"MostPrgPagesDoNotWrap", [](TCartridgeInfo& c) { c.Header.Bytes[4] = 255; },
                  &TRomInfoText::RomSize, "[4080 Kb]"},
        TTextCase{"MostChrPagesDoNotWrap", [](TCartridgeInfo& c) { c.Header.Bytes[5] = 255; },
                  &TRomInfoText::VromSize, "[2040 Kb]"},
        TTextCase{"MapperThree", [](TCartridgeInfo& c) { c.MapperNumber = 3; },
                  &TRomInfoText::Mapping, "#3"},
        TTextCase{"MapperHighNibbleDropped", [](TCartridgeInfo& c) { c.MapperNumber = 0x21; },
                  &TRomInfoText::Mapping, "#1"},
        TTextCase{"MapperLowNibbleUpTo15", [](TCartridgeInfo& c) { c.MapperNumber = 0x2F; },
                  &TRomInfoText::Mapping, "#15"},
        TTextCase{"ExpansionNineLetters", [](TCartridgeInfo& c) { SetBytes(c, 7, "ABCDEFGHI"sv); },
                  &TRomInfoText::Expansion, "ABCDEFGHI"},
        TTextCase{"ExpansionEmptyWhenByte7IsZero",
                  [](TCartridgeInfo& c) { SetBytes(c, 7, "\0BCDEFGHI"sv); },
                  &TRomInfoText::Expansion, ""},
        TTextCase{"ExpansionAAloneWhenByte8IsZero",
                  [](TCartridgeInfo& c) { SetBytes(c, 7, "A\0CDEFGHI"sv); },
                  &TRomInfoText::Expansion, "A"},
        TTextCase{"ExpansionEndsAtItsFirstZero",
                  [](TCartridgeInfo& c) { SetBytes(c, 7, "ABCD\0FGHI"sv); },
                  &TRomInfoText::Expansion, "ABCD"},
        TTextCase{"ExpansionPrintableEdgesAsThemselves",
                  [](TCartridgeInfo& c) { SetBytes(c, 7, " ~?.A\0"sv); }, &TRomInfoText::Expansion,
                  " ~?.A"},
        TTextCase{"ExpansionUnprintableAsHex",
                  [](TCartridgeInfo& c) { SetBytes(c, 7, "\x01\x1F\x7F\x80\xFF\0"sv); },
                  &TRomInfoText::Expansion, R"(\x01\x1F\x7F\x80\xFF)"},
        TTextCase{"ExpansionBackslashDoubled",
                  [](TCartridgeInfo& c) { SetBytes(c, 7, "A\\x41\0"sv); }, &TRomInfoText::Expansion,
                  R"(A\\x41)"},
        TTextCase{"HeaderUnprintableAsHex", [](TCartridgeInfo& c) { SetBytes(c, 0, "NE\x1A"sv); },
                  &TRomInfoText::Header, R"(NE\x1A)"},
        TTextCase{"HeaderKeepsThreeBytesPastAZero",
                  [](TCartridgeInfo& c) { SetBytes(c, 0, "\0ES"sv); }, &TRomInfoText::Header,
                  R"(\x00ES)"}),
    [](const ::testing::TestParamInfo<TTextCase>& row) { return std::string(row.param.Name); });

// Flags and mirror bit are separate inputs, so a case can make them disagree and show which of the
// two a tick follows.
struct TTickCase {
  const char* Name;
  int HeaderFlags;
  int MirrorBit;
  bool VerticalMirroring, Battery, Trainer, FourScreen;
};

class RomInfoTicks : public ::testing::TestWithParam<TTickCase> {};

TEST_P(RomInfoTicks, FollowTheMirrorBitAndTheHeaderFlags) {
  const TTickCase& tick = GetParam();
  // Only the two fields below change. Header byte 6 keeps the value 1 in every case, so the ticks
  // have to come from the fields.
  TCartridgeInfo cartridge = TypicalCartridge();
  cartridge.HeaderFlags = tick.HeaderFlags;
  cartridge.MirrorBit = tick.MirrorBit;
  const TRomInfoText text = RomInfoTextOf(cartridge);
  EXPECT_EQ(text.VerticalMirroring, tick.VerticalMirroring);
  EXPECT_EQ(text.Battery, tick.Battery);
  EXPECT_EQ(text.Trainer, tick.Trainer);
  EXPECT_EQ(text.FourScreen, tick.FourScreen);
}

// Bit 1 is the battery, bit 2 the trainer and bit 3 the four-screen layout. 0x0F with mirror bit 0
// turns on all four ticks, while 0xF0 turns on none, since the high nibble belongs to the mapper
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RomInfoTicks,
    ::testing::Values(TTickCase{"MirrorBit1NotVertical", 0x01, 1, false, false, false, false},
                      TTickCase{"MirrorBit0Vertical", 0x00, 0, true, false, false, false},
                      // The tick reads MirrorBit, not bit 0 of the flags.
                      TTickCase{"MirrorBitRulesOverFlags", 0x01, 0, true, false, false, false},
                      TTickCase{"Battery", 0x02, 1, false, true, false, false},
                      TTickCase{"Trainer", 0x04, 1, false, false, true, false},
                      TTickCase{"FourScreen", 0x08, 1, false, false, false, true},
                      TTickCase{"AllFlags", 0x0F, 0, true, true, true, true},
                      TTickCase{"HighNibbleIgnored", 0xF0, 1, false, false, false, false}),
    [](const ::testing::TestParamInfo<TTickCase>& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace zarvex
