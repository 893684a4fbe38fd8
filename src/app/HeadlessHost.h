// The runner's stand-in for the window: the log console goes to standard output, frames are
// counted instead of shown, and the message pump stops the run after a number of frames.
#pragma once

#include <functional>
#include <string_view>

#include "cartridge/CartridgeSession.h"
#include "machine/HostInterfaces.h"

namespace zarvex {

class THeadlessHost final : public ILogSink, public IDisplay, public IMessagePump {
 public:
  THeadlessHost(TCartridgeSession& session, int frameLimit, bool quiet)
      : session_(session), frameLimit_(frameLimit), quiet_(quiet) {}

  // Called in each frame's message pump with the number of frames that have passed line 240.
  std::function<void(int frames)> OnFrame;

  int FramesRun() const { return frames_; }
  int FramesPresented() const { return presented_; }

  void AppendLine(std::string_view line) override;

  void PresentFrame(const TFrameBuffer&) override { ++presented_; }
  void SetEmulationView() override {}
  void SetConsoleView() override {}

  void ProcessMessages() override;
  bool EmulationRunning() const override { return session_.EmulationRunning(); }

 private:
  TCartridgeSession& session_;
  int frameLimit_;
  bool quiet_;
  int frames_ = 0;
  int presented_ = 0;
};

}  // namespace zarvex
