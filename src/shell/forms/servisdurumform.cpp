/*
 * Gives the shared definition form what it needs for service states: the dataset, the captions,
 * the one listed column and the prompt for an empty entry.
 */
#include "shell/forms/servisdurumform.h"

#include "data/datamodule1.h"

Tservisdurumfrm *servisdurumfrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    // Filled by position, so the order must stay that of the DefinitionTexts members.
    return {QStringLiteral("servisdurumfrm"),
            QStringLiteral("SERVİS DURUM"),
            QStringLiteral("Servis Durumu Tanımla"),
            QStringLiteral("Servis Durumu"),
            {{QStringLiteral("SERVISDURUM"), QStringLiteral("Servis Durum Listesi")}},
            QStringLiteral("Lütfen Servis Durumunu Giriniz")};
}

Tservisdurumfrm::Tservisdurumfrm(QWidget *parent) : shell::DefinitionForm(DataModule1->servisdurum, formTexts(), parent)
{
    servisdurumfrm = this;
    setDeleteOnClose(true);
}

Tservisdurumfrm::~Tservisdurumfrm()
{
    // Leaves the pointer alone if a newer form has already taken it.
    if (servisdurumfrm == this) servisdurumfrm = nullptr;
}
