// Where the About dialog finds the read-me file.
#pragma once

#include <QString>

namespace zarvex {

// The installed copy relative to the program's folder (../share/doc/zarvex/README.md from bin/)
// when it is there, else the one in the source tree the program was built from.
QString ReadmePath(const QString& programFolder);

// The same for the running program.
QString ReadmePath();

}  // namespace zarvex
