// HOME and the XDG folders in a fresh temporary directory (also the current directory) while the
// object lives, so that nothing a test's program or its libraries write reaches the user's.
#pragma once

#include "support/TempDir.h"

namespace zarvex::test {

class TPrivateHome {
 public:
  TPrivateHome();

 private:
  TTempDir home_;
};

}  // namespace zarvex::test
