/*
 * Saves a machine as tagged sections and loads them back in two stages. Write streams the live
 * machine's fields straight into the sections. Read decodes them into a separate object and checks
 * ranges there, and ApplyTo then copies that object over the machine without checks of its own.
 * The sections carry no field names, so Write and Read must handle the values of a section in the
 * same order and width.
 */
#include "machine/MachineState.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "machine/PictureRegisters.h"

namespace zarvex {

namespace {

constexpr TSectionTag kCpuTag = SectionTag("CPU ");
constexpr TSectionTag kWorkRamTag = SectionTag("WRAM");
constexpr TSectionTag kBatteryRamTag = SectionTag("BRAM");
constexpr TSectionTag kNameTablesTag = SectionTag("VRAM");  // name tables and palette
constexpr TSectionTag kChrRamTag = SectionTag("CHRR");
constexpr TSectionTag kSpriteMemoryTag = SectionTag("OAM ");
constexpr TSectionTag kPictureTag = SectionTag("PPU ");
constexpr TSectionTag kClockTag = SectionTag("CLCK");
constexpr TSectionTag kFrameCountTag = SectionTag("FCNT");
constexpr TSectionTag kPadsTag = SectionTag("PADS");
constexpr TSectionTag kFrameBufferTag = SectionTag("FRAM");
constexpr TSectionTag kLastRowTag = SectionTag("FROW");  // the frame buffer's last row alone

// Index of the last row's first pixel; from here to the end of the buffer is what a LastRow state
// carries.
constexpr std::size_t kLastRow = FrameWidth * (FrameHeight - 1);

constexpr std::size_t kPatternArea = ppu::NameTables;  // $0000-$1FFF
// Far beyond what a line's budget reaches, near enough that no sum of cycles can overflow.
constexpr std::int32_t kBudgetBound = 1 << 20;

// Both bounds are inclusive. The 64-bit parameters take every field checked here without
// narrowing, so a negative 32-bit value is compared as it is. The reader serves only to report the
// failure against its section.
void InRange(const TSectionReader& in, const char* name, std::int64_t value, std::int64_t low,
             std::int64_t high) {
  if (value < low || value > high) {
    in.Fail(std::string(name) + " is " + std::to_string(value) + ", outside " +
            std::to_string(low) + "-" + std::to_string(high));
  }
}

void WriteBlock(TStateWriter& out, TSectionTag tag, std::span<const std::uint8_t> bytes) {
  out.Begin(tag);
  out.Bytes(bytes);
  out.End();
}

// The size of the destination sets how many bytes are asked for, so changing a memory's size
// changes what its section must hold.
void ReadBlock(const TStateSections& sections, TSectionTag tag, std::span<std::uint8_t> into) {
  TSectionReader in = sections.Required(tag);
  in.Bytes(into);
  in.Finish();
}

}  // namespace

void TMachineState::ApplyTo(Machine& m) const {
  TCpuState& cpu = m.Cpu;
  cpu.A = A;
  cpu.P = P;
  cpu.X = X;
  cpu.Y = Y;
  cpu.S = S;
  cpu.PC = PC;
  cpu.CyclesPerLine = CyclesPerLine;
  cpu.Budget = Budget;
  // ScanlineTick sets this before its message pump and reads it back after, so a state loaded from
  // inside the pump decides which interrupt is taken next.
  cpu.PendingInterrupt = PendingInterrupt;
  cpu.IdleLoops = {};  // what it learnt was about the program before the load

  std::copy(WorkRam.begin(), WorkRam.end(), m.WorkRam);
  std::copy(BatteryRam.begin(), BatteryRam.end(), m.BatteryRam);
  std::copy(VideoMemory.begin(), VideoMemory.end(), m.VideoMemory);
  std::copy(SpriteMemory.begin(), SpriteMemory.end(), m.SpriteMemory);

  m.ScrollChanged = ScrollChanged;
  m.DiscardRead = DiscardRead;
  m.ScrollToggle = ScrollToggle;
  m.BandScrollX = BandScrollX;
  m.BandScrollY = BandScrollY;
  m.ScrollX = ScrollX;
  m.ScrollY = ScrollY;
  m.VramAddress = VramAddress;
  m.PpuControl = PpuControl;
  m.PpuMask = PpuMask;
  m.PpuStatus = PpuStatus;
  m.OamAddress = OamAddress;

  m.FrameSkip = FrameSkip;
  m.BandStart = BandStart;
  m.Sprite0Line = Sprite0Line;
  m.LineCounter = LineCounter;
  m.FrameCount = FrameCount;

  for (int pad = 0; pad < 2; ++pad) {
    m.Pads.PadButtons[pad] = PadButtons[pad];
    m.Pads.PadBitIndex[pad] = PadBitIndex[pad];
  }
  m.Pads.Strobe = Strobe;

  if (Picture == TStatePicture::Whole) {
    m.FrameBuffer = FrameBuffer;
  } else {
    std::copy(FrameBuffer.Pixels.begin() + kLastRow, FrameBuffer.Pixels.end(),
              m.FrameBuffer.Pixels.begin() + kLastRow);
  }
  Sound.ApplyTo(m.Sound);
}

void TMachineState::Write(const Machine& m, bool hasChrRam, TStateWriter& out,
                          TStatePicture picture) {
  const TCpuState& cpu = m.Cpu;
  out.Begin(kCpuTag);
  // Read takes these back one by one in this order; swapping two would load without an error, into
  // the wrong registers.
  for (const std::uint8_t value : {cpu.A, cpu.P, cpu.X, cpu.Y, cpu.S}) out.U8(value);
  out.U16(cpu.PC);
  out.I32(cpu.CyclesPerLine);
  out.I32(cpu.Budget);
  out.U8(cpu.PendingInterrupt);
  out.End();

  WriteBlock(out, kWorkRamTag, std::span(m.WorkRam));
  WriteBlock(out, kBatteryRamTag, std::span(m.BatteryRam));
  const std::span video(m.VideoMemory);
  // Video memory is split at $2000: name tables and palette are saved for every cartridge, the
  // pattern area below only when it is CHR RAM.
  WriteBlock(out, kNameTablesTag, video.subspan<kPatternArea>());
  if (hasChrRam) WriteBlock(out, kChrRamTag, video.first<kPatternArea>());
  WriteBlock(out, kSpriteMemoryTag, std::span(m.SpriteMemory));

  out.Begin(kPictureTag);
  for (const std::uint8_t value : {m.ScrollChanged, m.DiscardRead, m.ScrollToggle, m.BandScrollX,
                                   m.BandScrollY, m.ScrollX, m.ScrollY}) {
    out.U8(value);
  }
  out.U16(m.VramAddress);
  for (const std::uint8_t value : {m.PpuControl, m.PpuMask, m.PpuStatus, m.OamAddress}) {
    out.U8(value);
  }
  out.End();

  out.Begin(kClockTag);
  for (const std::int32_t value : {m.FrameSkip, m.BandStart, m.Sprite0Line, m.LineCounter}) {
    out.I32(value);
  }
  out.End();

  // Kept in a section of its own because Read treats the count as optional.
  out.Begin(kFrameCountTag);
  out.U64(m.FrameCount);
  out.End();

  const TControllerPorts& pads = m.Pads;
  out.Begin(kPadsTag);
  for (const std::uint8_t value : {pads.PadButtons[0], pads.PadButtons[1], pads.PadBitIndex[0],
                                   pads.PadBitIndex[1], pads.Strobe}) {
    out.U8(value);
  }
  out.End();

  const std::span pixels(m.FrameBuffer.Pixels);
  // Just one of the two tags is written, and no flag says which: Read works out the kind of
  // picture from the tag it finds.
  if (picture == TStatePicture::Whole) {
    WriteBlock(out, kFrameBufferTag, pixels);
  } else {
    WriteBlock(out, kLastRowTag, pixels.subspan<kLastRow>());
  }
  TSoundLatchState::Of(m.Sound).Write(out);
}

std::unique_ptr<TMachineState> TMachineState::Read(const TStateSections& sections, bool hasChrRam) {
  auto s = std::make_unique<TMachineState>();

  TSectionReader cpu = sections.Required(kCpuTag);
  s->A = cpu.U8();
  s->P = cpu.U8();
  s->X = cpu.U8();
  s->Y = cpu.U8();
  s->S = cpu.U8();
  s->PC = cpu.U16();
  s->CyclesPerLine = cpu.I32();
  s->Budget = cpu.I32();
  s->PendingInterrupt = cpu.U8();
  cpu.Finish();
  // At least 1, since ScanlineTick refills the budget from this value. The budget itself may be
  // negative. Two values at the bound add up to 2,097,152, far inside 32 bits.
  InRange(cpu, "the cycles per line", s->CyclesPerLine, 1, kBudgetBound);
  InRange(cpu, "the cycle budget", s->Budget, -kBudgetBound, kBudgetBound);
  InRange(cpu, "the pending interrupt", s->PendingInterrupt, ikNone, ikNMI);

  ReadBlock(sections, kWorkRamTag, s->WorkRam);
  ReadBlock(sections, kBatteryRamTag, s->BatteryRam);
  const std::span<std::uint8_t> video(s->VideoMemory);
  ReadBlock(sections, kNameTablesTag, video.subspan(kPatternArea));
  s->HasChrRam = hasChrRam;
  // The caller says what the cartridge has. CHR RAM it needs must be in the state, and CHR RAM it
  // lacks must not be, so a mismatch is refused either way.
  if (hasChrRam) {
    ReadBlock(sections, kChrRamTag, video.first(kPatternArea));
  } else if (sections.Has(kChrRamTag)) {
    throw TStateError(
        "the saved state is of another cartridge: it holds CHR RAM, which this one has not");
  }
  ReadBlock(sections, kSpriteMemoryTag, s->SpriteMemory);

  TSectionReader picture = sections.Required(kPictureTag);
  for (std::uint8_t* value : {&s->ScrollChanged, &s->DiscardRead, &s->ScrollToggle, &s->BandScrollX,
                              &s->BandScrollY, &s->ScrollX, &s->ScrollY}) {
    *value = picture.U8();
  }
  // Not range-checked: the register code masks the address at each access and keeps the unmasked
  // sum, so $3FFF stepped by 1 is rightly held as $4000.
  s->VramAddress = picture.U16();
  for (std::uint8_t* value : {&s->PpuControl, &s->PpuMask, &s->PpuStatus, &s->OamAddress}) {
    *value = picture.U8();
  }
  picture.Finish();
  // The flags must be exactly 0 or 1. WriteScroll flips the toggle as 1 - toggle, so a 2 would
  // become 255, then 2 again, and never select the X write.
  InRange(picture, "the scroll-changed flag", s->ScrollChanged, 0, 1);
  InRange(picture, "the discard-read flag", s->DiscardRead, 0, 1);
  InRange(picture, "the scroll toggle", s->ScrollToggle, 0, 1);
  InRange(picture, "the vertical scroll", s->ScrollY, 0, ppu::LastPictureLine + 1);
  InRange(picture, "the band's vertical scroll", s->BandScrollY, 0, ppu::LastPictureLine + 1);

  TSectionReader clock = sections.Required(kClockTag);
  for (std::int32_t* value : {&s->FrameSkip, &s->BandStart, &s->Sprite0Line, &s->LineCounter}) {
    *value = clock.I32();
  }
  clock.Finish();
  InRange(clock, "the frame skip", s->FrameSkip, 0, ppu::SkippedFrames);
  // 239 is valid: ScanlineTick leaves the start there once it has drawn the picture.
  InRange(clock, "the band start", s->BandStart, 0, ppu::LastPictureLine + 1);
  // The line is sprite 0's top byte plus 8, so it can reach 263. Values past the picture are legal
  // and simply never match.
  InRange(clock, "the sprite-0 line", s->Sprite0Line, 0, 255 + 8);
  InRange(clock, "the line counter", s->LineCounter, 0, ppu::LinesPerFrame - 1);

  // A state without this section loads with a frame count of 0.
  if (sections.Has(kFrameCountTag)) {
    TSectionReader count = sections.Required(kFrameCountTag);
    s->FrameCount = count.U64();
    count.Finish();
  }

  TSectionReader pads = sections.Required(kPadsTag);
  for (std::uint8_t* value :
       {&s->PadButtons[0], &s->PadButtons[1], &s->PadBitIndex[0], &s->PadBitIndex[1], &s->Strobe}) {
    *value = pads.U8();
  }
  pads.Finish();
  InRange(pads, "controller 1's read-out position", s->PadBitIndex[0], 0, 7);
  InRange(pads, "controller 2's read-out position", s->PadBitIndex[1], 0, 7);

  // Without a picture the load shows the hidden background until the next drawn frame.
  const std::span<std::uint8_t> pixels(s->FrameBuffer.Pixels);
  if (sections.Has(kFrameBufferTag)) {
    ReadBlock(sections, kFrameBufferTag, pixels);
  } else if (sections.Has(kLastRowTag)) {
    ReadBlock(sections, kLastRowTag, pixels.subspan(kLastRow));
    // Stops ApplyTo from copying the rows above, which hold nothing from the state. If both
    // picture sections are present, the whole one wins.
    s->Picture = TStatePicture::LastRow;
  } else {
    // Picture stays Whole here, so ApplyTo replaces the machine's old picture with this fill.
    s->FrameBuffer.Pixels.fill(HiddenBackgroundColour);
  }

  s->Sound = TSoundLatchState::Read(sections);
  return s;
}

}  // namespace zarvex
