#include "platform/midi/MidiPortOutput.h"

#include <RtMidi.h>

#include <iostream>
#include <optional>
#include <utility>

#include "platform/midi/SystemAudioQuiet.h"
#include "sound/MidiMessage.h"

namespace zarvex {

namespace {

constexpr const char* kClientName = "Zarvex";

// The platform's own MIDI system; left to itself RtMidi would try JACK first and make it
// complain on stderr when no JACK server runs.
constexpr RtMidi::Api kPlatformApi =
#if defined(__linux__)
    RtMidi::LINUX_ALSA;
#elif defined(_WIN32)
    RtMidi::WINDOWS_MM;
#elif defined(__APPLE__)
    RtMidi::MACOSX_CORE;
#else
    RtMidi::UNSPECIFIED;
#endif

// RtMidi prints its errors to std::cerr unless a callback takes them, and its constructor does
// so before a callback can be set; the stream is muted for that moment.
class TMutedCerr {
 public:
  TMutedCerr() : saved_(std::cerr.rdbuf(nullptr)) {}
  ~TMutedCerr() { std::cerr.rdbuf(saved_); }
  TMutedCerr(const TMutedCerr&) = delete;
  TMutedCerr& operator=(const TMutedCerr&) = delete;

 private:
  std::streambuf* saved_;
};

// With the callback set, errors are no longer thrown either, so every call that matters is
// followed by a check of the state it should have reached.
void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

std::unique_ptr<RtMidiOut> MakeClient() {
  SilenceSystemAudioErrors();
  const TMutedCerr muted;
  try {
    auto client = std::make_unique<RtMidiOut>(kPlatformApi, kClientName);
    client->setErrorCallback(IgnoreRtMidiError, nullptr);
    return client;
  } catch (...) {
    return nullptr;
  }
}

std::vector<std::string> PortNames(RtMidiOut& client) {
  std::vector<std::string> names;
  const unsigned count = client.getPortCount();
  for (unsigned port = 0; port < count; ++port) names.push_back(client.getPortName(port));
  return names;
}

std::optional<unsigned> FindPort(const std::vector<std::string>& names, const std::string& wanted) {
  for (unsigned port = 0; port < names.size(); ++port) {
    if (names[port] == wanted) return port;
  }
  for (unsigned port = 0; port < names.size(); ++port) {
    if (names[port].find(wanted) != std::string::npos) return port;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> ListMidiPortNames() {
  try {
    const std::unique_ptr<RtMidiOut> client = MakeClient();
    if (client == nullptr) return {};
    return PortNames(*client);
  } catch (...) {
    return {};
  }
}

TMidiPortOutput::TMidiPortOutput(std::string portName) : portName_(std::move(portName)) {}

TMidiPortOutput::~TMidiPortOutput() = default;

void TMidiPortOutput::Open() {
  Close();
  if (portName_.empty()) return;
  try {
    std::unique_ptr<RtMidiOut> client = MakeClient();
    if (client == nullptr) return;
    const std::optional<unsigned> port = FindPort(PortNames(*client), portName_);
    if (!port) return;
    client->openPort(*port, kClientName);
    if (client->isPortOpen()) port_ = std::move(client);
  } catch (...) {
    port_.reset();
  }
}

void TMidiPortOutput::ShortMessage(std::uint32_t message) {
  if (port_ == nullptr) return;
  const unsigned char bytes[3] = {MidiStatus(message), MidiData1(message), MidiData2(message)};
  try {
    port_->sendMessage(bytes, static_cast<std::size_t>(MidiMessageLength(message)));
  } catch (...) {
    // A port that went away mid-run leaves the cartridge running silently.
  }
}

void TMidiPortOutput::Close() {
  port_.reset();
}

}  // namespace zarvex
