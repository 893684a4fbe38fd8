// The picture in the main window on the offscreen platform: the view sizes of each window mode,
// full screen and F12, the full-screen mode's text, the frame-rate overlay, the intro, presented
// frames pixel by pixel, and Screen Shot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtPrinters.h"
#include "QtWindowDriving.h"
#include "platform/qt/DXDraw.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/QtSettingsStore.h"
#include "shell/EmulatorTestAccess.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"
#include "video/PictureLayout.h"
#include "video/ScreenMode.h"
#include "video/SystemPalette.h"

namespace zarvex {

void PrintTo(const TDisplayMode& mode, std::ostream* out) {
  *out << mode.Width << 'x' << mode.Height << 'x' << mode.BitsPerPixel;
}

namespace {

namespace fs = std::filesystem;
using test::TDialogs;
using test::TRunScript;
using namespace std::chrono_literals;

constexpr int kKeyF12 = Qt::Key_F12;

QRgb Colour(std::uint8_t number) {
  const TColourEntry& entry = ColourTable()[number];
  return qRgb(entry.Red, entry.Green, entry.Blue);
}

// A frame whose neighbouring pixels differ in both directions, so that any misplaced column or
// row shows.
TFrameBuffer PatternFrame() {
  TFrameBuffer frame;
  for (int y = 0; y < FrameHeight; ++y) {
    for (int x = 0; x < FrameWidth; ++x) frame.Row(y)[x] = std::uint8_t((x * 7 + y * 13) % 64);
  }
  return frame;
}

class PresentationTest : public ::testing::Test {
 protected:
  std::unique_ptr<TfrmNES> MakeWindow() {
    auto window =
        std::make_unique<TfrmNES>(std::make_unique<TQtSettingsStore>(iniPath.string()), clock);
    window->show();
    Activate(*window);
    return window;
  }
  static void Activate(TfrmNES& window) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
  }
  // A key as the keyboard would send it: to the focus widget, through the window's filter.
  static void PressKey(TfrmNES& window, int key) {
    Activate(window);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QWidget* target = QApplication::focusWidget();
    QApplication::sendEvent(target != nullptr ? target : &window, &event);
    QApplication::processEvents();
  }
  static bool ShowsTerminal(TfrmNES& window) {
    const auto* views = qobject_cast<QStackedWidget*>(window.centralWidget());
    return views != nullptr && views->currentWidget() == &window.Terminal();
  }
  static bool ShowsSurface(TfrmNES& window) {
    const auto* views = qobject_cast<QStackedWidget*>(window.centralWidget());
    return views != nullptr && views->currentWidget() == &window.Surface();
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join(" | ").toStdString();
  }

  test::TTempDir dir;
  fs::path iniPath = dir.Path() / "Plonder.conf";
  test::TFakeClock clock;
  TDialogs dialogs;
};

// What the window shows in each mode: chrome, border, cursor, full screen, the surface.
struct TChrome {
  bool MenuBar, StatusBar, Border, Cursor, FullScreen;
  bool operator==(const TChrome&) const = default;
};
void PrintTo(const TChrome& c, std::ostream* out) {
  *out << "{menu " << c.MenuBar << ", status " << c.StatusBar << ", border " << c.Border
       << ", cursor " << c.Cursor << ", full screen " << c.FullScreen << "}";
}
TChrome ChromeOf(TfrmNES& window) {
  return {!window.menuBar()->isHidden(), !window.statusBar()->isHidden(),
          !window.windowFlags().testFlag(Qt::FramelessWindowHint),
          window.Surface().cursor().shape() != Qt::BlankCursor, window.isFullScreen()};
}
constexpr TChrome kWindowed{true, true, true, true, false};
constexpr TChrome kFullScreen{false, false, false, false, true};

// Window modes 0, 1 and anything else: the view's size, the client area of a small and a large
// window, and the window back as it was in the console view. Integer Scale off: the modes' own
// sizes.
TEST_F(PresentationTest, ViewSizesFollowTheWindowMode) {
  struct TCase {
    std::int32_t mode;
    QSize window;
    QSize view;
    QSize grownTo;  // the window's size in the emulation view; empty: unchanged
  };
  auto window = MakeWindow();
  window->Core().Settings.IntegerScale = false;
  const int menu = window->menuBar()->height();
  const int status = window->statusBar()->height();
  ASSERT_GT(status, 0);
  const TCase cases[] = {
      {WindowModeNormal, {400, 350}, {256, 240}, {}},
      {WindowModeDouble, {400, 350}, {512, 480}, {512, menu + status + 480}},
      {WindowModeDouble, {300, 900}, {512, 480}, {512, 900}},
      {WindowModeDouble, {900, 800}, {512, 480}, {}},
      {7, {400, 350}, {256, 240}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << ", " << c.window.width() << "x" << c.window.height());
    window->resize(c.window);
    QApplication::processEvents();
    const QRect before = window->geometry();
    window->Core().Settings.WindowMode = c.mode;
    window->SetEmulationView();
    QApplication::processEvents();

    EXPECT_EQ(QSize(window->Presentation().ViewWidth(), window->Presentation().ViewHeight()),
              c.view);
    EXPECT_EQ(window->Surface().SurfaceSize(), c.view);
    EXPECT_EQ(window->size(), c.grownTo.isEmpty() ? c.window : c.grownTo);
    EXPECT_GE(window->centralWidget()->width(), 512 * (c.mode == WindowModeDouble));
    EXPECT_GE(window->centralWidget()->height(), 480 * (c.mode == WindowModeDouble));
    EXPECT_TRUE(ShowsSurface(*window));
    EXPECT_TRUE(window->Surface().CanDraw());
    EXPECT_EQ(ChromeOf(*window), kWindowed);

    window->SetConsoleView();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), before) << "placement restored";
    EXPECT_TRUE(ShowsTerminal(*window));
    EXPECT_FALSE(window->Surface().CanDraw());
  }
}

