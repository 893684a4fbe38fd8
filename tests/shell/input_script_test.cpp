// The runner's input scripts: the format, its errors, and playing a script through the key
// tables into the ports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/FileIo.h"
#include "machine/ControllerPorts.h"
#include "machine/Machine.h"
#include "shell/ScriptedControllers.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

// Scripts given as text or files are parsed into the buttons held at a frame, and the last test
// carries them on through the key settings and a poll into the machine's ports. Held buttons are
// compared as a bit mask with one bit per pad key, which is what this helper builds. Scripts count
// controllers from 1, while the queries count them from 0. A malformed script throws an error
// carrying its line and reason, whereas a file that cannot be read as a script at all throws a
// file error.
constexpr std::uint8_t Key(TPadKey key) {
  return static_cast<std::uint8_t>(1 << key);
}

TEST(InputScript, HoldsEachLinesButtonsUntilTheControllersNextLine) {
  // The text mixes what an editor may leave behind: a byte order mark, a carriage return, tabs,
  // extra spaces, lower-case names and a last line without a newline.
  const TInputScript script = TInputScript::Parse(
      "\xEF\xBB\xBF# start, then walk right while jumping\n"
      "\n"
      "120 1 START\n"
      "130 1 -   # let go\r\n"
      "  200\t1  a  Right \n"
      "200 2 SELECT UP DOWN LEFT B\n"
      "250 1 -\n"
      "250 2 start");
  struct Query {
    int controller;
    std::int32_t frame;
    std::uint8_t held;
  };
  // The frames sit on both sides of a change, such as 129 and 130, to catch a line that acts one
  // frame off. Controller 2's line at frame 200 leaves controller 1's buttons alone, and a last
  // line holds without end.
  const Query queries[] = {
      {0, 0, 0},
      {0, 119, 0},
      {0, 120, Key(PadKeyStart)},
      {0, 129, Key(PadKeyStart)},
      {0, 130, 0},
      {0, 200, Key(PadKeyA) | Key(PadKeyRight)},
      {0, 249, Key(PadKeyA) | Key(PadKeyRight)},
      {0, 250, 0},
      {1, 199, 0},
      {1, 200,
       Key(PadKeySelect) | Key(PadKeyUp) | Key(PadKeyDown) | Key(PadKeyLeft) | Key(PadKeyB)},
      {1, 1000000, Key(PadKeyStart)},
  };
  for (const Query& q : queries) {
    EXPECT_EQ(script.HeldPadKeys(q.controller, q.frame), q.held)
        << "controller " << q.controller + 1 << " frame " << q.frame;
  }
  EXPECT_EQ(TInputScript::Parse("# nothing\n\n").HeldPadKeys(0, 5), 0);
}

TEST(InputScript, NamesTheLineAndTheFaultOfAMalformedLine) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"120 1", 1, "expected a frame, a controller and the buttons held, as in \"120 1 START\""},
      {"START", 1, "expected a frame"},
      {"# ok\n\n12O 1 A", 3, "the frame must be a whole number from 0 to 2147483647, not \"12O\""},
      {"-5 1 A", 1, "not \"-5\""},
      {"2147483648 1 A", 1, "not \"2147483648\""},
      {"10 3 A", 1, "the controller must be 1 or 2, not \"3\""},
      {"10 0 A", 1, "not \"0\""},
      {"10 1 A JUMP", 1,
       "unknown button \"JUMP\"; the buttons are UP DOWN LEFT RIGHT A B START SELECT, or - for "
       "none"},
      {"10 1 - A", 1, "\"-\" releases every button and stands alone"},
      {"10 1 A -", 1, "\"-\" releases every button"},
      {"10 1 A\n20 2 B\n15 1 B", 3,
       "frame 15 comes before frame 20 of line 2; lines must be in frame order"},
      {"10 1 A\n10 2 A\n10 1 B", 3, "controller 1 already has line 1 for frame 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      TInputScript::Parse(c.text, "moves.txt");
      ADD_FAILURE() << "no error";
    } catch (const TInputScriptError& error) {
      EXPECT_EQ(error.Line(), c.line);
      // The reason is searched for a part, so a case can list just the words that set it apart;
      // the full message is then checked against the whole reason.
      EXPECT_NE(error.Reason().find(c.reason), std::string::npos) << error.Reason();
      EXPECT_EQ(std::string(error.what()),
                "moves.txt line " + std::to_string(c.line) + ": " + error.Reason());
    }
  }
}

