/*
 * Loads and saves the settings as named values of a store that is opened and closed within each
 * call. LoadSettings sends most values through TValueReader, which replaces missing or unusable
 * ones with defaults and logs the unusable ones; SaveSettings writes the same names back. The two
 * functions must agree on each name and type, so a new setting needs a line in both. A store that
 * fails to open ends either call before any value is read or written.
 */
#include "shell/SettingsStore.h"

#include <cstddef>

#include "base/Text.h"

namespace zarvex {

namespace {

// Pad 1 with key 4 gives "BUTTON1 A". The name is built from PadKeyNames, so changing a word or
// the order there loses touch with values already stored.
std::string PadKeyValueName(int pad, std::size_t key) {
  return "BUTTON" + std::to_string(pad) + " " + PadKeyNames[key];
}

std::string PadEnabledValueName(int pad) {
  return "BUTTON" + std::to_string(pad) + " ENABLED";
}

// Stored names count from 1: index 0 is "MRU1" and index 4 is "MRU5".
std::string RecentFileValueName(std::size_t index) {
  return "MRU" + std::to_string(index + 1);
}

std::string GamepadValueName(std::size_t controller) {
  return "Gamepad" + std::to_string(controller + 1);
}

constexpr const char* kGamepadMapsName = "GamepadMaps";

// Each read sets its field: from the store when the value is there and of its type, otherwise
// from the default.
class TValueReader {
 public:
  // The reader keeps references only, so the store and the log must outlive it, and the store must
  // be open during each read.
  TValueReader(const ISettingsStore& store, ILogSink& log) : store_(store), log_(log) {}

  void Integer(const std::string& name, std::int32_t& field, std::int32_t fallback) {
    field = StoredInteger(name).value_or(fallback);
  }

  void Switch(const std::string& name, bool& field, bool fallback) {
    // Any stored number but 0 means on; a missing or non-numeric value gives the fallback rather
    // than off.
    const std::optional<std::int32_t> stored = StoredInteger(name);
    field = stored ? *stored != 0 : fallback;
  }

  // A number that is none of the speeds takes the default too, with a line that says so.
  void Speed(const std::string& name, std::int32_t& field, std::int32_t fallback) {
    Checked(name, field, fallback, IsSpeed, "one of the speeds");
  }

  // A number outside the slots takes the default too.
  void Slot(const std::string& name, std::int32_t& field, std::int32_t fallback) {
    // With ten slots, a stored 12 or -1 is logged and replaced, while 0 to 9 pass.
    Checked(
        name, field, fallback, [](std::int32_t slot) { return slot >= 0 && slot < StateSlotCount; },
        "a slot number");
  }

  // A cap outside MinRewindMemory-MaxRewindMemory takes the default too, with a line.
  void RewindMemory(const std::string& name, std::int32_t& field, std::int32_t fallback) {
    Checked(name, field, fallback, IsRewindMemory,
            "a size from " + std::to_string(MinRewindMemory) + " to " +
                std::to_string(MaxRewindMemory) + " MiB");
  }

  void Text(const std::string& name, std::string& field, const std::string& fallback) {
    // The existence test tells a missing value from one stored as empty text: the first takes the
    // fallback, the second stays empty.
    field = store_.ValueExists(name) ? store_.ReadText(name) : fallback;
  }

 private:
  std::optional<std::int32_t> StoredInteger(const std::string& name) {
    // A missing value is normal on a first start and stays silent; only one that is present but
    // not a number is logged. Both return nullopt, so callers apply their fallback the same way.
    if (!store_.ValueExists(name)) return std::nullopt;
    const std::optional<std::int32_t> value = store_.ReadInteger(name);
    if (!value) log_.AppendLine("Setting \"" + name + "\" is not a number; using its default.");
    return value;
  }

  // An integer that fails `valid` is logged as not being `what` and takes the default.
  template <typename Valid>
  void Checked(const std::string& name, std::int32_t& field, std::int32_t fallback, Valid valid,
               const std::string& what) {
    // A missing or non-numeric value becomes the fallback here and, as long as the fallback itself
    // passes the test, returns without a second log line. A stored RewindMemory of 4096 is a
    // number but fails, so it is logged and becomes 64.
    field = StoredInteger(name).value_or(fallback);
    if (valid(field)) return;
    log_.AppendLine("Setting " + Quoted(name) + " is not " + what + "; using its default.");
    field = fallback;
  }

