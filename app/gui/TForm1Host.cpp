// The window's side of the commands: boxes, message boxes, the log, the
// statement list and the status panel.
#include "app/gui/ConnectIndicator.h"
#include "app/gui/DialectSpinBox.h"
#include "app/gui/GuiText.h"
#include "app/gui/PathEdit.h"
#include "app/gui/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>

#include <algorithm>

namespace tolvenka {

namespace {
// The program's title: its file name without the extension.
const QString kTitle = QStringLiteral("Tolvenka");
} // namespace

// Reads every widget back into a Boxes value, the reverse of applyBoxes. Path fields pass through
// pathFromQt.
Boxes TForm1::boxes() const {
    Boxes b;
    b.serverName = fromQt(edtServerName->text());
    b.remote = chkRemote->isChecked();
    b.database = pathFromQt(fedtDatabase->text());
    b.userName = fromQt(edtDUserName->text());
    b.password = fromQt(edtDPassword->text());
    b.role = fromQt(edtDRole->text());
    // currentText includes text typed into the editable combo boxes.
    b.charSet = fromQt(lbxDCharSet->currentText());
    b.pageSize = fromQt(cbxPageSize->currentText());
    b.dialect = upDDialect->currentValue();
    b.dbfPath = pathFromQt(dedtDBPath->text());
    b.extPath = pathFromQt(dedtExtPath->text());
    b.regionOnly = chkRegion->isChecked();
    b.region = fromQt(edtRegion->text());
    b.sqlFile = pathFromQt(fedtSQLfile->text());
    return b;
}

// A BoxAnswer set by tests replaces the modal exec() and picks the button itself.
QAbstractButton* TForm1::answerBox(QMessageBox& box) {
    if (boxAnswer_)
        return boxAnswer_(box);
    box.exec();
    // With an escape button set, closing the box by Esc reports that button.
    return box.clickedButton();
}

void TForm1::showPlainBox(const QString& title, int icon, const std::string& text) {
    QMessageBox box(this);
    box.setWindowTitle(title);
    // The icon is passed as an int and cast back to the QMessageBox enum.
    box.setIcon(static_cast<QMessageBox::Icon>(icon));
    box.setTextFormat(Qt::PlainText);
    box.setText(toQt(text));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // OK is both the default button and the escape button, so Enter, Esc and closing the box all
    // end it the same way.
    box.setEscapeButton(ok);
    answerBox(box);
}

void TForm1::ShowInfo(const std::string& text) {
    showPlainBox(kTitle, QMessageBox::NoIcon, text);
}

bool TForm1::Confirm(const std::string& text) {
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Confirm"));
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(toQt(text));
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Closing the box counts as No.
    box.setEscapeButton(no);
    // Yes counts only when it is the button that was pressed. Closing the box, or a nullptr from
    // BoxAnswer, gives false.
    return answerBox(box) == yes;
}

void TForm1::showError(const std::string& text) {
    showPlainBox(kTitle, QMessageBox::Critical, text);
}

void TForm1::showConnectError(const std::string& text) {
    showPlainBox(QStringLiteral("Ошибка подключения"), QMessageBox::Critical, text);
}

void TForm1::logLine(const std::string& line) {
    Memo1->appendPlainText(toQt(line));
}

void TForm1::logClear() {
    Memo1->clear();
}

std::string TForm1::memoText() const {
    // Block by block: the document's plain-text export would turn no-break
    // spaces into blanks. Lines are joined with CR LF, as the commands expect.
    QString text;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next()) {
        // A separator goes before every block except the first. Blocks "a" and "b" give "a\r\nb".
        if (block != Memo1->document()->begin())
            text += QStringLiteral("\r\n");
        text += block.text();
    }
    return fromQt(text);
}

void TForm1::setMemoText(const std::string& text) {
    Memo1->setPlainText(toQt(text));
}

void TForm1::setStatementItems(const std::vector<std::string>& items) {
    // While this flag is set, chkListSQLRowChanged ignores the row changes that filling the list
    // causes.
    fillingStatementList_ = true;
    chkListSQL->clear();
    for (const std::string& text : items) {
        auto* item = new QListWidgetItem(toQt(text), chkListSQL);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every new statement starts out checked.
        item->setCheckState(Qt::Checked);
    }
    // Leaves no current row, so currentStatementItem returns -1 until the user picks a statement.
    chkListSQL->setCurrentRow(-1);
    fillingStatementList_ = false;
}

int TForm1::statementItemCount() const {
    return chkListSQL->count();
}

bool TForm1::statementItemChecked(int index) const {
    const QListWidgetItem* item = chkListSQL->item(index);
    // An index outside the list gives a null item, which is read as unchecked.
    return item && item->checkState() == Qt::Checked;
}

int TForm1::currentStatementItem() const {
    return chkListSQL->currentRow();
}

void TForm1::setRecCount(const std::string& text) {
    lblRecCount->setText(toQt(text));
}

void TForm1::setCount(const std::string& text) {
    lblCount->setText(toQt(text));
}

void TForm1::progressStart(int maximum) {
    // A maximum of 0 would turn the bar into a busy indicator.
    ProgressBar1->setRange(0, std::max(maximum, 1));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
}

void TForm1::progressSet(int position) {
    // The position is clamped to the range, so with a maximum of 100 the position 150 shows as 100
    // and -5 shows as 0.
    ProgressBar1->setValue(std::clamp(position, 0, ProgressBar1->maximum()));
}

void TForm1::progressHide() {
    ProgressBar1->hide();
}

void TForm1::setConnectedIndicator(bool shown) {
    ImgConnect->setVisible(shown);
}

void TForm1::setButtonEnabled(Button button, bool enabled) {
    // at() throws std::out_of_range for an id beyond the array.
    CommandButton& b = buttons_.at(static_cast<std::size_t>(button));
    b.wanted = enabled;
    // While runHandler holds the lock, only the wish is recorded, and lockCommandButtons(false)
    // applies it afterwards.
    if (b.widget && !buttonsLocked_)
        b.widget->setEnabled(enabled);
}

// The counter pairs restores with overrides, so a call with false beyond the last true does
// nothing.
void TForm1::setBusyCursor(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyCursorDepth_;
    } else if (busyCursorDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyCursorDepth_;
    }
}

void TForm1::PumpMessages() {
    // Handles pending events, including clicks, while a command is running; runHandler's lock
    // keeps buttons from starting a second command.
    QCoreApplication::processEvents();
}

} // namespace tolvenka
