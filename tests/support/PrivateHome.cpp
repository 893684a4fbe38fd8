/*
 * Points the home and XDG variables at the directory of home_, which as a member is created before
 * the constructor's body runs.
 */
#include "support/PrivateHome.h"

#include <cstdlib>
#include <string>

namespace zarvex::test {

TPrivateHome::TPrivateHome() {
  const std::string home = home_.Path().string();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
#ifdef _WIN32
    _putenv_s(name, home.c_str());
#else
    setenv(name, home.c_str(), 1);
#endif
  }
}

}  // namespace zarvex::test
