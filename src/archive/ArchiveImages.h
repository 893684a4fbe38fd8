// Cartridge images kept in archives (.zip, .7z, .gz), read into memory: nothing is extracted to
// disk. A member is read with a bound, so a bomb or a huge member is an error, never a memory
// exhaustion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarvex {

// The largest image the cartridge reads: the 16-byte header, a 512-byte trainer, 255 PRG pages
// of 16 KiB and 255 CHR pages of 8 KiB (6,267,408 bytes).
inline constexpr std::size_t MaxImageBytes = 16 + 512 + 255 * 16384 + 255 * 8192;

enum class TArchiveKind { None, Zip, SevenZip, Gzip };

// By the file's first bytes, whatever its name says. Throws TFileError when the file cannot be
// read; a file too short for any signature is None.
TArchiveKind ArchiveKindOf(const std::string& path);

// The members that are cartridge images, in the archive's order: regular files whose names end
// in ".nes" (any case), with their folders ("roms/Castle.nes"). A gzip file holds one, named as
// the archive without its ".gz". Throws TFileError naming the archive when it is damaged.
std::vector<std::string> ArchiveImageNames(const std::string& path);

// The member's bytes. Throws TFileError naming the archive when the member is missing, encrypted,
// larger than MaxImageBytes, or cannot be read.
std::vector<std::uint8_t> ReadArchiveMember(const std::string& path, const std::string& member);

}  // namespace zarvex
