/*
 * Supplies the make list's dataset, its texts and its own delete step to shell::DefinitionForm,
 * which provides the rest of the window.
 */
#include "shell/forms/markaform.h"

#include "data/datamodule1.h"
#include "kit/ui/msg.h"
#include "shell/definitions.h"

Tmarkafrm *markafrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("markafrm"),
            QStringLiteral("MARKA"),
            QStringLiteral("Marka Tanımla"),
            QStringLiteral("Marka Adı"),
            {{QStringLiteral("MARKA"), QStringLiteral("Marka Listesi")}},
            QStringLiteral("Lütfen Marka Adını Giriniz")};
}

Tmarkafrm::Tmarkafrm(QWidget *parent) : shell::DefinitionForm(DataModule1->marka, formTexts(), parent)
{
    markafrm = this;
    setDeleteOnClose(true);
}

Tmarkafrm::~Tmarkafrm()
{
    if (markafrm == this) markafrm = nullptr;
}

void Tmarkafrm::deleteCurrent()
{
    if (!kit::Msg::ask(QStringLiteral("Marka Adı ve Markanın Tüm Alt Modelleri Silinecek!\r"
                                      "Devam Etmek İstiyor musunuz?")))
        return;
    kit::Dataset *makes = table();
    // Both the key and the name are handed over, because models refer to their make by name in
    // their MARKA column.
    definitions::deleteMake(DataModule1->baglanti1, makes->fieldByName(QStringLiteral("SN")).asLargeInt(),
                            makes->fieldByName(QStringLiteral("MARKA")).asString());
    // The deletion goes through the connection and not through this dataset, so the rows in memory
    // have to be read again.
    makes->refresh();
    // Lists of models elsewhere must not keep the deleted ones.
    DataModule1->model->refresh();
}
