/*
 * Finds the MIDI shared module on disk, loads it on first use and hands out the TMidiDevices that
 * its entry function returns.
 */
#include "app/MidiModule.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "base/FileError.h"
#include "base/SharedModule.h"

namespace zarvex {

namespace {

std::filesystem::path FindModule() {
  const std::filesystem::path folder = ProgramPath().parent_path();
  const std::filesystem::path besideProgram = folder / ZARVEX_MIDI_MODULE_NAME;
  const std::filesystem::path installed =
      (folder / ZARVEX_INSTALLED_MIDI_MODULE_DIR / ZARVEX_MIDI_MODULE_NAME).lexically_normal();
  std::error_code error;
  // With an error_code, a path that cannot be examined counts as absent instead of throwing.
  if (std::filesystem::exists(besideProgram, error)) return besideProgram;
  if (std::filesystem::exists(installed, error)) return installed;
  throw TFileError(installed.string(), "the MIDI outputs' module is not installed");
}

}  // namespace

const TMidiDevices& MidiDevices() {
  // If loading throws, the static stays uninitialized and the next call tries again. The module
  // must come before devices, whose entry point lies in it.
  static const std::unique_ptr<TSharedModule> module =
      std::make_unique<TSharedModule>(FindModule());
  static const TMidiDevices* const devices =
      reinterpret_cast<TMidiDevicesEntry>(module->Symbol(kMidiDevicesEntry))();
  return *devices;
}

}  // namespace zarvex
