// zarvex-present-bench: the time of one PresentFrame of the main window (copy through the colour
// table, scaling, the flip's paint) in a window, a doubled window and full screen, on an offscreen
// monitor of 1920 x 1080. Its own program, since the window needs a QApplication first. Qt spreads
// large scaled draws over its thread pool, so the times are real time and the CPU time is the
// whole process's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "base/Clock.h"
#include "platform/qt/DXDraw.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/QtSettingsStore.h"
#include "video/PictureLayout.h"

namespace zarvex {
namespace {

// Real time, but the intro's waits take none.
class TNoWaitClock final : public IClock {
 public:
  TimePoint Now() const override { return steady_.Now(); }
  std::uint32_t Milliseconds() const override { return steady_.Milliseconds(); }
  void SleepUntil(TimePoint) override {}

 private:
  TSteadyClock steady_;
};

QTemporaryDir* gHome = nullptr;

// windowMode as the settings give it; f12: then switched to full screen, keeping the view's size.
// View switches off unless given: the window modes' own sizes.
void PresentFrame(benchmark::State& state, std::int32_t windowMode, bool f12, bool rate,
                  TPictureOptions view = {false, false, false}, QSize size = QSize(1280, 800)) {
  TNoWaitClock clock;
  TfrmNES window(std::make_unique<TQtSettingsStore>((gHome->path() + "/bench.conf").toStdString()),
                 clock);
  window.resize(size);
  window.show();
  window.Core().Settings.WindowMode = windowMode;
  window.Core().Settings.ViewFrequency = rate;
  window.Core().Settings.IntegerScale = view.IntegerScale;
  window.Core().Settings.PixelAspect = view.PixelAspect;
  window.Core().Settings.CropOverscan = view.CropOverscan;
  window.SetEmulationView();
  if (f12) window.Chrome().ToggleFullScreen();
  QApplication::processEvents();
  TFrameBuffer frame;
  for (std::size_t i = 0; i < frame.Pixels.size(); ++i) frame.Pixels[i] = std::uint8_t(i % 61);
  for (auto _ : state) window.PresentFrame(frame);
  state.counters["shown"] = benchmark::Counter(double(window.Surface().PictureRect().width()) *
                                               window.Surface().PictureRect().height());
  window.SetConsoleView();
}

void BM_PresentFrameWindow(benchmark::State& state) {
  PresentFrame(state, WindowModeNormal, false, false);
}
void BM_PresentFrameDoubled(benchmark::State& state) {
  PresentFrame(state, WindowModeDouble, false, false);
}
void BM_PresentFrameFullScreen(benchmark::State& state) {
  PresentFrame(state, WindowModeFull, false, false);
}
// The most work: the doubled picture, scaled once more to the monitor.
void BM_PresentFrameDoubledFullScreen(benchmark::State& state) {
  PresentFrame(state, WindowModeDouble, true, false);
}
void BM_PresentFrameWindowWithRate(benchmark::State& state) {
  PresentFrame(state, WindowModeNormal, false, true);
}
// Integer Scale in a window the size of a maximized one on the 1920 x 1080 monitor: x4.
constexpr QSize kMaximized(1920, 1040);
void BM_PresentFrameIntegerScale(benchmark::State& state) {
  PresentFrame(state, WindowModeNormal, false, true, {true, false, false}, kMaximized);
}
void BM_PresentFrameIntegerScale87(benchmark::State& state) {
  PresentFrame(state, WindowModeNormal, false, true, {true, true, false}, kMaximized);
}
// Full screen with Integer Scale: x2 in the 640 x 480 virtual screen, scaled to the monitor.
void BM_PresentFrameIntegerScaleFullScreen(benchmark::State& state) {
  PresentFrame(state, WindowModeFull, false, true, {true, false, false}, kMaximized);
}
BENCHMARK(BM_PresentFrameIntegerScale)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PresentFrameIntegerScale87)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PresentFrameIntegerScaleFullScreen)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PresentFrameWindow)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PresentFrameDoubled)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PresentFrameFullScreen)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PresentFrameDoubledFullScreen)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PresentFrameWindowWithRate)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace zarvex

int main(int argc, char** argv) {
  QTemporaryDir home;
  zarvex::gHome = &home;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
    setenv(name, home.path().toLocal8Bit().constData(), 1);
  }
  // The offscreen platform with one 1920 x 1080 monitor.
  const QString config = home.path() + "/monitor.json";
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit().constData(), 1);

  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
