// Helpers of the sound tests: a MIDI output that records every call as text, reading back a WAV
// file, and measuring the pitch of a stretch of samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/HostInterfaces.h"
#include "sound/MidiMessageLog.h"
#include "support/TestHosts.h"

namespace zarvex::test {

// Records "open", each message as "90 44 40", and "close", in the order they arrive.
class TMidiEventLog final : public IMidiOut {
 public:
  void Open() override { Events.emplace_back("open"); }
  void ShortMessage(std::uint32_t message) override {
    Events.push_back(FormatShortMessage(message));
  }
  void Close() override { Events.emplace_back("close"); }
  std::vector<std::string> Events;
};

struct TWavContents {
  std::uint16_t Format = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t ByteRate = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::uint32_t RiffSize = 0;
  std::uint32_t DataSize = 0;
  std::vector<double> Mono;  // the channels' mean, per sample frame
};

inline std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                  int size) {
  if (at + static_cast<std::size_t>(size) > bytes.size()) throw std::runtime_error("short WAV");
  std::uint32_t value = 0;
  for (int index = size - 1; index >= 0; --index) value = (value << 8) | bytes[at + index];
  return value;
}

// Reads the 44-byte header the renderer writes and the 16-bit samples after it.
inline TWavContents ReadWav(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt " ||
      std::string(bytes.begin() + 36, bytes.begin() + 40) != "data") {
    throw std::runtime_error("not a WAV file of the expected layout: " + path);
  }
  TWavContents wav;
  wav.RiffSize = LittleEndian(bytes, 4, 4);
  wav.Format = static_cast<std::uint16_t>(LittleEndian(bytes, 20, 2));
  wav.Channels = static_cast<std::uint16_t>(LittleEndian(bytes, 22, 2));
  wav.SampleRate = LittleEndian(bytes, 24, 4);
  wav.ByteRate = LittleEndian(bytes, 28, 4);
  wav.BlockAlign = static_cast<std::uint16_t>(LittleEndian(bytes, 32, 2));
  wav.BitsPerSample = static_cast<std::uint16_t>(LittleEndian(bytes, 34, 2));
  wav.DataSize = LittleEndian(bytes, 40, 4);
  if (wav.Channels == 0 || wav.BitsPerSample != 16) throw std::runtime_error("not 16-bit PCM");
  const std::size_t frames = (bytes.size() - 44) / (2u * wav.Channels);
  wav.Mono.resize(frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    double sum = 0;
    for (std::size_t channel = 0; channel < wav.Channels; ++channel) {
      const std::size_t at = 44 + 2 * (frame * wav.Channels + channel);
      sum += static_cast<std::int16_t>(LittleEndian(bytes, at, 2));
    }
    wav.Mono[frame] = sum / wav.Channels;
  }
  return wav;
}

inline double MidiKeyFrequency(int key) {
  return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

inline double SemitonesBetween(double frequency, double reference) {
  return 12.0 * std::log2(frequency / reference);
}

inline double PeakLevel(const std::vector<double>& samples, std::size_t begin, std::size_t end) {
  double peak = 0;
  for (std::size_t index = begin; index < end && index < samples.size(); ++index) {
    peak = std::max(peak, std::abs(samples[index]));
  }
  return peak;
}

// The fundamental of samples[begin, begin + count) in Hz, by the cumulative mean normalised
// difference of the signal with its delayed self (the first deep dip is the period, which
// avoids taking a multiple of it), refined between samples by a parabola. 0 when none is found.
inline double MeasureFundamental(const std::vector<double>& samples, std::size_t begin,
                                 std::size_t count, double sampleRate) {
  const auto minLag = static_cast<std::size_t>(sampleRate / 2000.0);
  const auto maxLag = static_cast<std::size_t>(sampleRate / 50.0);
  if (begin + count + maxLag + 1 > samples.size()) return 0;
  std::vector<double> normalised(maxLag + 2, 1.0);
  double running = 0;
  for (std::size_t lag = 1; lag <= maxLag + 1; ++lag) {
    double difference = 0;
    for (std::size_t index = begin; index < begin + count; ++index) {
      const double delta = samples[index] - samples[index + lag];
      difference += delta * delta;
    }
    running += difference;
    normalised[lag] = running > 0 ? difference * static_cast<double>(lag) / running : 1.0;
  }
  constexpr double kDipThreshold = 0.15;
  for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
    if (normalised[lag] >= kDipThreshold) continue;
    while (lag < maxLag && normalised[lag + 1] < normalised[lag]) ++lag;
    const double before = normalised[lag - 1];
    const double at = normalised[lag];
    const double after = normalised[lag + 1];
    const double curvature = before - 2 * at + after;
    const double shift = curvature > 0 ? 0.5 * (before - after) / curvature : 0.0;
    return sampleRate / (static_cast<double>(lag) + shift);
  }
  return 0;
}

}  // namespace zarvex::test
