/*
 * Builds the settings dialog in code, shows the current settings in it and turns the controls back
 * into settings. The constructor makes the controls first; FormCreate then has ChoicesOf translate
 * the settings into list indexes and selects those. Until OK the user's changes live only in the
 * widgets. btnOKClick reads them with Choices and hands them to StoreChoices along with the same
 * mode list that ChoicesOf was given, so a display index means the same mode both ways.
 */
#include "platform/qt/SettingForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zarvex {
namespace {

// The box names within "#1" and "#2", in TPadKey order.
constexpr std::array<const char*, PadKeyCount> Pad1BoxNames = {
    "cb1UP", "cb1down", "cb1Left", "cb1right", "cb1A", "cb1B", "cb1Start", "cb1Select"};
// The capitals differ from the first list (cb2Right, but cb1right), so a lookup by object name
// needs the exact spelling.
constexpr std::array<const char*, PadKeyCount> Pad2BoxNames = {
    "cb2Up", "cb2down", "cb2Left", "cb2Right", "cb2A", "cb2B", "cb2Start", "cb2Select"};

constexpr int Margin = 8;
constexpr int LabelGap = 1;  // between a label and the box below it
constexpr int RowGap = 4;

// One controller's group: the direction boxes down the left column, the button boxes down the
// right, each under its label, and the joystick switch at the bottom. The boxes are made in Tab
// order: directions first, then buttons.
QGroupBox* PadGroup(const QString& title, const std::array<const char*, PadKeyCount>& names,
                    std::array<QComboBox*, PadKeyCount>& boxes, QCheckBox*& joystick,
                    QWidget* parent) {
  // The group belongs to the dialog and the widgets below belong to the group, so Qt deletes them
  // together; boxes and joystick only hand the pointers out.
  auto* group = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(Margin, Margin, Margin, Margin);
  grid->setHorizontalSpacing(Margin);
  grid->setVerticalSpacing(RowGap);
  constexpr int Rows = PadKeyCount / 2;
  for (int key = 0; key < PadKeyCount; ++key) {
    const auto index = static_cast<std::size_t>(key);
    auto* label = new QLabel(QString::fromLatin1(PadKeyNames[index]), group);
    auto* box = new QComboBox(group);
    box->setObjectName(QString::fromLatin1(names[index]));
    label->setObjectName(box->objectName() + QStringLiteral("Label"));
    label->setBuddy(box);
    auto* pair = new QVBoxLayout;
    pair->setSpacing(LabelGap);
    pair->addWidget(label);
    pair->addWidget(box);
    pair->addStretch(1);  // spare height goes below the box, never between it and its label
    // With eight keys there are four rows: key 5 (B) goes to row 5 % 4 = 1, column 5 / 4 = 1,
    // beside DOWN.
    grid->addLayout(pair, key % Rows, key / Rows);
    boxes[index] = box;
  }
  joystick = new QCheckBox(QStringLiteral("Enabled"), group);
  // The switch takes the row after the last keys and spans both columns.
  grid->addWidget(joystick, Rows, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  return group;
}

// Adds the rows in KeyEntries order, so that the indexes in TSettingChoices can select them
// directly. The key code travels as item data, from which Choices finds the entry again.
void FillKeyBox(QComboBox& box) {
  for (const TKeyEntry& entry : KeyEntries) {
    box.addItem(QString::fromLatin1(entry.Name), entry.Code);
  }
}

}  // namespace

// The settings are held by reference and must outlive the dialog. The mode list is moved into a
// constant member, so its indexes cannot shift while the dialog is open.
TfrmSetting::TfrmSetting(TSettings& settings, std::vector<std::string> displayModes,
                         QWidget* parent)
    : QDialog(parent), settings_(settings), displayModes_(std::move(displayModes)) {
  setWindowTitle(QStringLiteral("Settings"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(FormWidth, FormHeight);
  BuildControls();
  FormCreate();
}

// Qt takes the Tab order from the order in which widgets are created, so moving a block here also
// changes how the keyboard walks through the dialog.
void TfrmSetting::BuildControls() {
  GroupBox1 = PadGroup(QStringLiteral("#1"), Pad1BoxNames, Pad1Boxes, cbJoy1, this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  cbJoy1->setObjectName(QStringLiteral("cbJoy1"));
  GroupBox2 = PadGroup(QStringLiteral("#2"), Pad2BoxNames, Pad2Boxes, cbJoy2, this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  cbJoy2->setObjectName(QStringLiteral("cbJoy2"));

  gbWindow = new QGroupBox(QStringLiteral("Screen"), this);
  gbWindow->setObjectName(QStringLiteral("gbWindow"));
  // The shared parent gbWindow makes the three radio buttons exclusive: checking one unchecks the
  // others.
  rbNormal = new QRadioButton(QStringLiteral("Window"), gbWindow);
  rbNormal->setObjectName(QStringLiteral("rbNormal"));
  rbDouble = new QRadioButton(QStringLiteral("Window X2"), gbWindow);
  rbDouble->setObjectName(QStringLiteral("rbDouble"));
  // This and the disabled cbDisplay below are the starting state that FormCreate relies on when it
  // does nothing for WindowX2.
  rbDouble->setChecked(true);
  auto* separator = new QFrame(gbWindow);
  separator->setObjectName(QStringLiteral("separator"));
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  rbFull = new QRadioButton(QStringLiteral("Full screen"), gbWindow);
  rbFull->setObjectName(QStringLiteral("rbFull"));
  cbDisplay = new QComboBox(gbWindow);
  cbDisplay->setObjectName(QStringLiteral("cbDisplay"));
  cbDisplay->setEnabled(false);
  auto* screen = new QGridLayout(gbWindow);
  screen->setContentsMargins(Margin, Margin, Margin, Margin);
  screen->setHorizontalSpacing(Margin);
  screen->setVerticalSpacing(RowGap);
  screen->addWidget(rbNormal, 0, 0);
  screen->addWidget(rbDouble, 0, 1);
  screen->addWidget(separator, 1, 0, 1, 2);
  screen->addWidget(rbFull, 2, 0);
  screen->addWidget(cbDisplay, 2, 1);
  screen->setColumnStretch(1, 1);
  connect(rbNormal, &QRadioButton::clicked, this, [this] { rbNormalClick(rbNormal); });
  connect(rbFull, &QRadioButton::clicked, this, [this] { rbNormalClick(rbFull); });

  // Hidden: it only carries the frame-rate display's switch through the dialog.
  ckViewFreq = new QCheckBox(QStringLiteral("ckViewFreq"), this);
  ckViewFreq->setObjectName(QStringLiteral("ckViewFreq"));
  // A child is otherwise shown along with its dialog. It is in no layout either, so it takes no
  // room.
  ckViewFreq->setVisible(false);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // Enter presses OK unless another push button has the focus.
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(Margin, Margin, Margin, Margin);
  layout->setSpacing(Margin);
  layout->addWidget(GroupBox1, 0, 0);
  layout->addWidget(GroupBox2, 0, 1);
  layout->addWidget(gbWindow, 1, 0);
  layout->addLayout(buttons, 1, 1, Qt::AlignBottom);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  // Spare height goes to the controller groups; the screen group and the buttons keep the height
  // they ask for.
  layout->setRowStretch(0, 1);
}

// The lists are filled before an index is set, because selecting a row that does not exist leaves
// a combo box with no selection.
void TfrmSetting::FormCreate() {
  const TSettingChoices shown = ChoicesOf(settings_, displayModes_);
  FillKeyBox(*Pad1Boxes[PadKeyUp]);
  for (QComboBox* box : Pad1Boxes) {
    if (box != Pad1Boxes[PadKeyUp]) FillKeyBox(*box);
  }
  for (QComboBox* box : Pad2Boxes) FillKeyBox(*box);
  for (const std::string& mode : displayModes_) cbDisplay->addItem(QString::fromStdString(mode));

  // Filling a box selects its first row by itself, so the stored choice has to be set afterwards;
  // an index of -1 leaves the box blank.
  for (std::size_t key = 0; key < PadKeyCount; ++key) {
    Pad1Boxes[key]->setCurrentIndex(shown.Pad1[key]);
  }
  cbJoy1->setChecked(shown.Joy1);
  for (std::size_t key = 0; key < PadKeyCount; ++key) {
    Pad2Boxes[key]->setCurrentIndex(shown.Pad2[key]);
  }
  cbJoy2->setChecked(shown.Joy2);

  // "Window X2" is selected already; the other two are selected as a click would.
  if (shown.Window == TWindowChoice::Window) {
    // setChecked emits no clicked signal, so the handler is called by hand. In the full-screen
    // case below, that call is what enables cbDisplay.
    rbNormal->setChecked(true);
    rbNormalClick(rbNormal);
  } else if (shown.Window == TWindowChoice::FullScreen) {
    rbFull->setChecked(true);
    rbNormalClick(rbFull);
  }
  // With an empty mode list the box has no rows and its index stays -1, which Choices then reports
  // as Display.
  cbDisplay->setCurrentIndex(shown.Display);
  ckViewFreq->setChecked(shown.ViewFrequency);
}

// "Window X2" does not come here, so cbDisplay keeps its last state: after "Full screen" and then
// "Window X2" it is still enabled, and Choices reports DisplayEnabled as true.
void TfrmSetting::rbNormalClick(QAbstractButton* clicked) {
  cbDisplay->setEnabled(clicked == rbFull);
}

void TfrmSetting::btnOKClick() {
  // Stored before accept, so the caller finds the new values in its settings when exec returns.
  StoreChoices(Choices(), displayModes_, settings_);
  accept();
}

TSettingChoices TfrmSetting::Choices() const {
  // Each key box stores the code its entry carries.
  auto entryOf = [](const QComboBox* box) {
    // A box with no selection has no item data, and toInt would turn that into 0 as if it were a
    // key code, so the index is checked first.
    return box->currentIndex() < 0 ? NoEntry : KeyEntryOf(box->currentData().toInt());
  };
  TSettingChoices choices;
  for (std::size_t key = 0; key < PadKeyCount; ++key) {
    choices.Pad1[key] = entryOf(Pad1Boxes[key]);
    choices.Pad2[key] = entryOf(Pad2Boxes[key]);
  }
  choices.Joy1 = cbJoy1->isChecked();
  choices.Joy2 = cbJoy2->isChecked();
  choices.Window = rbNormal->isChecked() ? TWindowChoice::Window
                   : rbFull->isChecked() ? TWindowChoice::FullScreen
                                         : TWindowChoice::WindowX2;
  // The index is read from a disabled box too; DisplayEnabled tells the two cases apart.
  choices.DisplayEnabled = cbDisplay->isEnabled();
  choices.Display = cbDisplay->currentIndex();
  choices.ViewFrequency = ckViewFreq->isChecked();
  return choices;
}

}  // namespace zarvex
