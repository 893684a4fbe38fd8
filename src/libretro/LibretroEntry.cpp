// The libretro entry points: the only symbols the core exports. Each hands on to the one core
// made by retro_init; none lets an exception into the frontend.
#include <libretro.h>

#include <memory>

#include "libretro/LibretroCore.h"
#include "libretro/LibretroSound.h"
#include "sound/EmulatedTime.h"
#include "video/FrameBuffer.h"

namespace {

// The core keeps a reference to this object, not a copy, so a callback the frontend sets after
// retro_init still reaches it.
zarvex::TLibretroFrontend gFrontend;
// Null before retro_init, after retro_deinit and when construction failed, so each use below tests
// it first.
std::unique_ptr<zarvex::TLibretroCore> gCore;

// The shape the picture is offered at: 256 x 240 pixels of the console's 8:7 shape (wider than
// tall), as a television showed them. The frontend's own aspect setting may override it.
constexpr float kAspect = 256.0f * 8.0f / 7.0f / 240.0f;

// A command of the core, when there is one.
void OnCore(void (zarvex::TLibretroCore::*command)()) {
  // An exception ends here without a trace, as these commands have no result that could tell the
  // frontend of it.
  try {
    if (gCore) ((*gCore).*command)();
  } catch (...) {
  }
}

// Runs body and returns its result, or failed when it throws. The type of failed sets the return
// type, so bodies with nothing to tell return true.
template <typename Body, typename Result>
Result Guarded(Body&& body, Result failed) {
  try {
    return body();
  } catch (...) {
    return failed;
  }
}

}  // namespace

RETRO_API void retro_set_environment(retro_environment_t environment) {
  // Stored first, because the request below goes through it. The frontend calls this before
  // retro_init, so nothing here may need the core.
  gFrontend.Environment = environment;
  // Static, since the frontend may keep the pointers after the call. The entry with a null pointer
  // ends the list of two ports.
  static const retro_controller_description kPads[] = {{"Controller", RETRO_DEVICE_JOYPAD}};
  static const retro_controller_info kPorts[] = {{kPads, 1}, {kPads, 1}, {nullptr, 0}};
  gFrontend.Ask(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(kPorts));
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) {
  gFrontend.Video = video;
}
// The sound goes out a frame at a time, in batches.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) {
  gFrontend.AudioBatch = batch;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) {
  gFrontend.InputPoll = poll;
}
RETRO_API void retro_set_input_state(retro_input_state_t state) {
  gFrontend.InputState = state;
}

RETRO_API void retro_init(void) {
  Guarded(
      [] {
        // If the constructor throws, the assignment never happens and gCore stays as it was.
        gCore = std::make_unique<zarvex::TLibretroCore>(gFrontend);
        return true;
      },
      false);
}

RETRO_API void retro_deinit(void) {
  Guarded(
      [] {
        // The core's destructor unloads a game that is still running.
        gCore.reset();
        return true;
      },
      false);
}

RETRO_API unsigned retro_api_version(void) {
  return RETRO_API_VERSION;
}

RETRO_API void retro_get_system_info(struct retro_system_info* info) {
  *info = {};
  info->library_name = "Zarvex";
  info->library_version = ZARVEX_VERSION;
  info->valid_extensions = "nes";
  // The frontend then passes the image's bytes in memory, which is where LoadGame reads them.
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(struct retro_system_av_info* info) {
  *info = {};
  // Base and maximum are equal because the picture never changes size.
  info->geometry.base_width = info->geometry.max_width = zarvex::FrameWidth;
  info->geometry.base_height = info->geometry.max_height = zarvex::FrameHeight;
  // About 1.219: 256 * 8 / 7 gives a width of 292.57 for 240 lines.
  info->geometry.aspect_ratio = kAspect;
  info->timing.fps = zarvex::ConsoleFramesPerSecond;
  info->timing.sample_rate = zarvex::TLibretroSound::SampleRate;
}

RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) {
  if (gCore) gCore->SetPortDevice(port, device);
}

RETRO_API void retro_reset(void) {
  OnCore(&zarvex::TLibretroCore::Reset);
}

RETRO_API void retro_run(void) {
  OnCore(&zarvex::TLibretroCore::Run);
}

RETRO_API size_t retro_serialize_size(void) {
  // The frontend asks this before it allocates a buffer for retro_serialize; without a game the
  // answer is 0.
  return gCore ? gCore->StateSize() : 0;
}

RETRO_API bool retro_serialize(void* data, size_t size) {
  return Guarded([&] { return gCore && gCore->Serialize(data, size); }, false);
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  return Guarded([&] { return gCore && gCore->Unserialize(data, size); }, false);
}

// The core takes no cheats, but a frontend expects to find both symbols.
RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const struct retro_game_info* game) {
  // The tests run left to right, so game is dereferenced only once it is known not to be null. A
  // start without content is refused.
  return Guarded([&] { return gCore && game != nullptr && gCore->LoadGame(*game); }, false);
}

RETRO_API bool retro_load_game_special(unsigned, const struct retro_game_info*, size_t) {
  return false;
}

RETRO_API void retro_unload_game(void) {
  OnCore(&zarvex::TLibretroCore::UnloadGame);
}

RETRO_API unsigned retro_get_region(void) {
  return RETRO_REGION_NTSC;
}

RETRO_API void* retro_get_memory_data(unsigned id) {
  // Fetched separately from the size below; without a core the two agree on null and 0.
  return gCore ? gCore->MemoryData(id) : nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned id) {
  return gCore ? gCore->MemorySize(id) : 0;
}
