// Loads the controller settings into the two input components.
#pragma once

#include <cstdint>
#include <span>

#include "shell/InputComponent.h"
#include "shell/Settings.h"

namespace zarvex {

// Clears the three entries of input state `state` (0-35) and stores the codes in order, at most
// three; returns how many were stored. Any code is stored as given; the poll ignores codes that
// name no key. A state outside 0-35 stores nothing.
int BindKey(TKeyTable& table, int state, std::span<const std::int32_t> codes);

// Binds controller 1 from Pad1Keys and Joy1Enabled, then controller 2 from Pad2Keys and
// Joy2Enabled: each key table is cleared and gets one code for each of its eight states.
void BindControllers(const TSettings& settings, TInputComponent& pad1, TInputComponent& pad2);

// Whether the settings bind the key to a button of either controller: such a key stays the
// button and is no hot key of the window.
bool IsControllerKey(const TSettings& settings, std::int32_t code);

}  // namespace zarvex
