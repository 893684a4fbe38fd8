// The offline WAV renderer: the file it writes, its timing against emulated frames, and the
// pitch of the notes in it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/midi/WavRenderer.h"
#include "sound/MidiMessage.h"
#include "sound/SoundFontPath.h"
#include "sound/SoundTestSupport.h"
#include "support/TempDir.h"

namespace zarvex::test {
namespace {

// The allowed pitch error in semitones, about 1.5 percent in frequency.
constexpr double kQuarterSemitone = 0.25;

// Samples from the file's start to the start of the given emulated frame.
std::size_t FrameStart(int frame) {
  // Rounds the product once from the file's start, so errors do not add up over frames. Frame 5
  // starts at sample 3669 and frame 6 at 4403.
  return static_cast<std::size_t>(
      std::llround(frame * TWavRenderer::SampleRate / TWavRenderer::FramesPerSecond));
}

class WavRendererTest : public testing::Test {
 protected:
  // A skip here keeps the test body from running, so every test below can rely on soundFont_
  // naming a file.
  void SetUp() override {
    soundFont_ = DefaultSoundFontPath();
    if (soundFont_.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  }
  std::string soundFont_;
  TTempDir dir_;
};

TEST_F(WavRendererTest, HeaderDescribes44kHz16BitStereoAndTheSamplesOfEachFrame) {
  TWavRenderer renderer("run.wav", soundFont_);
  // Uneven steps show that the length depends on the total of frames. Rounding each of the 60
  // frames to 734 samples would give 44040, not 44028.
  renderer.AdvanceFrames(1);
  renderer.AdvanceFrames(59);
  renderer.Finish();
  renderer.Finish();  // a second finish changes nothing

  const TWavContents wav = ReadWav("run.wav");
  EXPECT_EQ(wav.Format, 1);
  EXPECT_EQ(wav.Channels, 2);
  EXPECT_EQ(wav.SampleRate, 44100u);
  EXPECT_EQ(wav.BitsPerSample, 16);
  EXPECT_EQ(wav.BlockAlign, 4);
  EXPECT_EQ(wav.ByteRate, 44100u * 4);
  // 60 frames at 60.0988 per second, rounded once for the whole run rather than per frame.
  EXPECT_EQ(wav.Mono.size(), 44028u);
  // Each sample is a stereo pair of 2 * 2 bytes, giving 176112 data bytes. The RIFF size adds the
  // 36 header bytes that follow its own field.
  EXPECT_EQ(wav.DataSize, 44028u * 4);
  EXPECT_EQ(wav.RiffSize, 36 + wav.DataSize);
}

TEST_F(WavRendererTest, MessagesOfAFrameSoundFromThatFramesStart) {
  {
    TWavRenderer renderer("onset.wav", soundFont_);
    // Renders five silent frames first; the messages sent after it take effect at the start of
    // frame 5, which the two peak checks below tell apart.
    renderer.AdvanceFrames(5);
    renderer.ShortMessage(MidiShortMessage(MidiProgramChange, 73));
    renderer.ShortMessage(MidiShortMessage(MidiNoteOn, 69, 64));
    renderer.AdvanceFrames(5);
    renderer.Finish();
  }
  const TWavContents wav = ReadWav("onset.wav");
  EXPECT_LE(PeakLevel(wav.Mono, 0, FrameStart(5)), 2.0);  // dither at most
  EXPECT_GT(PeakLevel(wav.Mono, FrameStart(5), FrameStart(6)), 20.0);
}

TEST_F(WavRendererTest, EachNotesFundamentalIsWithinAQuarterSemitone) {
  const std::vector<int> keys = {48, 57, 64, 71, 76, 84};
  constexpr int kNoteFrames = 30;
  {
    TWavRenderer renderer("notes.wav", soundFont_);
    renderer.ShortMessage(MidiShortMessage(MidiProgramChange, 73));
    for (const int key : keys) {
      renderer.ShortMessage(MidiShortMessage(MidiNoteOn, static_cast<std::uint8_t>(key), 64));
      renderer.AdvanceFrames(kNoteFrames);
      // A note-on with velocity 0 is a note-off in MIDI, so each key is released before the next
      // one starts.
      renderer.ShortMessage(MidiShortMessage(MidiNoteOn, static_cast<std::uint8_t>(key), 0));
    }
    renderer.AdvanceFrames(kNoteFrames);
    renderer.Finish();
  }
  const TWavContents wav = ReadWav("notes.wav");
  for (std::size_t note = 0; note < keys.size(); ++note) {
    // Late in the span, where the previous note's release has died away.
    const int first = static_cast<int>(note) * kNoteFrames;
    // The window of 2048 samples is about 2.8 frames long, so for note 1 it runs from frame 52 to
    // just before 55, well before that note's release at frame 60.
    const std::size_t begin = FrameStart(first + 22);
    const double measured = MeasureFundamental(wav.Mono, begin, 2048, wav.SampleRate);
    const double expected = MidiKeyFrequency(keys[note]);
    EXPECT_NEAR(SemitonesBetween(measured, expected), 0.0, kQuarterSemitone)
        << "key " << keys[note] << ": measured " << measured << " Hz, expected " << expected;
  }
}

TEST_F(WavRendererTest, FailuresNameTheFileOrTheSoundFont) {
  // The SoundFont exists here, so the WAV path is the only thing that can fail; the second case
  // turns this round with a writable name and a missing SoundFont.
  try {
    TWavRenderer renderer("no/such/directory/run.wav", soundFont_);
    // FAIL returns from the test at once, so the SoundFont case does not run if this one fails.
    FAIL() << "a WAV file in a missing directory was created";
  } catch (const TFileError& error) {
    EXPECT_NE(std::string(error.what()).find("no/such/directory/run.wav"), std::string::npos)
        << error.what();
  }
  try {
    TWavRenderer renderer("run.wav", "missing.sf2");
    FAIL() << "a missing SoundFont was accepted";
  } catch (const TFileError& error) {
    EXPECT_NE(std::string(error.what()).find("missing.sf2"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace zarvex::test
