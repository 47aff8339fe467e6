#pragma once
// The program as it stands after start-up, on this test binary's database:
// both data modules, the login form, the main window shown, the long-lived
// forms and every subsystem's menu openers.
#include "accounts/accountopeners.h"
#include "accounts/gelisform.h"
#include "accounts/gelislisteform.h"
#include "accounts/servicereportopeners.h"
#include "cashbank/cashbankopeners.h"
#include "cheques/chequeopeners.h"
#include "collections/collectionopeners.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "messaging/kimeform.h"
#include "messaging/messagingopeners.h"
#include "sales/retailopeners.h"
#include "sales/salesopeners.h"
#include "shell/anamenuform.h"
#include "shell/definitionopeners.h"
#include "shell/gonderyolform.h"
#include "shell/kayitform.h"
#include "shell/listprints.h"
#include "shell/loginform.h"
#include "shell/yekulform.h"
#include "staff/staffopeners.h"
#include "stock/stockopeners.h"
#include "stock/stoklisteform.h"
#include "support/datamodule1fixture.h"

namespace testsupport {

// initTestCase:    QVERIFY2(program.open(seedSql), ...); then program.window()
// cleanupTestCase: program.close();
class MainWindowFixture {
public:
    // `seed` runs on the period before the data modules read it.
    bool open(const QString &seed = {})
    {
        if (!m_dataModule.open()) return false;
        if (!seed.isEmpty()) m_dataModule.db().runScript(seed);
        new TDataModule2;
        DataModule1->parametreler->open();
        new Tloginfrm;
        loginfrm->quitOnClose = false;
        m_window = new TAnaMenu_Frm;
        m_window->closeQuestion = false;
        // As the program starts: the long-lived forms, then every subsystem's openers.
        Tkayitfrm::instance();
        new Tgelisfrm(m_window);
        new Tgelislistefrm(m_window);
        new Tyekulfrm(m_window);
        new Tgonderyolfrm(m_window);
        new Tstoklistefrm(m_window);
        new Tkimefrm(m_window);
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
        m_window->refreshMenuItems();
        m_window->show();
        return true;
    }
    void close()
    {
        delete m_window;
        m_window = nullptr;
        delete loginfrm;
        delete DataModule2;
        m_dataModule.close();
    }
    TAnaMenu_Frm *window() const { return m_window; }
    kit::Connection &db() { return m_dataModule.db(); }

private:
    DataModule1Fixture m_dataModule;
    TAnaMenu_Frm *m_window = nullptr;
};

} // namespace testsupport
