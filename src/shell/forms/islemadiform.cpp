/*
 * Sets up the shared definition form for the hislemaditablo dataset with one column, ISLEMADI;
 * adding and deleting are left to the base class.
 */
#include "shell/forms/islemadiform.h"

#include "data/datamodule1.h"

Tislemadifrm *islemadifrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("islemadifrm"),
            QStringLiteral("İşlem Adı"),
            QStringLiteral("Harici İşlem Adı"),
            QStringLiteral("İşlem Adı"),
            {{QStringLiteral("ISLEMADI"), QStringLiteral("İşlem Adı Listesi")}},
            QStringLiteral("Lütfen İşlem Adını Giriniz")};
}

Tislemadifrm::Tislemadifrm(QWidget *parent) : shell::DefinitionForm(DataModule1->hislemaditablo, formTexts(), parent)
{
    islemadifrm = this;
    setDeleteOnClose(true);
}

Tislemadifrm::~Tislemadifrm()
{
    // A newer instance may have taken over the global, which must then stay.
    if (islemadifrm == this) islemadifrm = nullptr;
}
