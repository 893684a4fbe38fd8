#include "platform/qt/QtSettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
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
#include "base/FileIo.h"

namespace zarvex {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text goes to the file as plain text when a QString holds it unchanged, as every UTF-8 text
// does but one that starts with a byte order mark. Anything else, a file name in Latin-1 for one,
// is stored as a byte array: QSettings writes "@ByteArray(...)" with escapes for the bytes that
// need them and reads it back as the same bytes, and no plain text reads as one.
QVariant StoredText(std::string_view text) {
  const QString plain = ToQString(text);
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (plain.toUtf8() == bytes) return plain;
  return bytes;
}

constexpr int kLockWaitMs = 1000;
constexpr const char* kNotIniReason =
    "not a valid INI file (a line is neither a [section] nor a NAME=VALUE pair)";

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

// The system's name of the file, for the checked file operations.
std::string NativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Throws when something is at path but no regular file, also at the end of links: QSettings
// would wait forever on a FIFO and replace a device with a regular file. Nothing is read.
void RequireRegularFileOrNothing(const QString& path) {
  const std::string native = NativePath(path);
  std::error_code error;
  if (std::filesystem::status(native, error).type() == std::filesystem::file_type::not_found)
    return;
  try {
    TInputFile probe(native);
    probe.Close();
  } catch (const TFileError& failure) {
    throw TFileError(path.toStdString(), failure.Reason());
  }
}

// QSettings waits for its lock without end: forever for a folder in its place, until it counts
// as stale (30 s) for a lock held by a running program. Taken and let go here first, the wait is
// a short one. Other failures (no permission, no folder yet) are left to QSettings, which fails
// at once and is told why by its status.
void RequireLockWithinAMoment(const QString& path) {
  const QString lockPath = path + ".lock";
  QLockFile lock(lockPath);
  if (lock.tryLock(kLockWaitMs) || lock.error() != QLockFile::LockFailedError) return;
  std::string why;
  try {
    RequireRegularFileOrNothing(lockPath);
    qint64 pid = 0;
    QString host;
    QString program;
    why = lock.getLockInfo(&pid, &host, &program)
              ? "is held by another program (process ID " + std::to_string(pid) + ")"
              : "is held by another program";
  } catch (const TFileError& failure) {
    why = "cannot be taken (" + failure.Reason() + ")";
  }
  throw TFileError(path.toStdString(), "the settings were not saved: the lock file \"" +
                                           QFileInfo(lockPath).fileName().toStdString() +
                                           "\" beside it " + why);
}

}  // namespace

TQtSettingsStore::TQtSettingsStore() = default;

TQtSettingsStore::TQtSettingsStore(std::string iniPath) : iniPath_(std::move(iniPath)) {}

TQtSettingsStore::~TQtSettingsStore() = default;

bool TQtSettingsStore::Open() {
  settings_.reset();
  pending_.clear();
  failure_.reset();
#ifdef Q_OS_WIN
  if (iniPath_.empty()) {
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            "Tolvane", "Plonder");
  }
#endif
  if (!settings_) {
    const QString file = QFileInfo(FilePath()).absoluteFilePath();
    location_ = file.toStdString();
    try {
      RequireRegularFileOrNothing(file);
    } catch (const TFileError& failure) {
      failure_ = failure;
      return false;
    }
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
  }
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
  failure_ = TFileError(location_, status == QSettings::AccessError
                                       ? std::generic_category().message(EACCES)
                                       : kNotIniReason);
  return false;
}

std::optional<TFileError> TQtSettingsStore::OpenFailure() const {
  return failure_;
}

// The per-user INI file where QSettings keeps it, found without a QSettings: that would read the
// file before it could be checked.
QString TQtSettingsStore::FilePath() const {
  if (!iniPath_.empty()) return ToQString(iniPath_);
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/Tolvane/Plonder.conf";
}

std::string TQtSettingsStore::Folder() const {
  return QFileInfo(FilePath()).absolutePath().toStdString();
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
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  return value.toString().toStdString();
}

void TQtSettingsStore::WriteInteger(std::string_view name, std::int32_t value) {
  Settings();
  pending_.emplace_back(ToQString(name), value);
}

void TQtSettingsStore::WriteText(std::string_view name, std::string_view text) {
  Settings();
  pending_.emplace_back(ToQString(name), StoredText(text));
}

void TQtSettingsStore::Close() {
  if (!settings_) return;
  // The values reach QSettings only once the file may be written: QSettings writes whatever it
  // holds when it goes, and keeps it pending for the file for the rest of the process.
  const std::unique_ptr<QSettings> settings = std::move(settings_);
  const std::vector<std::pair<QString, QVariant>> pending = std::move(pending_);
  pending_.clear();
  if (pending.empty()) return;  // after reads alone there is nothing to commit
#ifdef Q_OS_WIN
  const bool registry = iniPath_.empty();
#else
  const bool registry = false;
#endif
  const QString path = settings->fileName();
  if (!registry) {
    RequireRegularFileOrNothing(path);
    RequireLockWithinAMoment(path);
  }
  for (const auto& [name, value] : pending) settings->setValue(name, value);
  settings->sync();
  if (settings->status() == QSettings::AccessError)
    throw TFileError(path.toStdString(), RefusedWriteReason(path, registry));
}

}  // namespace zarvex
