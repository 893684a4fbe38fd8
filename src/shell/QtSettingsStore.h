// The per-user settings store on QSettings: on Windows the registry key
// "Software\Tolvane\Plonder" of the current user, elsewhere the INI file
// Tolvane/Plonder.conf in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
// QSettings is given its names here, so it needs no QCoreApplication.
#pragma once

#include <memory>
#include <string>

#include "shell/SettingsStore.h"

class QSettings;

namespace zarvex {

class TQtSettingsStore final : public ISettingsStore {
 public:
  TQtSettingsStore();                              // the per-user store
  explicit TQtSettingsStore(std::string iniPath);  // an INI file at that path instead
  ~TQtSettingsStore() override;
  TQtSettingsStore(const TQtSettingsStore&) = delete;
  TQtSettingsStore& operator=(const TQtSettingsStore&) = delete;

  // False when the file is there but cannot be read: a folder in its place, no permission to
  // read, or not a valid settings file. Such a file stays as it is.
  bool Open() override;
  bool ValueExists(std::string_view name) const override;
  // Accepts a stored integer or a text that is a whole 32-bit decimal number: the INI file
  // keeps every value as text.
  std::optional<std::int32_t> ReadInteger(std::string_view name) const override;
  std::string ReadText(std::string_view name) const override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  void WriteText(std::string_view name, std::string_view text) override;
  // Writes through a temporary file, so a refused write leaves the old file as it was. QSettings
  // keeps refused values pending for that file for the rest of the process: a later Open of the
  // same file retries the write and returns false while it is still refused.
  void Close() override;

  // The file (or registry key) of the last Open; empty before the first.
  const std::string& Location() const { return location_; }

 private:
  QSettings& Settings() const;

  std::string iniPath_;  // empty for the per-user store
  std::string location_;
  std::unique_ptr<QSettings> settings_;
};

}  // namespace zarvex
