/*
 * Takes one cartridge at a time through start, pause, reset and free, with one flag for a started
 * cartridge and one for running emulation. Run raises the running flag and enters CpuRun, while
 * pausing and freeing lower it.
 */
#include "cartridge/CartridgeSession.h"

#include "cpu/Kt6502.h"

namespace zarvex {

void TCartridgeSession::Run() {
  emulationRunning_ = true;
  CpuRun(machine_.Cpu, machine_);
}

void TCartridgeSession::LoadCartridge(const std::string& path) {
  if (cartridgeStarted_) FreeRomCommand();
  if (!machine_.ReadNesImage(path)) return;
  if (!machine_.InitCartridgeMemory()) return;
  // Set only once both steps have succeeded, so after a failed load the other commands do nothing.
  cartridgeStarted_ = true;
  machine_.ResetMachine();
  machine_.Log("6502 engine started.");
  machine_.OpenMidiOutput();
  machine_.Host.Display->SetEmulationView();
  Run();
}

void TCartridgeSession::PauseCommand() {
  if (!cartridgeStarted_) return;
  if (emulationRunning_) {
    emulationRunning_ = false;
  } else {
    Run();
  }
}

void TCartridgeSession::ResetCommand() {
  if (!cartridgeStarted_) return;
  emulationRunning_ = false;
  machine_.ResetMachine();
  Run();
}

void TCartridgeSession::FreeRomCommand() {
  if (!cartridgeStarted_) return;
  cartridgeStarted_ = false;
  emulationRunning_ = false;
  machine_.FreeCartridge();
}

}  // namespace zarvex
