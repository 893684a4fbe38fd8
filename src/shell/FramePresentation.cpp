#include "shell/FramePresentation.h"

#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "shell/Emulator.h"
#include "video/DXDraw.h"
#include "video/ScreenMode.h"

namespace zarvex {

namespace {

constexpr int kDoubleWidth = 2 * FrameWidth;
constexpr int kDoubleHeight = 2 * FrameHeight;
// The presented picture: columns 0-254 and rows 0-238 of the frame buffer.
const QRect kPresentedArea(0, 0, FrameWidth - 1, FrameHeight - 1);
constexpr int kIntroLastStep = 130;
constexpr QEventLoop::ProcessEventsFlags kWindowSystemOnly = QEventLoop::ExcludeUserInputEvents |
                                                             QEventLoop::ExcludeSocketNotifiers |
                                                             QEventLoop::X11ExcludeTimers;
constexpr int kRateFontSize = 8;

}  // namespace

int IntroOpacity(int step) {
  return static_cast<int>(std::trunc(std::cos(2 * std::numbers::pi * step / 256) * 126 + 127));
}

QImage IntroPicture() {
  QImage picture(42, 36, QImage::Format_Mono);
  picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  picture.fill(0);
  return picture;
}

TFramePresentation::TFramePresentation(QMainWindow& window, QStackedWidget& views,
                                       QWidget& terminal, TDXDraw& surface,
                                       const TSettings& settings, TEmulator& core, IClock& clock)
    : window_(window),
      views_(views),
      terminal_(terminal),
      surface_(surface),
      settings_(settings),
      core_(core),
      clock_(clock),
      introPicture_(WithTransparentColour(IntroPicture(), qRgb(0, 0, 0))) {}

void TFramePresentation::PresentFrame(const TFrameBuffer& frame) {
  if (!surface_.CanDraw()) return;
  {
    TDXDraw::TCanvas canvas(surface_);
    canvas.CopyRect(frame, kPresentedArea, QRect(0, 0, viewWidth_, viewHeight_));
    ++framesSinceTick_;
    if (settings_.ViewFrequency) {
      const std::uint32_t now = clock_.Milliseconds();
      // No rate without an earlier measurement or a tick since it: the last one stays shown.
      if (lastTick_ != 0 && lastTick_ != now) {
        const std::int64_t frames1000 = std::int64_t{framesSinceTick_} * 1000;
        const double rate = static_cast<double>(frames1000) / (now - lastTick_);
        char text[32];
        std::snprintf(text, sizeof text, "%2.2f FPS", rate);
        rateText_ = QString::fromLatin1(text);
      }
      lastTick_ = now;
      framesSinceTick_ = 0;
      if (!rateText_.isEmpty()) {
        canvas.TextOut(QPoint(0, 0), rateText_, QColor(255, 255, 255), kRateFontSize);
      }
    }
  }
  surface_.Flip();
}

// Each step waits for one display refresh, counted from the intro's start on the clock. Before
// each wait the window draws what the window system asks of it (its menus and status bar when it
// first appears, what a closed dialog uncovered); keys, clicks and timers wait for the run.
void TFramePresentation::ShowIntro() {
  const QScreen* monitor = window_.screen();
  const double refreshRate =
      monitor != nullptr && monitor->refreshRate() > 0 ? monitor->refreshRate() : 60.0;
  const std::chrono::duration<double> refresh(1.0 / refreshRate);
  const IClock::TimePoint start = clock_.Now();
  int shown = 0;
  for (int step = 0; step <= kIntroLastStep; step += 2) {
    if (!surface_.CanDraw()) continue;
    const QSize size = surface_.BackSurface().size();
    surface_.Fill(0);
    surface_.DrawRotated(introPicture_, QPoint(size.width() / 2, size.height() / 2), step,
                         IntroOpacity(step));
    surface_.Flip();
    ++shown;
    QCoreApplication::processEvents(kWindowSystemOnly);
    clock_.SleepUntil(start +
                      std::chrono::duration_cast<IClock::TimePoint::duration>(refresh * shown));
  }
  core_.ClearFrame();
}

void TFramePresentation::SetEmulationView() {
  viewWidth_ = FrameWidth;
  viewHeight_ = FrameHeight;
  RememberPlacement();
  switch (settings_.WindowMode) {
    case WindowModeDouble:
      viewWidth_ = kDoubleWidth;
      viewHeight_ = kDoubleHeight;
      GrowClientArea();
      break;
    case WindowModeFull:
      ShowChrome(false);
      TakeScreenMode();
      surface_.SetFullScreen(true);
      break;
    default: break;
  }
  surface_.SetSurfaceSize(viewWidth_, viewHeight_);
  views_.setCurrentWidget(&surface_);
  surface_.Initialise();
  ShowIntro();
}

void TFramePresentation::SetConsoleView() {
  surface_.Finalise();
  views_.setCurrentWidget(&terminal_);
  ShowChrome(true);
  surface_.SetFullScreen(false);
  RestorePlacement();
}

// The view's size and the surface size stay: full screen shows the picture at the size the
// window showed it.
void TFramePresentation::ToggleFullScreen() {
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
void TFramePresentation::TakeScreenMode() {
  if (!settings_.ScreenMode.empty()) surface_.SetDisplayMode(ParseScreenMode(settings_.ScreenMode));
}

// The client area is the window below its menu bar, status bar included; the picture needs
// 512 x 480 above the status bar. A maximized window is judged by the area it gets on its screen,
// also while its window manager has yet to size it, and keeps its size when that is enough. A
// window that grows stays whole on its screen, frame included, its title bar first.
void TFramePresentation::GrowClientArea() {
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
  if (clientWidth >= kDoubleWidth && clientHeight - statusHeight >= kDoubleHeight) return;
  clientWidth = std::max(clientWidth, kDoubleWidth);
  if (clientHeight - statusHeight < kDoubleHeight) clientHeight = statusHeight + kDoubleHeight;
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
void TFramePresentation::RememberPlacement() {
  WindowManaged();  // noted while the window still has its frame
  const bool normal = (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
  placement_ =
      TPlacement{normal ? window_.geometry() : window_.normalGeometry(), window_.isMaximized()};
}

void TFramePresentation::RestorePlacement() {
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
bool TFramePresentation::WindowManaged() {
  if (window_.frameGeometry() != window_.geometry()) windowManaged_ = true;
  return windowManaged_;
}

void TFramePresentation::ShowChrome(bool shown) {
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
