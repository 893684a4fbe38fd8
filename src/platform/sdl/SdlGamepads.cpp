#include "platform/sdl/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/GamepadMappingLines.h"
#include "platform/sdl/JoystickStates.h"

namespace zarvex {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
constexpr int kMostDevices = 16;

// The NES button each of A, B, Select and Start gives, as the key binding reads it.
constexpr TInputStates ActionState(int action) {
  return InputState(InputButton1 + action);
}

std::string GuidText(SDL_JoystickGUID guid) {
  char text[33] = {};
  SDL_JoystickGetGUIDString(guid, text, sizeof text);
  return text;
}

// What a game controller's button is called where players look: by position for the face
// buttons.
const char* ControllerButtonName(std::int32_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "South";
    case SDL_CONTROLLER_BUTTON_B: return "East";
    case SDL_CONTROLLER_BUTTON_X: return "West";
    case SDL_CONTROLLER_BUTTON_Y: return "North";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "Guide";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "D-pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "D-pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "D-pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "D-pad right";
    default: return nullptr;
  }
}

}  // namespace

TSdlGamepads::TSdlGamepads(const std::string& mappingFile, ILogSink& log)
    : readers_{TReader(*this, 0), TReader(*this, 1)} {
  // Whether the main window is in front is the input component's rule; SDL must not mute
  // the pads because the window is Qt's.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(kSubsystems) == 0;
  if (!started_) {
    log.AppendLine(std::string("Gamepads are not read: ") + SDL_GetError());
    return;
  }
  // States are read directly at each poll; of SDL's events only the devices arriving and
  // leaving are taken, the others would only pile up in a queue nobody reads.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_GameControllerEventState(SDL_IGNORE);
  SDL_EventState(SDL_JOYDEVICEADDED, SDL_ENABLE);
  SDL_EventState(SDL_JOYDEVICEREMOVED, SDL_ENABLE);
  AddUserGamepadMappings(mappingFile, log);
  devices_.reserve(kMostDevices);
  FollowDevices();
}

TSdlGamepads::~TSdlGamepads() {
  for (const TDevice& device : devices_) Close(device);
  if (started_) SDL_QuitSubSystem(kSubsystems);
}

// A game controller is closed as one, which closes its joystick too.
void TSdlGamepads::Close(const TDevice& device) {
  if (device.Controller != nullptr) {
    SDL_GameControllerClose(device.Controller);
  } else {
    SDL_JoystickClose(device.Joystick);
  }
}

void TSdlGamepads::Configure(const std::array<TGamepadChoice, 2>& choices,
                             const TGamepadMaps& maps) {
  choices_ = choices;
  maps_ = maps;
  for (TDevice& device : devices_) ApplyLayout(device);
  Assign();
}

void TSdlGamepads::ApplyLayout(TDevice& device) const {
  const TPadLayout* remap = FindGamepadMap(maps_, device.Guid);
  device.Remapped = remap != nullptr;
  if (remap != nullptr) {
    device.Buttons = *remap;
  } else {
    device.Buttons = device.Controller != nullptr ? GameControllerLayout : PlainJoystickLayout;
  }
}

// SDL_GameControllerUpdate also updates the joysticks and notices devices arriving and leaving.
void TSdlGamepads::Update() {
  if (!started_) return;
  SDL_GameControllerUpdate();
  SDL_Event events[8];
  bool changed = false;
  int taken = 0;
  do {
    taken = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED);
    changed = changed || taken > 0;
  } while (taken == 8);
  // The events are the news; the device list is the truth, also for a change whose event some
  // other reader of SDL's queue took.
  if (!changed) {
    changed = SDL_NumJoysticks() != devicesSeen_ ||
              std::any_of(devices_.begin(), devices_.end(), [](const TDevice& device) {
                return !SDL_JoystickGetAttached(device.Joystick);
              });
  }
  if (changed) FollowDevices();
}

int TSdlGamepads::FindDevice(SDL_JoystickID id) const {
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].Id == id) return static_cast<int>(i);
  }
  return -1;
}

// Closes the devices that have gone and opens those that have come, in device order.
void TSdlGamepads::FollowDevices() {
  std::erase_if(devices_, [](TDevice& device) {
    if (SDL_JoystickGetAttached(device.Joystick)) return false;
    Close(device);
    return true;
  });
  // A device that cannot be opened is counted all the same, so that it is not tried again at
  // every poll.
  const int count = SDL_NumJoysticks();
  devicesSeen_ = count;
  for (int index = 0; index < count; ++index) {
    if (FindDevice(SDL_JoystickGetDeviceInstanceID(index)) < 0) Open(index);
  }
  Assign();
}

void TSdlGamepads::Open(int deviceIndex) {
  TDevice device;
  if (SDL_IsGameController(deviceIndex)) {
    device.Controller = SDL_GameControllerOpen(deviceIndex);
    if (device.Controller != nullptr)
      device.Joystick = SDL_GameControllerGetJoystick(device.Controller);
  }
  if (device.Joystick == nullptr) device.Joystick = SDL_JoystickOpen(deviceIndex);
  if (device.Joystick == nullptr) return;
  device.Id = SDL_JoystickInstanceID(device.Joystick);
  const char* name = device.Controller != nullptr ? SDL_GameControllerName(device.Controller)
                                                  : SDL_JoystickName(device.Joystick);
  device.Name = name != nullptr ? name : "Gamepad";
  device.Guid = GuidText(SDL_JoystickGetGUID(device.Joystick));
  ApplyLayout(device);
  devices_.push_back(std::move(device));
}

