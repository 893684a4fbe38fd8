/*
 * Forwards each call to the added outputs one after another, in the order they were added; with
 * none added, nothing happens.
 */
#include "sound/MidiFanOut.h"

namespace zarvex {

void TMidiFanOut::Open() {
  for (IMidiOut* output : outputs_) output->Open();
}

void TMidiFanOut::ShortMessage(std::uint32_t message) {
  for (IMidiOut* output : outputs_) output->ShortMessage(message);
}

void TMidiFanOut::Close() {
  for (IMidiOut* output : outputs_) output->Close();
}

}  // namespace zarvex
