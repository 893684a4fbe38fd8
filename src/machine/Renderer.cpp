// PLACEHOLDER: renderer.
#include "machine/Machine.h"

namespace zarvex {
void Machine::RenderBackground(std::int32_t, std::int32_t) {}
void Machine::RenderSprites(std::int32_t, std::int32_t) {}
}  // namespace zarvex
