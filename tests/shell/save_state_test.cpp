// A saved state continues exactly as the uninterrupted run: every cartridge of our own, saved at
// several frames in the message pump, with the idle-loop fast-forward on and off, then loaded
// into a fresh emulator, into the running machine some frames later, and ten times into the
// paused machine; the frames, the MIDI messages after the load, the battery and work RAM and the
// state at the end are all the same. A damaged buffer is refused and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/FileError.h"
#include "base/StateSections.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "sound/MidiMessage.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kFramesAfterSave = 40;
constexpr std::uint64_t kFramesBeforeReload = 17;  // run on past the save, then load it
constexpr int kRepeatedLoads = 10;

// Buttons that change every few frames, as a function of the machine's own frame count: a run
// from a loaded state sees what the uninterrupted run saw at the same frame.
class TScheduledInput final : public IInputDevice {
 public:
  explicit TScheduledInput(const Machine& machine) : machine_(machine) {}
  void Poll() override {}
  TInputStates States() const override {
    static const TInputStates kHeld[] = {0x00, 0x80, 0x80, 0x00, 0x10, 0x90, 0x01, 0x00, 0x48};
    return kHeld[(machine_.FrameCount / 13) % std::size(kHeld)];
  }

 private:
  const Machine& machine_;
};

// One emulator on its own copy of the image, in its own folder, recording what it shows and
// plays. The pump stops the run at StopAt and hands every frame to OnFrame.
class TSession final : public IFramePresenter, public IMessagePump {
 public:
  TSession(const fs::path& rom, bool exactSteps)
      : emulator_(Links()), machine_(TEmulatorTestAccess::MachineOf(emulator_)), input_(machine_) {
    machine_.Host.Display = this;
    machine_.Host.Pump = this;
    machine_.Pads.Input[0] = &input_;
    machine_.Pads.Input[1] = &input_;
    emulator_.SetExactSteps(exactSteps);
    const fs::path copy = folder_.Path() / rom.filename();
    fs::copy_file(rom, copy);
    emulator_.LoadCartridge(copy.string(), false);
  }

  void PresentFrame(const TFrameBuffer& frame) override { Frames.push_back(frame); }
  void ProcessMessages() override {
    if (OnFrame) OnFrame(machine_.FrameCount);
    if (machine_.FrameCount >= StopAt && emulator_.EmulationRunning()) emulator_.PauseOrRun();
  }

  // Runs from where the machine stands until the frame count reaches frame.
  void RunUntil(std::uint64_t frame) {
    StopAt = frame;
    if (machine_.FrameCount < frame) emulator_.PauseOrRun();
  }

  TEmulator& Emulator() { return emulator_; }
  const Machine& State() const { return machine_; }
  TBytes WorkRam() const { return {std::begin(machine_.WorkRam), std::end(machine_.WorkRam)}; }
  TBytes BatteryRam() const {
    return {std::begin(machine_.BatteryRam), std::end(machine_.BatteryRam)};
  }

  std::vector<TFrameBuffer> Frames;
  test::TRecordingMidi Midi;
  std::function<void(std::uint64_t)> OnFrame;
  std::uint64_t StopAt = 0;

 private:
  TEmulatorHost Links() {
    TEmulatorHost host;
    host.Log = &log_;
    host.Midi = &Midi;
    host.Errors = &errors_;
    return host;
  }

  const test::TTempDir folder_;
  test::TLogRecorder log_;
  test::TRethrowingErrors errors_;
  TEmulator emulator_;
  Machine& machine_;
  TScheduledInput input_;
};

