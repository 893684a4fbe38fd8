// Services that do nothing, so that a machine works before (or without) its owner's services.
#include "machine/Machine.h"

namespace zarvex {

namespace {

class QuietLog final : public ILogSink {
 public:
  void AppendLine(std::string_view) override {}
};

class BlankDisplay final : public IDisplay {
 public:
  void PresentFrame(const TFrameBuffer&) override {}
  void SetEmulationView() override {}
  void SetConsoleView() override {}
};

// With no window there is nothing to pump, and nobody to keep the machine running.
class IdlePump final : public IMessagePump {
 public:
  void ProcessMessages() override {}
  bool EmulationRunning() const override { return false; }
};

class IdleInput final : public IInputDevice {
 public:
  void Poll() override {}
  TInputStates States() const override { return 0; }
};

class SilentMidi final : public IMidiOut {
 public:
  void Open() override {}
  void ShortMessage(std::uint32_t) override {}
  void Close() override {}
};

QuietLog gQuietLog;
BlankDisplay gBlankDisplay;
IdlePump gIdlePump;
IdleInput gIdleInput;
SilentMidi gSilentMidi;

}  // namespace

THostLinks::THostLinks()
    : Log(&gQuietLog),
      Display(&gBlankDisplay),
      Pump(&gIdlePump),
      Input{&gIdleInput, &gIdleInput},
      Midi(&gSilentMidi) {}

}  // namespace zarvex
