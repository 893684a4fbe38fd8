// The settings dialog: the keys and joystick switches of both controllers, the window mode and
// the full-screen display mode.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "shell/SettingChoices.h"
#include "shell/Settings.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zarvex {

// Fixed size 531 x 410. Opens on `settings` and writes into them only when OK is pressed; Cancel,
// Esc and the close box leave them as they were. Shown modally with exec(), once per opening:
// nothing of it outlives one. The hidden ckViewFreq carries ViewFrequency back unchanged, for the
// caller to take after OK.
class TfrmSetting final : public QDialog {
  Q_OBJECT

 public:
  // displayModes: the monitor's modes as "%dx%dx%d" in its own order; may be empty.
  TfrmSetting(TSettings& settings, std::vector<std::string> displayModes,
              QWidget* parent = nullptr);

  static constexpr int FormWidth = 531;
  static constexpr int FormHeight = 410;

  // What the controls show now, as the values OK would store.
  TSettingChoices Choices() const;

  // The controls. The key boxes of each controller are in TPadKey order (UP, DOWN, LEFT, RIGHT,
  // A, B, START, SELECT) and carry the object names cb1UP ... cb1Select and cb2Up ... cb2Select.
  QGroupBox* GroupBox1 = nullptr;
  std::array<QComboBox*, PadKeyCount> Pad1Boxes{};
  QCheckBox* cbJoy1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  std::array<QComboBox*, PadKeyCount> Pad2Boxes{};
  QCheckBox* cbJoy2 = nullptr;
  QGroupBox* gbWindow = nullptr;
  QRadioButton* rbNormal = nullptr;
  QRadioButton* rbDouble = nullptr;
  QRadioButton* rbFull = nullptr;
  QComboBox* cbDisplay = nullptr;
  QCheckBox* ckViewFreq = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void BuildControls();
  void FormCreate();
  // The click handler of "Window" and "Full screen"; "Window X2" has none.
  void rbNormalClick(QAbstractButton* clicked);
  void btnOKClick();

  TSettings& settings_;
  const std::vector<std::string> displayModes_;
};

}  // namespace zarvex
