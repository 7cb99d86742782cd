// Program start: the main window and its message loop.
#include "app/gui/TForm1.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The linguistic comparison of the name and word lists follows the
    // user's locale (Qt leaves LC_COLLATE at "C").
    std::setlocale(LC_ALL, "");
    tolvenka::TForm1 form;
    form.show();
    return app.exec();
}
