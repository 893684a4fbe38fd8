// The QApplication the Qt widget tests need, made before the first test and with HOME and the XDG
// folders in a temporary directory, so that nothing Qt or fontconfig writes reaches the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "support/PrivateHome.h"

namespace zarvex::test {
namespace {

class TQtApplicationEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TPrivateHome>();
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override {
    application_.reset();
    home_.reset();
  }

 private:
  char name_[16] = "zarvex-qt-tests";
  char* argv_[2] = {name_, nullptr};
  int argc_ = 1;
  std::unique_ptr<TPrivateHome> home_;
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TQtApplicationEnvironment);

}  // namespace
}  // namespace zarvex::test
