#pragma once
// The dialect spin box: any text may be typed; a number outside the range is
// pulled into it and a non-numeric text counts as the minimum when the box
// loses focus (or whenever its value is read).
#include <QSpinBox>

namespace tolvenka {

class DialectSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    explicit DialectSpinBox(QWidget* parent = nullptr);

    // The value the box's current text stands for.
    int currentValue() const;
    static int valueFor(const QString& text, int minimum, int maximum);

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
};

} // namespace tolvenka