// What the synthesizer holds after the messages: the keys each channel's Note Ons left down.
std::vector<std::uint32_t> ResoundOf(const std::vector<std::uint32_t>& played) {
  bool down[4][128] = {};
  for (const std::uint32_t message : played) {
    if (MidiKind(message) != MidiNoteOn) continue;
    down[MidiChannel(message)][MidiData1(message)] = MidiData2(message) != 0;
  }
  std::vector<std::uint32_t> resound;
  for (std::uint8_t channel = 0; channel < 4; ++channel) {
    resound.push_back(MidiShortMessage(MidiControlChange + channel, MidiControllerAllNotesOff, 0));
  }
  for (std::uint8_t channel = 0; channel < 4; ++channel) {
    for (std::uint8_t key = 0; key < 128; ++key) {
      if (!down[channel][key]) continue;
      resound.push_back(MidiShortMessage(MidiProgramChange, 73));
      resound.push_back(MidiShortMessage(MidiNoteOn + channel, key, 64));
    }
  }
  return resound;
}

template <class T>
std::vector<T> From(const std::vector<T>& items, std::size_t first) {
  return {items.begin() + static_cast<std::ptrdiff_t>(std::min(first, items.size())), items.end()};
}

// What a run shows from a point on, and where it ends.
struct TTail {
  std::vector<TFrameBuffer> Frames;
  std::vector<std::uint32_t> Midi;
  TBytes WorkRam;
  TBytes BatteryRam;
  TBytes State;
};

TTail TailOf(TSession& session, std::size_t frames, std::size_t messages) {
  return {From(session.Frames, frames), From(session.Midi.Messages, messages), session.WorkRam(),
          session.BatteryRam(), session.Emulator().SaveState()};
}

void ExpectSameTail(const TTail& actual, const TTail& expected, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(actual.Frames.size(), expected.Frames.size());
  for (std::size_t k = 0; k < expected.Frames.size(); ++k) {
    ASSERT_TRUE(actual.Frames[k].Pixels == expected.Frames[k].Pixels) << "frame " << k;
  }
  EXPECT_EQ(actual.Midi, expected.Midi);
  EXPECT_EQ(actual.WorkRam, expected.WorkRam);
  EXPECT_EQ(actual.BatteryRam, expected.BatteryRam);
  EXPECT_TRUE(actual.State == expected.State) << "the state at the end";
}

struct TExactCase {
  fs::path Rom;
  std::uint64_t SaveFrame;
  bool ExactSteps;
};

void PrintTo(const TExactCase& c, std::ostream* out) {
  *out << c.Rom.stem().string() << " saved at frame " << c.SaveFrame
       << (c.ExactSteps ? " stepped" : " fast-forwarded");
}

class SaveStateExactness : public testing::TestWithParam<TExactCase> {};

