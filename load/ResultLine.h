#pragma once
// The result line of the selectable loading procedures.
#include "app/UiHost.h"
#include "db/Database.h"

#include <string>

namespace tolvenka {

// "  Вставлено %d, обновлено %d, повторно %d" from columns 0, 1 and 2 of the
// statement's current row (NULL counts as 0).
std::string procedureResultLine(const Statement& st);

// Restores a button and the cursor on every way out of a command.
class BusyButton {
  public:
    BusyButton(UiHost& ui, Button button, bool cursor);
    BusyButton(const BusyButton&) = delete;
    BusyButton& operator=(const BusyButton&) = delete;
    ~BusyButton();

  private:
    UiHost& ui_;
    Button button_;
    bool cursor_;
};

} // namespace tolvenka