// However long or strange the line, the message names the file and line and quotes at most the
// start of the bad word.
TEST(InputScript, BoundsItsLinesAndTheWordsItQuotes) {
  struct Case {
    std::string text;
    int line;
    std::string reason;
  };
  const std::string longWord(4000, 'W');
  // The 4000-letter word keeps its line at 4004 characters, under the limit of 4096, so the word
  // itself is at fault and is cut to 24 letters. Control characters are quoted as hex escapes,
  // which keeps them from acting on a terminal that shows the message.
  const Case cases[] = {
      {"1 1 A\n2 1 " + std::string(TInputScript::LongestLine, 'B'), 2,
       "the line is longer than 4096 characters"},
      {std::string(50u << 20, 'x'), 1, "the line is longer than 4096 characters"},
      {"1 1 " + longWord, 1,
       "unknown button \"" + std::string(24, 'W') +
           "\"...; the buttons are UP DOWN LEFT RIGHT A B START SELECT, or - for none"},
      {longWord + " 1 A", 1,
       "the frame must be a whole number from 0 to 2147483647, not \"" + std::string(24, 'W') +
           "\"..."},
      {"1 " + longWord + " A", 1,
       "the controller must be 1 or 2, not \"WWWWWWWWWWWWWWWWWWWWWWWW\"..."},
      {std::string("1 1 \x1b[2J\x07"), 1, "unknown button \"\\x1B[2J\\x07\";"},
  };
  for (const Case& c : cases) {
    // Only the start of the text is traced, as one case is 50 MiB long.
    SCOPED_TRACE(c.text.substr(0, 40));
    try {
      TInputScript::Parse(c.text, "moves.txt");
      ADD_FAILURE() << "no error";
    } catch (const TInputScriptError& error) {
      EXPECT_EQ(error.Line(), c.line);
      EXPECT_TRUE(error.Reason().starts_with(c.reason)) << error.Reason();
      EXPECT_LT(std::string(error.what()).size(), 200u);
    }
  }
  // The opening "1 1 A #" takes 7 characters, so 4089 more make exactly 4096. The comment counts
  // towards the length.
  const std::string longest = "1 1 A #" + std::string(TInputScript::LongestLine - 7, 'c');
  EXPECT_EQ(TInputScript::Parse(longest).HeldPadKeys(0, 1), Key(PadKeyA))
      << "a line of exactly the longest length is read";
}

TEST(InputScript, LoadReadsOnlyARegularFileOfABoundedSize) {
  test::TTempDir dir;
  std::filesystem::create_directory("folder.txt");
  EXPECT_THROW(TInputScript::Load("folder.txt"), TFileError);
  // This device never ends, so a loader that read to the end before checking would not return.
  EXPECT_THROW(TInputScript::Load("/dev/zero"), TFileError);

  // The file must exist before it can be resized, and the stream closes at the end of this
  // statement. Resizing then makes it one byte too large without writing 16 MiB here.
  std::ofstream("huge.txt").put('1');
  std::filesystem::resize_file("huge.txt", TInputScript::LargestScript + 1);
  try {
    TInputScript::Load("huge.txt");
    ADD_FAILURE() << "no error";
  } catch (const TInputScriptError& error) {
    // The size is refused for the file as a whole, so this message carries no line number.
    EXPECT_EQ(std::string(error.what()), "huge.txt: the input script is larger than 16 MiB");
  }

  // Just within the limit: read whole, and its one line is then too long.
  std::filesystem::resize_file("huge.txt", TInputScript::LargestScript);
  try {
    TInputScript::Load("huge.txt");
    ADD_FAILURE() << "no error";
  } catch (const TInputScriptError& error) {
    EXPECT_EQ(error.Line(), 1);
  }
}

TEST(InputScript, LoadNamesTheFileInItsErrors) {
  test::TTempDir dir;
  // A missing file is a file error, not a script error, so a caller can tell the two apart.
  EXPECT_THROW(TInputScript::Load("missing.txt"), TFileError);
  const std::string bad = "5 1 A\n6 1 TURBO\n";
  test::WriteBytes("bad.txt", std::vector<std::uint8_t>(bad.begin(), bad.end()));
  try {
    TInputScript::Load("bad.txt");
    ADD_FAILURE() << "no error";
  } catch (const TInputScriptError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("bad.txt line 2: unknown button \"TURBO\""))
        << error.what();
  }
}

TEST(ScriptedControllers, PressTheBoundKeysOfEachControllerThroughThePoll) {
  TSettings settings;
  // With no key bound to A on the second pad, the script's "2 2 A B" presses B alone.
  settings.Pad2Keys[PadKeyA] = 0;  // unreachable from the keyboard, so from the script too
  TScriptedControllers pads(TInputScript::Parse("1 1 START\n"
                                                "2 1 A RIGHT\n"
                                                "2 2 A B\n"
                                                "3 1 -\n"),
                            settings);
  Machine machine;
  // The ports keep pointers to controllers reached through pads, which is declared before the
  // machine and so outlives it.
  machine.Pads.Input[0] = &pads.Controller(0);
  machine.Pads.Input[1] = &pads.Controller(1);
  // One row per frame, one column per controller. In the last row controller 1 has let go, while
  // controller 2 still holds B from its line at frame 2.
  const std::uint8_t expected[][2] = {
      {0, 0},
      {PadButtonStart, 0},
      {PadButtonA | PadButtonRight, PadButtonB},
      {0, PadButtonB},
  };
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    // The frame is set before the poll, because the poll is what reads the script's buttons into
    // the ports.
    pads.SetFrame(frame);
    machine.Pads.PollPad();
    EXPECT_EQ(machine.Pads.PadButtons[0], expected[frame][0]);
    EXPECT_EQ(machine.Pads.PadButtons[1], expected[frame][1]);
  }
}

}  // namespace
}  // namespace zarvex