TEST_P(SaveStateExactness, LoadsContinueAsTheUninterruptedRun) {
  const TExactCase& c = GetParam();
  const std::uint64_t end = c.SaveFrame + kFramesAfterSave;

  // The uninterrupted run, saving in the pump of the save frame.
  TSession reference(c.Rom, c.ExactSteps);
  ASSERT_TRUE(reference.Emulator().CartridgeStarted());
  TBytes saved;
  TFrameBuffer savedPicture;
  std::size_t framesAtSave = 0;
  std::size_t messagesAtSave = 0;
  auto save = [&] {
    saved = reference.Emulator().SaveState();
    savedPicture = reference.Emulator().Frame();
    framesAtSave = reference.Frames.size();
    messagesAtSave = reference.Midi.Messages.size();
  };
  if (c.SaveFrame == 0) save();
  reference.OnFrame = [&](std::uint64_t frame) {
    if (frame == c.SaveFrame) save();
  };
  reference.RunUntil(end);
  ASSERT_EQ(reference.State().FrameCount, end);
  TTail expected = TailOf(reference, framesAtSave, messagesAtSave);
  const std::vector<std::uint32_t> resound =
      ResoundOf({reference.Midi.Messages.begin(),
                 reference.Midi.Messages.begin() + static_cast<std::ptrdiff_t>(messagesAtSave)});
  TTail expectedAfterLoad = expected;
  expectedAfterLoad.Midi.insert(expectedAfterLoad.Midi.begin(), resound.begin(), resound.end());

  // The same frame's state, taken with the run stopped there, is the same state.
  TSession paused(c.Rom, c.ExactSteps);
  paused.RunUntil(c.SaveFrame);
  EXPECT_TRUE(paused.Emulator().SaveState() == saved) << "saved while paused";

  // Into the running machine, some frames on.
  bool loaded = false;
  std::size_t framesAtLoad = 0;
  std::size_t messagesAtLoad = 0;
  paused.OnFrame = [&](std::uint64_t frame) {
    if (frame != c.SaveFrame + kFramesBeforeReload || loaded) return;
    framesAtLoad = paused.Frames.size();
    messagesAtLoad = paused.Midi.Messages.size();
    paused.Emulator().LoadState(saved);
    loaded = true;
  };
  paused.RunUntil(end);
  ASSERT_TRUE(loaded) << "the load in the pump";
  ExpectSameTail(TailOf(paused, framesAtLoad, messagesAtLoad), expectedAfterLoad,
                 "loaded into the running machine");

  // Into a fresh emulator of the same image, then again and again into the paused machine.
  TSession fresh(c.Rom, c.ExactSteps);
  for (int load = 0; load < kRepeatedLoads; ++load) {
    const std::size_t frames = fresh.Frames.size();
    const std::size_t messages = fresh.Midi.Messages.size();
    fresh.Emulator().LoadState(saved);
    EXPECT_EQ(fresh.Emulator().FrameNumber(), c.SaveFrame);
    EXPECT_TRUE(fresh.Emulator().Frame().Pixels == savedPicture.Pixels) << "the saved picture";
    fresh.RunUntil(end);
    ExpectSameTail(TailOf(fresh, frames, messages), expectedAfterLoad,
                   load == 0 ? "loaded into a fresh emulator" : "loaded again, paused");
    if (HasFatalFailure()) return;
  }
}

std::vector<TExactCase> ExactCases(const fs::path& folder) {
  std::vector<TExactCase> cases;
  for (const fs::path& rom : test::CartridgesIn(folder)) {
    for (const std::uint64_t frame : {0, 3, 31, 130}) {
      for (const bool exact : {false, true}) cases.push_back({rom, frame, exact});
    }
  }
  return cases;
}

std::string ExactCaseName(const testing::TestParamInfo<TExactCase>& info) {
  return test::TestNameOf(info.param.Rom) + "_frame" + std::to_string(info.param.SaveFrame) +
         (info.param.ExactSteps ? "_stepped" : "_fast");
}

INSTANTIATE_TEST_SUITE_P(OwnCartridges, SaveStateExactness,
                         testing::ValuesIn(ExactCases(ZARVEX_TEST_ROM_DIR)), ExactCaseName);

// The public cartridges beside the project, when they are there.
INSTANTIATE_TEST_SUITE_P(PublicCartridges, SaveStateExactness,
                         testing::ValuesIn(ExactCases(ZARVEX_PUBLIC_ROM_DIR)), ExactCaseName);

// --- Refused buffers ------------------------------------------------------------------------

struct TSection {
  std::string Tag;
  TBytes Payload;
};

std::vector<TSection> SectionsOf(const TBytes& buffer) {
  std::vector<TSection> sections;
  for (std::size_t at = 0; at + 8 <= buffer.size();) {
    std::uint32_t length = 0;
    std::memcpy(&length, buffer.data() + at + 4, 4);
    sections.push_back({std::string(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                                    buffer.begin() + static_cast<std::ptrdiff_t>(at + 4)),
                        TBytes(buffer.begin() + static_cast<std::ptrdiff_t>(at + 8),
                               buffer.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))});
    at += 8 + length;
  }
  return sections;
}

