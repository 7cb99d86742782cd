#pragma once
// The window's edge of the one-encoding rule: widgets hold UTF-8 QStrings,
// the commands Windows-1251 bytes.
#include <QString>

#include <string>

namespace tolvenka {

// Windows-1251 bytes as a QString; CR LF and bare CR become line feeds, the
// line break of the text widgets.
QString toQt(const std::string& cp1251);

// A widget's text as Windows-1251 bytes.
std::string fromQt(const QString& text);

// Paths are kept as the file system's bytes, so that they open the files
// they name.
QString pathToQt(const std::string& bytes);
std::string pathFromQt(const QString& path);

} // namespace tolvenka
