/*
 * Resets the shared fields and the table reader's code page when the window opens, and disconnects
 * when it closes.
 */
#include "app/FormLifecycle.h"

namespace tolvenka {

void FormCreate(AppState& s) {
    s.RegionOnly = false;
    s.KeepUpperLevels = false;
    s.RegionCode = "33";
    s.DbVersion = 30;
    TDbfTable::SetDefaultCodePage(866);
    s.qCLADR.Close();
    s.qCLADR.ParamCheck = false;
}

void FormCloseDisconnect(AppState& s) {
    s.IBDatabase1.Disconnect();
    s.ui.setConnectedIndicator(false);
}

} // namespace tolvenka