TBytes BufferOf(const std::vector<TSection>& sections) {
  TBytes buffer;
  for (const TSection& section : sections) {
    buffer.insert(buffer.end(), section.Tag.begin(), section.Tag.end());
    const auto length = static_cast<std::uint32_t>(section.Payload.size());
    for (int k = 0; k < 4; ++k) buffer.push_back(static_cast<std::uint8_t>(length >> (8 * k)));
    buffer.insert(buffer.end(), section.Payload.begin(), section.Payload.end());
  }
  return buffer;
}

TSection& Section(std::vector<TSection>& sections, const std::string& tag) {
  const auto found = std::find_if(sections.begin(), sections.end(),
                                  [&](const TSection& s) { return s.Tag == tag; });
  if (found == sections.end()) throw std::logic_error("no section " + tag);
  return *found;
}

// Edits the sections of a good buffer.
std::function<TBytes(const TBytes&)> Edited(std::function<void(std::vector<TSection>&)> edit) {
  return [edit](const TBytes& good) {
    std::vector<TSection> sections = SectionsOf(good);
    edit(sections);
    return BufferOf(sections);
  };
}

std::function<TBytes(const TBytes&)> CutTo(std::function<std::size_t(std::size_t)> length) {
  return [length](const TBytes& good) {
    return TBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length(good.size())));
  };
}

struct TBadCase {
  const char* Name;
  std::function<TBytes(const TBytes&)> Damage;
  const char* Message;  // a part of the error's text
};

void PrintTo(const TBadCase& c, std::ostream* out) {
  *out << c.Name;
}

const TBadCase kBadCases[] = {
    {"Empty", [](const TBytes&) { return TBytes(); }, "empty"},
    {"CutInFirstHeader", CutTo([](std::size_t) { return 5; }), "inside a section header"},
    {"CutInCpuSection", CutTo([](std::size_t) { return 20; }), "claims"},
    {"CutInTheMiddle", CutTo([](std::size_t size) { return size / 2; }), "claims"},
    {"CutByOneByte", CutTo([](std::size_t size) { return size - 1; }), "claims"},
    {"CpuSectionShort", Edited([](auto& s) { Section(s, "CPU ").Payload.pop_back(); }),
     "shorter than its contents"},
    {"WorkRamLong", Edited([](auto& s) { Section(s, "WRAM").Payload.push_back(0); }),
     "longer than its contents"},
    {"TooManyHeldNotes", Edited([](auto& s) {
       Section(s, "NOTE").Payload = {0x58, 0x02};
     }),
     "600 held notes"},
    {"HeldNoteOnNoChannel", Edited([](auto& s) {
       Section(s, "NOTE").Payload = {1, 0, 4, 60};
     }),
     "channel 4"},
    {"TooManyCpuPages", Edited([](auto& s) { Section(s, "BANK").Payload[0] = 200; }),
     "200 CPU pages"},
    {"PrgPageOutOfRange", Edited([](auto& s) {
       TBytes& banks = Section(s, "BANK").Payload;
       banks[1 + 5 * 4 + 1] = 0x0F;  // page 4's number, low byte
       banks[1 + 5 * 4 + 2] = 0x27;
     }),
     "is number 9999"},
    {"PageOfAMemoryNotThere", Edited([](auto& s) { Section(s, "BANK").Payload[1 + 5 * 4] = 9; }),
     "shows memory 9"},
    {"RepeatedSection", Edited([](auto& s) { s.push_back(Section(s, "WRAM")); }),
     "WRAM appears twice"},
    {"MissingSection", Edited([](auto& s) {
       s.erase(std::find_if(s.begin(), s.end(), [](const TSection& x) { return x.Tag == "PPU "; }));
     }),
     "PPU is missing"},
    {"LineCounterBeyondTheFrame", Edited([](auto& s) { Section(s, "CLCK").Payload[12] = 244; }),
     "the line counter is 244"},
    {"AnotherMapper", Edited([](auto& s) { Section(s, "MAPR").Payload[0] = 7; }),
     "another cartridge"},
    {"Mmc1ShiftCount", Edited([](auto& s) { Section(s, "MAPR").Payload[14] = 5; }),
     "shift count is 5"},
};