// The chosen pads first (by GUID, then by name), then each controller keeps the pad it had,
// then a controller without one takes the first free pad in the order they were connected.
void TSdlGamepads::Assign() {
  std::array<int, 2> next = {-1, -1};
  const auto taken = [&](int index) { return next[0] == index || next[1] == index; };
  const auto firstFree = [&](auto&& matches) {
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      if (!taken(static_cast<int>(i)) && matches(devices_[i])) return static_cast<int>(i);
    }
    return -1;
  };
  for (std::size_t c = 0; c < next.size(); ++c) {
    const TGamepadChoice& choice = choices_[c];
    if (!choice.Guid.empty())
      next[c] = firstFree([&](const TDevice& d) { return d.Guid == choice.Guid; });
    if (next[c] < 0 && !choice.Name.empty())
      next[c] = firstFree([&](const TDevice& d) { return d.Name == choice.Name; });
  }
  for (std::size_t c = 0; c < next.size(); ++c) {
    if (next[c] >= 0) continue;
    const int kept = FindDevice(assigned_[c]);
    if (kept >= 0 && !taken(kept)) next[c] = kept;
  }
  for (std::size_t c = 0; c < next.size(); ++c) {
    if (next[c] < 0) next[c] = firstFree([](const TDevice&) { return true; });
    assignedIndex_[c] = next[c];
    assigned_[c] = next[c] >= 0 ? devices_[static_cast<std::size_t>(next[c])].Id : -1;
  }
}

bool TSdlGamepads::Held(const TDevice& device, std::int32_t button) const {
  if (button == NoPadButton) return false;
  if (device.Controller != nullptr) {
    return SDL_GameControllerGetButton(device.Controller,
                                       static_cast<SDL_GameControllerButton>(button)) != 0;
  }
  return SDL_JoystickGetButton(device.Joystick, button) != 0;
}

TInputStates TSdlGamepads::States(const TDevice& device, int& turboPolls) const {
  TInputStates states = 0;
  if (device.Controller != nullptr) {
    SDL_GameController* pad = device.Controller;
    const auto button = [pad](SDL_GameControllerButton b) {
      return SDL_GameControllerGetButton(pad, b) != 0;
    };
    const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -StickDeadZone) states |= InputState(InputUp);
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > StickDeadZone)
      states |= InputState(InputDown);
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -StickDeadZone)
      states |= InputState(InputLeft);
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > StickDeadZone)
      states |= InputState(InputRight);
  } else {
    const TInputStates plain = PlainJoystickStates(device.Joystick);
    // Without a remap a joystick is read exactly as the plain rules have it.
    states = (device.Remapped ? plain & DirectionStates : plain) | FirstHatStates(device.Joystick);
  }
  if (device.Controller != nullptr || device.Remapped) {
    for (int action = PadActionA; action <= PadActionStart; ++action) {
      if (Held(device, device.Buttons[static_cast<std::size_t>(action)]))
        states |= ActionState(action);
    }
  }
  const bool turboA = Held(device, device.Buttons[PadActionTurboA]);
  const bool turboB = Held(device, device.Buttons[PadActionTurboB]);
  if (!turboA && !turboB) {
    turboPolls = 0;
    return states;
  }
  // Pressed at the first poll it is held, released at the next, and so on.
  const bool pressed = turboPolls % 2 == 0;
  ++turboPolls;
  if (pressed && turboA) states |= ActionState(PadActionA);
  if (pressed && turboB) states |= ActionState(PadActionB);
  return states;
}

TInputStates TSdlGamepads::TReader::Read() {
  pads_.Update();
  const int index = pads_.assignedIndex_[static_cast<std::size_t>(controller_)];
  if (index < 0) {
    turboPolls_ = 0;
    return 0;
  }
  return pads_.States(pads_.devices_[static_cast<std::size_t>(index)], turboPolls_);
}

std::vector<TConnectedPad> TSdlGamepads::ConnectedPads() {
  Update();
  std::vector<TConnectedPad> pads;
  for (const TDevice& device : devices_) pads.push_back({device.Name, device.Guid});
  return pads;
}

std::int32_t TSdlGamepads::HeldButton(std::size_t pad) {
  Update();
  if (pad >= devices_.size()) return NoPadButton;
  const TDevice& device = devices_[pad];
  const int buttons = device.Controller != nullptr ? SDL_CONTROLLER_BUTTON_MAX
                                                   : SDL_JoystickNumButtons(device.Joystick);
  for (int button = 0; button < buttons && button <= LastPadButton; ++button) {
    if (Held(device, button)) return button;
  }
  return NoPadButton;
}

std::string TSdlGamepads::ButtonName(std::size_t pad, std::int32_t button) {
  if (button == NoPadButton) return "none";
  if (pad < devices_.size() && devices_[pad].Controller != nullptr) {
    if (const char* name = ControllerButtonName(button)) return name;
  }
  return "Button " + std::to_string(button + 1);
}

TPadLayout TSdlGamepads::DefaultLayout(std::size_t pad) {
  if (pad < devices_.size() && devices_[pad].Controller == nullptr) return PlainJoystickLayout;
  return GameControllerLayout;
}

}  // namespace zarvex
