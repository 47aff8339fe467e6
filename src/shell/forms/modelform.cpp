/*
 * Maintains the models of one make at a time on top of shell::DefinitionForm. The make picked in
 * the drop-down serves twice: as the filter on the shared DataModule1->model and as the MARKA
 * value of a new row. Showing the form loads the makes, and closing or destroying it lifts the
 * filter.
 */
#include "shell/forms/modelform.h"

#include "data/datamodule1.h"
#include "kit/ui/msg.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

Tmodelfrm *modelfrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("modelfrm"),
            QStringLiteral("MODEL"),
            QStringLiteral("Model Tanımla"),
            QStringLiteral("Model Adını Giriniz."),
            {{QStringLiteral("MODEL"), QStringLiteral("Model Listesi")}},
            QStringLiteral("Lütfen Model Adını Giriniz")};
}

Tmodelfrm::Tmodelfrm(QWidget *parent) : shell::DefinitionForm(DataModule1->model, formTexts(), parent)
{
    modelfrm = this;
    setDeleteOnClose(true);

    Label3 = new QLabel(QStringLiteral("Marka Adını Giriniz."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cxLookupComboBox1 = new QComboBox(this);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setToolTip(QStringLiteral("Marka Listesi"));
    // Positions 0 and 1 put the make above the editors the base form has already placed; the tab
    // order below follows the same sequence.
    editorBox()->insertWidget(0, Label3);
    editorBox()->insertWidget(1, cxLookupComboBox1);
    setTabOrder(cxLookupComboBox1, cxTextEdit1);

    connect(cxLookupComboBox1, &QComboBox::activated, this, [this] { filterByMake(cxLookupComboBox1->currentText()); });
}

Tmodelfrm::~Tmodelfrm()
{
    if (modelfrm == this) modelfrm = nullptr;
    // Also when the form goes without being closed.
    if (DataModule1 && DataModule1->model->isFiltered() && !DataModule1->model->isEditing())
        DataModule1->model->clearFilter();
}

void Tmodelfrm::filterByMake(const QString &make)
{
    kit::Dataset *models = DataModule1->model;
    // An unsaved edit is dropped first, since its row may not belong to the make about to be
    // shown.
    if (models->isEditing()) models->cancel();
    // The name is captured by value because the filter goes on being used after this call. The
    // match is exact, so "Ford" does not show models filed under "FORD".
    models->setFilter([make](const kit::Dataset &d, int row) {
        return d.storeValue(row, QStringLiteral("MARKA")).toString() == make;
    });
}

void Tmodelfrm::fillNewRow(kit::Dataset &t, const QString &required)
{
    t.fieldByName(QStringLiteral("MODEL")).setValue(required);
    t.fieldByName(QStringLiteral("MARKA")).setValue(cxLookupComboBox1->currentText());
}

// Filters by the make just stored, so the new model is in the list even if no make had been picked
// before.
void Tmodelfrm::afterAdd() { filterByMake(cxLookupComboBox1->currentText()); }

void Tmodelfrm::loadMakes()
{
    kit::Dataset *makes = DataModule1->marka;
    // Remembered before clear() empties the box, so reloading keeps the user's choice.
    const QString chosen = cxLookupComboBox1->currentText();
    cxLookupComboBox1->clear();
    try {
        if (!makes->isActive()) makes->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    const int col = makes->fieldIndex(QStringLiteral("MARKA"));
    for (int r = 0; r < makes->recordCount(); ++r) cxLookupComboBox1->addItem(makes->valueAt(r, col).toString());
    // findText gives -1 for a make that no longer exists, which leaves the box without a
    // selection. Setting the index in code does not emit activated, so loading the makes does not
    // narrow the model list.
    cxLookupComboBox1->setCurrentIndex(chosen.isEmpty() ? -1 : cxLookupComboBox1->findText(chosen));
}

void Tmodelfrm::formShow()
{
    loadMakes();
    shell::DefinitionForm::formShow();
}

// The model list is shared: other forms (the stock card, the customer card)
// must see every model again once this form is gone.
void Tmodelfrm::formClose()
{
    kit::Dataset *models = DataModule1->model;
    if (models->isEditing()) models->cancel();
    models->clearFilter();
}
