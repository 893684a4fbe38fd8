/*
 * Plays short MIDI messages live by pairing a FluidSynth synthesizer with an audio driver that
 * exists only between Open and Close. The stream pointer is the whole state: while it is null,
 * messages are dropped. Open builds a new pair, so held notes and chosen programs do not carry
 * over from an earlier run.
 */
#include "platform/midi/BuiltInSynth.h"

#include <utility>

#include "platform/midi/FluidSynthEngine.h"
#include "platform/midi/SystemAudioQuiet.h"

namespace zarvex {

namespace {
constexpr double kSampleRate = 44100.0;
}

// A synthesizer and the audio driver that pulls samples from it on its own thread.
class TBuiltInSynth::TStream {
 public:
  explicit TStream(const std::string& soundFontPath) : engine_(soundFontPath, kSampleRate) {
    if (engine_.Ready()) driver_ = new_fluid_audio_driver(engine_.Settings(), engine_.Synth());
  }
  // The driver reads the synthesizer, so it goes first.
  ~TStream() {
    if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
  }
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  bool Running() const { return driver_ != nullptr; }
  void Play(std::uint32_t message) { engine_.Play(message); }

 private:
  TFluidSynthEngine engine_;
  fluid_audio_driver_t* driver_ = nullptr;
};

TBuiltInSynth::TBuiltInSynth(std::string soundFontPath)
    : soundFontPath_(std::move(soundFontPath)) {}

TBuiltInSynth::~TBuiltInSynth() = default;

void TBuiltInSynth::Open() {
  // The old stream goes first, so its driver has let go of the audio output before a new one is
  // made.
  stream_.reset();
  SilenceSystemAudioErrors();
  auto stream = std::make_unique<TStream>(soundFontPath_);
  if (stream->Running()) stream_ = std::move(stream);
}

void TBuiltInSynth::ShortMessage(std::uint32_t message) {
  if (stream_ != nullptr) stream_->Play(message);
}

void TBuiltInSynth::Close() {
  stream_.reset();
}

}  // namespace zarvex
