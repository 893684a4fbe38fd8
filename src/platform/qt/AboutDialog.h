// The About box: the program's name and version, its authors, and where its read-me and settings
// files are.
#pragma once

#include <QDialog>
#include <QString>

namespace zarvex {

// Fixed size, client area 274 x 134. Shown modally with exec() and closed by its OK button, the
// default button. The two paths are shown as given, shortened in the middle when they do not fit,
// and in full as their tool tips.
class TfrmAbout final : public QDialog {
  Q_OBJECT

 public:
  TfrmAbout(const QString& readmePath, const QString& settingsPath, QWidget* parent = nullptr);

  static constexpr int ClientWidth = 274;
  static constexpr int ClientHeight = 134;
};

}  // namespace zarvex
