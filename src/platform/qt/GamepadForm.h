// The Gamepads dialog: the connected pads by name, the pad of each controller, and the pad
// buttons of the NES buttons on the selected pad, remapped by pressing the pad's button.
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "shell/GamepadMaps.h"
#include "shell/GamepadSource.h"
#include "shell/Settings.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace zarvex {

// Opens on `settings` and writes their Gamepads and GamepadMaps only when OK is pressed; Cancel,
// Esc (while no button is awaited) and the close box leave them as they were. The pads are
// looked at a few times a second while it is open, so a pad plugged in shows up.
class TfrmGamepads final : public QDialog {
  Q_OBJECT

 public:
  TfrmGamepads(TSettings& settings, IGamepadSource& source, QWidget* parent = nullptr);

  static constexpr int PollMs = 20;

  // The controls. The pad boxes list "First free pad", then each connected pad, then a chosen
  // pad that is not connected; the button list follows the pad selected in lstPads.
  QListWidget* lstPads = nullptr;
  std::array<QComboBox*, 2> cbPad{};
  std::array<QPushButton*, PadActionCount> btnMap{};  // in TPadAction order
  QLabel* lblPrompt = nullptr;                        // "Press a button for A ..." while waiting
  QPushButton* btnReset = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // What OK would store now.
  const std::array<TGamepadChoice, 2>& Choices() const { return choices_; }
  const TGamepadMaps& Maps() const { return maps_; }
  bool Capturing() const { return capture_ >= 0; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Refresh();  // the pad list and boxes after the connected pads changed
  void FillPadBox(std::size_t controller);
  void ShowButtons();
  TPadLayout LayoutOf(int pad);
  void StartCapture(int action);
  void EndCapture();
  void Poll();
  void ChoosePad(std::size_t controller, int item);
  void Accept();

  TSettings& settings_;
  IGamepadSource& source_;
  std::array<TGamepadChoice, 2> choices_;
  TGamepadMaps maps_;
  std::vector<TConnectedPad> pads_;
  QTimer* timer_ = nullptr;
  int capture_ = -1;       // the action awaiting a button, -1 for none
  bool released_ = false;  // the pad had no button held since the capture began
  bool filling_ = false;   // the boxes are being filled: their changes choose nothing
};

}  // namespace zarvex
