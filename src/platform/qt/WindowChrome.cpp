#include "platform/qt/WindowChrome.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>

#include "platform/qt/DXDraw.h"
#include "platform/qt/FramePresentation.h"
#include "video/FrameBuffer.h"
#include "video/ScreenMode.h"

namespace zarvex {

TWindowChrome::TWindowChrome(QMainWindow& window, QStackedWidget& views, QWidget& terminal,
                             TDXDraw& surface, const TSettings& settings,
                             TFramePresentation& frames)
    : window_(window),
      views_(views),
      terminal_(terminal),
      surface_(surface),
      settings_(settings),
      frames_(frames) {}

void TWindowChrome::SetEmulationView() {
  const std::int32_t mode = startsFullScreen_ ? WindowModeFull : settings_.WindowMode;
  frames_.SetDoubled(mode == WindowModeDouble);
  RememberPlacement();
  switch (mode) {
    case WindowModeDouble: GrowClientArea(); break;
    case WindowModeFull:
      ShowChrome(false);
      TakeScreenMode();
      surface_.SetFullScreen(true);
      break;
    default: break;
  }
  surface_.SetSurfaceSize(frames_.ViewWidth(), frames_.ViewHeight());
  views_.setCurrentWidget(&surface_);
  surface_.Initialise();
  frames_.ShowIntro();
}

void TWindowChrome::SetConsoleView() {
  surface_.Finalise();
  views_.setCurrentWidget(&terminal_);
  ShowChrome(true);
  surface_.SetFullScreen(false);
  RestorePlacement();
}

// The window mode's scale stays: with the View switches off full screen shows the picture at the
// size the window showed it; with Integer Scale, at the largest that fits the virtual screen.
void TWindowChrome::ToggleFullScreen() {
  surface_.Finalise();
  if (surface_.FullScreen()) {
    RestorePlacement();
    ShowChrome(true);
    surface_.SetFullScreen(false);
  } else {
    RememberPlacement();
    ShowChrome(false);
    TakeScreenMode();
    surface_.SetFullScreen(true);
  }
  surface_.Initialise();
}

// An empty ScreenMode keeps the mode set last.
void TWindowChrome::TakeScreenMode() {
  if (!settings_.ScreenMode.empty()) surface_.SetDisplayMode(ParseScreenMode(settings_.ScreenMode));
}

// The client area is the window below its menu bar, status bar included; the picture needs
// 512 x 480 above the status bar. A maximized window is judged by the area it gets on its screen,
// also while its window manager has yet to size it, and keeps its size when that is enough. A
// window that grows stays whole on its screen, frame included, its title bar first.
void TWindowChrome::GrowClientArea() {
  if (QLayout* layout = window_.layout()) layout->activate();
  const int menuHeight = window_.menuBar()->isVisible() ? window_.menuBar()->height() : 0;
  const int statusHeight = window_.statusBar()->height();
  const QScreen* monitor = window_.screen();
  const QRect frame = window_.frameGeometry();
  const QMargins frameMargins(
      window_.geometry().left() - frame.left(), window_.geometry().top() - frame.top(),
      frame.right() - window_.geometry().right(), frame.bottom() - window_.geometry().bottom());
  const bool maximized = window_.isMaximized() && monitor != nullptr && WindowManaged();
  const QSize size =
      maximized ? monitor->availableGeometry().marginsRemoved(frameMargins).size() : window_.size();
  int clientWidth = size.width();
  int clientHeight = size.height() - menuHeight;
  if (clientWidth >= DoubledViewWidth && clientHeight - statusHeight >= DoubledViewHeight) return;
  clientWidth = std::max(clientWidth, DoubledViewWidth);
  if (clientHeight - statusHeight < DoubledViewHeight)
    clientHeight = statusHeight + DoubledViewHeight;
  const QSize grown(clientWidth, clientHeight + menuHeight);
  if (maximized) window_.setWindowState(window_.windowState() & ~Qt::WindowMaximized);
  QRect placed(frame.topLeft(), grown.grownBy(frameMargins));
  if (monitor != nullptr) {
    const QRect screen = monitor->availableGeometry();
    placed.moveRight(std::min(placed.right(), screen.right()));
    placed.moveBottom(std::min(placed.bottom(), screen.bottom()));
    placed.moveLeft(std::max(placed.left(), screen.left()));
    placed.moveTop(std::max(placed.top(), screen.top()));
  }
  window_.setGeometry(
      QRect(placed.topLeft() + QPoint(frameMargins.left(), frameMargins.top()), grown));
}

// Full screen is no placement of its own: what is kept is the normal geometry and whether the
// window was maximized, so that a restore always leaves full screen.
void TWindowChrome::RememberPlacement() {
  WindowManaged();  // noted while the window still has its frame
  const bool normal = (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
  placement_ =
      TPlacement{normal ? window_.geometry() : window_.normalGeometry(), window_.isMaximized()};
}

void TWindowChrome::RestorePlacement() {
  if (!placement_) return;
  const Qt::WindowStates state = window_.windowState();
  const Qt::WindowStates normal = state & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
  // A window manager sizes a maximized window and keeps where it goes when un-maximized: it is
  // only maximized again, if it is not still. A geometry set on the way, through the normal
  // state, would leave the content laid out at that size in a window that stays maximized.
  if (placement_->Maximised && WindowManaged()) {
    if (state != (normal | Qt::WindowMaximized))
      window_.setWindowState(normal | Qt::WindowMaximized);
    return;
  }
  // Normal first, so that the geometry is the normal one.
  window_.setWindowState(normal);
  window_.setGeometry(placement_->Normal);
  if (placement_->Maximised) window_.setWindowState(normal | Qt::WindowMaximized);
}

// A window manager frames the windows it manages. Without one a window's state is a wish that
// nothing carries out, and its size and place are the program's to set. Once seen, it stays.
bool TWindowChrome::WindowManaged() {
  if (window_.frameGeometry() != window_.geometry()) windowManaged_ = true;
  return windowManaged_;
}

void TWindowChrome::ShowChrome(bool shown) {
  window_.menuBar()->setVisible(shown);
  window_.statusBar()->setVisible(shown);
  if (shown) {
    surface_.unsetCursor();
  } else {
    surface_.setCursor(Qt::BlankCursor);
  }
  // The border changes on the shown window: setting the widget's flags would hide the window and
  // take the keyboard from it.
  Qt::WindowFlags flags = window_.windowFlags();
  flags.setFlag(Qt::FramelessWindowHint, !shown);
  window_.overrideWindowFlags(flags);
  if (QWindow* handle = window_.windowHandle()) handle->setFlags(flags);
}

}  // namespace zarvex
