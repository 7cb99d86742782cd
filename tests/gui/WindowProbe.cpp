/*
 * Records and answers the window's modal boxes, reads widgets by name, and handles the scratch
 * program folder and whole-file reads and writes. BoxScript installs a callback through
 * setBoxAnswer. The callback copies each box into `shown`, calls `whileOpen` while the box is
 * still up, and then picks the button named by the front of `presses`. The destructor clears the
 * callback again. The other functions here are independent helpers.
 */
#include "tests/gui/WindowProbe.h"

#include "app/gui/PathEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvenka {

// `whileOpen` runs while the box is still open, before a button is chosen.
BoxScript::BoxScript(TForm1& form) : form_(form) {
    form_.setBoxAnswer([this](QMessageBox& box) -> QAbstractButton* {
        ShownBox seen;
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.icon = box.icon();
        for (QAbstractButton* b : box.buttons())
            seen.buttons << b->text();
        if (box.defaultButton())
            seen.defaultButton = box.defaultButton()->text();
        shown.push_back(seen);
        if (whileOpen)
            whileOpen(seen);
        // With an empty queue the first button is pressed. A box without buttons yields nullptr
        // here, because value returns the default.
        if (presses.empty())
            return box.buttons().value(0);
        const QString press = presses.front();
        presses.pop_front();
        for (QAbstractButton* b : box.buttons())
            if (b->text() == press)
                return b;
        // No button with the queued text, for example "", yields nullptr, which the header
        // describes as closing the box without a button.
        return nullptr;
    });
}

BoxScript::~BoxScript() {
    form_.setBoxAnswer(nullptr);
}

QStringList BoxScript::texts() const {
    QStringList list;
    for (const ShownBox& b : shown)
        list << b.text;
    return list;
}

QString shownValue(const QWidget* widget) {
    if (auto* path = qobject_cast<const PathEdit*>(widget))
        return path->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (auto* check = qobject_cast<const QCheckBox*>(widget))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    // Any widget kind not listed above throws, naming the widget.
    throw std::logic_error("no shown value for " + widget->objectName().toStdString());
}

QWidget* widgetNamed(TForm1& form, const QString& name) {
    QWidget* w = form.findChild<QWidget*>(name);
    if (!w)
        throw std::logic_error("no widget named " + name.toStdString());
    return w;
}

ScratchProgramDir::ScratchProgramDir() {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

std::string ScratchProgramDir::path() const {
    return dir_.path().toStdString() + "/";
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // The stream state is checked after the write, so a file that could not be opened or written
    // fails here.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A missing file produces an empty string and no exception.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Decodes as Latin-1 and splits only on CRLF. Dropping empty entries removes the one left by a
// trailing CRLF, while lines separated only by LF stay joined.
QStringList settingsLines(const std::string& path) {
    const QString text = QString::fromLatin1(readBytes(path));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

} // namespace tolvenka
