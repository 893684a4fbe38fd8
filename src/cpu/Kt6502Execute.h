// The 6502 instruction body: opcode fetch, cost charged from CycleTable, then one switch on the
// opcode whose cases do their own addressing. Every opcode without an operation (NOP and the
// undocumented ones) is one byte long and shares the default case. In a line, a jump or taken
// branch back gives the fast-forward of idle loops its chance (Kt6502IdleLoops.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "cpu/CpuState.h"
#include "cpu/Kt6502IdleLoops.h"
#include "cpu/Kt6502Inline.h"
#include "cpu/Kt6502Narrow.h"
#include "cpu/Kt6502Operations.h"
#include "cpu/Kt6502Registers.h"
#include "cpu/Kt6502Stack.h"
#include "cpu/Kt6502Tables.h"

namespace zarvex {

namespace kt6502 {

enum class TExtent {
  OneInstruction,
  RestOfLine,  // at least one instruction, then on until Budget <= 0
};

// After a jump or branch back to PC in a line: the place where an idle loop can be
// fast-forwarded. A single step never skips anything.
template <class Bus>
void WentBack(TLocalRegisters& s, Bus& bus, TCpuState& state) {
  if constexpr (CIdleLoopBus<Bus>) {
    if (s.Budget > 0 && bus.FastForwardIdleLoops() && state.IdleLoops.ShouldProbe(s.PC))
        [[unlikely]] {
      s.WriteBack(state);
      s.Budget = FastForwardIdleLoop(bus, state);
    }
  }
}
template <class Bus>
void WentBack(TCpuState&, Bus&, TCpuState&) {}

// The one body behind ExecuteInstruction and the run loop, so that both behave identically.
template <TExtent kExtent, class Bus>
void Interpret(TCpuState& state, Bus& bus) {
  constexpr bool kWholeLine = kExtent == TExtent::RestOfLine;
  // One instruction works on the state in place; a line works on local copies.
  using Regs = std::conditional_t<kWholeLine, TLocalRegisters, TCpuState>;
  using Ops = TOperations<Regs, Bus>;
  std::conditional_t<kWholeLine, TLocalRegisters, TCpuState&> s(state);
  Ops cpu(s, bus);

  try {
    do {
      const std::uint8_t opcode = cpu.Operand();
      s.Budget -= CycleTable[opcode];

      switch (opcode) {
        // ORA
        case 0x09: cpu.Ora(cpu.Operand()); break;
        case 0x05: cpu.Ora(cpu.Read(cpu.ZeroPage())); break;
        case 0x15: cpu.Ora(cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0x0D: cpu.Ora(cpu.Read(cpu.Absolute())); break;
        case 0x1D: cpu.Ora(cpu.Read(cpu.AbsoluteIndexed(s.X))); break;
        case 0x19: cpu.Ora(cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0x01: cpu.Ora(cpu.Read(cpu.IndexedIndirect())); break;
        case 0x11: cpu.Ora(cpu.Read(cpu.IndirectIndexed())); break;

        // AND
        case 0x29: cpu.And(cpu.Operand()); break;
        case 0x25: cpu.And(cpu.Read(cpu.ZeroPage())); break;
        case 0x35: cpu.And(cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0x2D: cpu.And(cpu.Read(cpu.Absolute())); break;
        case 0x3D: cpu.And(cpu.Read(cpu.AbsoluteIndexed(s.X))); break;
        case 0x39: cpu.And(cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0x21: cpu.And(cpu.Read(cpu.IndexedIndirect())); break;
        case 0x31: cpu.And(cpu.Read(cpu.IndirectIndexed())); break;

        // EOR
        case 0x49: cpu.Eor(cpu.Operand()); break;
        case 0x45: cpu.Eor(cpu.Read(cpu.ZeroPage())); break;
        case 0x55: cpu.Eor(cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0x4D: cpu.Eor(cpu.Read(cpu.Absolute())); break;
        case 0x5D: cpu.Eor(cpu.Read(cpu.AbsoluteIndexed(s.X))); break;
        case 0x59: cpu.Eor(cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0x41: cpu.Eor(cpu.Read(cpu.IndexedIndirect())); break;
        case 0x51: cpu.Eor(cpu.Read(cpu.IndirectIndexed())); break;

        // ADC
        case 0x69: cpu.Adc(cpu.Operand()); break;
        case 0x65: cpu.Adc(cpu.Read(cpu.ZeroPage())); break;
        case 0x75: cpu.Adc(cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0x6D: cpu.Adc(cpu.Read(cpu.Absolute())); break;
        case 0x7D: cpu.Adc(cpu.Read(cpu.AbsoluteIndexed(s.X))); break;
        case 0x79: cpu.Adc(cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0x61: cpu.Adc(cpu.Read(cpu.IndexedIndirect())); break;
        case 0x71: cpu.Adc(cpu.Read(cpu.IndirectIndexed())); break;

        // SBC
        case 0xE9: cpu.Sbc(cpu.Operand()); break;
        case 0xE5: cpu.Sbc(cpu.Read(cpu.ZeroPage())); break;
        case 0xF5: cpu.Sbc(cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0xED: cpu.Sbc(cpu.Read(cpu.Absolute())); break;
        case 0xFD: cpu.Sbc(cpu.Read(cpu.AbsoluteIndexed(s.X))); break;
        case 0xF9: cpu.Sbc(cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0xE1: cpu.Sbc(cpu.Read(cpu.IndexedIndirect())); break;
        case 0xF1: cpu.Sbc(cpu.Read(cpu.IndirectIndexed())); break;

        // CMP, CPX, CPY
        case 0xC9: cpu.Compare(s.A, cpu.Operand()); break;
        case 0xC5: cpu.Compare(s.A, cpu.Read(cpu.ZeroPage())); break;
        case 0xD5: cpu.Compare(s.A, cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0xCD: cpu.Compare(s.A, cpu.Read(cpu.Absolute())); break;
        case 0xDD: cpu.Compare(s.A, cpu.Read(cpu.AbsoluteIndexed(s.X))); break;
        case 0xD9: cpu.Compare(s.A, cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0xC1: cpu.Compare(s.A, cpu.Read(cpu.IndexedIndirect())); break;
        case 0xD1: cpu.Compare(s.A, cpu.Read(cpu.IndirectIndexed())); break;
        case 0xE0: cpu.Compare(s.X, cpu.Operand()); break;
        case 0xE4: cpu.Compare(s.X, cpu.Read(cpu.ZeroPage())); break;
        case 0xEC: cpu.Compare(s.X, cpu.Read(cpu.Absolute())); break;
        case 0xC0: cpu.Compare(s.Y, cpu.Operand()); break;
        case 0xC4: cpu.Compare(s.Y, cpu.Read(cpu.ZeroPage())); break;
        case 0xCC: cpu.Compare(s.Y, cpu.Read(cpu.Absolute())); break;

        // BIT
        case 0x24: cpu.Bit(cpu.Read(cpu.ZeroPage())); break;
        case 0x2C: cpu.Bit(cpu.Read(cpu.Absolute())); break;

        // LDA, LDX, LDY
        case 0xA9: s.A = cpu.Load(cpu.Operand()); break;
        case 0xA5: s.A = cpu.Load(cpu.Read(cpu.ZeroPage())); break;
        case 0xB5: s.A = cpu.Load(cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0xAD: s.A = cpu.Load(cpu.Read(cpu.Absolute())); break;
        case 0xBD: s.A = cpu.Load(cpu.Read(cpu.AbsoluteIndexed(s.X))); break;
        case 0xB9: s.A = cpu.Load(cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0xA1: s.A = cpu.Load(cpu.Read(cpu.IndexedIndirect())); break;
        case 0xB1: s.A = cpu.Load(cpu.Read(cpu.IndirectIndexed())); break;
        case 0xA2: s.X = cpu.Load(cpu.Operand()); break;
        case 0xA6: s.X = cpu.Load(cpu.Read(cpu.ZeroPage())); break;
        case 0xB6: s.X = cpu.Load(cpu.Read(cpu.ZeroPageIndexed(s.Y))); break;
        case 0xAE: s.X = cpu.Load(cpu.Read(cpu.Absolute())); break;
        case 0xBE: s.X = cpu.Load(cpu.Read(cpu.AbsoluteIndexed(s.Y))); break;
        case 0xA0: s.Y = cpu.Load(cpu.Operand()); break;
        case 0xA4: s.Y = cpu.Load(cpu.Read(cpu.ZeroPage())); break;
        case 0xB4: s.Y = cpu.Load(cpu.Read(cpu.ZeroPageIndexed(s.X))); break;
        case 0xAC: s.Y = cpu.Load(cpu.Read(cpu.Absolute())); break;
        case 0xBC: s.Y = cpu.Load(cpu.Read(cpu.AbsoluteIndexed(s.X))); break;

        // STA, STX, STY
        case 0x85: cpu.Write(cpu.ZeroPage(), s.A); break;
        case 0x95: cpu.Write(cpu.ZeroPageIndexed(s.X), s.A); break;
        case 0x8D: cpu.Write(cpu.Absolute(), s.A); break;
        case 0x9D: cpu.Write(cpu.AbsoluteIndexed(s.X), s.A); break;
        case 0x99: cpu.Write(cpu.AbsoluteIndexed(s.Y), s.A); break;
        case 0x81: cpu.Write(cpu.IndexedIndirect(), s.A); break;
        case 0x91: cpu.Write(cpu.IndirectIndexed(), s.A); break;
        case 0x86: cpu.Write(cpu.ZeroPage(), s.X); break;
        case 0x96: cpu.Write(cpu.ZeroPageIndexed(s.Y), s.X); break;
        case 0x8E: cpu.Write(cpu.Absolute(), s.X); break;
        case 0x84: cpu.Write(cpu.ZeroPage(), s.Y); break;
        case 0x94: cpu.Write(cpu.ZeroPageIndexed(s.X), s.Y); break;
        case 0x8C: cpu.Write(cpu.Absolute(), s.Y); break;

        // ASL, LSR, ROL, ROR
        case 0x0A: s.A = cpu.Asl(s.A); break;
        case 0x06: cpu.template Modify<&Ops::Asl>(cpu.ZeroPage()); break;
        case 0x16: cpu.template Modify<&Ops::Asl>(cpu.ZeroPageIndexed(s.X)); break;
        case 0x0E: cpu.template Modify<&Ops::Asl>(cpu.Absolute()); break;
        case 0x1E: cpu.template Modify<&Ops::Asl>(cpu.AbsoluteIndexed(s.X)); break;
        case 0x4A: s.A = cpu.Lsr(s.A); break;
        case 0x46: cpu.template Modify<&Ops::Lsr>(cpu.ZeroPage()); break;
        case 0x56: cpu.template Modify<&Ops::Lsr>(cpu.ZeroPageIndexed(s.X)); break;
        case 0x4E: cpu.template Modify<&Ops::Lsr>(cpu.Absolute()); break;
        case 0x5E: cpu.template Modify<&Ops::Lsr>(cpu.AbsoluteIndexed(s.X)); break;
        case 0x2A: s.A = cpu.Rol(s.A); break;
        case 0x26: cpu.template Modify<&Ops::Rol>(cpu.ZeroPage()); break;
        case 0x36: cpu.template Modify<&Ops::Rol>(cpu.ZeroPageIndexed(s.X)); break;
        case 0x2E: cpu.template Modify<&Ops::Rol>(cpu.Absolute()); break;
        case 0x3E: cpu.template Modify<&Ops::Rol>(cpu.AbsoluteIndexed(s.X)); break;
        case 0x6A: s.A = cpu.Ror(s.A); break;
        case 0x66: cpu.template Modify<&Ops::Ror>(cpu.ZeroPage()); break;
        case 0x76: cpu.template Modify<&Ops::Ror>(cpu.ZeroPageIndexed(s.X)); break;
        case 0x6E: cpu.template Modify<&Ops::Ror>(cpu.Absolute()); break;
        case 0x7E: cpu.template Modify<&Ops::Ror>(cpu.AbsoluteIndexed(s.X)); break;

        // INC, DEC and the register increments
        case 0xE6: cpu.template Modify<&Ops::Inc>(cpu.ZeroPage()); break;
        case 0xF6: cpu.template Modify<&Ops::Inc>(cpu.ZeroPageIndexed(s.X)); break;
        case 0xEE: cpu.template Modify<&Ops::Inc>(cpu.Absolute()); break;
        case 0xFE: cpu.template Modify<&Ops::Inc>(cpu.AbsoluteIndexed(s.X)); break;
        case 0xC6: cpu.template Modify<&Ops::Dec>(cpu.ZeroPage()); break;
        case 0xD6: cpu.template Modify<&Ops::Dec>(cpu.ZeroPageIndexed(s.X)); break;
        case 0xCE: cpu.template Modify<&Ops::Dec>(cpu.Absolute()); break;
        case 0xDE: cpu.template Modify<&Ops::Dec>(cpu.AbsoluteIndexed(s.X)); break;
        case 0xE8: s.X = cpu.Inc(s.X); break;
        case 0xC8: s.Y = cpu.Inc(s.Y); break;
        case 0xCA: s.X = cpu.Dec(s.X); break;
        case 0x88: s.Y = cpu.Dec(s.Y); break;

        // Transfers; TXS alone leaves the flags alone.
        case 0xAA: s.X = cpu.Load(s.A); break;
        case 0xA8: s.Y = cpu.Load(s.A); break;
        case 0x8A: s.A = cpu.Load(s.X); break;
        case 0x98: s.A = cpu.Load(s.Y); break;
        case 0xBA: s.X = cpu.Load(s.S); break;
        case 0x9A: s.S = s.X; break;

        // Flags
        case 0x18: s.P = ToByte(s.P & ~FlagC); break;
        case 0x38: s.P |= FlagC; break;
        case 0x58: s.P = ToByte(s.P & ~FlagI); break;
        case 0x78: s.P |= FlagI; break;
        case 0xB8: s.P = ToByte(s.P & ~FlagV); break;
        case 0xD8: s.P = ToByte(s.P & ~FlagD); break;
        case 0xF8: s.P |= FlagD; break;

        // Stack. PHP pushes P as it is: B is not forced on.
        case 0x48: cpu.Push(s.A); break;
        case 0x08: cpu.Push(s.P); break;
        case 0x68: s.A = cpu.Load(cpu.Pull()); break;
        case 0x28: s.P = ToByte(cpu.Pull() | FlagU); break;

        // Branches
        case 0x10:
          if (cpu.Branch(!cpu.IsSet(FlagN))) goto wentBack;
          break;
        case 0x30:
          if (cpu.Branch(cpu.IsSet(FlagN))) goto wentBack;
          break;
        case 0x50:
          if (cpu.Branch(!cpu.IsSet(FlagV))) goto wentBack;
          break;
        case 0x70:
          if (cpu.Branch(cpu.IsSet(FlagV))) goto wentBack;
          break;
        case 0x90:
          if (cpu.Branch(!cpu.IsSet(FlagC))) goto wentBack;
          break;
        case 0xB0:
          if (cpu.Branch(cpu.IsSet(FlagC))) goto wentBack;
          break;
        case 0xD0:
          if (cpu.Branch(!cpu.IsSet(FlagZ))) goto wentBack;
          break;
        case 0xF0:
          if (cpu.Branch(cpu.IsSet(FlagZ))) goto wentBack;
          break;

        // Jumps, calls and returns
        case 0x4C: {
          const std::uint16_t from = s.PC;  // just past the opcode
          s.PC = cpu.OperandWord();
          if (s.PC < from) goto wentBack;
          break;
        }
        case 0x6C: s.PC = cpu.IndirectJumpTarget(); break;
        case 0x20: {
          // PC stays on the last byte of the JSR; RTS adds the one back.
          const std::uint8_t low = cpu.Operand();
          const std::uint8_t high = bus.BusFetch(s.PC);
          cpu.PushWord(s.PC);
          s.PC = ToWord(high << 8 | low);
          break;
        }
        case 0x60: s.PC = ToWord(cpu.PullWord() + 1); break;
        case 0x40:
          s.P = ToByte(cpu.Pull() | FlagU);
          s.PC = cpu.PullWord();
          break;
        case 0x00:
          // The byte after BRK is skipped; only the pushed copy of P has B set. I is not consulted.
          s.PC = ToWord(s.PC + 1);
          cpu.PushWord(s.PC);
          cpu.Push(ToByte(s.P | FlagB));
          s.P = ToByte((s.P | FlagI) & ~FlagD);
          LoadVector(s, bus, 0xFFFE);
          break;

        default: break;  // NOP and the undocumented opcodes: fetch and cost only
      }
      continue;
    wentBack:  // one place for every way back, which keeps the interpreter's registers free
      WentBack(s, bus, state);
    } while (kWholeLine && s.Budget > 0);
  } catch (...) {
    if constexpr (kWholeLine) s.WriteBack(state);  // the progress made up to the throw counts
    throw;
  }
  if constexpr (kWholeLine) s.WriteBack(state);
}

// The rest of a line, with every helper inlined so that the local registers stay in machine
// registers. A single instruction works on the state in memory and gains nothing from it.
template <class Bus>
ZARVEX_FLATTEN void InterpretLine(TCpuState& state, Bus& bus) {
  Interpret<TExtent::RestOfLine>(state, bus);
}

}  // namespace kt6502

template <class Bus>
void ExecuteInstruction(TCpuState& s, Bus& bus) {
  kt6502::Interpret<kt6502::TExtent::OneInstruction>(s, bus);
}

}  // namespace zarvex
