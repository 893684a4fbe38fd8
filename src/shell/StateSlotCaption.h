// The texts of the save-state slots in the window: the slot menu's items and the status bar's
// reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zarvex {

// "3   2026-12-25 23:41:07", the save time in local time, or "3   (empty)" for a slot without a
// readable state.
std::string StateSlotCaption(int slot, std::optional<std::int64_t> savedAt);

}  // namespace zarvex