// A window that grows for Window X2 stays whole on its screen, frame included, wherever it was;
// the console view puts it back where it was.
TEST_F(PresentationTest, DoubledWindowStaysWholeOnItsScreen) {
  auto window = MakeWindow();
  window->Core().Settings.WindowMode = WindowModeDouble;
  const QRect screen = window->screen()->availableGeometry();
  for (const QPoint& at : {screen.topLeft() + QPoint(20, 30), screen.center(),
                           screen.bottomRight() - QPoint(100, 100)}) {
    SCOPED_TRACE(testing::Message() << "at " << at.x() << "," << at.y());
    window->setGeometry(QRect(at, QSize(400, 350)));
    QApplication::processEvents();
    const QRect before = window->geometry();
    window->SetEmulationView();
    QApplication::processEvents();
    EXPECT_GE(window->centralWidget()->width(), 512);
    EXPECT_GE(window->centralWidget()->height(), 480);
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    window->SetConsoleView();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), before);
  }
}

// Counts how often the window it watches goes to the normal state.
class TNormalStateWatch final : public QObject {
 public:
  explicit TNormalStateWatch(QWidget& window) : window_(window) { window.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (window_.windowState() & sized) == 0) {
      ++Normal;
    }
    return false;
  }
  int Normal = 0;

 private:
  QWidget& window_;
};

// A maximized window stays maximized as the views change: it never passes through the restored
// size on the way, where a window manager would leave its content laid out. Window X2 finds it
// large enough; full screen goes back to it (maximized while still without its border, which
// this platform then fills the screen with).
TEST_F(PresentationTest, MaximizedWindowStaysMaximizedThroughTheViews) {
  auto window = MakeWindow();
  window->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(window->isMaximized());
  const QRect maximized = window->geometry();
  TNormalStateWatch watch(*window);
  struct TCase {
    const char* name;
    std::int32_t mode;
    std::function<void()> act;  // in the emulation view
    bool sameGeometry;
  };
  const TCase cases[] = {
      {"F3", WindowModeNormal, [] {}, true},
      {"Window X2", WindowModeDouble, [] {}, true},
      {"a start while one runs", WindowModeNormal,
       [&] {
         window->SetConsoleView();
         window->SetEmulationView();
       },
       true},
      {"F12 twice", WindowModeNormal,
       [&] {
         PressKey(*window, kKeyF12);
         PressKey(*window, kKeyF12);
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    window->Core().Settings.WindowMode = c.mode;
    window->SetEmulationView();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), maximized);
    c.act();
    window->SetConsoleView();
    QApplication::processEvents();
    EXPECT_EQ(watch.Normal, 0);
    EXPECT_TRUE(window->isMaximized());
    if (c.sameGeometry) {
      EXPECT_EQ(window->geometry(), maximized);
      EXPECT_EQ(window->centralWidget()->width(), maximized.width());
    }
  }
}

