// The sound registers as MIDI notes: the bytes each write sends, the latch, and the output's
// open and close around a cartridge run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "sound/SoundTestSupport.h"

namespace zarvex::test {
namespace {

struct TWrite {
  std::uint16_t Address;
  std::uint8_t Value;
};

struct TNoteCase {
  const char* Name;
  std::function<void(Machine&)> Play;
  const char* NoteOn;  // the message after the program change
};

// Latches the given registers without sounding anything, then makes one register write.
std::function<void(Machine&)> Write(std::vector<TWrite> latched, TWrite write) {
  return [latched, write](Machine& machine) {
    for (const TWrite& entry : latched)
      machine.Sound.ApuLatch[entry.Address - 0x4000] = entry.Value;
    machine.WriteIoRegister(write.Address, write.Value);
  };
}

std::function<void(Machine&)> Note(int channel, std::uint16_t frequency) {
  return [=](Machine& machine) { machine.Sound.PlayApuNote(channel, frequency, 64); };
}

class SoundNoteTest : public testing::TestWithParam<TNoteCase> {};

TEST_P(SoundNoteTest, SendsTheFluteThenTheNote) {
  Machine machine;
  TMidiEventLog midi;
  machine.Sound.Midi = &midi;
  GetParam().Play(machine);
  EXPECT_EQ(midi.Events, (std::vector<std::string>{"C0 49", GetParam().NoteOn}));
}

// Keys 128-255 (q AND $FF) go down whole octaves into 116-127.
INSTANTIATE_TEST_SUITE_P(
    MessageBytes, SoundNoteTest,
    testing::Values(
        TNoteCase{"Period253Gives440Hz", Write({{0x4003, 0x08}}, {0x4002, 0xFD}), "90 44 40"},
        TNoteCase{"Period1000OnPulse2", Write({{0x4006, 0xE8}}, {0x4007, 0x0B}), "91 49 40"},
        TNoteCase{"NoiseIsPlayedLikeTheOthers", Write({{0x400E, 0xFD}}, {0x400F, 0x08}),
                  "93 44 40"},
        TNoteCase{"TriangleLongestLengthIndex", Write({{0x400A, 0xFD}}, {0x400B, 0xF8}),
                  "92 44 40"},
        TNoteCase{"ZeroLengthIndexReleases", Write({{0x4002, 0xFD}}, {0x4003, 0x00}), "90 44 00"},
        TNoteCase{"Period0PassesLow16BitsOf111860", Write({}, {0x4003, 0x08}), "90 7C 40"},
        TNoteCase{"Period2047", Write({{0x4002, 0xFF}}, {0x4003, 0x0F}), "90 39 40"},
        TNoteCase{"Frequency6208IsOctave7", Note(0, 6208), "90 7A 40"},
        TNoteCase{"Frequency6209IsOctave8", Note(0, 6209), "90 7B 40"},
        TNoteCase{"Frequency388IsOctave3", Note(1, 388), "91 7A 40"},
        TNoteCase{"Frequency389IsOctave4", Note(1, 389), "91 00 40"},
        TNoteCase{"Frequency97IsOctave1", Note(2, 97), "92 7A 40"},
        TNoteCase{"Frequency98IsOctave2", Note(2, 98), "92 04 40"}),
    [](const testing::TestParamInfo<TNoteCase>& param) { return param.param.Name; });

TEST(SoundRegisterTest, OnlyPeriodRegistersSendAndEachWriteSendsTwoMessages) {
  Machine machine;
  TRecordingMidi midi;
  machine.Sound.Midi = &midi;
  for (std::uint16_t address = 0x4000; address <= 0x4015; ++address) {
    if (address == 0x4014) continue;  // sprite DMA
    const std::size_t before = midi.Messages.size();
    const int offset = address - 0x4000;
    const bool period = offset < 16 && (offset & 3) >= 2;
    // The same byte twice: unchanged periods are sent again, nothing is deduplicated.
    for (int repeat = 0; repeat < 2; ++repeat) {
      machine.WriteIoRegister(address, static_cast<std::uint8_t>(0x80 + offset));
    }
    EXPECT_EQ(midi.Messages.size() - before, period ? 4u : 0u) << std::hex << address;
    EXPECT_EQ(machine.ReadIoRegister(address), 0x80 + offset) << std::hex << address;
  }
}

TEST(SoundRegisterTest, ReadsReturnTheLatchedBytes) {
  Machine machine;
  machine.WriteIoRegister(0x4000, 0x8F);
  machine.WriteIoRegister(0x4015, 0x0F);
  machine.WriteIoRegister(0x4014, 0x02);  // sprite DMA: not latched
  EXPECT_EQ(machine.ReadIoRegister(0x4000), 0x8F);
  EXPECT_EQ(machine.ReadIoRegister(0x4015), 0x0F);  // the byte written, not a channel status
  EXPECT_EQ(machine.ReadIoRegister(0x4014), 0x00);
}

TEST(SoundRegisterTest, FirstOfTwoWritesSoundsWithTheOtherRegistersOldValue) {
  Machine machine;
  TMidiEventLog midi;
  machine.Sound.Midi = &midi;
  machine.WriteIoRegister(0x4003, 0x08);
  machine.WriteIoRegister(0x4002, 0xFD);
  machine.WriteIoRegister(0x4003, 0x00);
  EXPECT_EQ(midi.Events, (std::vector<std::string>{"C0 49", "90 7C 40", "C0 49", "90 44 40",
                                                   "C0 49", "90 44 00"}));
}

// Muted, writes are latched but send nothing; the held notes then sound again as the registers
// hold them, channel by channel, a channel whose length index is 0 left out.
TEST(SoundRegisterTest, MutedWritesSendNothingAndTheHeldNotesSoundAgain) {
  struct Case {
    const char* name;
    std::vector<TWrite> writes;  // made while muted
    std::vector<std::string> resound;
  };
  const Case cases[] = {
      {"nothing written", {}, {}},
      {"one held note", {{0x4002, 0xFD}, {0x4003, 0x08}}, {"C0 49", "90 44 40"}},
      {"released", {{0x4002, 0xFD}, {0x4003, 0x08}, {0x4003, 0x00}}, {}},
      // A period write starts a note without releasing the channel's earlier one: the synthesizer
      // holds both keys, and both sound again.
      {"every tone channel, in order",
       {{0x400F, 0x08},
        {0x400E, 0xFD},
        {0x400B, 0xF8},
        {0x400A, 0xFD},
        {0x4007, 0x0B},
        {0x4006, 0xE8},
        {0x4003, 0x08}},
       {"C0 49", "90 7C 40", "C0 49", "91 49 40", "C0 49", "91 78 40", "C0 49", "92 44 40",
        "C0 49", "92 7C 40", "C0 49", "93 44 40", "C0 49", "93 7C 40"}},
      {"pulse 2 released, triangle held",
       {{0x4006, 0xE8}, {0x4007, 0x0B}, {0x4007, 0x03}, {0x400A, 0xFD}, {0x400B, 0xF8}},
       {"C0 49", "92 44 40"}},
      {"the sample channel and switches only latch", {{0x4010, 0x0F}, {0x4015, 0x1F}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    TMidiEventLog midi;
    machine.Sound.Midi = &midi;
    machine.Sound.Muted = true;
    for (const TWrite& write : c.writes) machine.WriteIoRegister(write.Address, write.Value);
    EXPECT_TRUE(midi.Events.empty());
    machine.Sound.ResoundHeldNotes();
    EXPECT_TRUE(midi.Events.empty()) << "not while muted";
    machine.Sound.Muted = false;
    machine.Sound.SilenceNotes();
    machine.Sound.ResoundHeldNotes();
    std::vector<std::string> expected = {"B0 7B 00", "B1 7B 00", "B2 7B 00", "B3 7B 00"};
    expected.insert(expected.end(), c.resound.begin(), c.resound.end());
    EXPECT_EQ(midi.Events, expected);
  }
}

// A pump that pauses the run at every frame, as a user pressing Pause would.
class TPausingPump final : public IMessagePump {
 public:
  explicit TPausingPump(TEmulator& session) : session_(session) {}
  void ProcessMessages() override { session_.PauseOrRun(); }

 private:
  TEmulator& session_;
};

TEST(SoundOutputTest, RunSendsNothingOnResetOrPauseAndAllNotesOffBeforeClosing) {
  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  TPausingPump pump(session);
  TMidiEventLog midi;
  machine.Host.Pump = &pump;
  machine.Sound.Midi = &midi;
  machine.WriteIoRegister(0x4000, 0x8F);
  midi.Events.clear();

  session.LoadCartridge(TestRom("boot"));
  ASSERT_TRUE(session.CartridgeStarted());
  session.Reset();
  session.PauseOrRun();  // Run again, paused by the next frame's pump
  EXPECT_EQ(midi.Events, std::vector<std::string>{"open"});
  session.FreeRom();

  EXPECT_EQ(midi.Events, (std::vector<std::string>{"open", "B0 7B 00", "B1 7B 00", "B2 7B 00",
                                                   "B3 7B 00", "close"}));
  // Neither reset nor freeing clears the latch.
  EXPECT_EQ(machine.ReadIoRegister(0x4000), 0x8F);
}

}  // namespace
}  // namespace zarvex::test
