// The runner's stand-in for the window: the log console goes to standard output, frames are
// counted instead of shown, the message pump ends the run after a number of frames, and a
// command's error is kept for the exit status. A flood of repeated log lines is counted, not
// printed line by line.
#pragma once

#include <exception>
#include <functional>
#include <string_view>
#include <vector>

#include "machine/HostInterfaces.h"
#include "shell/Emulator.h"
#include "shell/LogCollapser.h"

namespace zarvex {

class THeadlessHost final : public ILogSink,
                            public IFramePresenter,
                            public IMessagePump,
                            public IErrorReport {
 public:
  THeadlessHost(int frameLimit, bool quiet) : frameLimit_(frameLimit), output_(quiet) {}

  // Called in each frame's message pump with the number of frames that have passed line 240.
  std::function<void(int frames)> OnFrame;
  // Called in the pump of the last frame, to stop the run as the window's Pause would.
  std::function<void()> OnFrameLimit;

  int FramesRun() const { return frames_; }
  int FramesPresented() const { return presented_; }
  // The errors the commands reported, in order: a failed run, then perhaps its failed save.
  const std::vector<std::exception_ptr>& Errors() const { return errors_; }

  void AppendLine(std::string_view line) override { log_.AppendLine(line); }
  // Prints what the log holds back: the count of a flood that is still going on.
  void FlushLog() { log_.FlushAll(); }
  void PresentFrame(const TFrameBuffer&) override { ++presented_; }
  void ProcessMessages() override;
  void ReportError(std::exception_ptr error) override;

 private:
  class TStandardOutput final : public ILogSink {
   public:
    explicit TStandardOutput(bool quiet) : quiet_(quiet) {}
    void AppendLine(std::string_view line) override;

   private:
    bool quiet_;
  };

  int frameLimit_;
  TStandardOutput output_;
  TLogCollapser log_{output_};
  int frames_ = 0;
  int presented_ = 0;
  std::vector<std::exception_ptr> errors_;
};

}  // namespace zarvex
