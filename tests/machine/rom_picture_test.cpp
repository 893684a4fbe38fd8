// Our own 6502 cartridges drawing through the whole machine. The expected picture is built
// from the picture rules and the data the cartridge carries in its image, never from what the
// machine drew.
#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "machine/PictureModel.h"
#include "shell/Emulator.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

// Where ppu_picture keeps its data (its linker configuration fixes these addresses).
constexpr int kScreen = 0xE000;
constexpr int kPalettes = 0xE400;
constexpr int kSplit = 0xE420;
constexpr int kSprites = 0xE500;

// An NROM image of one PRG page at $C000 and one CHR page.
struct TNromImage {
  std::vector<std::uint8_t> bytes;
  std::uint8_t Prg(int cpuAddress) const { return bytes[16 + cpuAddress - 0xC000]; }
  std::uint8_t Chr(int ppuAddress) const { return bytes[16 + 16384 + ppuAddress]; }
  std::int32_t MirrorXor() const { return 0x400 << (bytes[6] & 1); }
};

TEST(RomPictureTest, SplitScreenAfterTheSprite0Hit) {
  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  test::TFrameLimitPump pump(machine, 10);  // frames 0, 3, 6 and 9 are drawn
  machine.Host.Pump = &pump;
  session.LoadCartridge(test::TestRom("ppu_picture"));

  const TNromImage image{test::ReadBytes(test::TestRom("ppu_picture"))};
  test::TPictureInputs inputs;
  for (int a = 0; a < 0x2000; ++a) inputs.Patterns[a] = image.Chr(a);
  // The program writes the 32 palette bytes in order, then the name table and attributes.
  for (int i = 0; i < 32; ++i) {
    const std::uint8_t colour = image.Prg(kPalettes + i);
    inputs.Memory[0x3F00 + i] = colour;
    if (i == 0x10) {
      for (int p = 0; p < 8; ++p) inputs.Memory[0x3F00 + 4 * p] = colour;
    }
  }
  for (int i = 0; i < 1024; ++i) {
    inputs.Memory[0x2000 + i] = inputs.Memory[(0x2000 + i) ^ image.MirrorXor()] =
        image.Prg(kScreen + i);
  }
  for (int i = 0; i < 256; ++i) inputs.Sprites[i] = image.Prg(kSprites + i);
  inputs.Control = image.Prg(kSplit);
  inputs.Mask = image.Prg(kSplit + 1);

  // The hit is reported on sprite 0's Y + 8; the scroll written right after it holds from the
  // next line on. The top band is unscrolled.
  const int hitLine = inputs.Sprites[0] + 8;
  TFrameBuffer expected;
  inputs.PaintBand(expected, 0, 0, 0, hitLine);
  inputs.PaintBand(expected, image.Prg(kSplit + 2), image.Prg(kSplit + 3), hitLine + 1, 238);
  EXPECT_TRUE(test::SamePicture(machine.FrameBuffer, expected, 238));
}

TEST(RomPictureTest, BusyCartridgeMovesEverySpriteEachFrame) {
  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  test::TFrameLimitPump pump(machine, 10);
  machine.Host.Pump = &pump;
  session.LoadCartridge(test::TestRom("ppu_busy"));

  // The stop comes at frame 9's vertical blank, before its NMI: frames 2 to 8 ran the handler.
  EXPECT_EQ(machine.WorkRam[0x00], 7) << "NMIs counted by the program";
  int visible = 0;
  for (int n = 0; n < 64; ++n) visible += machine.SpriteMemory[4 * n] < 239;
  EXPECT_EQ(visible, 64);

  // Frame 9 was drawn in one band with the scroll its vertical blank NMI wrote.
  TFrameBuffer expected = machine.FrameBuffer;
  test::TPictureInputs::Of(machine).PaintBand(expected, 7, 7, 0, 238);
  EXPECT_TRUE(test::SamePicture(machine.FrameBuffer, expected, 238));
}

}  // namespace
}  // namespace zarvex
