// HOME and the XDG folders in a temporary directory for the whole run, so that nothing the core
// or its libraries write reaches the user's.
#include <gtest/gtest.h>

#include <memory>

#include "support/PrivateHome.h"

namespace zarvex::test {
namespace {

class TCoreHomeEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { home_ = std::make_unique<TPrivateHome>(); }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<TPrivateHome> home_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TCoreHomeEnvironment);

}  // namespace
}  // namespace zarvex::test
