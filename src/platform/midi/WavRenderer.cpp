/*
 * Turns messages and frame advances into a WAV file without an audio device. AdvanceFrames works
 * out how many samples its frames are worth, renders them in pieces and appends them to the file.
 * A message goes to the synthesizer at once but is heard only in what the next AdvanceFrames
 * renders.
 */
#include "platform/midi/WavRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/midi/FluidSynthEngine.h"

namespace zarvex {

namespace {

constexpr int kChannels = 2;

std::unique_ptr<TFluidSynthEngine> LoadEngine(const std::string& soundFontPath) {
  auto engine = std::make_unique<TFluidSynthEngine>(soundFontPath, TWavRenderer::SampleRate);
  if (!engine->Ready()) {
    throw TFileError(soundFontPath, soundFontPath.empty()
                                        ? "no SoundFont found for the WAV file"
                                        : "cannot load the SoundFont for the WAV file");
  }
  return engine;
}

}  // namespace

// Members are built in declaration order, engine_ before file_, so a SoundFont that fails to load
// throws before the file writer is made.
TWavRenderer::TWavRenderer(const std::string& wavPath, const std::string& soundFontPath)
    : engine_(LoadEngine(soundFontPath)),
      wavPath_(wavPath),
      file_(wavPath, SampleRate, kChannels) {}

TWavRenderer::~TWavRenderer() {
  try {
    // An exception leaving a destructor would end the program.
    Finish();
  } catch (const TFileError&) {
  }
}

void TWavRenderer::ShortMessage(std::uint32_t message) {
  engine_->Play(message);
}

void TWavRenderer::AdvanceFrames(int frames) {
  if (frames <= 0) return;
  const std::int64_t count =
      SampleFramesUpTo(frames_ + frames, SampleRate) - SampleFramesUpTo(frames_, SampleRate);
  frames_ += frames;
  // Render in bounded pieces so a long advance does not need one huge buffer.
  constexpr std::int64_t kPiece = 4096;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kPiece * kChannels));
  for (std::int64_t done = 0; done < count; done += kPiece) {
    // The last piece takes the remainder: a count of 10000 renders 4096, 4096 and 1808.
    const int piece = static_cast<int>(std::min(kPiece, count - done));
    if (!engine_->Render(samples.data(), piece)) {
      throw TFileError(wavPath_, "the synthesizer failed to render the sound");
    }
    file_.Append(samples.data(), static_cast<std::size_t>(piece) * kChannels);
  }
}

void TWavRenderer::Finish() {
  file_.Finish();
}

}  // namespace zarvex
