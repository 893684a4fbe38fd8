// zarvex: the desktop program, the main window over the application core.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/UserSaves.h"
#include "base/Clock.h"
#include "base/FileError.h"
#include "base/StopSignals.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/QtSettingsStore.h"
#ifdef ZARVEX_TEST_HOOKS
#include "platform/sdl/TestVirtualPad.h"
#endif

namespace {

constexpr const char* kUsage = R"(Usage: zarvex [--user-saves] [ROM]

Opens the Zarvex window; with ROM, an iNES cartridge image, it starts that cartridge at once, as
File > Load ROM would. Keys: Esc quits, F2 loads a cartridge, F3 frees it, F12 switches full
screen. Settings are kept in the per-user settings file Tolvane/Plonder.conf. Battery files
(NAME.sav) are kept in the current directory.

Options:
  --user-saves  keep battery files in the per-user saves folder $XDG_DATA_HOME/Zarvex
                (~/.local/share/Zarvex by default), created when missing, instead of the
                current directory; the desktop menu starts zarvex this way
  --help        print this text
  --version     print the version
)";

// Calls once, from the event loop, when the window is first on the screen: placed, sized and
// drawn by then, also by a window manager. Where that never comes, it calls after a while all the
// same.
class TWhenShown final : public QObject {
 public:
  TWhenShown(QWindow& window, std::function<void()> call)
      : QObject(&window), window_(window), call_(std::move(call)) {
    window.installEventFilter(this);
    QTimer::singleShot(2000, this, [this] { Call(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // After the window's own handling of the event, which draws it.
    if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed()) {
      QTimer::singleShot(0, this, [this] { Call(); });
    }
    return false;
  }

 private:
  void Call() {
    if (!call_) return;
    window_.removeEventFilter(this);
    std::exchange(call_, nullptr)();
  }

  QWindow& window_;
  std::function<void()> call_;
};

}  // namespace

int main(int argc, char** argv) {
  zarvex::InstallStopSignals();
  std::string rom;
  bool userSaves = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--user-saves") {
      userSaves = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::puts("Zarvex v.0.01b");
      return 0;
    }
    if (argument.starts_with("-") || !rom.empty()) {
      std::fprintf(stderr, "zarvex: unexpected argument \"%s\" (see zarvex --help)\n", argv[i]);
      return 64;
    }
    rom = argument;
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName("Zarvex");
  if (userSaves) {
    try {
      // The ROM keeps naming the same file from the saves folder.
      if (!rom.empty()) rom = std::filesystem::absolute(rom).string();
      zarvex::EnterUserSavesFolder(zarvex::UserSavesFolder());
    } catch (const zarvex::TFileError& error) {
      const std::string message = std::string("Cannot use the saves folder ") + error.what();
      std::fprintf(stderr, "zarvex: %s\n", message.c_str());
      QMessageBox::critical(nullptr, "Zarvex", QString::fromStdString(message));
      return 1;
    }
  }
  zarvex::TSteadyClock clock;
  zarvex::TfrmNES window(std::make_unique<zarvex::TQtSettingsStore>(), clock);
  window.showMaximized();

  // A stop signal reaches the event loop through the handlers' pipe (polled where there is none),
  // also while a cartridge runs: the run loop hands the events on at every frame.
  const auto stop = [&window] {
    if (const int signal = zarvex::StopSignal()) window.ShutDown(zarvex::StopStatus(signal));
  };
  std::unique_ptr<QSocketNotifier> stopNotifier;
  QTimer stopPoll;
  if (const int fd = zarvex::StopSignalDescriptor(); fd >= 0) {
    stopNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &window,
                     [&stopNotifier, stop] {
                       stopNotifier->setEnabled(false);
                       stop();
                     });
  } else {
    QObject::connect(&stopPoll, &QTimer::timeout, &window, stop);
    stopPoll.start(100);
  }
  // Logging out: the session manager asks for the data first and may end the program after.
  QObject::connect(
      &application, &QGuiApplication::commitDataRequest, &window,
      [&window](QSessionManager&) { window.SaveForSessionEnd(); }, Qt::DirectConnection);
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &window,
                   [&window] { window.FreeBeforeQuit(); });

#ifdef ZARVEX_TEST_HOOKS
  zarvex::TTestVirtualPad testPad;
  QTimer testPadPoll;
  if (testPad.Active()) {
    QObject::connect(&testPadPoll, &QTimer::timeout, &window, [&testPad] { testPad.Follow(); });
    testPadPoll.start(50);
  }
#endif

  if (!rom.empty()) {
    new TWhenShown(*window.windowHandle(), [&window, rom] { window.LoadRomPath(rom); });
  }
  const int status = QApplication::exec();
  window.SaveSettingsAtExit();
  return status;
}