// Window mode 2 takes the chrome away and covers the monitor; the console view puts everything
// back. The picture sits centred at its size in the virtual screen of the chosen mode, which is
// scaled to the monitor with its aspect kept.
TEST_F(PresentationTest, FullScreenRemovesTheChromeAndTheConsoleViewRestoresIt) {
  auto window = MakeWindow();
  window->Core().Settings.IntegerScale = false;  // the surface at the window mode's size
  const QRect before = window->geometry();
  window->Core().Settings.WindowMode = WindowModeFull;
  window->Core().Settings.ScreenMode = "800x600x16";
  window->SetEmulationView();
  QApplication::processEvents();

  EXPECT_EQ(ChromeOf(*window), kFullScreen);
  EXPECT_EQ(window->geometry(), window->screen()->geometry());
  EXPECT_TRUE(ShowsSurface(*window));
  EXPECT_TRUE(window->Surface().CanDraw());
  EXPECT_TRUE(window->Surface().FullScreen());
  EXPECT_EQ(window->Surface().DisplayMode(), (TDisplayMode{800, 600, 16}));
  EXPECT_EQ(window->Surface().SurfaceSize(), QSize(256, 240));
  const QSize monitor = window->Surface().size();
  EXPECT_EQ(monitor, window->screen()->size());
  const double scale = std::min(monitor.width() / 800.0, monitor.height() / 600.0);
  const QRect expected(qRound((monitor.width() - 800 * scale) / 2 + 272 * scale),
                       qRound((monitor.height() - 600 * scale) / 2 + 180 * scale),
                       qRound(256 * scale), qRound(240 * scale));
  EXPECT_EQ(window->Surface().PictureRect(), expected);

  window->SetConsoleView();
  QApplication::processEvents();
  EXPECT_EQ(ChromeOf(*window), kWindowed);
  EXPECT_FALSE(window->Surface().testAttribute(Qt::WA_SetCursor)) << "the default cursor";
  EXPECT_EQ(window->geometry(), before);
  EXPECT_FALSE(window->Surface().FullScreen());
  EXPECT_FALSE(window->Surface().CanDraw());
  EXPECT_TRUE(ShowsTerminal(*window));
}

// F12 acts in the console view too, initialising the hidden surface; in the emulation view it
// keeps the view's size, so the doubled picture stays doubled.
TEST_F(PresentationTest, F12SwitchesFullScreenInBothViews) {
  auto window = MakeWindow();
  const QRect before = window->geometry();
  PressKey(*window, kKeyF12);
  EXPECT_EQ(ChromeOf(*window), kFullScreen);
  EXPECT_TRUE(ShowsTerminal(*window));
  EXPECT_TRUE(window->Surface().CanDraw());
  EXPECT_EQ(window->Surface().DisplayMode(), DefaultDisplayMode);
  PressKey(*window, kKeyF12);
  EXPECT_EQ(ChromeOf(*window), kWindowed);
  EXPECT_EQ(window->geometry(), before);

  window->Core().Settings.WindowMode = WindowModeDouble;
  window->SetEmulationView();
  const QRect doubled = window->geometry();
  PressKey(*window, kKeyF12);
  EXPECT_EQ(ChromeOf(*window), kFullScreen);
  EXPECT_TRUE(ShowsSurface(*window));
  EXPECT_EQ(window->Presentation().ViewWidth(), 512);
  EXPECT_EQ(window->Surface().SurfaceSize(), QSize(512, 480));
  const QSize monitor = window->Surface().size();
  const double scale = std::min(monitor.width() / 640.0, monitor.height() / 480.0);
  EXPECT_EQ(window->Surface().PictureRect().size(),
            QSize(qRound(512 * scale), qRound(480 * scale)));
  EXPECT_EQ(window->Surface().PictureRect().center(), window->Surface().rect().center());
  PressKey(*window, kKeyF12);
  EXPECT_EQ(ChromeOf(*window), kWindowed);
  EXPECT_EQ(window->geometry(), doubled);
  EXPECT_TRUE(window->Surface().CanDraw());
  EXPECT_EQ(window->Surface().SurfaceSize(), QSize(512, 480));
}

