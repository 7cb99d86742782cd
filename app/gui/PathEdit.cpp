/*
 * Provides a line edit paired with a "..." tool button. The button opens a QFileDialog set up from
 * the kind, filter and default suffix given at construction, and starts it at the path now in the
 * edit. An accepted choice is written back into the edit with native separators; a cancelled
 * dialog leaves the text as it was.
 */
#include "app/gui/PathEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tolvenka {

PathEdit::PathEdit(Kind kind, const QString& filter, const QString& defaultSuffix, QWidget* parent)
    : QWidget(parent), kind_(kind), filter_(filter), defaultSuffix_(defaultSuffix),
      edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(browse_);
    browse_->setText(QStringLiteral("..."));
    // Tab focus skips the button and lands only on the edit.
    browse_->setFocusPolicy(Qt::NoFocus);
    // Focus given to the whole widget, for example by a label's buddy shortcut, goes to the line
    // edit.
    setFocusProxy(edit_);
    connect(browse_, &QToolButton::clicked, this, &PathEdit::browse);
}

QString PathEdit::text() const {
    return edit_->text();
}

void PathEdit::setText(const QString& text) {
    edit_->setText(text);
}

void PathEdit::browse() {
    QFileDialog dialog(this);
    const QString current = edit_->text();
    if (kind_ == Kind::Directory) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(current);
    } else {
        // A name that does not exist yet may be typed, as in an open dialog
        // that does not insist on existing files.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // An empty filter splits into one empty filter string.
        dialog.setNameFilters(filter_.split(QStringLiteral(";;")));
        if (!defaultSuffix_.isEmpty())
            dialog.setDefaultSuffix(defaultSuffix_);
        // Starts the dialog in the folder of the typed path with its name selected, for example
        // "C:\db\k.gdb" gives folder "C:/db" and the selected file "k.gdb".
        if (!current.isEmpty()) {
            QFileInfo info(current);
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    // A dialog that is cancelled or returns no file leaves the edit unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    edit_->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

} // namespace tolvenka
