#include "shell/programforms.h"

#include "accounts/accountopeners.h"
#include "accounts/gelisform.h"
#include "accounts/gelislisteform.h"
#include "accounts/servicereportopeners.h"
#include "cashbank/cashbankopeners.h"
#include "cheques/chequeopeners.h"
#include "collections/collectionopeners.h"
#include "messaging/kimeform.h"
#include "messaging/messagingopeners.h"
#include "sales/retailopeners.h"
#include "sales/salesopeners.h"
#include "shell/anamenuform.h"
#include "shell/definitionopeners.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/kayitform.h"
#include "shell/listprints.h"
#include "shell/yekulform.h"
#include "staff/staffopeners.h"
#include "stock/maliyetform.h"
#include "stock/stockopeners.h"
#include "stock/stoklisteform.h"

namespace shell {

void assembleProgram(TAnaMenu_Frm *mainWindow)
{
    // Long-lived forms: made once, hidden when closed. (The warnings list is
    // made afresh each time it opens.)
    Tkayitfrm::instance();
    new Tgelisfrm(mainWindow);
    new Tgelislistefrm(mainWindow);
    new Tyekulfrm(mainWindow);
    new Tgonderyolfrm(mainWindow);
    new Tstoklistefrm(mainWindow);
    new Tkimefrm(mainWindow);
    new Tmaliyetfrm(mainWindow);
    // Each subsystem puts the openers of its forms behind the menu's items.
    registerDefinitionOpeners();
    registerStockOpeners();
    registerAccountOpeners();
    registerSalesOpeners();
    registerRetailOpeners();
    registerListPrintOpeners();
    registerCashBankOpeners();
    registerChequeOpeners();
    registerStaffOpeners();
    registerCollectionOpeners();
    registerMessagingOpeners();
    registerServiceReportOpeners();
    mainWindow->refreshMenuItems();
}

} // namespace shell