// F12 during a run switches at once and the frames go on in full screen; Load ROM there frees the
// cartridge before its dialog, which then opens over the console view.
TEST_F(PresentationTest, F12WhileRunningAndLoadRomInFullScreen) {
  auto window = MakeWindow();
  int flipsAtF12 = 0;
  TChrome chromeInRun{};
  bool startedAtDialog = true;
  TChrome chromeAtDialog{};
  dialogs.AnswerFileDialog = [&](QFileDialog& dialog) {
    startedAtDialog = window->Core().CartridgeStarted();
    chromeAtDialog = ChromeOf(*window);
    dialog.reject();
  };
  TRunScript script(*window, {{[] { return true; },
                               [&] {
                                 PressKey(*window, kKeyF12);
                                 flipsAtF12 = window->Surface().Flips();
                               }},
                              {[&] { return window->Surface().Flips() >= flipsAtF12 + 2; },
                               [&] {
                                 chromeInRun = ChromeOf(*window);
                                 PressKey(*window, Qt::Key_F2);
                               }}});
  window->LoadRomPath(test::TestRom("boot"));
  ASSERT_TRUE(script.Finished());
  EXPECT_EQ(chromeInRun, kFullScreen);
  EXPECT_EQ(dialogs.FileDialogs, 1);
  EXPECT_FALSE(startedAtDialog);
  EXPECT_EQ(chromeAtDialog, kWindowed);
  EXPECT_FALSE(window->Core().CartridgeStarted());
  EXPECT_TRUE(ShowsTerminal(*window));
}

// A mode is taken when given and kept when the text is empty; 640 x 480 x 8 until one is given.
TEST_F(PresentationTest, ScreenModeIsTakenWhenGivenAndKeptWhenEmpty) {
  auto window = MakeWindow();
  window->Core().Settings.WindowMode = WindowModeFull;
  struct TCase {
    const char* text;
    TDisplayMode mode;
  };
  for (const TCase& c : {TCase{"", DefaultDisplayMode}, TCase{"640x480x16", {640, 480, 16}},
                         TCase{"", {640, 480, 16}}, TCase{"1024x768x32", {1024, 768, 32}}}) {
    window->Core().Settings.ScreenMode = c.text;
    window->SetEmulationView();
    EXPECT_EQ(window->Surface().DisplayMode(), c.mode) << '"' << c.text << '"';
    window->SetConsoleView();
  }
}

// A malformed mode stops the start with the conversion message: the steps before it stay done
// (no menu bar, no status bar), the surface is not initialised and the run loop not entered, so
// the cartridge stays started and paused. F3 frees it and brings the window back.
TEST_F(PresentationTest, MalformedScreenModeStopsTheStartBeforeItsRun) {
  auto window = MakeWindow();
  window->Core().Settings.WindowMode = WindowModeFull;
  window->Core().Settings.ScreenMode = "640x480";
  window->LoadRomPath(test::TestRom("boot"));
  EXPECT_EQ(dialogs.Texts, QStringList{"'' is not a valid integer value"});
  dialogs.Texts.clear();
  EXPECT_TRUE(window->Core().CartridgeStarted());
  EXPECT_FALSE(window->Core().EmulationRunning());
  EXPECT_EQ(TEmulatorTestAccess::MachineOf(window->Core()).WorkRam[0x10], 0)
      << "boot's loop never ran";
  EXPECT_FALSE(window->Surface().CanDraw());
  EXPECT_TRUE(ShowsTerminal(*window));
  EXPECT_TRUE(window->menuBar()->isHidden());
  EXPECT_TRUE(window->statusBar()->isHidden());
  EXPECT_FALSE(window->Surface().FullScreen());

  PressKey(*window, Qt::Key_F3);
  EXPECT_FALSE(window->Core().CartridgeStarted());
  EXPECT_EQ(ChromeOf(*window), kWindowed);
  EXPECT_EQ(window->Terminal().toPlainText().split('\n').last(), "Cartridge discharged.");

  // F12 stops at the same point: the surface stays shut down.
  window->Core().Settings.ScreenMode = "800x600x16bit";
  PressKey(*window, kKeyF12);
  EXPECT_EQ(dialogs.Texts, QStringList{"'16bit' is not a valid integer value"});
  dialogs.Texts.clear();
  EXPECT_FALSE(window->Surface().CanDraw());
  EXPECT_FALSE(window->Surface().FullScreen());
  EXPECT_TRUE(window->menuBar()->isHidden());
}

TEST(IntroTest, OpacityFadesAndThePictureIsAllBlack) {
  struct TCase {
    int step, opacity;
  };
  for (const TCase& c : {TCase{0, 253}, TCase{2, 252}, TCase{32, 216}, TCase{64, 127},
                         TCase{96, 37}, TCase{128, 1}, TCase{130, 1}}) {
    EXPECT_EQ(IntroOpacity(c.step), c.opacity) << c.step;
  }
  const QImage picture = IntroPicture();
  EXPECT_EQ(picture.size(), QSize(42, 36));
  EXPECT_EQ(picture.depth(), 1);
  const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < 36; ++y) {
    for (int x = 0; x < 42; ++x) ASSERT_EQ(pixels.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
  }
}

