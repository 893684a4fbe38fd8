/*
 * Runs cartridge images for the fuzz targets inside a private folder, so that relative paths
 * written by one process cannot clash with another's. EnterScratchFolder has to come first,
 * because RunImageFile deletes battery files from whatever folder is current.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"

namespace zarvex::fuzz {

namespace {

std::filesystem::path gScratch;

void RemoveScratch() {
  std::error_code error;
  std::filesystem::remove_all(gScratch, error);
}

}  // namespace

void EnterScratchFolder() {
  // A second call keeps the folder already made.
  if (!gScratch.empty()) return;
  std::error_code error;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "zarvex-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  gScratch = pattern;
  std::filesystem::current_path(gScratch);
  // Registered after gScratch was constructed, so the handler runs before gScratch is destroyed.
  std::atexit(RemoveScratch);
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void RunImageFile(const std::string& path, int frames) {
  // The log and error sinks are declared before the emulator, so they outlive it.
  TDroppedLog log;
  TIgnoredErrors errors;
  TEmulatorHost host;
  host.Log = &log;
  host.Errors = &errors;
  TEmulator emulator(host);
  TFrameLimit pump(emulator, frames);
  TEmulatorTestAccess::MachineOf(emulator).Host.Pump = &pump;
  // TFrameLimit ends the run: with frames 3, the third ProcessMessages call reaches 0 and pauses.
  emulator.LoadCartridge(path);
  emulator.FreeRom();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    if (entry.path().extension() == ".sav") std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace zarvex::fuzz
