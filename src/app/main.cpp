// Start-up: the two data modules, the login form (the program's main form),
// the main window and the long-lived forms, then the event loop.
#include "accounts/accountopeners.h"
#include "accounts/gelisform.h"
#include "accounts/gelislisteform.h"
#include "accounts/servicereportopeners.h"
#include "cashbank/cashbankopeners.h"
#include "cheques/chequeopeners.h"
#include "collections/collectionopeners.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "sales/retailopeners.h"
#include "messaging/kimeform.h"
#include "messaging/messagingopeners.h"
#include "sales/salesopeners.h"
#include "shell/anamenuform.h"
#include "shell/definitionopeners.h"
#include "shell/gonderyolform.h"
#include "shell/kayitform.h"
#include "shell/kilitform.h"
#include "shell/listprints.h"
#include "shell/loginform.h"
#include "shell/yekulform.h"
#include "staff/staffopeners.h"
#include "stock/stockopeners.h"
#include "stock/maliyetform.h"
#include "stock/stoklisteform.h"

int main(int argc, char **argv)
{
    kit::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Arvelon"));
    app.setQuitOnLastWindowClosed(false);
    kit::installTurkishTranslations(app);
    installScreenLockHotKey(app);

    new TDataModule1(&app);
    new TDataModule2(&app);
    auto *login = new Tloginfrm;
    auto *mainWindow = new TAnaMenu_Frm;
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

    login->show();
    const int rc = app.exec();
    delete mainWindow;
    delete login;
    return rc;
}
