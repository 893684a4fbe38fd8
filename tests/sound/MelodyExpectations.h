// What the melody cartridge (tests/roms/sound_melody.s) must sound like, shared by the tests
// that run it in this process and through zarvex-run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/midi/WavRenderer.h"
#include "sound/SoundTestSupport.h"

namespace zarvex::test {

inline constexpr int kNoteFrames = 30;  // NOTE_FRAMES in sound_melody.s
inline const std::vector<int> kMelodyKeys = {60, 62, 65, 67, 69, 72};
inline constexpr int kRunFrames = 200;  // the six notes, the last release, and some idling

// The short messages of a run, in order, as "C0 49" texts, from the first note to the close.
inline std::vector<std::string> MelodyMessages() {
  // Per note: $4003 with the old period bits and length 0 releases the sounding key; $4002
  // sounds the new low byte with the old high bits, silently; $4003 then sounds the new note.
  // Before the first note the period is 0 and then 1: keys 232 and 255, sent as 124 and 123.
  const std::vector<const char*> noteOns = {"90 7C 00", "90 7B 00", "90 3C 40",  // C4, period 513
                                            "90 3C 00", "90 3E 00", "90 3E 40",  // D4, period 512
                                            "90 3E 00", "90 01 00", "90 41 40",  // F4, period 509
                                            "90 41 00", "90 43 00", "90 43 40",  // G4, period 351
                                            "90 43 00", "90 78 00", "90 45 40",  // A4, period 175
                                            "90 45 00", "90 48 00", "90 48 40",  // C5, period 125
                                            "90 48 00"};                         // the last release
  std::vector<std::string> messages;
  for (const char* noteOn : noteOns) {
    messages.push_back("C0 49");
    messages.push_back(noteOn);
  }
  for (const char* allNotesOff : {"B0 7B 00", "B1 7B 00", "B2 7B 00", "B3 7B 00"}) {
    messages.push_back(allNotesOff);
  }
  return messages;
}

// Each note's fundamental, measured late in its span (past the previous note's release), lies
// within a quarter of a semitone of its key's frequency.
inline void ExpectMelodyPitches(const std::string& wavPath) {
  const TWavContents wav = ReadWav(wavPath);
  const double samplesPerFrame = wav.SampleRate / TWavRenderer::FramesPerSecond;
  for (std::size_t note = 0; note < kMelodyKeys.size(); ++note) {
    const double start = (static_cast<double>(note) * kNoteFrames + 22) * samplesPerFrame;
    const double measured =
        MeasureFundamental(wav.Mono, static_cast<std::size_t>(start), 2048, wav.SampleRate);
    const double expected = MidiKeyFrequency(kMelodyKeys[note]);
    EXPECT_NEAR(SemitonesBetween(measured, expected), 0.0, 0.25)
        << "note " << note << ": measured " << measured << " Hz, expected " << expected;
  }
}

}  // namespace zarvex::test
