/*
 * Edits the districts of one province on top of the shared definition form. Rows come in through
 * the base form's editor, by way of fillNewRow, or straight in the grid through m_rows, and both
 * ways stamp the row with il_id. The caller must therefore set il_id before a row is added.
 */
#include "shell/forms/ilceform.h"

#include "data/datamodule1.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"

#include <QKeyEvent>
#include <QTableView>

Tilcefrm *ilcefrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("ilcefrm"),
            QStringLiteral("İLÇE TANIMLA"),
            QString(),
            QStringLiteral("İlçe Adı"),
            {{QStringLiteral("ilce_adi"), QStringLiteral("İlçe Listesi")}},
            QStringLiteral("Lütfen İlçe Adını Giriniz")};
}

Tilcefrm::Tilcefrm(QWidget *parent) : shell::DefinitionForm(DataModule1->ilce, formTexts(), parent)
{
    ilcefrm = this;
    setDeleteOnClose(true);
    // The list's own keys: Insert starts a new district, Ctrl+Delete removes the current one.
    m_rows = new kit::RowAppender(cxGrid1, DataModule1->ilce, {QStringLiteral("ilce_adi")}, this);
    m_rows->setAppendOnInsertKey(true);
    // Reads il_id when a row is appended, not now, so a value set after construction counts.
    m_rows->fillNew = [this](kit::Dataset &t) { t.fieldByName(QStringLiteral("il_id")).setValue(il_id); };
    cxGrid1->view()->installEventFilter(this);
}

Tilcefrm::~Tilcefrm()
{
    if (ilcefrm == this) ilcefrm = nullptr;
}

void Tilcefrm::warnEmpty() { kit::Msg::notice(texts().emptyWarning); }

void Tilcefrm::fillNewRow(kit::Dataset &t, const QString &required)
{
    t.fieldByName(QStringLiteral("il_id")).setValue(il_id);
    t.fieldByName(QStringLiteral("ilce_adi")).setValue(required);
}

bool Tilcefrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1->view() && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out, so the keypad's Delete works too; Ctrl+Shift+Delete does
        // not match.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            RzBitBtn2Click();
            return true;
        }
    }
    return shell::DefinitionForm::eventFilter(watched, event);
}

// Esc closes from anywhere, a cell being edited too.
bool Tilcefrm::formKeyDown(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Escape) return false;
    close();
    return true;
}

void Tilcefrm::formClose()
{
    // Rows begun in the grid but left blank must not outlive the form.
    m_rows->dropBlankRowsOnClose();
}
