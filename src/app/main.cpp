// Start-up: the two data modules, the login form (the program's main form),
// the main window and the long-lived forms, then the event loop.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/kilitform.h"
#include "shell/forms/loginform.h"
#include "shell/forms/programforms.h"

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
    shell::assembleProgram(mainWindow);

    login->show();
    const int rc = app.exec();
    delete mainWindow;
    delete login;
    return rc;
}
