/*
 * Installs a do-nothing ALSA error handler once per process, on the first call; builds without
 * ALSA get an empty function.
 */
#include "platform/midi/SystemAudioQuiet.h"

#if ZARVEX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace zarvex {

#if ZARVEX_HAVE_ALSA
namespace {
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void SilenceSystemAudioErrors() {
  static const bool silenced = [] { return snd_lib_error_set_handler(IgnoreAlsaError) == 0; }();
  (void)silenced;
}
#else
void SilenceSystemAudioErrors() {}
#endif

}  // namespace zarvex
