/*
 * Gives the shared definition form its dataset and texts for service types; entry and listing
 * themselves belong to the base class.
 */
#include "shell/forms/servisturuform.h"

#include "data/datamodule1.h"

Tservisturufrm *servisturufrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    // Matched to the DefinitionTexts members by order alone, so swapped lines would still compile.
    return {QStringLiteral("servisturufrm"),
            QStringLiteral("SERVİS TÜRÜ"),
            QStringLiteral("Servis Türü Tanımla"),
            QStringLiteral("Servis Türü"),
            {{QStringLiteral("SERVISTURU"), QStringLiteral("Servis Tür Listesi")}},
            QStringLiteral("Lütfen Servis Türü Giriniz")};
}

Tservisturufrm::Tservisturufrm(QWidget *parent) : shell::DefinitionForm(DataModule1->servisturu, formTexts(), parent)
{
    servisturufrm = this;
    setDeleteOnClose(true);
}

Tservisturufrm::~Tservisturufrm()
{
    // Only the form still registered here clears the pointer.
    if (servisturufrm == this) servisturufrm = nullptr;
}
