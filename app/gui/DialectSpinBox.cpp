/*
 * Lets the spin box hold any typed text and maps it to a value only when it is read or fixed up.
 * validate marks text that is out of range or not numeric as Intermediate, so it is kept while
 * editing; fixup and valueFromText both go through valueFor.
 */
#include "app/gui/DialectSpinBox.h"

#include <QLineEdit>

#include <algorithm>

namespace tolvenka {

DialectSpinBox::DialectSpinBox(QWidget* parent) : QSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int DialectSpinBox::valueFor(const QString& text, int minimum, int maximum) {
    const QString digits = text.trimmed();
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (ok)
        return static_cast<int>(std::clamp<qlonglong>(number, minimum, maximum));
    // A run of digits too long for a number is still a number above the range.
    const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                            [](QChar c) { return c.isDigit(); });
    return allDigits ? maximum : minimum;
}

int DialectSpinBox::currentValue() const {
    return valueFor(lineEdit()->text(), minimum(), maximum());
}

QValidator::State DialectSpinBox::validate(QString& input, int&) const {
    bool ok = false;
    const int number = input.trimmed().toInt(&ok);
    if (ok && number >= minimum() && number <= maximum())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void DialectSpinBox::fixup(QString& input) const {
    input = QString::number(valueFor(input, minimum(), maximum()));
}

int DialectSpinBox::valueFromText(const QString& text) const {
    return valueFor(text, minimum(), maximum());
}

} // namespace tolvenka
