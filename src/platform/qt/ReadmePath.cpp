/*
 * Picks between two compile-time paths, testing only the installed one on disk.
 */
#include "platform/qt/ReadmePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zarvex {

QString ReadmePath(const QString& programFolder) {
  // cleanPath folds ".." textually, without consulting links.
  const QString installed =
      QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(ZARVEX_INSTALLED_README)));
  if (QFileInfo(installed).isFile()) return installed;
  return QStringLiteral(ZARVEX_README_PATH);
}

QString ReadmePath() {
  // applicationDirPath needs an existing QCoreApplication.
  return ReadmePath(QCoreApplication::applicationDirPath());
}

}  // namespace zarvex