// 66 steps, each waiting for one refresh of the display, a black surface at the end, then the
// picture rows of the frame buffer cleared to colour 63 and row 239 left as it was. Without a
// surface the steps are skipped and only the rows are cleared.
TEST_F(PresentationTest, IntroTakesSixtySixRefreshesThenClearsThePictureRows) {
  auto window = MakeWindow();
  TFrameBuffer& frame = TEmulatorTestAccess::MachineOf(window->Core()).FrameBuffer;
  frame = PatternFrame();
  const TFrameBuffer old = frame;
  const double refresh = window->screen()->refreshRate();
  const int flips = window->Surface().Flips();
  const int sleeps = clock.Sleeps();
  const auto start = clock.Now();
  window->SetEmulationView();

  EXPECT_EQ(window->Surface().Flips() - flips, 66);
  EXPECT_EQ(clock.Sleeps() - sleeps, 66);
  const std::chrono::duration<double> took = clock.Now() - start;
  EXPECT_NEAR(took.count(), 66 / refresh, 1e-6);
  const QImage& surface = window->Surface().BackSurface();
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      ASSERT_EQ(surface.pixel(x, y), qRgb(0, 0, 0))
          << "the intro leaves no mark at " << x << "," << y;
    }
  }
  for (int y = 0; y < FrameHeight; ++y) {
    for (int x = 0; x < FrameWidth; ++x) {
      ASSERT_EQ(frame.At(x, y), y < 239 ? HiddenBackgroundColour : old.At(x, y)) << x << "," << y;
    }
  }

  window->SetConsoleView();
  frame = old;
  const auto later = clock.Now();
  window->Presentation().ShowIntro();
  EXPECT_EQ(window->Surface().Flips() - flips, 66);
  EXPECT_EQ(clock.Now(), later);
  EXPECT_EQ(frame.At(10, 238), HiddenBackgroundColour);
  EXPECT_EQ(frame.At(10, 239), old.At(10, 239));
}

// Counts the paint events of the widgets it watches.
class TPaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
  int Paints = 0;
};

// A window shown and started at once, as by a cartridge on the command line: while the intro
// runs, the window draws what the window system asks of it, so that the menu bar and the status
// bar are there from the first moment. Timers, and with them the commands they might issue, wait
// for the run.
TEST_F(PresentationTest, IntroLetsTheWindowDrawItsMenuBarAndStatusBar) {
  TfrmNES window(std::make_unique<TQtSettingsStore>(iniPath.string()), clock);
  TPaintCounter menuBar;
  TPaintCounter statusBar;
  window.menuBar()->installEventFilter(&menuBar);
  window.statusBar()->installEventFilter(&statusBar);
  int timerCalls = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++timerCalls; });
  timer.start(0);
  window.show();
  window.SetEmulationView();
  EXPECT_GT(menuBar.Paints, 0);
  EXPECT_GT(statusBar.Paints, 0);
  EXPECT_EQ(timerCalls, 0);
}

// The rate from millisecond ticks: none without an earlier measurement or a tick since it (the
// last rate stays shown), frames counted on while the overlay is off, and nothing at all while
// the surface cannot draw.
TEST_F(PresentationTest, FrameRateOverlayMeasuresFromTheLastTick) {
  auto window = MakeWindow();
  TFramePresentation& p = window->Presentation();
  TSettings& settings = window->Core().Settings;
  const TFrameBuffer frame;  // colour 0, grey: the white text stands out
  EXPECT_EQ(p.FramesSinceTick(), 1);
  window->PresentFrame(frame);
  EXPECT_EQ(p.FramesSinceTick(), 1) << "the surface cannot draw yet";

  window->SetEmulationView();
  const auto whitePixels = [&] {
    const QImage& surface = window->Surface().BackSurface();
    int white = 0;
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        if (surface.pixel(x, y) != qRgb(255, 255, 255)) continue;
        EXPECT_TRUE(x < 100 && y < 20) << "white at " << x << "," << y;
        ++white;
      }
    }
    return white;
  };
  struct TStep {
    const char* what;
    bool overlay;
    std::chrono::milliseconds advance;
    QString text;
    std::int32_t framesAfter;
  };
  const TStep steps[] = {
      {"off", false, 10ms, "", 2},
      {"off", false, 10ms, "", 3},
      {"first measurement", true, 10ms, "", 0},
      {"no tick elapsed", true, 0ms, "", 0},
      {"one frame in 50 ms", true, 50ms, "20.00 FPS", 0},
      {"steady", true, 16ms, "62.50 FPS", 0},
      {"steady", true, 16ms, "62.50 FPS", 0},
      {"no tick elapsed again", true, 0ms, "62.50 FPS", 0},
      {"off", false, 40ms, "62.50 FPS", 1},
      {"off", false, 40ms, "62.50 FPS", 2},
      {"three frames in 100 ms", true, 20ms, "30.00 FPS", 0},
      {"one frame in 3 ms", true, 3ms, "333.33 FPS", 0},
      {"one frame in 150 ms", true, 150ms, "6.67 FPS", 0},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    settings.ViewFrequency = step.overlay;
    clock.Advance(step.advance);
    window->PresentFrame(frame);
    EXPECT_EQ(p.RateText(), step.text);
    EXPECT_EQ(p.FramesSinceTick(), step.framesAfter);
    if (step.overlay) {
      EXPECT_EQ(p.LastTick(), clock.Milliseconds());
    }
    EXPECT_EQ(whitePixels() > 0, step.overlay && !step.text.isEmpty());
  }
}

