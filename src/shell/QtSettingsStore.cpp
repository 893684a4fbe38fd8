#include "shell/QtSettingsStore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>

#include "base/FileError.h"

namespace zarvex {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only the plain decimal form: no blanks, no sign but '-', no fraction, within 32 bits.
std::optional<std::int32_t> WholeDecimal(const QString& text) {
  const std::string digits = text.toStdString();
  const char* end = digits.data() + digits.size();
  std::int32_t value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::optional<std::int32_t> StoredInteger(const QVariant& value) {
  switch (static_cast<QMetaType::Type>(value.typeId())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      bool ok = false;
      const qlonglong number = value.toLongLong(&ok);
      if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
          number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      return static_cast<std::int32_t>(number);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: return WholeDecimal(value.toString());
    default: return std::nullopt;
  }
}

// QSettings parses a file once per process and hands the parsed file to later QSettings objects,
// which then no longer report it damaged. So the verdict is kept here while the file is unchanged.
class TDamagedFiles {
 public:
  void Remember(const QString& path) {
    const std::lock_guard lock(mutex_);
    stamps_.insert_or_assign(path, Stamp(path));
  }

  bool Contains(const QString& path) {
    const std::lock_guard lock(mutex_);
    const auto found = stamps_.find(path);
    if (found == stamps_.end()) return false;
    if (found->second == Stamp(path)) return true;
    stamps_.erase(found);
    return false;
  }

 private:
  using TStamp = std::pair<qint64, QDateTime>;
  static TStamp Stamp(const QString& path) {
    const QFileInfo file(path);
    return {file.size(), file.lastModified()};
  }

  std::mutex mutex_;
  std::map<QString, TStamp> stamps_;
};

TDamagedFiles& DamagedFiles() {
  static TDamagedFiles files;
  return files;
}

// QSettings only reports that a write was refused; the file's folder tells why. QSettings has
// already tried to create the folder, so trying again here changes nothing that works.
std::string RefusedWriteReason(const QString& path, bool registry) {
  if (registry) return "the registry refused the write";
  const QFileInfo file(path);
  const QString folder = file.absolutePath();
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
  if (error) return error.message();
  if (!QFileInfo(folder).isWritable() || (file.exists() && !file.isWritable()))
    return std::generic_category().message(EACCES);
  return "the file could not be replaced";
}

}  // namespace

TQtSettingsStore::TQtSettingsStore() = default;

TQtSettingsStore::TQtSettingsStore(std::string iniPath) : iniPath_(std::move(iniPath)) {}

TQtSettingsStore::~TQtSettingsStore() = default;

bool TQtSettingsStore::Open() {
  settings_ = iniPath_.empty()
                  ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                "Tolvane", "Plonder")
                  : std::make_unique<QSettings>(ToQString(iniPath_), QSettings::IniFormat);
  // One key only: no system-wide or organisation-wide values mixed in.
  settings_->setFallbacksEnabled(false);
  const QString path = settings_->fileName();
  location_ = path.toStdString();
  // The INI file's lines are parsed on first use, and only then report a damaged file.
  settings_->allKeys();
  const QSettings::Status status = settings_->status();
  if (status == QSettings::FormatError) DamagedFiles().Remember(path);
  if (status == QSettings::NoError && !DamagedFiles().Contains(path)) return true;
  settings_.reset();
  return false;
}

QSettings& TQtSettingsStore::Settings() const {
  assert(settings_ && "the store is used between Open and Close");
  return *settings_;
}

bool TQtSettingsStore::ValueExists(std::string_view name) const {
  return Settings().contains(ToQString(name));
}

std::optional<std::int32_t> TQtSettingsStore::ReadInteger(std::string_view name) const {
  return StoredInteger(Settings().value(ToQString(name)));
}

std::string TQtSettingsStore::ReadText(std::string_view name) const {
  const QVariant value = Settings().value(ToQString(name));
  // An INI text with unquoted commas reads as a list.
  if (value.typeId() == QMetaType::QStringList)
    return value.toStringList().join(", ").toStdString();
  return value.toString().toStdString();
}

void TQtSettingsStore::WriteInteger(std::string_view name, std::int32_t value) {
  Settings().setValue(ToQString(name), value);
}

void TQtSettingsStore::WriteText(std::string_view name, std::string_view text) {
  Settings().setValue(ToQString(name), ToQString(text));
}

void TQtSettingsStore::Close() {
  if (!settings_) return;
  settings_->sync();
  const bool refused = settings_->status() == QSettings::AccessError;
  const QString path = settings_->fileName();
  settings_.reset();
#ifdef Q_OS_WIN
  const bool registry = iniPath_.empty();
#else
  const bool registry = false;
#endif
  if (refused) throw TFileError(path.toStdString(), RefusedWriteReason(path, registry));
}

}  // namespace zarvex
