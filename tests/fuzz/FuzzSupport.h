// What the fuzz targets share: a scratch folder of their own as the current directory (battery
// files land there), and a run of an image file for a number of frames in the application core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvex::fuzz {

// Makes a fresh folder (in /dev/shm where there is one, so saves cost no disk) the current
// directory, and removes it at exit.
void EnterScratchFolder();

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Starts the image in the application core as zarvex-run does, runs it for the frames, frees it
// and removes its battery file, so no input leaves anything for the next one.
void RunImageFile(const std::string& path, int frames);

}  // namespace zarvex::fuzz