// What the window shows of a presented frame: columns 0-254 and rows 0-238 through the palette,
// scaled to the view by nearest neighbour, centred, black around it. In full screen the surface
// is scaled once more, to the monitor. Integer Scale off: the window modes' own sizes.
TEST_F(PresentationTest, PresentedFrameIsTheFrameBufferThroughThePaletteScaled) {
  auto window = MakeWindow();
  window->Core().Settings.IntegerScale = false;
  const TFrameBuffer frame = PatternFrame();
  // Nearest neighbour: the source pixel under the centre of the target pixel, or either of two
  // when the centre lies on the edge between them.
  const auto sources = [](int target, int targetSize, int sourceSize) {
    const double at = (target + 0.5) * sourceSize / targetSize;
    return std::pair{static_cast<int>(at - 1e-6), static_cast<int>(at + 1e-6)};
  };
  for (const std::int32_t mode : {WindowModeNormal, WindowModeDouble, WindowModeFull}) {
    SCOPED_TRACE(testing::Message() << "window mode " << mode);
    window->Core().Settings.WindowMode = mode;
    window->SetEmulationView();
    QApplication::processEvents();
    window->PresentFrame(frame);
    TDXDraw& surface = window->Surface();
    const QImage shown = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), surface.size());
    const QRect picture = surface.PictureRect();
    const int viewWidth = window->Presentation().ViewWidth();
    const int viewHeight = window->Presentation().ViewHeight();
    ASSERT_TRUE(shown.rect().contains(picture));
    if (mode != WindowModeFull) {
      ASSERT_EQ(picture.size(), QSize(viewWidth, viewHeight));
    }

    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        std::vector<QRgb> allowed;
        if (!picture.contains(x, y)) {
          allowed.push_back(qRgb(0, 0, 0));
        } else {
          const auto [sx0, sx1] = sources(x - picture.x(), picture.width(), viewWidth);
          const auto [sy0, sy1] = sources(y - picture.y(), picture.height(), viewHeight);
          for (const int sx : {sx0, sx1}) {
            for (const int sy : {sy0, sy1}) {
              const auto [fx0, fx1] = sources(sx, viewWidth, FrameWidth - 1);
              const auto [fy0, fy1] = sources(sy, viewHeight, FrameHeight - 1);
              for (const int fx : {fx0, fx1}) {
                for (const int fy : {fy0, fy1}) allowed.push_back(Colour(frame.At(fx, fy)));
              }
            }
          }
        }
        const QRgb got = shown.pixel(x, y);
        if (std::find(allowed.begin(), allowed.end(), got) == allowed.end() && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", expected "
                        << allowed.front();
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    window->SetConsoleView();
  }
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// A shot taken after a start before its first frame is drawn shows colour 63 on rows 0-238, as
// the intro left them, and the old row 239; all 240 rows and all 256 columns are saved. The log
// names the file without its folder; the dialog adds the suffix.
TEST_F(PresentationTest, ScreenShotSavesTheWholeFrameBufferAndLogsItsName) {
  auto window = MakeWindow();
  TFrameBuffer& frame = TEmulatorTestAccess::MachineOf(window->Core()).FrameBuffer;
  frame = PatternFrame();
  const TFrameBuffer old = frame;
  QString title;
  QStringList filters;
  QString suffix;
  bool saves = false;
  dialogs.AnswerFileDialog = [&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    suffix = dialog.defaultSuffix();
    saves = dialog.acceptMode() == QFileDialog::AcceptSave;
    dialog.setDirectory(QString::fromStdString(dir.Path().string()));
    dialog.selectFile("shot");
    static_cast<QDialog&>(dialog).accept();  // as the Save button
  };
  // The emulation view as a start sets it up, before the run draws its first frame.
  window->SetEmulationView();
  window->mnuSavesnapshot->setEnabled(true);
  window->mnuSavesnapshot->trigger();

  EXPECT_EQ(dialogs.FileDialogs, 1);
  EXPECT_EQ(title, "Save Screen Shot as ...");
  EXPECT_EQ(filters, (QStringList{"Bitmap (*.bmp)", "PNG (*.png)"}));
  EXPECT_EQ(suffix, "bmp");
  EXPECT_TRUE(saves);
  const QStringList lines = window->Terminal().toPlainText().split('\n');
  EXPECT_TRUE(lines.contains("Snapshot saved as \"shot.bmp\".")) << lines.join('|').toStdString();

  const std::vector<std::uint8_t> file = test::ReadBytes((dir.Path() / "shot.bmp").string());
  ASSERT_EQ(file.size(), 62518u);
  const std::uint32_t pixels = Le32(file, 10);
  for (int y = 0; y < FrameHeight; ++y) {
    const std::size_t row = pixels + std::size_t(FrameHeight - 1 - y) * FrameWidth;
    for (int x = 0; x < FrameWidth; ++x) {
      ASSERT_EQ(file[row + x], y < 239 ? HiddenBackgroundColour : old.At(x, y)) << x << "," << y;
    }
  }
}

