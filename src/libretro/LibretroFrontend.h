// The frontend's callbacks as the core's entry points receive them. They may be set or changed
// before or after the core is made, so the core's parts keep a reference to this table.
#pragma once

#include <libretro.h>

namespace zarvex {

struct TLibretroFrontend {
  retro_environment_t Environment = nullptr;
  retro_video_refresh_t Video = nullptr;
  retro_audio_sample_batch_t AudioBatch = nullptr;
  retro_input_poll_t InputPoll = nullptr;
  retro_input_state_t InputState = nullptr;

  // False when the frontend has no environment or does not know the command.
  bool Ask(unsigned command, void* data) const {
    return Environment != nullptr && Environment(command, data);
  }
};

}  // namespace zarvex
