/*
 * Runs a small dialog for keeping one list: add a name, correct it in the grid, delete a row. The
 * constructor builds the widgets from the texts, formShow opens the table if needed, and the two
 * button handlers then write to it through virtual hooks that derived forms replace. Grid and
 * handlers share one dataset, which the form does not own, so its current row and edit state
 * decide what a click acts on.
 */
#include "shell/forms/definitionform.h"

#include "kit/db/dataset.h"
#include "kit/db/dberror.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::buttonRow;
using kit::formButton;
using kit::headingLabel;

namespace shell {

DefinitionForm::DefinitionForm(kit::Dataset *table, DefinitionTexts texts, QWidget *parent)
    : kit::Form(parent), m_table(table), m_texts(std::move(texts))
{
    setObjectName(m_texts.objectName);
    setWindowTitle(m_texts.caption);
    resize(380, 460);

    Label1 = headingLabel(this, "Label1", m_texts.heading, 1.3);
    Label1->setVisible(!m_texts.heading.isEmpty());

    Label2 = new QLabel(m_texts.editorLabel, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(m_texts.objectName + QStringLiteral("_liste"));
    cxGrid1->setDataset(m_table);
    QStringList fields;
    for (const DefinitionColumn &c : m_texts.columns) fields << c.field;
    cxGrid1->setColumns(fields);
    for (const DefinitionColumn &c : m_texts.columns) {
        cxGrid1->setCaption(c.field, c.caption);
        // The list adds and deletes only through the buttons, but a name can be corrected in place.
        cxGrid1->setColumnEditable(c.field, true);
    }
    cxGrid1->setColumnsAutoWidth(true);
    // Comes after the column setup, so that the defaults above do not overwrite the restored
    // layout.
    cxGrid1->restoreLayout();

    RzBitBtn1 = formButton(this, "RzBitBtn1", QStringLiteral("Ekle [Enter]"));
    RzBitBtn2 = formButton(this, "RzBitBtn2", QStringLiteral("Sil"));
    RzBitBtn3 = formButton(this, "RzBitBtn3", QStringLiteral("Çıkış [Esc]"));

    m_editorBox = new QVBoxLayout;
    m_editorBox->addWidget(Label2);
    m_editorBox->addWidget(cxTextEdit1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(m_editorBox);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(buttonRow({RzBitBtn1, RzBitBtn2}, RzBitBtn3));

    connect(RzBitBtn1, &QPushButton::clicked, this, &DefinitionForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &DefinitionForm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::close);
    // A virtual call here would not reach a derived class yet, so a form with another Enter editor
    // calls setAddOnEnter in its own constructor.
    setAddOnEnter(cxTextEdit1);
}

DefinitionForm::~DefinitionForm() = default;

void DefinitionForm::setAddOnEnter(QLineEdit *editor)
{
    // The previous editor gets its normal Enter back first; otherwise both would stay set up to
    // add.
    if (m_addOnEnter) {
        setEnterOptOut(m_addOnEnter, false);
        disconnect(m_addOnEnter, &QLineEdit::returnPressed, this, &DefinitionForm::editorReturnPressed);
    }
    m_addOnEnter = editor;
    if (!editor) return;
    // The editor keeps Enter for itself instead of moving on.
    setEnterOptOut(editor, true);
    connect(editor, &QLineEdit::returnPressed, this, &DefinitionForm::editorReturnPressed);
}

void DefinitionForm::editorReturnPressed()
{
    if (sender() == m_addOnEnter) RzBitBtn1Click();
}

void DefinitionForm::formShow()
{
    // A form made at start-up, before the period's database is open, opens its list when first shown.
    try {
        // A table that is already open is not read again. If opening fails, the form still
        // appears, with its editors cleared.
        if (!m_table->isActive()) m_table->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    clearEditors();
    focusFirstEditor();
}

void DefinitionForm::changeEvent(QEvent *e)
{
    kit::Form::changeEvent(e);
    // The event comes on losing activation too; the check limits this to gaining it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) focusFirstEditor();
}

void DefinitionForm::focusFirstEditor()
{
    if (QLineEdit *first = firstEditor()) first->setFocus();
}

void DefinitionForm::clearEditors() { cxTextEdit1->clear(); }

void DefinitionForm::warnEmpty() { kit::Msg::info(m_texts.emptyWarning); }

// Fills the first column only, so the column list must not be empty. A form whose rows need more
// values overrides this.
void DefinitionForm::fillNewRow(kit::Dataset &t, const QString &required)
{
    t.fieldByName(m_texts.columns.first().field).setValue(required);
}

void DefinitionForm::RzBitBtn1Click()
{
    QLineEdit *req = requiredEditor();
    const QString text = req->text().trimmed();
    req->setText(text);
    // Asked before the empty check, so a refusal also suppresses that warning. In Taractipifrm
    // nine stored rows give 9 < 9, which is false, and the click ends here.
    if (!mayAdd()) return;
    if (text.isEmpty()) {
        warnEmpty();
        req->setFocus();
        return;
    }
    try {
        // A grid correction still in progress is stored before the new row is started. If that
        // fails, nothing is appended.
        if (m_table->isEditing()) m_table->post();
        m_table->append();
        fillNewRow(*m_table, text);
        m_table->post();
    } catch (const std::exception &e) {
        // Takes the table out of its edit state whichever post failed. The typed text stays in the
        // editor for another try.
        if (m_table->isEditing()) m_table->cancel();
        kit::Msg::dbError(e);
        req->setFocus();
        return;
    }
    // Runs before the editors are cleared, so an override can still read what was typed.
    afterAdd();
    clearEditors();
    focusFirstEditor();
}

void DefinitionForm::RzBitBtn2Click()
{
    if (!m_table->isActive() || m_table->isEmpty()) return;
    try {
        // Unlike adding, deleting discards a correction in progress.
        if (m_table->isEditing()) m_table->cancel();
        deleteCurrent();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

void DefinitionForm::deleteCurrent() { m_table->deleteRecord(); }

} // namespace shell