// PNG by the chosen filter for a name typed without a suffix, or by a typed .png whatever the
// filter; BMP otherwise.
TEST_F(PresentationTest, ScreenShotIsAPngByTheFilterOrTheTypedSuffix) {
  struct TCase {
    const char* filter;
    const char* typed;
    const char* saved;
    bool png;
  };
  const TCase cases[] = {
      {"PNG (*.png)", "a", "a.png", true},
      {"Bitmap (*.bmp)", "b.png", "b.png", true},
      {"PNG (*.png)", "c.bmp", "c.bmp", false},
      {"Bitmap (*.bmp)", "d", "d.bmp", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.saved);
    auto window = MakeWindow();
    window->mnuSavesnapshot->setEnabled(true);
    dialogs.AnswerFileDialog = [&](QFileDialog& dialog) {
      dialog.setDirectory(QString::fromStdString(dir.Path().string()));
      dialog.selectNameFilter(c.filter);
      emit dialog.filterSelected(c.filter);  // as the user's choice in the box
      dialog.selectFile(c.typed);
      QMetaObject::invokeMethod(&dialog, "accept");  // the Save button: the typed name
    };
    window->mnuSavesnapshot->trigger();
    ASSERT_TRUE(fs::exists(dir.Path() / c.saved));
    const std::vector<std::uint8_t> file = test::ReadBytes((dir.Path() / c.saved).string());
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(file[1] == 'P' && file[2] == 'N' && file[3] == 'G', c.png);
    EXPECT_EQ(file[0] == 'B' && file[1] == 'M', !c.png);
  }
}

// A cancelled dialog saves nothing; a file that cannot be written shows its error and adds no
// log line.
TEST_F(PresentationTest, ScreenShotThatCannotBeWrittenShowsTheErrorAndLogsNothing) {
  auto window = MakeWindow();
  test::WriteBytes("file.txt", {'t'});
  window->mnuSavesnapshot->setEnabled(true);  // as after a first start
  window->mnuSavesnapshot->trigger();
  EXPECT_EQ(dialogs.FileDialogs, 1);
  EXPECT_TRUE(dialogs.Texts.isEmpty());

  for (const fs::path& path :
       {dir.Path() / "missing" / "shot.bmp", dir.Path() / "file.txt" / "shot.bmp"}) {
    SCOPED_TRACE(path.string());
    dialogs.AnswerFileDialog = [&](QFileDialog& dialog) {
      dialog.selectFile(QString::fromStdString(path.string()));
      static_cast<QDialog&>(dialog).accept();  // as the Save button
    };
    const QString log = window->Terminal().toPlainText();
    window->mnuSavesnapshot->setEnabled(true);
    window->mnuSavesnapshot->trigger();
    ASSERT_EQ(dialogs.Texts.size(), 1);
    EXPECT_TRUE(dialogs.Texts[0].contains(QString::fromStdString(path.string())))
        << dialogs.Texts[0].toStdString();
    dialogs.Texts.clear();
    EXPECT_EQ(window->Terminal().toPlainText(), log);
    EXPECT_FALSE(fs::exists(path));
  }
}

}  // namespace
}  // namespace zarvex

