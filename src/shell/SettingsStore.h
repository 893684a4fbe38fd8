// Reading and writing TSettings as named values of the per-user store. The store itself is an
// interface, so the value names, types, order and defaults are kept here, away from Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/FileError.h"
#include "base/LogSink.h"
#include "shell/Settings.h"

namespace zarvex {

// One open key of the per-user store. Reads and writes are valid between Open and Close.
class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  // Opens the key; a missing key opens empty and is created by the first Close that writes.
  // False: the key exists but cannot be opened or read; OpenFailure then says why.
  virtual bool Open() = 0;
  // The key and the reason the last Open returned false; nullopt after one that succeeded.
  virtual std::optional<TFileError> OpenFailure() const = 0;
  virtual bool ValueExists(std::string_view name) const = 0;
  // nullopt: missing, or present but not an integer.
  virtual std::optional<std::int32_t> ReadInteger(std::string_view name) const = 0;
  virtual std::string ReadText(std::string_view name) const = 0;  // "" when missing
  virtual void WriteInteger(std::string_view name, std::int32_t value) = 0;
  virtual void WriteText(std::string_view name, std::string_view text) = 0;
  // Commits what was written; throws TFileError(path, reason) when the store refuses the write.
  virtual void Close() = 0;
};

// Reads every value into settings, or its default when it is missing or not of its type (one log
// line names each such value). Returns false when the store cannot be opened: then nothing is
// read, settings keep the values they had, and one log line, UnreadableSettingsMessage, says
// why. The caller should then start from five empty recent entries and must not save at exit, so
// that a damaged store is never overwritten.
bool LoadSettings(ISettingsStore& store, TSettings& settings, ILogSink& log);

// What the user is told once at start about a store that cannot be read: where, why, and that
// neither its values are used nor is it written.
std::string UnreadableSettingsMessage(const TFileError& failure);

// Writes every value of settings; deletes none. Returns false when the store cannot be opened:
// then nothing is written and OpenFailure says why. Close's TFileError passes through.
bool SaveSettings(ISettingsStore& store, const TSettings& settings);

}  // namespace zarvex
