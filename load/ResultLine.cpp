/*
 * Formats the three counts of a loading procedure's row into a result line. A BusyButton keeps a
 * button disabled, optionally with a busy cursor, for as long as it lives.
 */
#include "load/ResultLine.h"

#include "app/Encoding.h"

#include <cstdio>

namespace tolvenka {

std::string procedureResultLine(const Statement& st) {
    char buf[160];
    std::snprintf(buf, sizeof buf, W("  Вставлено %d, обновлено %d, повторно %d").c_str(),
                  st.FieldAsInteger(0), st.FieldAsInteger(1), st.FieldAsInteger(2));
    return buf;
}

BusyButton::BusyButton(UiHost& ui, Button button, bool cursor)
    : ui_(ui), button_(button), cursor_(cursor) {
    ui_.setButtonEnabled(button_, false);
    if (cursor_)
        ui_.setBusyCursor(true);
}

// Undoes the constructor's steps in reverse order.
BusyButton::~BusyButton() {
    if (cursor_)
        ui_.setBusyCursor(false);
    ui_.setButtonEnabled(button_, true);
}

} // namespace tolvenka
