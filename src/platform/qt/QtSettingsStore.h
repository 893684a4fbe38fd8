// The per-user settings store on QSettings: on Windows the registry key
// "Software\Tolvane\Plonder" of the current user, elsewhere the INI file
// Tolvane/Plonder.conf in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
// QSettings is given its names here, so it needs no QCoreApplication. An INI file is checked
// before QSettings sees it; writes are held until Close.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

  // False when the file is there but cannot be read: no regular file in its place (a folder, a
  // FIFO, a device, also at the end of links), no permission to read, or not a valid settings
  // file. Such a file stays as it is, and nothing waits on it.
  bool Open() override;
  std::optional<TFileError> OpenFailure() const override;
  bool ValueExists(std::string_view name) const override;
  // Accepts a stored integer or a text that is a whole 32-bit decimal number: the INI file
  // keeps every value as text.
  std::optional<std::int32_t> ReadInteger(std::string_view name) const override;
  std::string ReadText(std::string_view name) const override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  void WriteText(std::string_view name, std::string_view text) override;
  // Writes through a temporary file, so a refused write leaves the old file as it was. The file
  // is written only when it is a regular file or missing (a link is followed and stays), and
  // only when its lock (the file's name with ".lock") can be taken within a moment; otherwise
  // nothing is written and the TFileError says why. QSettings keeps values whose write the file
  // system refused pending for that file for the rest of the process: a later Open of the same
  // file retries the write and returns false while it is still refused.
  void Close() override;

  // The folder of the settings file, also of the registry store (where its INI file would be):
  // the place of the files that go with the settings.
  std::string Folder() const;

  // The file (or registry key) of the last Open; empty before the first.
  const std::string& Location() const { return location_; }

 private:
  QSettings& Settings() const;
  QString FilePath() const;

  std::string iniPath_;  // empty for the per-user store
  std::string location_;
  std::unique_ptr<QSettings> settings_;
  std::vector<std::pair<QString, QVariant>> pending_;  // written since Open, in order
  std::optional<TFileError> failure_;
};

}  // namespace zarvex
