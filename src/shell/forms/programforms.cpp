#include "shell/forms/programforms.h"

#include "accounts/forms/accountopeners.h"
#include "accounts/forms/gelisform.h"
#include "accounts/forms/gelislisteform.h"
#include "accounts/forms/servicereportopeners.h"
#include "cashbank/forms/cashbankopeners.h"
#include "cheques/forms/chequeopeners.h"
#include "collections/forms/collectionopeners.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/kayitform.h"
#include "messaging/forms/kimeform.h"
#include "messaging/forms/messagingopeners.h"
#include "sales/forms/retailopeners.h"
#include "sales/forms/salesopeners.h"
#include "sales/invoicereopen.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/definitionopeners.h"
#include "shell/forms/listprints.h"
#include "shell/forms/uyariform.h"
#include "shell/forms/yekulform.h"
#include "staff/forms/staffopeners.h"
#include "stock/forms/maliyetform.h"
#include "stock/forms/stockopeners.h"
#include "stock/forms/stoklisteform.h"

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
    // A due invoice's "Ref No" on the reminders reopens it in its editor.
    Tuyarifrm::registerInvoiceReopener([](Tuyarifrm &reminders, const QString &kind, const QString &number) {
        sales::reopenInvoice(sales::readInvoiceRow(*kit::Connection::defaultConnection(), number, kind), session().host,
                             session().ip, sales::ReopenCaller{&reminders, false, {}});
    });
    mainWindow->refreshMenuItems();
}

} // namespace shell
