/*
 * Converts at the window's edge. Text goes between Windows-1251 bytes and QStrings through UTF-8;
 * paths go through Qt's local file-name encoding with no Windows-1251 step.
 */
#include "app/gui/GuiText.h"

#include "app/Encoding.h"

#include <QFile>

namespace tolvenka {

QString toQt(const std::string& cp1251) {
    QString text = QString::fromStdString(cp1251ToUtf8(cp1251));
    // CR LF is replaced first; otherwise each CR would become a line feed of its own and double
    // the breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string fromQt(const QString& text) {
    return utf8ToCp1251(text.toStdString());
}

QString pathToQt(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string pathFromQt(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace tolvenka
