/*
 * Turns the machine's page tables, which hold pointers, into memory kinds and page numbers that
 * can be saved, and turns them back into pointers for the machine at hand. Of captures and Write
 * stores; Read parses and ApplyTo installs. Read takes the machine as const and fills a separate
 * TBoardState, so a refused state throws before the board is touched. ApplyTo does not check page
 * numbers again and must be given a state that fits the same cartridge.
 */
#include "cartridge/BoardState.h"

#include <stdexcept>
#include <string>

namespace zarvex {

namespace {

constexpr TSectionTag kBanksTag = SectionTag("BANK");
constexpr TSectionTag kMapperTag = SectionTag("MAPR");

constexpr std::uint32_t kCpuPageSize = 0x2000;
constexpr std::uint32_t kPatternPageSize = 0x400;
// Each mask is one less than the span it covers: 0x1FFF and 0x3FF cover a whole CPU or pattern
// page, while 0x7FF covers 0x800 bytes, a quarter of a CPU page.
constexpr std::uint16_t kCpuMask = 0x1FFF;
constexpr std::uint16_t kWorkRamMask = 0x7FF;
constexpr std::uint16_t kPatternMask = 0x3FF;

// The memories a page may show, with their sizes in pages.
struct TSources {
  const std::uint8_t* WorkRam;
  const std::uint8_t* BatteryRam;
  const std::uint8_t* Prg;
  std::uint32_t PrgPages;
  const std::uint8_t* Chr;
  std::uint32_t ChrPages;
  const std::uint8_t* PatternRam;

