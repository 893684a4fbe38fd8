// Every part of the machine's state survives a save and a load into another machine: each case
// gives one field a value that no fresh machine has, saves, loads into a fresh machine and reads
// the field back there.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "base/StateSections.h"
#include "machine/Machine.h"
#include "machine/MachineState.h"

namespace zarvex {
namespace {

// Tests saving and loading one field at a time. A table pairs each name with a setter and a
// getter, and one parameterised test runs once per row. It sets the field in one machine, writes
// that machine to a byte buffer, reads the buffer back as sections, applies them to a second
// machine and compares what the getter returns from both. Each run builds its own two machines, so
// the rows share no machine state and may run in any order.
struct TFieldCase {
  const char* Name;
  std::function<void(Machine&)> Set;
  std::function<std::int64_t(Machine&)> Get;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TFieldCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const TFieldCase& c, std::ostream* out) {
  *out << c.Name;
}

// Builds both halves of a row from one accessor. The accessor must return a reference, as the
// table's lambdas do with -> auto&: the setter writes through it and the getter reads through it,
// so the two cannot end up on different fields.
template <class Access>
TFieldCase Field(const char* name, Access access, std::int64_t value) {
  return {name,
          [access, value](Machine& m) {
            auto& field = access(m);
            // decltype(field) is a reference type, so the reference is stripped to get the field's
            // own type for the cast. One std::int64_t parameter can then serve fields of different
            // widths and signs, such as 0xC123 for PC and -5 for Budget.
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
          },
          [access](Machine& m) { return static_cast<std::int64_t>(access(m)); }};
}

// A new row needs a value that fits its field and differs from a fresh machine's. For an array one
// element stands for the whole, such as byte 0x123 of WorkRam; NameTable, Palette and ChrRam probe
// three places in the same VideoMemory. HeldNote is written out by hand because it is set and
// queried by calls, not through a reference that Field could use.
const TFieldCase kFields[] = {
    Field(
        "A", [](Machine& m) -> auto& { return m.Cpu.A; }, 0x12),
    Field(
        "P", [](Machine& m) -> auto& { return m.Cpu.P; }, 0xE5),
    Field(
        "X", [](Machine& m) -> auto& { return m.Cpu.X; }, 0x34),
    Field(
        "Y", [](Machine& m) -> auto& { return m.Cpu.Y; }, 0x56),
    Field(
        "S", [](Machine& m) -> auto& { return m.Cpu.S; }, 0xF1),
    Field(
        "PC", [](Machine& m) -> auto& { return m.Cpu.PC; }, 0xC123),
    Field(
        "CyclesPerLine", [](Machine& m) -> auto& { return m.Cpu.CyclesPerLine; }, 100),
    Field(
        "Budget", [](Machine& m) -> auto& { return m.Cpu.Budget; }, -5),
    Field(
        "PendingInterrupt", [](Machine& m) -> auto& { return m.Cpu.PendingInterrupt; }, ikNMI),
    Field(
        "WorkRam", [](Machine& m) -> auto& { return m.WorkRam[0x123]; }, 0xA1),
    Field(
        "BatteryRam", [](Machine& m) -> auto& { return m.BatteryRam[0x1ABC]; }, 0xA2),
    Field(
        "NameTable", [](Machine& m) -> auto& { return m.VideoMemory[0x2345]; }, 0xA3),
    Field(
        "Palette", [](Machine& m) -> auto& { return m.VideoMemory[0x3F11]; }, 0x2A),
    Field(
        "ChrRam", [](Machine& m) -> auto& { return m.VideoMemory[0x0456]; }, 0xA4),
    Field(
        "SpriteMemory", [](Machine& m) -> auto& { return m.SpriteMemory[200]; }, 0xA5),
    Field(
        "ScrollChanged", [](Machine& m) -> auto& { return m.ScrollChanged; }, 1),
    Field(
        "DiscardRead", [](Machine& m) -> auto& { return m.DiscardRead; }, 1),
    Field(
        "ScrollToggle", [](Machine& m) -> auto& { return m.ScrollToggle; }, 1),
    Field(
        "BandScrollX", [](Machine& m) -> auto& { return m.BandScrollX; }, 77),
    Field(
        "BandScrollY", [](Machine& m) -> auto& { return m.BandScrollY; }, 99),
    Field(
        "ScrollX", [](Machine& m) -> auto& { return m.ScrollX; }, 33),
    Field(
        "ScrollY", [](Machine& m) -> auto& { return m.ScrollY; }, 200),
    Field(
        "VramAddress", [](Machine& m) -> auto& { return m.VramAddress; }, 0x2ABC),
    Field(
        "PpuControl", [](Machine& m) -> auto& { return m.PpuControl; }, 0x90),
    Field(
        "PpuMask", [](Machine& m) -> auto& { return m.PpuMask; }, 0x18),
    Field(
        "PpuStatus", [](Machine& m) -> auto& { return m.PpuStatus; }, 0x80),
    Field(
        "OamAddress", [](Machine& m) -> auto& { return m.OamAddress; }, 9),
    Field(
        "FrameSkip", [](Machine& m) -> auto& { return m.FrameSkip; }, 2),
    Field(
        "BandStart", [](Machine& m) -> auto& { return m.BandStart; }, 120),
    Field(
        "Sprite0Line", [](Machine& m) -> auto& { return m.Sprite0Line; }, 50),
    Field(
        "LineCounter", [](Machine& m) -> auto& { return m.LineCounter; }, 240),
    Field(
        "FrameCount", [](Machine& m) -> auto& { return m.FrameCount; }, 123456789),
    Field(
        "PadButtons1", [](Machine& m) -> auto& { return m.Pads.PadButtons[0]; }, 0x81),
    Field(
        "PadButtons2", [](Machine& m) -> auto& { return m.Pads.PadButtons[1]; }, 0x42),
    Field(
        "PadBitIndex1", [](Machine& m) -> auto& { return m.Pads.PadBitIndex[0]; }, 3),
    Field(
        "PadBitIndex2", [](Machine& m) -> auto& { return m.Pads.PadBitIndex[1]; }, 5),
    Field(
        "Strobe", [](Machine& m) -> auto& { return m.Pads.Strobe; }, 1),
    Field(
        "FrameBuffer", [](Machine& m) -> auto& { return m.FrameBuffer.Pixels[100 * 256 + 7]; },
        0x2A),
    Field(
        "SoundLatch", [](Machine& m) -> auto& { return m.Sound.ApuLatch[5]; }, 0x77),
    {"HeldNote", [](Machine& m) { m.Sound.Sounding[2].Set(60, true); },
     [](Machine& m) { return std::int64_t{m.Sound.Sounding[2].Has(60)}; }},
};

class MachineStateField : public testing::TestWithParam<TFieldCase> {};

TEST_P(MachineStateField, ReachesTheMachineItIsLoadedInto) {
  const auto saved = std::make_unique<Machine>();
  const auto fresh = std::make_unique<Machine>();
  GetParam().Set(*saved);
  // If both machines already agreed, the last comparison would pass even for a field that is never
  // saved. ASSERT ends the case here, before the save.
  ASSERT_NE(GetParam().Get(*saved), GetParam().Get(*fresh)) << "a value a fresh machine has";

  TStateWriter out;
  TMachineState::Write(*saved, true, out);
  const std::vector<std::uint8_t> buffer = out.Take();
  // Read gets the same flag as Write. The buffer is a named local and the temporary TStateSections
  // lives until the end of the statement, so both still exist while ApplyTo runs.
  TMachineState::Read(TStateSections(buffer), true)->ApplyTo(*fresh);
  EXPECT_EQ(GetParam().Get(*fresh), GetParam().Get(*saved));
}

// GoogleTest requires these names to be unique and made of letters, digits and underscores, so the
// Name of a new row must be too.
std::string FieldName(const testing::TestParamInfo<TFieldCase>& info) {
  return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Fields, MachineStateField, testing::ValuesIn(kFields), FieldName);

}  // namespace
}  // namespace zarvex
