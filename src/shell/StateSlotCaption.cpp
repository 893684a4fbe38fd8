/*
 * Builds a slot's caption from its number and save time, treating a time that cannot be converted
 * like an empty slot.
 */
#include "shell/StateSlotCaption.h"

#include <ctime>

namespace zarvex {

std::string StateSlotCaption(int slot, std::optional<std::int64_t> savedAt) {
  std::string caption = std::to_string(slot) + "   ";
  if (!savedAt) return caption + "(empty)";
  const auto seconds = static_cast<std::time_t>(*savedAt);
  std::tm local{};
#ifdef _WIN32
  // This variant takes the result first and returns 0 on success; localtime_r takes it second and
  // returns null on failure.
  const bool converted = localtime_s(&local, &seconds) == 0;
#else
  const bool converted = localtime_r(&seconds, &local) != nullptr;
#endif
  char text[32] = {};
  if (!converted || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
    return caption + "(empty)";
  }
  return caption + text;
}

}  // namespace zarvex
