// The gamepads of both controllers on SDL2: game controllers (SDL knows their buttons by
// position) through SDL's GameController API, any other joystick by the plain joystick rules
// with its first hat as directions. Devices are followed by instance id as SDL reports them
// plugged in and out; each controller keeps its pad while it stays connected.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_joystick.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/LogSink.h"
#include "shell/GamepadMaps.h"
#include "shell/GamepadSource.h"
#include "shell/InputComponent.h"

namespace zarvex {

// A stick inside this distance from the centre (of 32767) gives no direction.
inline constexpr int StickDeadZone = 8000;

// The buttons of a game controller for A, B, Select, Start, Turbo A and Turbo B: east, south,
// Back, Start, north, west.
inline constexpr TPadLayout GameControllerLayout = {
    SDL_CONTROLLER_BUTTON_B,     SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_X};
// Of a joystick without a mapping: buttons 0-3 as the key binding has them, no turbo.
inline constexpr TPadLayout PlainJoystickLayout = {0, 1, 2, 3, NoPadButton, NoPadButton};

class TSdlGamepads final : public IGamepadSource {
 public:
  // Starts SDL's joystick and game-controller subsystems, with joystick events allowed while
  // another program's window (Qt's) is in front, adds the user's mappings (mappingFile, then
  // SDL_GAMECONTROLLERCONFIG; see GamepadMappingLines.h) and opens the pads connected now.
  TSdlGamepads(const std::string& mappingFile, ILogSink& log);
  ~TSdlGamepads() override;
  TSdlGamepads(const TSdlGamepads&) = delete;
  TSdlGamepads& operator=(const TSdlGamepads&) = delete;

  // The pads chosen for the controllers and the remaps; taken from the next poll on.
  void Configure(const std::array<TGamepadChoice, 2>& choices, const TGamepadMaps& maps);

  // The joystick part of controller 0 or 1. Each Read updates SDL's states and devices, so a
  // press before a frame's poll is in that frame, and a pad plugged in drives a controller
  // without one at once; an unplugged one reads nothing more.
  IJoystickReader& Controller(int controller) { return readers_[controller]; }

  std::vector<TConnectedPad> ConnectedPads() override;
  std::int32_t HeldButton(std::size_t pad) override;
  std::string ButtonName(std::size_t pad, std::int32_t button) override;
  TPadLayout DefaultLayout(std::size_t pad) override;

 private:
  struct TDevice {
    SDL_JoystickID Id = -1;
    SDL_Joystick* Joystick = nullptr;
    SDL_GameController* Controller = nullptr;  // null: no mapping, the plain rules
    std::string Name;
    std::string Guid;
    TPadLayout Buttons{};
    bool Remapped = false;
  };

  class TReader final : public IJoystickReader {
   public:
    TReader(TSdlGamepads& pads, int controller) : pads_(pads), controller_(controller) {}
    TInputStates Read() override;

   private:
    TSdlGamepads& pads_;
    int controller_;
    int turboPolls_ = 0;  // polls in a row with a turbo button held
  };

  void Update();
  void FollowDevices();
  void Open(int deviceIndex);
  static void Close(const TDevice& device);
  void ApplyLayout(TDevice& device) const;
  void Assign();
  int FindDevice(SDL_JoystickID id) const;
  TInputStates States(const TDevice& device, int& turboPolls) const;
  bool Held(const TDevice& device, std::int32_t button) const;

  bool started_ = false;
  std::vector<TDevice> devices_;  // in the order they were connected
  int devicesSeen_ = 0;           // SDL's device count when devices_ last followed it
  std::array<TGamepadChoice, 2> choices_;
  TGamepadMaps maps_;
  std::array<SDL_JoystickID, 2> assigned_ = {-1, -1};
  std::array<int, 2> assignedIndex_ = {-1, -1};  // into devices_
  std::array<TReader, 2> readers_;
};

}  // namespace zarvex