  const ISettingsStore& store_;
  ILogSink& log_;
};

void ReadPad(TValueReader& read, int pad, bool& enabled, TPadKeys& keys, bool enabledDefault,
             const TPadKeys& keyDefaults) {
  read.Switch(PadEnabledValueName(pad), enabled, enabledDefault);
  for (std::size_t key = 0; key < keys.size(); ++key)
    read.Integer(PadKeyValueName(pad, key), keys[key], keyDefaults[key]);
}

void WritePad(ISettingsStore& store, int pad, bool enabled, const TPadKeys& keys) {
  for (std::size_t key = 0; key < keys.size(); ++key)
    store.WriteInteger(PadKeyValueName(pad, key), keys[key]);
  // Written as 1 or 0, the form Switch reads back.
  store.WriteInteger(PadEnabledValueName(pad), enabled ? 1 : 0);
}

}  // namespace

bool LoadSettings(ISettingsStore& store, TSettings& settings, ILogSink& log) {
  if (!store.Open()) {
    // OpenFailure describes the last Open, so it is asked before anything else touches the store.
    if (const std::optional<TFileError> failure = store.OpenFailure())
      log.AppendLine(UnreadableSettingsMessage(*failure));
    return false;
  }
  // Defaults come from a fresh TSettings and not from the caller's object, whose fields may
  // already hold other values.
  const TSettings defaults;
  TValueReader read(store, log);
  read.Integer("FrameRate", settings.FrameRate, defaults.FrameRate);
  read.Switch("ViewFrequency", settings.ViewFrequency, defaults.ViewFrequency);
  ReadPad(read, 1, settings.Joy1Enabled, settings.Pad1Keys, defaults.Joy1Enabled,
          defaults.Pad1Keys);
  ReadPad(read, 2, settings.Joy2Enabled, settings.Pad2Keys, defaults.Joy2Enabled,
          defaults.Pad2Keys);
  read.Integer("WIN", settings.WindowMode, defaults.WindowMode);
  read.Text("SCREEN", settings.ScreenMode, defaults.ScreenMode);
  read.Text("MIDIPORT", settings.MidiPort, defaults.MidiPort);
  // ReadText gives an empty string for a missing value, which is also what an unused recent entry
  // holds, so no fallback is needed.
  for (std::size_t i = 0; i < settings.RecentFiles.size(); ++i)
    settings.RecentFiles[i] = store.ReadText(RecentFileValueName(i));
  read.Speed("FastForwardSpeed", settings.FastForwardSpeed, defaults.FastForwardSpeed);
  read.Slot("StateSlot", settings.StateSlot, defaults.StateSlot);
  read.Switch("Rewind", settings.Rewind, defaults.Rewind);
  read.RewindMemory("RewindMemory", settings.RewindMemory, defaults.RewindMemory);
  for (std::size_t i = 0; i < settings.Gamepads.size(); ++i) {
    // Controller 0 reads "Gamepad1" and "Gamepad1Name"; both are empty when no pad was chosen.
    read.Text(GamepadValueName(i), settings.Gamepads[i].Guid, "");
    read.Text(GamepadValueName(i) + "Name", settings.Gamepads[i].Name, "");
  }
  // All button remaps share one text value; the parser also gets the value's name and the log.
  settings.GamepadMaps = ParseGamepadMaps(store.ReadText(kGamepadMapsName), kGamepadMapsName, log);
  read.Switch("EveryFrame", settings.EveryFrame, defaults.EveryFrame);
  read.Switch("IntegerScale", settings.IntegerScale, defaults.IntegerScale);
  read.Switch("PixelAspect", settings.PixelAspect, defaults.PixelAspect);
  read.Switch("CropOverscan", settings.CropOverscan, defaults.CropOverscan);
  read.Switch("PauseWhenInactive", settings.PauseWhenInactive, defaults.PauseWhenInactive);
  // Nothing was written since Open, so this Close ends the reading without creating a missing key.
  store.Close();
  return true;
}

std::string UnreadableSettingsMessage(const TFileError& failure) {
  return "The settings in " + Quoted(failure.Path()) + " cannot be read: " + failure.Reason() +
         ". The defaults are used, and the settings are not saved at exit.";
}

bool SaveSettings(ISettingsStore& store, const TSettings& settings) {
  if (!store.Open()) return false;
  store.WriteInteger("FrameRate", settings.FrameRate);
  store.WriteInteger("ViewFrequency", settings.ViewFrequency ? 1 : 0);
  WritePad(store, 1, settings.Joy1Enabled, settings.Pad1Keys);
  WritePad(store, 2, settings.Joy2Enabled, settings.Pad2Keys);
  store.WriteText("SCREEN", settings.ScreenMode);
  store.WriteInteger("WIN", settings.WindowMode);
  store.WriteText("MIDIPORT", settings.MidiPort);
  // Unused entries are written as empty text too; otherwise a path stored earlier would come back
  // at the next load.
  for (std::size_t i = 0; i < settings.RecentFiles.size(); ++i)
    store.WriteText(RecentFileValueName(i), settings.RecentFiles[i]);
  store.WriteInteger("FastForwardSpeed", settings.FastForwardSpeed);
  store.WriteInteger("StateSlot", settings.StateSlot);
  store.WriteInteger("Rewind", settings.Rewind ? 1 : 0);
  store.WriteInteger("RewindMemory", settings.RewindMemory);
  for (std::size_t i = 0; i < settings.Gamepads.size(); ++i) {
    store.WriteText(GamepadValueName(i), settings.Gamepads[i].Guid);
    store.WriteText(GamepadValueName(i) + "Name", settings.Gamepads[i].Name);
  }
  // FormatGamepadMaps must produce text that ParseGamepadMaps can read at the next load.
  store.WriteText(kGamepadMapsName, FormatGamepadMaps(settings.GamepadMaps));
  store.WriteInteger("EveryFrame", settings.EveryFrame ? 1 : 0);
  store.WriteInteger("IntegerScale", settings.IntegerScale ? 1 : 0);
  store.WriteInteger("PixelAspect", settings.PixelAspect ? 1 : 0);
  store.WriteInteger("CropOverscan", settings.CropOverscan ? 1 : 0);
  store.WriteInteger("PauseWhenInactive", settings.PauseWhenInactive ? 1 : 0);
  // The writes are committed here, so true is returned only after a commit that did not throw.
  store.Close();
  return true;
}

}  // namespace zarvex
