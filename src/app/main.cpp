// Start-up: the two data modules, the login form (the program's main form),
// the main window and the long-lived forms, then the event loop.
#include "data/datamodule1.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "shell/anamenuform.h"
#include "shell/loginform.h"
#include "shell/uyariform.h"

int main(int argc, char **argv)
{
    kit::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Arvelon"));
    app.setQuitOnLastWindowClosed(false);
    kit::installTurkishTranslations(app);

    auto *dataModule1 = new TDataModule1(&app);
    Q_UNUSED(dataModule1);
    auto *login = new Tloginfrm;
    auto *mainWindow = new TAnaMenu_Frm;
    new Tuyarifrm;

    login->show();
    const int rc = app.exec();
    delete mainWindow;
    delete login;
    return rc;
}
