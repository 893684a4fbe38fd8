/*
 * Lets the user pick one name from a list and hands back its exact bytes. Each row carries the
 * readable text and the raw name, since decoding can lose bytes that are not valid UTF-8. Chosen
 * reads the current row however the dialog was closed, so only the dialog's result tells OK from
 * Cancel.
 */
#include "platform/qt/ArchiveEntryDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/Utf8Text.h"

namespace zarvex {

TfrmArchiveEntry::TfrmArchiveEntry(const std::string& archiveName,
                                   const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Load ROM ...");
  auto* layout = new QVBoxLayout(this);
  // The label is made without a parent; adding it to the dialog's layout makes the dialog its
  // owner.
  layout->addWidget(
      new QLabel(QString::fromStdString("\"" + archiveName + "\" holds several cartridges:")));
  entries_ = new QListWidget(this);
  // Names are the archive's bytes: shown as UTF-8, kept as they are.
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(FromUtf8(name));
    item->setData(Qt::UserRole, QByteArray(name.data(), static_cast<int>(name.size())));
    entries_->addItem(item);
  }
  entries_->setCurrentRow(0);
  layout->addWidget(entries_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(entries_, &QListWidget::itemActivated, this, &QDialog::accept);
  // Row -1 means that no entry is current, and OK is greyed out then.
  connect(entries_, &QListWidget::currentRowChanged, this,
          [buttons](int row) { buttons->button(QDialogButtonBox::Ok)->setEnabled(row >= 0); });
}

std::optional<std::string> TfrmArchiveEntry::Chosen() const {
  const QListWidgetItem* item = entries_->currentItem();
  if (item == nullptr) return std::nullopt;
  const QByteArray bytes = item->data(Qt::UserRole).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace zarvex
