// Where the About dialog finds the read-me: the installed copy beside the program's folder when
// there is one, else the source tree's.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>

#include "QtPrinters.h"
#include "platform/qt/ReadmePath.h"
#include "support/TempDir.h"

namespace zarvex {
namespace {

QString FromPath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

TEST(ReadmePath, TheInstalledCopyBesideTheProgramComesFirst) {
  test::TTempDir prefix;
  std::filesystem::create_directories(prefix.Path() / "bin");
  std::filesystem::create_directories(prefix.Path() / "share" / "doc" / "zarvex");
  std::ofstream(prefix.Path() / "share" / "doc" / "zarvex" / "README.md") << "# Zarvex\n";
  EXPECT_EQ(ReadmePath(FromPath(prefix.Path() / "bin")),
            FromPath(prefix.Path() / "share" / "doc" / "zarvex" / "README.md"));
}

TEST(ReadmePath, WithoutAnInstalledCopyItIsTheSourceTreesReadme) {
  test::TTempDir prefix;
  std::filesystem::create_directories(prefix.Path() / "bin");
  // The test program itself runs from the build tree, where nothing is installed either.
  for (const QString& path : {ReadmePath(FromPath(prefix.Path() / "bin")), ReadmePath()}) {
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("README.md"));
    EXPECT_FALSE(path.startsWith(FromPath(prefix.Path())));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(file.readLine().trimmed(), QByteArray("# Zarvex"));
  }
}

}  // namespace
}  // namespace zarvex
