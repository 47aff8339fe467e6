/*
 * Ties three main menu captions to the openFromMenu functions of their forms; nothing is opened
 * here, the functions are only handed to the menu registry under those captions.
 */
#include "accounts/forms/servicereportopeners.h"

#include "accounts/forms/arackontrolform.h"
#include "accounts/forms/gelisform.h"
#include "accounts/forms/servissecform.h"
#include "kit/ui/menuregistry.h"

void registerServiceReportOpeners()
{
    kit::registerOpener(QStringLiteral("Detaylı Servis Raporu"), Tservissecfrm::openFromMenu);
    kit::registerOpener(QStringLiteral("Servise Birden Fazla Gelen Araçlar"), Tgelisfrm::openFromMenu);
    kit::registerOpener(QStringLiteral("Servise Araç Geliş Kontrolü"), Tarackontrolfrm::openFromMenu);
}
