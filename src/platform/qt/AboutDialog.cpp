/*
 * Builds the whole dialog in its constructor; after that only the OK button has a handler, which
 * accepts the dialog. Each path label keeps the full path in its tool tip, and FitPath shortens
 * that copy to the label's width. This has to wait until the layout has given the labels their
 * widths.
 */
#include "platform/qt/AboutDialog.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/ZarvexIcon.h"

namespace zarvex {
namespace {

constexpr int IconSize = 32;
constexpr int Margin = 8;
constexpr int PathIndent = 12;

QLabel* PathLabel(const QString& path, const QString& name, QWidget* parent) {
  auto* label = new QLabel(path, parent);
  label->setObjectName(name);
  label->setToolTip(path);
  label->setIndent(PathIndent);
  // A long path must not widen the layout; FitPath shortens it to the room it gets.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

void FitPath(QLabel& label) {
  // The label draws its text one indent in from the left, so that part of its width is not
  // available to the path.
  const int room = label.contentsRect().width() - label.indent();
  // Shortening starts from the tool tip, not from the shown text, so a second call would not cut
  // an already shortened path.
  label.setText(label.fontMetrics().elidedText(label.toolTip(), Qt::ElideMiddle, room));
}

}  // namespace

TfrmAbout::TfrmAbout(const QString& readmePath, const QString& settingsPath, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(ClientWidth, ClientHeight);

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(QPixmap::fromImage(DrawZarvexIcon(IconSize)));
  icon->setFixedSize(IconSize, IconSize);

  auto* title = new QLabel(QStringLiteral("Zarvex v.0.01b"), this);
  title->setObjectName(QStringLiteral("title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);

  auto* authors = new QLabel(QStringLiteral("Written by the Zarvex developers"), this);
  authors->setObjectName(QStringLiteral("authors"));

  QLabel* readme = PathLabel(readmePath, QStringLiteral("readmePath"), this);
  QLabel* settings = PathLabel(settingsPath, QStringLiteral("settingsPath"), this);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(Margin, Margin, Margin, Margin);
  layout->setHorizontalSpacing(Margin);
  layout->setVerticalSpacing(2);
  // The icon spans the first two rows and stands beside both the title and the authors; the paths
  // below share the title's column.
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(title, 0, 1);
  layout->addWidget(authors, 1, 1);
  layout->addWidget(readme, 2, 1);
  layout->addWidget(settings, 3, 1);
  // Row 4 holds no widget and takes the spare height, which pushes the separator and the button to
  // the bottom.
  layout->setRowStretch(4, 1);
  layout->addWidget(separator, 5, 0, 1, 2);
  layout->addWidget(ok, 6, 0, 1, 2, Qt::AlignHCenter);
  // The text column takes all the width the icon leaves: 274 less two margins of 8, the icon's 32
  // and a gap of 8 is 218, of which a path gets 206 after its indent.
  layout->setColumnStretch(1, 1);

  // The size is fixed, so the room the paths get is known once the layout has placed them.
  layout->activate();
  FitPath(*readme);
  FitPath(*settings);
}

}  // namespace zarvex
