/*
 * Edits pad choices and button remaps on working copies taken from the settings, and writes them
 * back only through Accept. A timer drives Poll, which rereads the source: a changed pad list
 * rebuilds the controls through Refresh, otherwise an awaited button press goes into the working
 * maps. The row selected in lstPads doubles as the index into pads_, so the two must stay in step.
 * A capture belongs to that row, and a change of row or of pads ends it.
 */
#include "platform/qt/GamepadForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/Utf8Text.h"

namespace zarvex {

TfrmGamepads::TfrmGamepads(TSettings& settings, IGamepadSource& source, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      source_(source),
      choices_(settings.Gamepads),
      maps_(settings.GamepadMaps) {
  // The controls must exist before Refresh fills them, and pads_ must be read before it too. The
  // timer starts last, so Poll finds both ready.
  setWindowTitle(QStringLiteral("Gamepads"));
  BuildControls();
  pads_ = source_.ConnectedPads();
  Refresh();
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_->start(PollMs);
}

void TfrmGamepads::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Connected pads:"), this));
  lstPads = new QListWidget(this);
  lstPads->setObjectName(QStringLiteral("lstPads"));
  layout->addWidget(lstPads);
  // A capture left running across a change of row would store the pressed button for the newly
  // selected pad.
  connect(lstPads, &QListWidget::currentRowChanged, this, [this] {
    EndCapture();
    ShowButtons();
  });

  auto* choices = new QFormLayout;
  for (std::size_t c = 0; c < cbPad.size(); ++c) {
    cbPad[c] = new QComboBox(this);
    cbPad[c]->setObjectName(QStringLiteral("cbPad%1").arg(c + 1));
    choices->addRow(QStringLiteral("Controller %1:").arg(c + 1), cbPad[c]);
    connect(cbPad[c], &QComboBox::currentIndexChanged, this,
            [this, c](int item) { ChoosePad(c, item); });
  }
  layout->addLayout(choices);

  auto* buttons = new QGroupBox(QStringLiteral("Buttons of the selected pad"), this);
  auto* grid = new QGridLayout(buttons);
  for (int action = 0; action < PadActionCount; ++action) {
    const auto index = static_cast<std::size_t>(action);
    // Actions run down three rows, then on to the next pair of columns: action 4 has its caption
    // at row 1, column 2 and its button at column 3.
    grid->addWidget(new QLabel(QString::fromLatin1(PadActionCaptions[index]), buttons), action % 3,
                    (action / 3) * 2);
    btnMap[index] = new QPushButton(buttons);
    btnMap[index]->setObjectName(QStringLiteral("btnMap") +
                                 QString::fromLatin1(PadActionNames[index]));
    // Push buttons in a dialog are auto-default, so Enter on a focused one would press it;
    // switched off, Enter goes to OK.
    btnMap[index]->setAutoDefault(false);
    grid->addWidget(btnMap[index], action % 3, (action / 3) * 2 + 1);
    connect(btnMap[index], &QPushButton::clicked, this, [this, action] { StartCapture(action); });
  }
  lblPrompt = new QLabel(buttons);
  lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
  grid->addWidget(lblPrompt, 3, 0, 1, 4);
  btnReset = new QPushButton(QStringLiteral("Reset to Defaults"), buttons);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  btnReset->setAutoDefault(false);
  grid->addWidget(btnReset, 4, 0, 1, 4);
  connect(btnReset, &QPushButton::clicked, this, [this] {
    EndCapture();
    const int pad = lstPads->currentRow();
    // With its remap erased, the pad falls back to the source's default layout in LayoutOf.
    if (pad >= 0) EraseGamepadMap(maps_, pads_[static_cast<std::size_t>(pad)].Guid);
    ShowButtons();
  });
  layout->addWidget(buttons);

  auto* box = new QDialogButtonBox(this);
  btnOK = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnCancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  btnOK->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, [this] { Accept(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

void TfrmGamepads::Refresh() {
  const int selected = lstPads->currentRow();
  // pads_ already holds the new list here, so the old row no longer indexes it reliably; the GUID
  // kept in the list item identifies the selected pad instead.
  const std::string selectedGuid =
      selected >= 0 && selected < lstPads->count()
          ? lstPads->item(selected)->data(Qt::UserRole).toString().toStdString()
          : std::string();
  lstPads->clear();
  int again = -1;
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    auto* item = new QListWidgetItem(FromUtf8(pads_[i].Name), lstPads);
    item->setData(Qt::UserRole, FromUtf8(pads_[i].Guid));
    // Pads with equal GUIDs can't be told apart, so the first match is selected.
    if (again < 0 && pads_[i].Guid == selectedGuid) again = static_cast<int>(i);
  }
  lstPads->setCurrentRow(again >= 0 ? again : (pads_.empty() ? -1 : 0));
  for (std::size_t c = 0; c < cbPad.size(); ++c) FillPadBox(c);
  ShowButtons();
}

// Item 0 leaves the controller to the default order; a chosen pad is shown by name also when it
// is not connected.
void TfrmGamepads::FillPadBox(std::size_t controller) {
  QComboBox& box = *cbPad[controller];
  const TGamepadChoice& choice = choices_[controller];
  // Clearing, adding and selecting items emit currentIndexChanged; without this flag ChoosePad
  // would overwrite the stored choice while the box is rebuilt.
  filling_ = true;
  box.clear();
  box.addItem(QStringLiteral("First free pad"));
  int current = 0;
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    box.addItem(FromUtf8(pads_[i].Name));
    // The GUID decides when there is one; the name counts only for a choice without a GUID.
    const bool chosen = choice.Guid.empty() ? !choice.Name.empty() && pads_[i].Name == choice.Name
                                            : pads_[i].Guid == choice.Guid;
    if (current == 0 && chosen) current = box.count() - 1;
  }
  if (current == 0 && !(choice.Guid.empty() && choice.Name.empty())) {
    box.addItem(FromUtf8(choice.Name) + QStringLiteral(" (not connected)"));
    current = box.count() - 1;
  }
  box.setCurrentIndex(current);
  filling_ = false;
}

void TfrmGamepads::ChoosePad(std::size_t controller, int item) {
  if (filling_ || item < 0) return;
  if (item == 0) {
    choices_[controller] = {};
  } else if (static_cast<std::size_t>(item) <= pads_.size()) {
    // Item 0 is the default entry, so item 1 stands for pads_[0].
    const TConnectedPad& pad = pads_[static_cast<std::size_t>(item - 1)];
    choices_[controller] = {pad.Guid, pad.Name};
  }
}

// Needs a valid index into pads_. The layout is returned by value, so Poll can alter it without
// touching maps_.
TPadLayout TfrmGamepads::LayoutOf(int pad) {
  const TConnectedPad& connected = pads_[static_cast<std::size_t>(pad)];
  if (const TPadLayout* remap = FindGamepadMap(maps_, connected.Guid)) return *remap;
  return source_.DefaultLayout(static_cast<std::size_t>(pad));
}

void TfrmGamepads::ShowButtons() {
  const int pad = lstPads->currentRow();
  const bool any = pad >= 0 && pad < static_cast<int>(pads_.size());
  const TPadLayout layout = any ? LayoutOf(pad) : TPadLayout{};
  for (std::size_t action = 0; action < btnMap.size(); ++action) {
    btnMap[action]->setEnabled(any);
    btnMap[action]->setText(
        any ? FromUtf8(source_.ButtonName(static_cast<std::size_t>(pad), layout[action]))
            : QString());
  }
  btnReset->setEnabled(any);
  if (!Capturing()) lblPrompt->clear();
}

void TfrmGamepads::StartCapture(int action) {
  if (lstPads->currentRow() < 0) return;
  capture_ = action;
  // A button already down when the capture starts must not count. Polls reading held, none, held
  // take the button only at the third.
  released_ = false;
  lblPrompt->setText(
      QStringLiteral("Press a button for %1 ...")
          .arg(QString::fromLatin1(PadActionCaptions[static_cast<std::size_t>(action)])));
}

void TfrmGamepads::EndCapture() {
  capture_ = -1;
  lblPrompt->clear();
}

// The pads as they are now; while a button is awaited, the first one pressed after all were let
// go is taken.
void TfrmGamepads::Poll() {
  std::vector<TConnectedPad> now = source_.ConnectedPads();
  if (now != pads_) {
    // Done before pads_ is replaced, since the captured row may mean another pad afterwards.
    EndCapture();
    pads_ = std::move(now);
    Refresh();
    return;
  }
  if (!Capturing()) return;
  const int pad = lstPads->currentRow();
  // The row is valid here: a capture starts only with a row selected.
  const std::int32_t button = source_.HeldButton(static_cast<std::size_t>(pad));
  if (button == NoPadButton) {
    released_ = true;
    return;
  }
  if (!released_) return;
  // Starting from the current layout keeps the other actions' buttons, as the map stores a whole
  // layout.
  TPadLayout layout = LayoutOf(pad);
  layout[static_cast<std::size_t>(capture_)] = button;
  SetGamepadMap(maps_, pads_[static_cast<std::size_t>(pad)].Guid, layout);
  EndCapture();
  ShowButtons();
}

// Esc while a button is awaited cancels the wait only.
void TfrmGamepads::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && Capturing()) {
    EndCapture();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmGamepads::Accept() {
  // Stored before accept() ends the dialog, so that a caller seeing Accepted reads the new values.
  settings_.Gamepads = choices_;
  settings_.GamepadMaps = maps_;
  accept();
}

}  // namespace zarvex
