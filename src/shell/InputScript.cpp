/*
 * Reads a script of held buttons into one list per controller and answers what is held at a given
 * frame. Load brings the file into memory within the size limit and hands it to Parse, which walks
 * it line by line and throws at the first fault, so a script is returned whole or not at all.
 * Parse keeps each list in strictly rising frame order, and HeldPadKeys depends on that for its
 * binary search.
 */
#include "shell/InputScript.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/FileIo.h"
#include "base/Text.h"
#include "shell/Settings.h"

namespace zarvex {

namespace {

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return fields;
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
}

// Only a is folded to upper case, so b must already be upper case to match.
bool SameLetters(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == y; });
}

int PadKeyNamed(std::string_view name) {
  for (int key = 0; key < PadKeyCount; ++key) {
    if (SameLetters(name, PadKeyNames[static_cast<std::size_t>(key)])) return key;
  }
  return -1;
}

// Overflow, trailing characters and negative numbers are refused. The frame may have been written
// even then, so it counts only when this returns true.
bool ParseFrame(std::string_view text, std::int32_t& frame) {
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, frame);
  return error == std::errc() && next == end && frame >= 0;
}

}  // namespace

TInputScriptError::TInputScriptError(const std::string& source, int line, const std::string& reason)
    : std::runtime_error(source + (line > 0 ? " line " + std::to_string(line) : std::string()) +
                         ": " + reason),
      line_(line),
      reason_(reason) {}

TInputScript TInputScript::Parse(std::string_view text, const std::string& source) {
  TInputScript script;
  int lineNumber = 0;
  std::int32_t lastFrame = 0;
  int lastFrameLine = 0;
  int lastLineOf[2] = {0, 0};
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors' UTF-8 mark

  while (!text.empty()) {
    ++lineNumber;
    const std::size_t lineEnd = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(std::min(lineEnd + 1, text.size()));
    auto fail = [&](const std::string& reason) {
      throw TInputScriptError(source, lineNumber, reason);
    };
    // Measured before the comment is cut off, so a long comment counts too.
    if (line.size() > LongestLine) {
      fail("the line is longer than " + std::to_string(LongestLine) + " characters");
    }
    line = line.substr(0, std::min(line.find('#'), line.size()));
    // A file with CRLF line ends leaves a carriage return here, which would otherwise stick to the
    // last button's name.
    const std::vector<std::string_view> fields =
        SplitFields(line.substr(0, line.ends_with('\r') ? line.size() - 1 : line.size()));
    if (fields.empty()) continue;

    if (fields.size() < 3) {
      fail("expected a frame, a controller and the buttons held, as in \"120 1 START\"");
    }
    std::int32_t frame = 0;
    if (!ParseFrame(fields[0], frame)) {
      fail("the frame must be a whole number from 0 to " +
           std::to_string(std::numeric_limits<std::int32_t>::max()) + ", not " +
           QuotedExcerpt(fields[0]));
    }
    if (fields[1] != "1" && fields[1] != "2") {
      fail("the controller must be 1 or 2, not " + QuotedExcerpt(fields[1]));
    }
    const int controller = fields[1] == "1" ? 0 : 1;

    std::uint8_t padKeys = 0;
    // Looked for among all the button fields, so that "120 1 A -" is reported as a misuse of the
    // dash and not as an unknown button.
    const bool none = std::find(fields.begin() + 2, fields.end(), "-") != fields.end();
    if (none) {
      if (fields.size() > 3) fail("\"-\" releases every button and stands alone");
    } else {
      for (std::size_t i = 2; i < fields.size(); ++i) {
        const int key = PadKeyNamed(fields[i]);
        if (key < 0) {
          fail("unknown button " + QuotedExcerpt(fields[i]) +
               "; the buttons are UP DOWN LEFT RIGHT A B START SELECT, or - for none");
        }
        // Key n sets bit n, so keys 0 and 3 give 1 | 8 = 9; naming a button twice changes nothing.
        padKeys = static_cast<std::uint8_t>(padKeys | 1 << key);
      }
    }

    // The order holds across both controllers. Equal frames pass here, since each controller may
    // have its own line for the same frame.
    if (lastFrameLine != 0 && frame < lastFrame) {
      fail("frame " + std::to_string(frame) + " comes before frame " + std::to_string(lastFrame) +
           " of line " + std::to_string(lastFrameLine) + "; lines must be in frame order");
    }
    auto& entries = script.entries_[controller];
    // Frames never fall, so a duplicate can only be the controller's last entry.
    if (!entries.empty() && entries.back().Frame == frame) {
      fail("controller " + std::string(fields[1]) + " already has line " +
           std::to_string(lastLineOf[controller]) + " for frame " + std::to_string(frame));
    }
    entries.push_back({frame, padKeys});
    lastFrame = frame;
    lastFrameLine = lineNumber;
    lastLineOf[controller] = lineNumber;
  }
  return script;
}

TInputScript TInputScript::Load(const std::string& path) {
  TInputFile file(path);
  const auto tooLarge = [&] {
    return TInputScriptError(
        path, 0, "the input script is larger than " + std::to_string(LargestScript >> 20) + " MiB");
  };
  if (file.Size() > LargestScript) throw tooLarge();
  // One byte more than allowed shows a file that grew after it was opened.
  std::string text(static_cast<std::size_t>(file.Size()) + 1, '\0');
  std::size_t got = file.ReadUpTo(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
  // A full buffer means that more may follow. A file of 100 bytes gets a buffer of 101; if all 101
  // are filled it grows to 202, and so on up to one byte past the limit, which is enough to show
  // that the file is too large.
  while (got == text.size() && text.size() <= LargestScript) {
    text.resize(std::min(text.size() * 2, LargestScript + 1));
    got += file.ReadUpTo(reinterpret_cast<std::uint8_t*>(text.data()) + got, text.size() - got);
  }
  if (got > LargestScript) throw tooLarge();
  text.resize(got);
  file.Close();
  return Parse(text, path);
}

// With entries at 120 and 130, frame 119 gives 0, frame 125 the buttons of 120, and 130 or later
// those of 130. The controller is not range-checked, so it must be 0 or 1.
std::uint8_t TInputScript::HeldPadKeys(int controller, std::int32_t frame) const {
  const auto& entries = entries_[controller];
  // The last entry at or before the frame.
  const auto after = std::upper_bound(entries.begin(), entries.end(), frame,
                                      [](std::int32_t f, const TEntry& e) { return f < e.Frame; });
  return after == entries.begin() ? 0 : std::prev(after)->PadKeys;
}

}  // namespace zarvex
