/*
 * Sets up the shared pick-list form with the table and texts of the device departments, and points
 * a global at the newest instance.
 */
#include "shell/forms/cihazadiform.h"

#include "data/datamodule1.h"

Tcihazadifrm *cihazadifrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("cihazadifrm"),
            QStringLiteral("CİHAZ DEPARTMAN"),
            QStringLiteral("Cihaz Departman Tanımla"),
            QStringLiteral("Cihaz Departmanı"),
            {{QStringLiteral("CIHAZ_ADI"), QStringLiteral("Cihaz Departman Listesi")}},
            QStringLiteral("Lütfen Cihaz Departmanını Giriniz")};
}

Tcihazadifrm::Tcihazadifrm(QWidget *parent) : shell::DefinitionForm(DataModule1->cihazadi, formTexts(), parent)
{
    cihazadifrm = this;
}

Tcihazadifrm::~Tcihazadifrm()
{
    // An older instance that closes must not clear the pointer to a newer one.
    if (cihazadifrm == this) cihazadifrm = nullptr;
}