  // The pointers are borrowed from the machine, so the object is good only while its images stay
  // where they are. Sizes count whole pages: a PRG image of 0x8000 bytes has 4.
  explicit TSources(const Machine& m)
      : WorkRam(m.WorkRam),
        BatteryRam(m.BatteryRam),
        Prg(m.Board.Banks.PrgImage.data()),
        PrgPages(static_cast<std::uint32_t>(m.Board.Banks.PrgImage.size() / kCpuPageSize)),
        Chr(m.Board.Banks.ChrImage.data()),
        ChrPages(static_cast<std::uint32_t>(m.Board.Banks.ChrImage.size() / kPatternPageSize)),
        PatternRam(m.Board.PatternRam) {}
};

// A page is recognised by its block pointer, which must be the start of a memory; the position
// inside belongs in Offset. A PRG page at offset 0x6000 becomes number 3.
TPageNumber CpuPageNumber(const TPage& page, const TSources& sources) {
  if (IsEmpty(page)) return {};
  if (page.Block == sources.WorkRam) return {TPageSource::WorkRam, 0};
  if (page.Block == sources.BatteryRam) return {TPageSource::BatteryRam, 0};
  if (page.Block == sources.Prg) return {TPageSource::PrgRom, page.Offset / kCpuPageSize};
  // A logic_error and not a TStateError: the fault lies in the running machine's table, not in a
  // saved buffer.
  throw std::logic_error("a CPU page shows a memory of no cartridge");
}

TPageNumber PatternPageNumber(const TPage& page, const TSources& sources) {
  if (IsEmpty(page)) return {};
  // Pattern RAM first: without CHR data both blocks may be the same empty image's start.
  if (page.Block == sources.PatternRam) {
    return {TPageSource::PatternRam, page.Offset / kPatternPageSize};
  }
  if (page.Block == sources.Chr) return {TPageSource::ChrRom, page.Offset / kPatternPageSize};
  throw std::logic_error("a pattern page shows a memory of no cartridge");
}

// One count byte, then five bytes for each page: its source and a 32-bit number. Eight pages take
// 41 bytes.
void WritePages(TStateWriter& out, const TPageNumber* pages, int count) {
  out.U8(static_cast<std::uint8_t>(count));
  for (int k = 0; k < count; ++k) {
    out.U8(static_cast<std::uint8_t>(pages[k].Source));
    out.U32(pages[k].Number);
  }
}

// Each source with the pages it has; a page number must lie inside it.
void ReadPages(TSectionReader& in, const char* table, TPageNumber* pages, int count,
               const TSources& sources, bool cpu) {
  // The count must match exactly, because the caller's array has a fixed size and the next table
  // starts right after this one.
  const int listed = in.U8();
  if (listed != count) {
    in.Fail(std::string("it lists ") + std::to_string(listed) + " " + table +
            " pages where the machine has " + std::to_string(count));
  }
  for (int k = 0; k < count; ++k) {
    const std::uint8_t source = in.U8();
    const std::uint32_t number = in.U32();
    // Zero means refused. A source byte that matches none of the cases keeps it, so an unknown
    // memory fails like one that is not allowed in this table.
    std::uint32_t available = 0;
    switch (static_cast<TPageSource>(source)) {
      // One page, so that an unmapped entry passes only with number 0.
      case TPageSource::Unmapped: available = 1; break;
      case TPageSource::WorkRam:
      case TPageSource::BatteryRam: available = cpu ? 1 : 0; break;
      case TPageSource::PrgRom: available = cpu ? sources.PrgPages : 0; break;
      case TPageSource::ChrRom: available = cpu ? 0 : sources.ChrPages; break;
      // Pattern RAM is accepted only for pattern pages of a cartridge without CHR pages; its 8
      // pages of 0x400 bytes make 0x2000.
      case TPageSource::PatternRam: available = cpu || sources.ChrPages != 0 ? 0 : 8; break;
    }
    if (available == 0) {
      in.Fail(std::string(table) + " page " + std::to_string(k) + " shows memory " +
              std::to_string(source) + ", which this cartridge has not there");
    }
    // With 4 PRG pages, 0 to 3 pass; 4 would give an offset of 0x8000, just past the image.
    // ApplyTo relies on this bound.
    if (number >= available) {
      in.Fail(std::string(table) + " page " + std::to_string(k) + " is number " +
              std::to_string(number) + " of a memory of " + std::to_string(available) + " pages");
    }
    pages[k] = {static_cast<TPageSource>(source), number};
  }
}

}  // namespace

TBoardState TBoardState::Of(const Machine& machine) {
  const TSources sources(machine);
  const TBankTable& banks = machine.Board.Banks;
  TBoardState state;
  for (int k = 0; k < CpuPageCount; ++k) {
    state.CpuPages[static_cast<std::size_t>(k)] = CpuPageNumber(banks.CpuPage(k), sources);
  }
  for (int k = 0; k < PatternPageCount; ++k) {
    state.PatternPages[static_cast<std::size_t>(k)] =
        PatternPageNumber(banks.PatternPages[k], sources);
  }
  state.NtMirrorXor = machine.Board.NtMirrorXor;
  state.Mapper = machine.Board.Mapper;
  return state;
}

void TBoardState::ApplyTo(Machine& machine) const {
  const TSources sources(machine);
  TBankTable& banks = machine.Board.Banks;
  for (int k = 0; k < CpuPageCount; ++k) {
    const TPageNumber& number = CpuPages[static_cast<std::size_t>(k)];
    // Starts out unmapped, which is what remains when the source is none of the three below.
    TPage page{UnmappedBlock(), 0, kCpuMask};
    switch (number.Source) {
      // Work RAM gets the narrower mask because it is smaller than the page that shows it.
      case TPageSource::WorkRam: page = {sources.WorkRam, 0, kWorkRamMask}; break;
      case TPageSource::BatteryRam: page = {sources.BatteryRam, 0, kCpuMask}; break;
      // The reverse of the division in CpuPageNumber: number 3 gives offset 0x6000 again.
      case TPageSource::PrgRom: page = {sources.Prg, number.Number * kCpuPageSize, kCpuMask}; break;
      default: break;
    }
    banks.SetCpuPage(k, page);
  }
  for (int k = 0; k < PatternPageCount; ++k) {
    const TPageNumber& number = PatternPages[static_cast<std::size_t>(k)];
    TPage page{UnmappedBlock(), 0, kPatternMask};
    if (number.Source == TPageSource::ChrRom) page.Block = sources.Chr;
    if (number.Source == TPageSource::PatternRam) page.Block = sources.PatternRam;
    if (!IsEmpty(page)) page.Offset = number.Number * kPatternPageSize;
    banks.PatternPages[k] = page;
  }
  machine.Board.NtMirrorXor = NtMirrorXor;
  machine.Board.Mapper = Mapper;
}

// The mapper number and the image's sizes lead, so that a state of another cartridge is refused
// before its page numbers are read against the wrong sizes.
void TBoardState::Write(TStateWriter& out, const TCartridgeInfo& cartridge) const {
  // No field is labelled in the buffer, so Read must take the same fields in this order and at
  // these widths.
  out.Begin(kMapperTag);
  out.U16(static_cast<std::uint16_t>(cartridge.MapperNumber));
  out.U16(static_cast<std::uint16_t>(cartridge.PrgPages));
  out.U16(static_cast<std::uint16_t>(cartridge.ChrPages));
  out.I32(Mapper.LastPrgPage);
  for (const std::uint8_t value : Mapper.Mmc1Registers) out.U8(value);
  out.U8(Mapper.Mmc1ShiftCount);
  out.U8(Mapper.Mmc1ShiftValue);
  out.U16(Mapper.Mmc1MirrorOffset);
  out.I32(Mapper.MirrorBit);
  out.I32(NtMirrorXor);
  out.End();

  out.Begin(kBanksTag);
  WritePages(out, CpuPages.data(), CpuPageCount);
  WritePages(out, PatternPages.data(), PatternPageCount);
  out.End();
}

TBoardState TBoardState::Read(const TStateSections& sections, const Machine& machine,
                              const TCartridgeInfo& cartridge) {
  TBoardState state;
  TSectionReader mapper = sections.Required(kMapperTag);
  const int number = mapper.U16();
  const int prgPages = mapper.U16();
  const int chrPages = mapper.U16();
  // PRG and CHR counts are compared as well as the mapper, since many cartridges share a mapper
  // number. Nothing after these three fields is read on a mismatch.
  if (number != cartridge.MapperNumber || prgPages != cartridge.PrgPages ||
      chrPages != cartridge.ChrPages) {
    throw TStateError("the saved state is of another cartridge: mapper " + std::to_string(number) +
                      " with " + std::to_string(prgPages) + " PRG and " + std::to_string(chrPages) +
                      " CHR pages, where this one has " + "mapper " +
                      std::to_string(cartridge.MapperNumber) + " with " +
                      std::to_string(cartridge.PrgPages) + " and " +
                      std::to_string(cartridge.ChrPages));
  }
  TMapperState& s = state.Mapper;
  s.LastPrgPage = mapper.I32();
  for (std::uint8_t& value : s.Mmc1Registers) value = mapper.U8();
  s.Mmc1ShiftCount = mapper.U8();
  s.Mmc1ShiftValue = mapper.U8();
  s.Mmc1MirrorOffset = mapper.U16();
  s.MirrorBit = mapper.I32();
  state.NtMirrorXor = mapper.I32();
  // The section's length is settled before the values are judged. Fail still works afterwards, as
  // it needs only the tag.
  mapper.Finish();
  // The MMC1 takes five one-bit writes to load a register and the fifth empties the shifter, so
  // between writes at most 4 bits are waiting.
  if (s.Mmc1ShiftCount > 4)
    mapper.Fail("the MMC1 shift count is " + std::to_string(s.Mmc1ShiftCount));
  // The shift register is five bits wide, so 0x1F is its largest value.
  if (s.Mmc1ShiftValue > 0x1F)
    mapper.Fail("the MMC1 shift register is " + std::to_string(s.Mmc1ShiftValue));
  if (s.Mmc1MirrorOffset != 0 && s.Mmc1MirrorOffset != 0x800) {
    mapper.Fail("the MMC1 mirror offset is " + std::to_string(s.Mmc1MirrorOffset));
  }
  if (s.MirrorBit != 0 && s.MirrorBit != 1)
    mapper.Fail("the mirroring bit is " + std::to_string(s.MirrorBit));
  // The mirror of a name-table write must stay inside the name tables.
  if (state.NtMirrorXor < 0 || state.NtMirrorXor > 0xC00 || state.NtMirrorXor % 0x400 != 0) {
    // Only 0, 0x400, 0x800 and 0xC00 pass: 0x200 fails on the remainder and 0x1000 on the upper
    // bound.
    mapper.Fail("the name-table mirroring is " + std::to_string(state.NtMirrorXor));
  }

  const TSources sources(machine);
  // Opened only after the cartridge has matched, so the page counts in sources are the ones these
  // numbers were saved against.
  TSectionReader banks = sections.Required(kBanksTag);
  // CPU pages come first, as Write puts them; the last argument decides which memories a table may
  // show.
  ReadPages(banks, "CPU", state.CpuPages.data(), CpuPageCount, sources, true);
  ReadPages(banks, "pattern", state.PatternPages.data(), PatternPageCount, sources, false);
  banks.Finish();
  return state;
}

}  // namespace zarvex
