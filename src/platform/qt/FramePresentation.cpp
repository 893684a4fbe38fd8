#include "platform/qt/FramePresentation.h"

#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/qt/DXDraw.h"
#include "shell/Emulator.h"

namespace zarvex {

namespace {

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

TFramePresentation::TFramePresentation(const QWidget& window, TDXDraw& surface,
                                       const TSettings& settings, TEmulator& core, IClock& clock)
    : window_(window),
      surface_(surface),
      settings_(settings),
      core_(core),
      clock_(clock),
      introPicture_(WithTransparentColour(IntroPicture(), qRgb(0, 0, 0))) {
  // The intro fills the new size at its next step; a picture is drawn again at once, which lays
  // it out.
  surface_.OnResize([this] {
    if (!surface_.CanDraw()) return;
    if (pictureShown_) {
      Redraw();
    } else {
      Relayout();
    }
  });
}

void TFramePresentation::Relayout() {
  const TPictureOptions options{settings_.IntegerScale, settings_.PixelAspect,
                                settings_.CropOverscan};
  QSize area = surface_.size();
  if (surface_.FullScreen() && surface_.DisplayMode().Width > 0 &&
      surface_.DisplayMode().Height > 0)
    area = QSize(surface_.DisplayMode().Width, surface_.DisplayMode().Height);
  const TPictureLayout layout = LayoutPicture(area.width(), area.height(), fixedScale_, options);
  if (columns_.size() != static_cast<std::size_t>(layout.Width))
    PictureColumns(layout.Width, columns_);
  layout_ = layout;
  if (surface_.SurfaceSize() != QSize(layout_.Width, layout_.Height))
    surface_.ResizeSurface(layout_.Width, layout_.Height);
}

void TFramePresentation::Redraw() {
  if (pictureShown_) Draw(core_.Frame(), false);
}

void TFramePresentation::PresentFrame(const TFrameBuffer& frame) {
  Draw(frame, true);
}

void TFramePresentation::Draw(const TFrameBuffer& frame, bool counted) {
  if (!surface_.CanDraw()) return;
  Relayout();
  {
    TDXDraw::TCanvas canvas(surface_);
    // With every switch off, the window modes' fixed sizes exactly as they have always been.
    if (settings_.IntegerScale || settings_.PixelAspect || settings_.CropOverscan) {
      canvas.CopyBlocks(frame, layout_, columns_);
    } else {
      canvas.CopyRect(frame, kPresentedArea, QRect(0, 0, layout_.Width, layout_.Height));
    }
    if (counted) ++framesSinceTick_;
    if (settings_.ViewFrequency && counted) {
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
    }
    if (settings_.ViewFrequency && !rateText_.isEmpty()) {
      canvas.TextOut(QPoint(0, 0), rateText_, QColor(255, 255, 255), kRateFontSize);
    }
  }
  surface_.Flip();
}

// Each step waits for one display refresh, counted from the intro's start on the clock. Before
// each wait the window draws what the window system asks of it (its menus and status bar when it
// first appears, what a closed dialog uncovered); keys, clicks and timers wait for the run.
void TFramePresentation::ShowIntro() {
  pictureShown_ = false;
  Relayout();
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
  pictureShown_ = true;
}

void TFramePresentation::SetDoubled(bool doubled) {
  fixedScale_ = doubled ? 2 : 1;
  layout_ = LayoutPicture(0, 0, fixedScale_, TPictureOptions{false, false, false});
}

}  // namespace zarvex