class RefusedState : public testing::TestWithParam<TBadCase> {};

TEST_P(RefusedState, ThrowsAndLeavesTheMachineAsItWas) {
  const fs::path rom = fs::path(ZARVEX_TEST_ROM_DIR) / "sound_melody.nes";
  TSession session(rom, false);
  session.RunUntil(50);
  const TBytes good = session.Emulator().SaveState();
  session.RunUntil(70);
  const TBytes before = session.Emulator().SaveState();
  const std::size_t messages = session.Midi.Messages.size();

  const TBytes bad = GetParam().Damage(good);
  try {
    session.Emulator().LoadState(bad);
    FAIL() << "the damaged state was loaded";
  } catch (const TStateError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().Message), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(session.Emulator().SaveState() == before);
  EXPECT_EQ(session.Midi.Messages.size(), messages) << "nothing re-sounded";

  // And it runs on as a machine that was never asked to load.
  const std::size_t frames = session.Frames.size();
  session.RunUntil(100);
  const TTail afterRefusal = TailOf(session, frames, messages);
  TSession control(rom, false);
  control.RunUntil(70);
  const std::size_t controlFrames = control.Frames.size();
  const std::size_t controlMessages = control.Midi.Messages.size();
  control.RunUntil(100);
  ExpectSameTail(afterRefusal, TailOf(control, controlFrames, controlMessages), "after refusal");
}

