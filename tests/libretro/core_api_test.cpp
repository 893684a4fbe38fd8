// The core as a frontend first meets it: its exports, its information, the set-up of a game and
// the images it must refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "libretro/CoreTest.h"

namespace zarvex::test {
namespace {

using ::testing::ElementsAre;

TEST(CoreExports, OnlyTheEntryPointsOfTheInterface) {
  // The nm options list just the dynamic symbols the library itself defines, so symbols it imports
  // from other libraries don't enter the comparison.
  const std::string command = std::string("nm -D --defined-only ") + ZARVEX_LIBRETRO_CORE_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    // fgets keeps the newline, which would otherwise become part of the name and match nothing
    // expected.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // The name is what follows the last blank: "0000000000001139 T retro_run" gives "retro_run".
    // Without a blank, rfind returns npos, npos + 1 wraps to 0 and the whole line is taken.
    names.insert(text.substr(text.rfind(' ') + 1));
  }
  // pclose hands back the command's exit status, so an nm that is absent or fails stops the test
  // here rather than showing up as a set of missing names.
  ASSERT_EQ(pclose(pipe), 0);
  const std::set<std::string> expected = {"retro_api_version",
                                          "retro_cheat_reset",
                                          "retro_cheat_set",
                                          "retro_deinit",
                                          "retro_get_memory_data",
                                          "retro_get_memory_size",
                                          "retro_get_region",
                                          "retro_get_system_av_info",
                                          "retro_get_system_info",
                                          "retro_init",
                                          "retro_load_game",
                                          "retro_load_game_special",
                                          "retro_reset",
                                          "retro_run",
                                          "retro_serialize",
                                          "retro_serialize_size",
                                          "retro_set_audio_sample",
                                          "retro_set_audio_sample_batch",
                                          "retro_set_controller_port_device",
                                          "retro_set_environment",
                                          "retro_set_input_poll",
                                          "retro_set_input_state",
                                          "retro_set_video_refresh",
                                          "retro_unload_game",
                                          "retro_unserialize"};
  // Equality works both ways: a helper symbol leaking out of the library fails the test just as a
  // missing entry point does.
  EXPECT_EQ(names, expected);
}

TEST_F(CoreTest, InformationBeforeAnyGame) {
  EXPECT_EQ(core.Api().ApiVersion(), static_cast<unsigned>(RETRO_API_VERSION));

  retro_system_info system{};
  core.Api().GetSystemInfo(&system);
  EXPECT_STREQ(system.library_name, "Zarvex");
  ASSERT_NE(system.library_version, nullptr);
  EXPECT_STRNE(system.library_version, "");
  EXPECT_STREQ(system.valid_extensions, "nes");
  // False means the frontend passes the image's bytes, which is how the harness's Load supplies
  // them.
  EXPECT_FALSE(system.need_fullpath);

  retro_system_av_info av{};
  core.Api().GetSystemAvInfo(&av);
  EXPECT_EQ(av.geometry.base_width, 256u);
  EXPECT_EQ(av.geometry.base_height, 240u);
  EXPECT_EQ(av.geometry.max_width, 256u);
  EXPECT_EQ(av.geometry.max_height, 240u);
  // 256 / 240 * 8 / 7 = 1.2190, within the tolerance of 0.001.
  EXPECT_NEAR(av.geometry.aspect_ratio, 1.219f, 0.001f);  // 8:7 pixels, 256 x 240 of them
  EXPECT_DOUBLE_EQ(av.timing.fps, 60.0988);
  EXPECT_DOUBLE_EQ(av.timing.sample_rate, 44100.0);
  EXPECT_EQ(core.Api().GetRegion(), static_cast<unsigned>(RETRO_REGION_NTSC));

  // No game: nothing to save or look into, and a run does no harm.
  EXPECT_EQ(core.Api().SerializeSize(), 0u);
  // Memory turns a null pointer from the core into an empty span, so these two lines also cover a
  // core that returns no address.
  EXPECT_TRUE(Memory(RETRO_MEMORY_SAVE_RAM).empty());
  EXPECT_TRUE(Memory(RETRO_MEMORY_SYSTEM_RAM).empty());
  core.RunFrames(2);
}

TEST_F(CoreTest, LoadAsksForXrgbAndDescribesBothPads) {
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  EXPECT_TRUE(core.PixelFormatSet);
  std::vector<std::string> port[2];
  for (std::size_t n = 0; n < core.Descriptors.size(); ++n) {
    const retro_input_descriptor& d = core.Descriptors[n];
    EXPECT_EQ(d.device, static_cast<unsigned>(RETRO_DEVICE_JOYPAD));
    // An assertion rather than an expectation, because the port indexes the two-element array on
    // the next line.
    ASSERT_LT(d.port, 2u);
    // DescriptorNames runs parallel to Descriptors: entry n of one belongs to entry n of the
    // other.
    port[d.port].push_back(core.DescriptorNames[n]);
  }
  for (const auto& names : port) {
    // ElementsAre checks order and count too, so a pad left undescribed, or described twice,
    // fails.
    EXPECT_THAT(names, ElementsAre("Up", "Down", "Left", "Right", "A", "B", "Select", "Start"));
  }
}

TEST_F(CoreTest, AFrontendWithoutXrgbIsRefused) {
  // Set before the load, since the refusal of the pixel format has to show in the load's result.
  core.AcceptXrgb8888 = false;
  EXPECT_FALSE(core.LoadFile(CoreRom("zarvex-demo")));
  EXPECT_EQ(core.Api().SerializeSize(), 0u);
}

std::vector<std::uint8_t> Header(std::uint8_t prgPages, std::uint8_t flags6) {
  std::vector<std::uint8_t> image = {'N', 'E', 'S', 0x1A, prgPages, 1, flags6, 0,
                                     0,   0,   0,   0,    0,        0, 0,      0};
  // resize keeps the 16 header bytes and fills the rest, 16 + 16384 + 8192 = 24592 bytes for one
  // PRG page. The image is as long as its header says, so a refusal comes from the header's fields
  // and not from a short file.
  image.resize(16 + prgPages * 16384 + 8192, 0xEA);
  return image;
}

struct TBadImage {
  const char* Name;
  std::vector<std::uint8_t> Bytes;
  const char* LogLine;  // a line the core's log must hold
};

// Each image is a test of its own, with the core started before it and stopped after it.
class BadImage : public CoreTest, public ::testing::WithParamInterface<TBadImage> {};

// Refused without a crash, leaving no game behind; the next good image starts as usual.
TEST_P(BadImage, IsRefusedAndTheNextImageLoads) {
  EXPECT_FALSE(core.Load(GetParam().Bytes));
  EXPECT_EQ(core.Api().SerializeSize(), 0u);
  EXPECT_TRUE(Memory(RETRO_MEMORY_SYSTEM_RAM).empty());
  // SerializeSize is 0 here, so 64 bytes can't be too small a buffer; Serialize has to refuse for
  // want of a game.
  std::vector<std::uint8_t> state(64);
  EXPECT_FALSE(core.Api().Serialize(state.data(), state.size()));
  EXPECT_FALSE(core.Api().Unserialize(state.data(), state.size()));
  core.RunFrames(2);
  // The log is searched before the good image loads, so that load's lines can't satisfy the check.
  bool logged = false;
  for (const std::string& line : core.Log)
    logged |= line.find(GetParam().LogLine) != std::string::npos;
  EXPECT_TRUE(logged) << "no log line with " << GetParam().LogLine;

  // No Stop and Start in between: the same running core has to take this image after refusing the
  // other.
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  core.RunFrames(3);
  EXPECT_GT(core.Api().SerializeSize(), 0u);
}

// The first three fail before a full header can be read, the last two on a header field. In
// MapperFour the upper four bits of flags6 are the mapper's low bits: 0x40 >> 4 = 4, the number
// the log line names. The lambda turns Name into the test's name, so names must be unique and free
// of blanks and dashes.
INSTANTIATE_TEST_SUITE_P(
    Images, BadImage,
    ::testing::Values(TBadImage{"Empty", {}, "Unsupported file format."},
                      TBadImage{
                          "Text", {'h', 'e', 'l', 'l', 'o', '\n'}, "Unsupported file format."},
                      TBadImage{"HeaderCutShort", {'N', 'E'}, "Unsupported file format."},
                      TBadImage{"NoPrgPages", Header(0, 0), "holds no PRG Rom"},
                      TBadImage{"MapperFour", Header(1, 0x40), "mapper #4 not supported"}),
    [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace zarvex::test
