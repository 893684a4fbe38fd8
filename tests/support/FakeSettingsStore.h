// A settings store in memory that records what the settings logic asks of it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/SettingsStore.h"

namespace zarvex::test {

using TValue = std::variant<std::int32_t, std::string>;
using TValues = std::map<std::string, TValue, std::less<>>;
using TNames = std::vector<std::string>;

// An in-memory key. Calls lists "Open", "Close" and each value name when the logic turns to it.
class TFakeStore final : public ISettingsStore {
 public:
  explicit TFakeStore(TValues values = {}) : Values(std::move(values)) {}

  // The attempt is recorded even when Opens is false and it fails.
  bool Open() override {
    Calls.emplace_back("Open");
    return Opens;
  }
  // Follows the present value of Opens, whether or not Open was called.
  std::optional<TFileError> OpenFailure() const override {
    if (Opens) return std::nullopt;
    return TFileError("/home/u/.config/Tolvane/Plonder.conf", "Is a directory");
  }
  bool ValueExists(std::string_view name) const override {
    Use(name);
    return Values.contains(name);
  }
  // A value held as text gives nullopt, just as a missing name does: "12" is not parsed.
  std::optional<std::int32_t> ReadInteger(std::string_view name) const override {
    Use(name);
    const auto found = Values.find(name);
    if (found == Values.end()) return std::nullopt;
    if (const auto* number = std::get_if<std::int32_t>(&found->second)) return *number;
    return std::nullopt;
  }
  // An integer is converted, so 25 reads as "25". A missing name and a stored empty text both give
  // ""; ValueExists tells them apart.
  std::string ReadText(std::string_view name) const override {
    Use(name);
    const auto found = Values.find(name);
    if (found == Values.end()) return "";
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    return std::to_string(std::get<std::int32_t>(found->second));
  }
  void WriteInteger(std::string_view name, std::int32_t value) override { Write(name, value); }
  void WriteText(std::string_view name, std::string_view text) override {
    Write(name, std::string(text));
  }
  void Close() override { Calls.emplace_back("Close"); }

  TValues Values;
  bool Opens = true;
  // Mutable because the const reads record themselves here too.
  mutable TNames Calls;
  // Keeps every write in order, repeats included, while Values holds just the latest per name.
  std::vector<std::pair<std::string, TValue>> Writes;

 private:
  // Merges only adjacent repeats: ValueExists and then ReadInteger on A leave one entry, but A, B,
  // A leaves three.
  void Use(std::string_view name) const {
    if (Calls.empty() || Calls.back() != name) Calls.emplace_back(name);
  }
  void Write(std::string_view name, TValue value) {
    Use(name);
    // Copies the value, and must come before the move in the next line empties it.
    Values.insert_or_assign(std::string(name), value);
    Writes.emplace_back(name, std::move(value));
  }
};

}  // namespace zarvex::test