std::string BadCaseName(const testing::TestParamInfo<TBadCase>& info) {
  return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(DamagedBuffers, RefusedState, testing::ValuesIn(kBadCases), BadCaseName);

// Sections this program does not know are skipped; those it may do without take defaults.
TEST(SaveStateSections, UnknownSkippedOptionalDefaulted) {
  TSession session(fs::path(ZARVEX_TEST_ROM_DIR) / "sound_melody.nes", false);
  session.RunUntil(40);
  const TBytes good = session.Emulator().SaveState();
  std::vector<TSection> sections = SectionsOf(good);
  sections.insert(sections.begin() + 2, TSection{"ZZZZ", TBytes(37, 0xAB)});
  std::erase_if(sections, [](const TSection& s) { return s.Tag == "FRAM" || s.Tag == "FCNT"; });
  session.Emulator().LoadState(BufferOf(sections));
  EXPECT_EQ(session.Emulator().FrameNumber(), 0u);
  EXPECT_TRUE(std::all_of(session.Emulator().Frame().Pixels.begin(),
                          session.Emulator().Frame().Pixels.end(),
                          [](std::uint8_t colour) { return colour == HiddenBackgroundColour; }));
  // Everything else is the good state's.
  std::vector<TSection> back = SectionsOf(session.Emulator().SaveState());
  std::vector<TSection> expected = SectionsOf(good);
  for (auto* list : {&back, &expected}) {
    std::erase_if(*list, [](const TSection& s) { return s.Tag == "FRAM" || s.Tag == "FCNT"; });
  }
  EXPECT_TRUE(BufferOf(back) == BufferOf(expected));
}

TEST(SaveStateSections, NeedAStartedCartridge) {
  test::TEmulatorRig rig;
  EXPECT_THROW(rig.emulator.SaveState(), TStateError);
  EXPECT_THROW(rig.emulator.LoadState(TBytes{}), TStateError);
}

// --- State files ---------------------------------------------------------------------------

class StateFileRoundTrip : public testing::TestWithParam<const char*> {};

// Saved into a file and loaded into another emulator, the run goes on as the uninterrupted one; a
// load is undone to the machine just before it; a damaged file or one of another image is refused
// and changes nothing; the image itself is never written.
TEST_P(StateFileRoundTrip, ContinuesExactlyAndRefusesWhatIsNotItsOwn) {
  const fs::path rom = fs::path(ZARVEX_TEST_ROM_DIR) / GetParam();
  const test::TTempDir dir;
  const std::string file = (dir.Path() / "slot.st1").string();
  constexpr std::uint64_t kSaveAt = 45;
  const std::uint64_t end = kSaveAt + kFramesAfterSave;

  TSession reference(rom, false);
  reference.RunUntil(kSaveAt);
  reference.Emulator().SaveStateFile(file);
  const std::size_t frames = reference.Frames.size();
  const std::size_t messages = reference.Midi.Messages.size();
  reference.RunUntil(end);
  TTail expected = TailOf(reference, frames, messages);
  const std::vector<std::uint32_t> resound =
      ResoundOf({reference.Midi.Messages.begin(),
                 reference.Midi.Messages.begin() + static_cast<std::ptrdiff_t>(messages)});
  expected.Midi.insert(expected.Midi.begin(), resound.begin(), resound.end());

  TSession loaded(rom, false);
  loaded.RunUntil(7);
  const TBytes beforeLoad = loaded.Emulator().SaveState();
  EXPECT_FALSE(loaded.Emulator().CanUndoLoad());
  loaded.Emulator().LoadStateFile(file);
  EXPECT_TRUE(loaded.Emulator().CanUndoLoad());
  const TBytes afterLoad = loaded.Emulator().SaveState();
  loaded.Emulator().UndoLoadState();
  EXPECT_TRUE(loaded.Emulator().SaveState() == beforeLoad) << "undone";
  EXPECT_FALSE(loaded.Emulator().CanUndoLoad()) << "once only";
  EXPECT_THROW(loaded.Emulator().UndoLoadState(), TStateError);

  loaded.Emulator().LoadStateFile(file);
  EXPECT_TRUE(loaded.Emulator().SaveState() == afterLoad);
  const std::size_t loadedFrames = loaded.Frames.size();
  const std::size_t loadedMessages = loaded.Midi.Messages.size() - resound.size();
  loaded.RunUntil(end);
  ExpectSameTail(TailOf(loaded, loadedFrames, loadedMessages), expected, "loaded from the file");

  // Refusals leave the machine as it was, and the last load still undoable.
  const TBytes now = loaded.Emulator().SaveState();
  const std::string damaged = (dir.Path() / "damaged.st2").string();
  TBytes bytes = test::ReadBytes(file);
  bytes[bytes.size() / 2] ^= 0x55;
  test::WriteBytes(damaged, bytes);
  EXPECT_THROW(loaded.Emulator().LoadStateFile(damaged), TFileError);
  const fs::path otherRom =
      fs::path(ZARVEX_TEST_ROM_DIR) /
      (std::string(GetParam()) == "pad_ports.nes" ? "boot.nes" : "pad_ports.nes");
  TSession other(otherRom, false);
  other.RunUntil(3);
  other.Emulator().SaveStateFile((dir.Path() / "other.st3").string());
  EXPECT_THROW(loaded.Emulator().LoadStateFile((dir.Path() / "other.st3").string()), TFileError);
  EXPECT_THROW(loaded.Emulator().LoadStateFile((dir.Path() / "none.st4").string()), TFileError);
  EXPECT_TRUE(loaded.Emulator().SaveState() == now) << "refusals change nothing";
  EXPECT_TRUE(loaded.Emulator().CanUndoLoad());

  // The slots are named as the battery file is, never as the image.
  const std::string image = loaded.Emulator().Cartridge().RomFileName;
  for (int slot = 0; slot < StateSlotCount; ++slot) {
    EXPECT_NE(fs::path(loaded.Emulator().StateSlotPath(slot)).filename(),
              fs::path(image).filename());
  }
}

INSTANTIATE_TEST_SUITE_P(OwnCartridges, StateFileRoundTrip,
                         testing::Values("sound_melody.nes", "pad_ports.nes", "zarvex-demo.nes"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return test::TestNameOf(fs::path(param.param));
                         });

}  // namespace
}  // namespace zarvex