namespace zarvex {
namespace {

// The View switches in the window: the picture the largest whole multiple that fits, 8:7 and
// cropped, each frame pixel a block of whole pixels through the palette, black around it; the
// frame's last row shows the row above it again. A resize lays the picture out at once.
TEST_F(PresentationTest, ViewSwitchesScaleThePictureInWholeBlocks) {
  struct TCase {
    const char* title;
    QSize window;
    std::int32_t mode;
    TPictureOptions options;
    int scale;
    QSize picture;
  };
  const TCase cases[] = {
      {"integer scale in a large normal window",
       {1100, 1100},
       WindowModeNormal,
       {},
       4,
       {1024, 960}},
      {"integer scale in the doubled window", {900, 800}, WindowModeDouble, {}, 3, {768, 720}},
      {"integer scale in a small window stays x1", {300, 300}, WindowModeNormal, {}, 1, {256, 240}},
      {"8:7", {900, 800}, WindowModeNormal, {true, true, false}, 3, {878, 720}},
      {"cropped", {900, 800}, WindowModeNormal, {true, false, true}, 3, {768, 672}},
      {"8:7 and cropped at the doubled fixed size",
       {900, 800},
       WindowModeDouble,
       {false, true, true},
       2,
       {585, 448}},
      {"full screen in its 640 x 480 virtual screen",
       {400, 350},
       WindowModeFull,
       {},
       2,
       {512, 480}},
  };
  auto window = MakeWindow();
  const TFrameBuffer frame = PatternFrame();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.title);
    window->resize(c.window);
    QApplication::processEvents();
    TSettings& settings = window->Core().Settings;
    settings.WindowMode = c.mode;
    settings.ScreenMode = "640x480x32";
    settings.IntegerScale = c.options.IntegerScale;
    settings.PixelAspect = c.options.PixelAspect;
    settings.CropOverscan = c.options.CropOverscan;
    window->SetEmulationView();
    QApplication::processEvents();
    window->PresentFrame(frame);
    const TPictureLayout& layout = window->Presentation().Layout();
    EXPECT_EQ(layout.Scale, c.scale);
    const QImage& back = window->Surface().BackSurface();
    ASSERT_EQ(back.size(), c.picture);
    if (c.mode != WindowModeFull) {
      const QRect expected((window->Surface().width() - c.picture.width()) / 2,
                           (window->Surface().height() - c.picture.height()) / 2, c.picture.width(),
                           c.picture.height());
      EXPECT_EQ(window->Surface().PictureRect(), expected);
    }
    std::vector<std::uint8_t> columns;
    PictureColumns(back.width(), columns);
    int wrong = 0;
    for (int y = 0; y < back.height(); ++y) {
      const int row = std::min(layout.FirstRow + y / c.scale, FrameHeight - 2);
      for (int x = 0; x < back.width(); ++x) {
        const QRgb expected = Colour(frame.At(columns[static_cast<std::size_t>(x)], row));
        if (back.pixel(x, y) != expected && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex << back.pixel(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
    window->SetConsoleView();
  }
}

// Larger and smaller again while the picture is shown: the picture follows at once, without a
// frame run, and stays centred.
TEST_F(PresentationTest, ResizedWindowLaysTheScaledPictureOutAgain) {
  auto window = MakeWindow();
  window->resize(600, 600);
  QApplication::processEvents();
  window->SetEmulationView();
  window->PresentFrame(PatternFrame());
  EXPECT_EQ(window->Surface().BackSurface().size(), QSize(512, 480));
  for (const auto& [size, picture] : {std::pair{QSize(1100, 1100), QSize(1024, 960)},
                                      std::pair{QSize(400, 350), QSize(256, 240)}}) {
    const int flips = window->Surface().Flips();
    window->resize(size);
    QApplication::processEvents();
    EXPECT_EQ(window->Surface().BackSurface().size(), picture);
    EXPECT_GT(window->Surface().Flips(), flips) << "drawn again at once";
    EXPECT_EQ(window->Surface().PictureRect().center(), window->Surface().rect().center());
  }
  window->SetConsoleView();
}

}  // namespace
}  // namespace zarvex
