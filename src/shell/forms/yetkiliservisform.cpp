/*
 * Supplies the shared DefinitionForm with the yetkilisatici table and its texts, leaving all
 * behaviour to that base class.
 */
#include "shell/forms/yetkiliservisform.h"

#include "data/datamodule1.h"

Tyetkiliservisfrm *yetkiliservisfrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("yetkiliservisfrm"),
            QStringLiteral("Yetkili Satıcı"),
            QString(),
            QStringLiteral("Yetkili Satıcı Adı"),
            {{QStringLiteral("YETKILI_SATICI"), QStringLiteral("Yetkili Satıcı Listesi")}},
            QStringLiteral("Lütfen Setvis Adını Giriniz")};
}

Tyetkiliservisfrm::Tyetkiliservisfrm(QWidget *parent) : shell::DefinitionForm(DataModule1->yetkilisatici, formTexts(), parent)
{
    yetkiliservisfrm = this;
    // Closing deletes the form, so it must be created with new; the destructor then resets the
    // global.
    setDeleteOnClose(true);
}

Tyetkiliservisfrm::~Tyetkiliservisfrm()
{
    if (yetkiliservisfrm == this) yetkiliservisfrm = nullptr;
}
