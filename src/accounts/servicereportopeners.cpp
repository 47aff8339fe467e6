#include "accounts/servicereportopeners.h"

#include "accounts/arackontrolform.h"
#include "accounts/gelisform.h"
#include "accounts/servissecform.h"
#include "shell/menuregistry.h"

void registerServiceReportOpeners()
{
    shell::registerOpener(QStringLiteral("Detaylı Servis Raporu"), Tservissecfrm::openFromMenu);
    shell::registerOpener(QStringLiteral("Servise Birden Fazla Gelen Araçlar"), Tgelisfrm::openFromMenu);
    shell::registerOpener(QStringLiteral("Servise Araç Geliş Kontrolü"), Tarackontrolfrm::openFromMenu);
}
