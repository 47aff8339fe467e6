/*
 * Builds the editors and the form frame that the collection forms have in common, and holds the
 * steps they share after a refused or a completed transfer. The helper functions create widgets
 * under the given parent, so Qt frees them with the form. CardCombo and staffCombo copy rows out
 * of shared datasets into their own items, so they show the rows as they were when filled. They
 * read by row index rather than by moving the dataset's cursor.
 */
#include "collections/forms/collectionwidgets.h"

#include "collections/transfers.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/dataset.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/text/turkish.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "kit/ui/textwidth.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>

namespace collections {

kit::DbMoneyEdit *amountEdit(QWidget *parent, const char *name, const QString &caption)
{
    auto *e = new kit::DbMoneyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(caption);
    return e;
}

FormFoot frameForm(kit::Form *form, const QString &heading, QLayout *fields)
{
    // The button names are fixed here, so a form using this frame must not name another widget
    // cxButton1 or cxButton2. Vazgeç is connected below, while Kaydet is left for the form to
    // connect.
    FormFoot foot{kit::formButton(form, "cxButton1", QStringLiteral("Kaydet")),
                  kit::formButton(form, "cxButton2", QStringLiteral("Vazgeç"))};
    auto *lay = new QVBoxLayout(form);
    lay->addWidget(kit::headingLabel(form, "Label1", heading, 1.4));
    lay->addLayout(fields);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({foot.save}, foot.cancel));
    QObject::connect(foot.cancel, &QPushButton::clicked, form, &QDialog::close);
    return foot;
}

void showTransferProblem(const TransferProblem &problem, std::initializer_list<QWidget *> fields)
{
    kit::Msg::notice(problem.message);
    // The focus value indexes the list without a range check, so callers must pass an entry for
    // each field a problem can name. A null entry is allowed and just leaves the focus where it
    // is.
    if (QWidget *w = fields.begin()[int(problem.focus)]) w->setFocus();
}

void reopenTransferLists(bool accounts)
{
    try {
        TDataModule1::reopen(DataModule1->sqlliste);
        // An account list that was never opened is left closed.
        if (accounts && DataModule1->sqlhesap->isActive()) DataModule1->sqlhesap->refresh();
    } catch (const std::exception &e) {
        // The transfer is already saved at this point, so a failed reread is reported but not
        // passed on, and the calling form can still close.
        kit::Msg::dbError(e);
    }
}

QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

kit::ButtonEdit *pickEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *e = new kit::ButtonEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->addButton(QStringLiteral("..."), hint);
    // Only typing is blocked; the code can still be set by the program after a pick.
    e->lineEdit()->setReadOnly(true);
    return e;
}

QHBoxLayout *dateTimeRow(QWidget *date, QTimeEdit *time)
{
    auto *row = new QHBoxLayout;
    row->addWidget(date);
    row->addWidget(time);
    row->addStretch();
    return row;
}

QTimeEdit *timeEdit(QWidget *parent, const char *name)
{
    auto *e = new QTimeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    e->setTime(QTime::currentTime());
    return e;
}

// The popup is a table over a two-column model, number in column 0 and name in column 1. The combo
// keeps Qt's default model column 0, so its text and its searches work on the number alone.
CardCombo::CardCombo(QWidget *parent, const char *name) : QComboBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(this, kit::TypedEntry::ListOnly);
    auto *view = new QTableView(this);
    view->horizontalHeader()->setVisible(false);
    view->verticalHeader()->setVisible(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setStretchLastSection(true);
    setView(view);
    setModel(new QStandardItemModel(0, 2, this));
    kit::fitTableColumns(view);   // a card's number shown whole, as in the lists
}

void CardCombo::load(kit::Dataset *cards, const QString &numberField, const QString &nameField)
{
    // The cast holds because the constructor installed this model; replacing it elsewhere would
    // break load.
    auto *m = static_cast<QStandardItemModel *>(model());
    const QString keep = currentText();
    m->setRowCount(0);
    if (cards && cards->isActive()) {
        // Read in place: the shared table's current row stays where it is.
        const int number = cards->fieldIndex(numberField), name = cards->fieldIndex(nameField);
        for (int r = 0; r < cards->recordCount(); ++r)
            m->appendRow({new QStandardItem(cards->valueAt(r, number).toString()),
                          new QStandardItem(cards->valueAt(r, name).toString())});
    }
    // Qt makes the first row added to an empty combo current, which would select a card nobody
    // chose. The selection is cleared first and the kept text put back afterwards, because
    // clearing it also empties the edit. With 12 typed before a reload, the edit shows 12 again
    // and no row is selected.
    setCurrentIndex(-1);
    setEditText(keep);
    static_cast<QTableView *>(view())->resizeColumnToContents(0);
    view()->setMinimumWidth(260);
}

void CardCombo::setCode(const QString &code)
{
    // MatchFixedString ignores letter case. A code not in the list gives -1, and the text is set
    // last so that it still shows exactly as passed.
    const int i = findText(code, Qt::MatchFixedString);
    setCurrentIndex(i);
    setEditText(code);
}

bool CardCombo::lists(const QString &code) const
{
    for (int r = 0; r < count(); ++r)
        if (kit::trEqualsCI(itemText(r), code)) return true;
    return false;
}

QString CardCombo::nameOf(const QString &code) const
{
    // The first matching row wins if a number occurs twice.
    for (int r = 0; r < count(); ++r)
        if (kit::trEqualsCI(itemText(r), code)) return model()->index(r, 1).data().toString();
    return {};
}

QString settingText(const char *column)
{
    kit::Dataset *p = DataModule1 ? DataModule1->parametreler : nullptr;
    if (!p) return {};
    // The settings table is opened on first use; once open, its loaded row is used without reading
    // it again.
    if (!p->isActive()) TDataModule1::reopen(p);
    return p->isEmpty() ? QString() : p->fieldByName(QLatin1String(column)).asString();
}

QComboBox *staffCombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    kit::Dataset *staff = DataModule1 ? DataModule1->personel_tablo : nullptr;
    if (staff) {
        if (!staff->isActive()) TDataModule1::reopen(staff);
        // The blank entry lets the user pick nobody again after choosing a name.
        c->addItem(QString());
        // This name is the column's index and hides the parameter, which has already been used for
        // the object name.
        const int name = staff->fieldIndex(QStringLiteral("PERSONELADI"));
        for (int r = 0; r < staff->recordCount(); ++r) c->addItem(staff->valueAt(r, name).toString());
    }
    // The combo is cleared only after filling, since adding the first item had made it current.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

} // namespace collections
