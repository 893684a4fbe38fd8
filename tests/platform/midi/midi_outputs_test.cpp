// The MIDI outputs behind IMidiOut: the message log's text, the fan-out, and the system outputs
// staying silent, quiet and unharmed where there is no audio device, SoundFont or port.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/midi/BuiltInSynth.h"
#include "platform/midi/MidiOutputs.h"
#include "platform/midi/MidiPortOutput.h"
#include "sound/MidiFanOut.h"
#include "sound/MidiMessageLog.h"
#include "sound/SoundFontPath.h"
#include "sound/SoundTestSupport.h"

namespace zarvex::test {
namespace {

TEST(MidiMessageLogTest, WritesEachMessageAsUpperCaseHexBytesOnItsOwnLine) {
  std::ostringstream out;
  TMidiMessageLog log(out);
  log.Open();
  for (const std::uint32_t message :
       {0x000049C0u, 0x00404490u, 0x00007BB3u, 0x007F7F9Fu, 0x000005D2u, 0xFF0049C0u}) {
    log.ShortMessage(message);
  }
  log.Close();
  // Program change and channel pressure carry one data byte; bits above 23 are not sent.
  EXPECT_EQ(out.str(), "C0 49\n90 44 40\nB3 7B 00\n9F 7F 7F\nD2 05\nC0 49\n");
}

TEST(MidiFanOutTest, ForwardsEveryCallToEachOutputInOrder) {
  TMidiEventLog first;
  TMidiEventLog second;
  TMidiFanOut fanOut;
  fanOut.Add(first);
  fanOut.Add(second);
  fanOut.Open();
  fanOut.ShortMessage(0x000049C0);
  fanOut.ShortMessage(0x00404490);
  fanOut.Close();
  const std::vector<std::string> expected = {"open", "C0 49", "90 44 40", "close"};
  EXPECT_EQ(first.Events, expected);
  EXPECT_EQ(second.Events, expected);
}

// Runs a whole open, send, close cycle and returns what reached stderr meanwhile.
std::string StderrOfCycle(IMidiOut& output) {
  testing::internal::CaptureStderr();
  output.Open();
  output.ShortMessage(0x00007BB0);  // All Notes Off: nothing audible on a machine with sound
  output.Close();
  return testing::internal::GetCapturedStderr();
}

TEST(SystemMidiOutputTest, MissingSoundFontOrPortLeavesASilentQuietOutput) {
  TBuiltInSynth synth("/nonexistent/none.sf2");
  EXPECT_EQ(StderrOfCycle(synth), "");
  synth.Open();
  EXPECT_FALSE(synth.Playing());
  synth.Close();

  TMidiPortOutput port("no port has this name 3f9c");
  EXPECT_EQ(StderrOfCycle(port), "");
  port.Open();
  EXPECT_FALSE(port.Connected());
  port.Close();
}

// With the real SoundFont but possibly no audio device (CI), opening must not fail or print.
TEST(SystemMidiOutputTest, BuiltInSynthOpensAndClosesQuietlyWithOrWithoutAudio) {
  if (DefaultSoundFontPath().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  TBuiltInSynth synth(DefaultSoundFontPath());
  EXPECT_EQ(StderrOfCycle(synth), "");
  EXPECT_EQ(StderrOfCycle(synth), "");  // each start opens a new one
}

TEST(SystemMidiOutputTest, PortListIsQuietAndEmptyWithoutASequencer) {
  testing::internal::CaptureStderr();
  const std::vector<std::string> names = ListMidiPortNames();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  if (names.empty()) return;  // no sequencer here: nothing more to check
  // A sequencer is present: its first port opens by its listed name.
  TMidiPortOutput port(names.front());
  port.Open();
  EXPECT_TRUE(port.Connected()) << names.front();
  port.Close();
}

TEST(SystemMidiOutputTest, EmptyPortNameChoosesTheBuiltInSynth) {
  EXPECT_NE(dynamic_cast<TBuiltInSynth*>(MakeMidiOutput("").get()), nullptr);
  EXPECT_NE(dynamic_cast<TMidiPortOutput*>(MakeMidiOutput("Midi Through").get()), nullptr);
}

}  // namespace
}  // namespace zarvex::test
