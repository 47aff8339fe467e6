/*
 * Extends the shared definition form with a second editor, so that a row takes both a code and a
 * name. The base form handles the code in cxTextEdit1; this class adds cxTextEdit2 and overrides
 * the two steps that must know about it, filling a new row and clearing the editors.
 */
#include "shell/forms/islemkodform.h"

#include "data/datamodule1.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tislemkodfrm *islemkodfrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("islemkodfrm"),
            QStringLiteral("İŞLEM KOD TANIMI"),
            QString(),
            QStringLiteral("İşlem Kodu"),
            {{QStringLiteral("ISLEM_KODU"), QStringLiteral("İşlem Kodu")},
             {QStringLiteral("ISLEM_ADI"), QStringLiteral("İşlem Adı")}},
            QStringLiteral("Lütfen İşlem Kodunu Giriniz")};
}

Tislemkodfrm::Tislemkodfrm(QWidget *parent) : shell::DefinitionForm(DataModule1->islemkod, formTexts(), parent)
{
    islemkodfrm = this;
    setDeleteOnClose(true);

    // A longer code is cut at the column's width as it is typed.
    cxTextEdit1->setMaxLength(CodeWidth);
    Label3 = new QLabel(QStringLiteral("İşlem Adı"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cxTextEdit2 = new QLineEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setMaxLength(30);
    editorBox()->addWidget(Label3);
    editorBox()->addWidget(cxTextEdit2);
    setTabOrder(cxTextEdit1, cxTextEdit2);
    // Enter in the code moves on to the name; Enter in the name adds.
    setAddOnEnter(cxTextEdit2);
}

Tislemkodfrm::~Tislemkodfrm()
{
    if (islemkodfrm == this) islemkodfrm = nullptr;
}

// The base passes in only the required text, the code; the name is read straight from its editor
// and may be empty.
void Tislemkodfrm::fillNewRow(kit::Dataset &t, const QString &required)
{
    t.fieldByName(QStringLiteral("ISLEM_KODU")).setValue(required);
    t.fieldByName(QStringLiteral("ISLEM_ADI")).setValue(cxTextEdit2->text());
}

// Clears both editors, otherwise the last name would be stored with the next code.
void Tislemkodfrm::clearEditors()
{
    cxTextEdit1->clear();
    cxTextEdit2->clear();
}
