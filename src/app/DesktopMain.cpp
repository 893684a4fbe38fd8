// zarvex: the desktop program, the main window over the application core.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "shell/MainWindow.h"
#include "shell/QtSettingsStore.h"

namespace {

constexpr const char* kUsage = R"(Usage: zarvex [ROM]

Opens the Zarvex window; with ROM, an iNES cartridge image, it starts that cartridge at once, as
File > Load ROM would. Keys: Esc quits, F2 loads a cartridge, F3 frees it, F12 switches full
screen. Settings are kept in the per-user settings file Tolvane/Plonder.conf.

Options:
  --help     print this text
  --version  print the version
)";

}  // namespace

int main(int argc, char** argv) {
  std::string rom;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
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
  zarvex::TSteadyClock clock;
  zarvex::TfrmNES window(std::make_unique<zarvex::TQtSettingsStore>(), clock);
  window.showMaximized();
  if (!rom.empty()) {
    QTimer::singleShot(0, &window, [&window, rom] { window.LoadRomPath(rom); });
  }
  const int status = QApplication::exec();
  window.SaveSettingsAtExit();
  return status;
}
