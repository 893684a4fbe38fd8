// Names each case of a parameterised test after its Name field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zarvex::test {

struct TCaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& tested) const {
    return tested.param.Name;
  }
};

}  // namespace zarvex::test
