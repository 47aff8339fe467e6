/*
 * Connects three report captions to form classes: each caption is registered with the openFromMenu
 * function of the form that is to answer it.
 */
#include "accounts/servicereportopeners.h"

#include "accounts/arackontrolform.h"
#include "accounts/gelisform.h"
#include "accounts/servissecform.h"
#include "kit/ui/menuregistry.h"

void registerServiceReportOpeners()
{
    kit::registerOpener(QStringLiteral("Detaylı Servis Raporu"), Tservissecfrm::openFromMenu);
    kit::registerOpener(QStringLiteral("Servise Birden Fazla Gelen Araçlar"), Tgelisfrm::openFromMenu);
    kit::registerOpener(QStringLiteral("Servise Araç Geliş Kontrolü"), Tarackontrolfrm::openFromMenu);
}
