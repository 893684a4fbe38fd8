// The per-frame read of a gamepad: controller 1's joystick part on a virtual game controller, a
// virtual joystick without a mapping, and with no pad at all.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "base/LogSink.h"
#include "platform/sdl/SdlGamepads.h"

namespace zarvex {
namespace {

class TNoLog final : public ILogSink {
 public:
  void AppendLine(std::string_view) override {}
};

void BM_GamepadRead(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const bool controller = state.range(0) == 1;
  int index = -1;
  if (state.range(0) > 0) {
    index = controller
                ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                            SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0)
                : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 1);
  }
  {
    TNoLog log;
    TSdlGamepads pads("", log);
    IJoystickReader& reader = pads.Controller(0);
    TInputStates states = 0;
    for (auto _ : state) {
      states |= reader.Read();
      benchmark::DoNotOptimize(states);
    }
  }
  if (index >= 0) SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
BENCHMARK(BM_GamepadRead)->ArgName("pad")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace zarvex

BENCHMARK_MAIN();
