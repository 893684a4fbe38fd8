// Keeps the system sound library's own error printing off stderr: an output that cannot open
// leaves the program silent, and the log console is the program's only report.
#pragma once

namespace zarvex {

void SilenceSystemAudioErrors();

}  // namespace zarvex
