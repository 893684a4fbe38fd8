// The chooser of an archive's images: their names, folders and all, in the archive's order. OK
// (or a double click, or Enter) takes the selected one; Cancel, Esc and the close box none.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace zarvex {

class TfrmArchiveEntry final : public QDialog {
  Q_OBJECT

 public:
  TfrmArchiveEntry(const std::string& archiveName, const std::vector<std::string>& names,
                   QWidget* parent = nullptr);

  QListWidget& Entries() { return *entries_; }
  // The selected name; none while nothing is selected.
  std::optional<std::string> Chosen() const;

 private:
  QListWidget* entries_ = nullptr;
};

}  // namespace zarvex
