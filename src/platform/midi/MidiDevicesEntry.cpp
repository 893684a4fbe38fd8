// The entry point of the MIDI module: the only symbol it exports.
#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiPortOutput.h"
#include "platform/midi/WavRenderer.h"
#include "sound/MidiDevices.h"

#ifdef _WIN32
#define ZARVEX_MODULE_EXPORT __declspec(dllexport)
#else
#define ZARVEX_MODULE_EXPORT __attribute__((visibility("default")))
#endif

namespace zarvex {
namespace {

std::unique_ptr<IMidiOut> OpenPort(const std::string& portName) {
  return std::make_unique<TMidiPortOutput>(portName);
}

// Unlike OpenPort this can throw TFileError, because TWavRenderer loads the SoundFont and creates
// the file in its constructor.
std::unique_ptr<IWavOutput> OpenWav(const std::string& wavPath, const std::string& soundFontPath) {
  return std::make_unique<TWavRenderer>(wavPath, soundFontPath);
}

constexpr TMidiDevices kDevices{&ListMidiPortNames, &OpenPort, &OpenWav};

}  // namespace
}  // namespace zarvex

// C linkage keeps the name unmangled, so it can be looked up as plain text. The table is static:
// the caller must not free it.
extern "C" ZARVEX_MODULE_EXPORT const zarvex::TMidiDevices* ZarvexMidiDevices() {
  return &zarvex::kDevices;
}
