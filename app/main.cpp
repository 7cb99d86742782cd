// Program start: the main window and its message loop.
#include "app/gui/TForm1.h"
#include "db/FirebirdRoot.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    int status = 0;
    {
        QApplication app(argc, argv);
        // The linguistic comparison of the name and word lists follows the
        // user's locale (Qt leaves LC_COLLATE at "C").
        std::setlocale(LC_ALL, "");
        tolvenka::TForm1 form;
        form.show();
        status = app.exec();
    }
    // The window has disconnected when it closed; leave without unloading the
    // embedded engine, whose worker threads may still be running.
    tolvenka::exitAfterClientLibrary(status);
}
