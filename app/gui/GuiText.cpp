#include "app/gui/GuiText.h"

#include "app/Encoding.h"

namespace tolvenka {

QString toQt(const std::string& cp1251) {
    QString text = QString::fromStdString(cp1251ToUtf8(cp1251));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string fromQt(const QString& text) {
    return utf8ToCp1251(text.toStdString());
}

} // namespace tolvenka
