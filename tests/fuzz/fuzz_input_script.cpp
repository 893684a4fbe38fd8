// The input-script parser, and the lookup of the buttons held, on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const zarvex::TInputScript script = zarvex::TInputScript::Parse(text, "fuzz.txt");
    for (int controller = 0; controller < 2; ++controller) {
      for (const std::int32_t frame : {0, 1, 119, 120, 1 << 20, 0x7FFFFFFF}) {
        script.HeldPadKeys(controller, frame);
      }
    }
  } catch (const zarvex::TInputScriptError& error) {
    // A malformed script must say so briefly, however long its words.
    if (error.Reason().size() > 300) __builtin_trap();
  }
  return 0;
}
