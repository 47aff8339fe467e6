#include "accounts/forms/servicereportopeners.h"

#include "accounts/forms/arackontrolform.h"
#include "accounts/forms/gelisform.h"
#include "accounts/forms/servissecform.h"
#include "shell/menuregistry.h"

void registerServiceReportOpeners()
{
    shell::registerOpener(QStringLiteral("Detaylı Servis Raporu"), Tservissecfrm::openFromMenu);
    shell::registerOpener(QStringLiteral("Servise Birden Fazla Gelen Araçlar"), Tgelisfrm::openFromMenu);
    shell::registerOpener(QStringLiteral("Servise Araç Geliş Kontrolü"), Tarackontrolfrm::openFromMenu);
}
