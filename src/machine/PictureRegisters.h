// The picture unit's registers and memory areas: every bit and address the register code, the
// scanline clock and the renderer share, grouped by register.
#pragma once

#include <cstdint>

namespace zarvex::ppu {

// --- $2000 control ------------------------------------------------------------------------------
inline constexpr std::uint8_t ControlNameTable = 0x03;       // base name table, 0-3
inline constexpr std::uint8_t ControlStep32 = 0x04;          // $2007 steps by 32, else by 1
inline constexpr std::uint8_t ControlSpritePatterns = 0x08;  // 8x8 sprite patterns at $1000
inline constexpr std::uint8_t ControlBackgroundPatterns = 0x10;
inline constexpr std::uint8_t ControlTallSprites = 0x20;  // 8x16 sprites
inline constexpr std::uint8_t ControlNmiOnSprite0 = 0x40;
inline constexpr std::uint8_t ControlNmiOnVerticalBlank = 0x80;

// --- $2001 mask ---------------------------------------------------------------------------------
inline constexpr std::uint8_t MaskShowBackground = 0x08;
inline constexpr std::uint8_t MaskSprite0 = 0x10;  // sprites shown: the sprite-0 line is reported

// --- $2002 status -------------------------------------------------------------------------------
inline constexpr std::uint8_t StatusWriteBlock = 0x10;  // set by a CPU write to $2002
inline constexpr std::uint8_t StatusSprite0 = 0x40;
inline constexpr std::uint8_t StatusVerticalBlank = 0x80;

// --- Sprite attributes (byte 2 of each sprite in sprite memory) ----------------------------------
inline constexpr std::uint8_t AttributeFlipX = 0x40;
inline constexpr std::uint8_t AttributeFlipY = 0x80;

// --- Video memory ($2006/$2007 address space)
// -----------------------------------------------------
inline constexpr std::uint16_t VramMask = 0x3FFF;
inline constexpr std::uint16_t NameTables = 0x2000;
inline constexpr std::uint16_t NameTableSize = 0x400;
inline constexpr std::uint16_t AttributeTableOffset = 0x3C0;
inline constexpr std::uint16_t BackgroundPalettes = 0x3F00;
inline constexpr std::uint16_t SpritePalettes = 0x3F10;

// --- Frame timing
// ----------------------------------------------------------------------------------
inline constexpr std::int32_t LinesPerFrame = 244;
inline constexpr std::int32_t LastPictureLine = 238;  // the last line a band can reach
inline constexpr std::int32_t VerticalBlankLine = 240;
inline constexpr std::int32_t SkippedFrames = 2;  // two undrawn frames after every drawn one

}  // namespace zarvex::ppu
