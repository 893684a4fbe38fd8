// The fixture of the core's tests: a started core, the current directory a fresh temporary one
// (so any file the core wrote would show there), and the paths of the cartridges.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "libretro/CoreHarness.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex::test {

inline std::filesystem::path CoreRom(const std::string& name) {
  return TestRom(name);
}

// A cartridge's name as a test's name: without its dashes.
inline std::string CartridgeCaseName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  std::erase(name, '-');
  return name;
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { core.Start(); }
  void TearDown() override { core.Stop(); }

  // The frontend's view of one of the core's memories; empty when it offers none.
  std::span<std::uint8_t> Memory(unsigned id) const {
    auto* data = static_cast<std::uint8_t*>(core.Api().GetMemoryData(id));
    return data == nullptr ? std::span<std::uint8_t>()
                           : std::span(data, core.Api().GetMemorySize(id));
  }

  std::vector<std::uint8_t> Serialized() const {
    std::vector<std::uint8_t> state(core.Api().SerializeSize());
    EXPECT_TRUE(core.Api().Serialize(state.data(), state.size()));
    return state;
  }

  TTempDir dir;
  TCoreHarness& core = TCoreHarness::Instance();
};

}  // namespace zarvex::test
