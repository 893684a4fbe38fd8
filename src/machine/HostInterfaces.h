// The few services the machine needs from its owner (window, headless runner, tests).
// Each is called at a coarse boundary: a log line, a frame, a frame's messages, a poll, a MIDI
// message. Nothing here is called per memory access.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarvex {

struct TFrameBuffer;

// The log console: whole lines, appended in order.
class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void AppendLine(std::string_view line) = 0;
};

// The drawing surface and the switch between the log console and the emulation view.
class IDisplay {
 public:
  virtual ~IDisplay() = default;
  virtual void PresentFrame(const TFrameBuffer& frame) = 0;
  virtual void SetEmulationView() = 0;  // may throw to end a cartridge start
  virtual void SetConsoleView() = 0;
};

// The window's message pump (run once per frame at the vertical blank) and its run flag.
class IMessagePump {
 public:
  virtual ~IMessagePump() = default;
  virtual void ProcessMessages() = 0;
  virtual bool EmulationRunning() const = 0;
};

// One input component: 36 input states (0 Up, 1 Down, 2 Left, 3 Right, 4..35 Button1..Button32),
// bit n of the state set being state n.
using TInputStates = std::uint64_t;
inline constexpr int InputStateCount = 36;
inline constexpr int InputUp = 0;
inline constexpr int InputDown = 1;
inline constexpr int InputLeft = 2;
inline constexpr int InputRight = 3;
inline constexpr int InputButton1 = 4;

class IInputDevice {
 public:
  virtual ~IInputDevice() = default;
  virtual void Poll() = 0;
  virtual TInputStates States() const = 0;  // as of the last poll
};

// A MIDI output. Open never fails the caller; sends on a closed or failed output are ignored.
// A short message holds the status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
class IMidiOut {
 public:
  virtual ~IMidiOut() = default;
  virtual void Open() = 0;
  virtual void ShortMessage(std::uint32_t message) = 0;
  virtual void Close() = 0;
};

}  // namespace zarvex
