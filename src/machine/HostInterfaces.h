// The two services the machine needs from its owner besides the log: a place to show each drawn
// frame, and the window's message pump, run once per frame at the vertical blank. Both are called
// at frame boundaries, never per memory access.
#pragma once

namespace zarvex {

struct TFrameBuffer;

class IFramePresenter {
 public:
  virtual ~IFramePresenter() = default;
  virtual void PresentFrame(const TFrameBuffer& frame) = 0;
};

class IMessagePump {
 public:
  virtual ~IMessagePump() = default;
  virtual void ProcessMessages() = 0;
};

}  // namespace zarvex
