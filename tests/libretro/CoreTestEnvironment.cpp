// HOME and the XDG folders in a temporary directory for the whole run, so that nothing the core
// or its libraries write reaches the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/TempDir.h"

namespace zarvex::test {
namespace {

class TCoreHomeEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TTempDir>();
    const std::string home = home_->Path().string();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
      setenv(name, home.c_str(), 1);
    }
  }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<TTempDir> home_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TCoreHomeEnvironment);

}  // namespace
}  // namespace zarvex::test
