// How the window looks around the emulated picture: its menu bar, status bar, border and cursor,
// its placement kept across full screen, and the switch between the log console and the picture
// (a window, a doubled window, full screen).
#pragma once

#include <QRect>
#include <optional>

#include "shell/Settings.h"

class QMainWindow;
class QStackedWidget;
class QWidget;

namespace zarvex {

class TDXDraw;
class TFramePresentation;

class TWindowChrome {
 public:
  // window: whose menu bar, status bar, border and placement change; views: shows the terminal
  // or the surface; settings: read afresh by each operation; frames: sized for the picture and
  // showing the intro as the picture appears.
  TWindowChrome(QMainWindow& window, QStackedWidget& views, QWidget& terminal, TDXDraw& surface,
                const TSettings& settings, TFramePresentation& frames);

  // Both may throw TConversionError for a malformed ScreenMode: the steps before stay done.
  void SetEmulationView();
  void ToggleFullScreen();
  void SetConsoleView();
  // From now on the emulation view is full screen whatever the window mode.
  void ShowStartsFullScreen() { startsFullScreen_ = true; }

 private:
  struct TPlacement {
    QRect Normal;
    bool Maximised;
  };
  void RememberPlacement();
  void RestorePlacement();
  // Menu bar, status bar, a single border and the cursor over the surface, or none of them.
  void ShowChrome(bool shown);
  void TakeScreenMode();
  void GrowClientArea();
  bool WindowManaged();

  QMainWindow& window_;
  QStackedWidget& views_;
  QWidget& terminal_;
  TDXDraw& surface_;
  const TSettings& settings_;
  TFramePresentation& frames_;

  std::optional<TPlacement> placement_;
  bool windowManaged_ = false;
  bool startsFullScreen_ = false;
};

}  // namespace zarvex
