/*
 * Reads the desktop program's arguments from left to right into a TDesktopOptions, then checks the
 * options against each other. Nothing is thrown: the first error goes into the caller's string and
 * ends the parse, so the options returned with it are only partly filled. Help and version return
 * early as well, before the cross checks.
 */
#include "app/DesktopOptions.h"

#include "app/OptionValue.h"
#include "base/Text.h"

namespace zarvex {

const char* DesktopUsage() {
  return R"(Usage: zarvex [--fullscreen] [--load-state FILE | --slot N] [--user-saves] [ROM]

Opens the Zarvex window; with ROM, an iNES cartridge image or a .zip, .7z or .gz archive of
images, it starts that cartridge at once, as File > Load ROM would (an archive of several images
asks which one). Keys: Esc quits, F2 loads a cartridge, F3 frees it, F12 switches full screen.
Settings are kept in the per-user settings file Tolvane/Plonder.conf. Battery files (NAME.sav)
are kept in the current directory.

Options:
  --fullscreen       show every cartridge started full screen, whatever the window mode of
                     Settings > Options (which stays as it is)
  --load-state FILE  once ROM has started, load the save state in FILE (of the same image)
  --slot N           once ROM has started, load the state of slot N (0-9), as F7 does, and
                     make N the current slot; not together with --load-state
  --user-saves       keep battery files in the per-user saves folder $XDG_DATA_HOME/Zarvex
                     (~/.local/share/Zarvex by default), created when missing, instead of the
                     current directory; the desktop menu starts zarvex this way
  --help             print this text
  --version          print the version
)";
}

TDesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments, std::string& error) {
  TDesktopOptions options;
  error.clear();
  bool romGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Moves i onto the value, so the loop's own increment then steps past it; argument refers to
    // the element, not to i, and still names the option.
    auto value = [&](std::string& into) { return TakeOptionValue(arguments, i, into, error); };
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
      return options;
    }
    if (argument == "--version") {
      options.Version = true;
      return options;
    }
    if (argument == "--user-saves") {
      options.UserSaves = true;
    } else if (argument == "--fullscreen") {
      options.FullScreen = true;
    } else if (argument == "--load-state") {
      if (!value(options.LoadStatePath)) return options;
    } else if (argument == "--slot") {
      std::string text;
      if (!value(text)) return options;
      // Exactly one digit passes: "10" and "-1" are refused, and "7" becomes 7 below with no
      // overflow to handle. Of repeated --slot options the last one wins.
      if (text.size() != 1 || text[0] < '0' || text[0] > '9') {
        error = "--slot needs a slot from 0 to 9, not " + QuotedExcerpt(text);
        return options;
      }
      options.Slot = text[0] - '0';
    } else if (argument.starts_with("-") || romGiven) {
      // A lone "-" ends here too, as does whatever follows the first ROM, even an empty argument.
      error = "unexpected argument " + QuotedExcerpt(argument, 200);
      return options;
    } else if (argument.empty()) {
      error = "the ROM path is empty";
      return options;
    } else {
      options.RomPath = argument;
      romGiven = true;
    }
  }
  // Has to wait for the end of the loop, since the ROM may follow the options. Slot stays -1 until
  // --slot is given, so slot 0 counts as given.
  if (!options.LoadStatePath.empty() && options.Slot >= 0) {
    error = "--load-state and --slot cannot be given together";
  } else if ((!options.LoadStatePath.empty() || options.Slot >= 0) && options.RomPath.empty()) {
    error =
        std::string(options.Slot >= 0 ? "--slot" : "--load-state") + " needs a ROM to load into";
  }
  return options;
}

}  // namespace zarvex
