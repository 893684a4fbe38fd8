// Input scripts of the headless runner: which buttons each controller holds from which emulated
// frame on.
//
// One entry per line, fields separated by blanks or tabs:
//
//   FRAME CONTROLLER BUTTON...    from FRAME on, CONTROLLER holds exactly these buttons
//   FRAME CONTROLLER -            from FRAME on, CONTROLLER holds nothing
//
// FRAME counts emulated frames from 0 (the first frame's controller poll is frame 0).
// CONTROLLER is 1 or 2. The buttons are UP DOWN LEFT RIGHT A B START SELECT, in any case.
// A controller holds nothing before its first line. Lines come in frame order, at most one per
// controller and frame. "#" starts a comment that runs to the end of the line; blank lines are
// ignored. Example:
//
//   # start the game, then walk right while jumping
//   120 1 START
//   130 1 -
//   200 1 A RIGHT
//   200 2 SELECT
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zarvex {

// A malformed line. what() reads `SOURCE line N: REASON`, or `SOURCE: REASON` for line 0, a
// fault of the whole script.
class TInputScriptError : public std::runtime_error {
 public:
  TInputScriptError(const std::string& source, int line, const std::string& reason);
  int Line() const { return line_; }
  const std::string& Reason() const { return reason_; }

 private:
  int line_;
  std::string reason_;
};

class TInputScript {
 public:
  // Far beyond any script written by hand or by a tool, and small enough to read whole.
  static constexpr std::size_t LargestScript = 16u << 20;
  static constexpr std::size_t LongestLine = 4096;

  // An empty script: nothing is ever held.
  TInputScript() = default;

  // Throws TInputScriptError naming `source` at the first malformed line, or a line longer than
  // LongestLine. Its messages quote at most the start of a bad word.
  static TInputScript Parse(std::string_view text, const std::string& source = "input script");
  // Reads and parses a regular file; throws TFileError when it cannot be read or is no regular
  // file, TInputScriptError (with the path as source) when it is larger than LargestScript or a
  // line is malformed.
  static TInputScript Load(const std::string& path);

  // The buttons controller 0 or 1 holds at a frame, bit n standing for TPadKey n.
  std::uint8_t HeldPadKeys(int controller, std::int32_t frame) const;

 private:
  struct TEntry {
    std::int32_t Frame;
    std::uint8_t PadKeys;
  };
  std::vector<TEntry> entries_[2];  // per controller, in frame order
};

}  // namespace zarvex
