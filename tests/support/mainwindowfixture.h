#pragma once
// The program as it stands after start-up, on this test binary's database:
// both data modules, the login form, the main window shown, the long-lived
// forms and every subsystem's menu openers.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"
#include "shell/forms/programforms.h"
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
        shell::assembleProgram(m_window);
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
