// The settings store's reader: any bytes as the per-user INI file, read through QSettings into
// the settings with their defaults, as the window does at start.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/qt/QtSettingsStore.h"
#include "shell/SettingsStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarvex::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // QSettings keeps what it read of a file by its name for the process: every input gets a name
  // of its own.
  static unsigned long count = 0;
  const std::string path = "settings-" + std::to_string(++count) + ".conf";
  zarvex::fuzz::WriteFile(path, data, size);
  {
    zarvex::TQtSettingsStore store(path);
    zarvex::TSettings settings;
    zarvex::fuzz::TDroppedLog log;
    zarvex::LoadSettings(store, settings, log);
  }
  std::error_code error;
  std::filesystem::remove(path, error);
  return 0;
}
