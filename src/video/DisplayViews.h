// The window's two views: the log console, and the drawing surface of the emulated picture.
#pragma once

namespace zarvex {

class IDisplayViews {
 public:
  virtual ~IDisplayViews() = default;
  virtual void SetEmulationView() = 0;  // may throw: the start then stops before its run
  virtual void SetConsoleView() = 0;
};

}  // namespace zarvex
