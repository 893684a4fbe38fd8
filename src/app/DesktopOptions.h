// Command line of the desktop program zarvex.
#pragma once

#include <string>
#include <vector>

namespace zarvex {

struct TDesktopOptions {
  std::string RomPath;        // empty: the window opens in the console view
  std::string LoadStatePath;  // with RomPath: the state loaded once the cartridge has started
  int Slot = -1;              // with RomPath, 0-9: the slot loaded so, and made the current one
  bool FullScreen = false;    // every start shows full screen, whatever Options says
  bool UserSaves = false;
  bool Help = false;
  bool Version = false;
};

// Parses the arguments after the program name; on a malformed command line, sets error. --help
// and --version end the parse where they stand, as before: what follows them is not looked at.
TDesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments, std::string& error);

const char* DesktopUsage();

}  // namespace zarvex
