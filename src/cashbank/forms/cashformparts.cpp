/*
 * Provides the input parts that several cash windows share: an amount box, number limits for typed
 * amounts, and a combo box that picks a card by number. fillCardChooser copies the shared list of
 * DataModule1 into a model owned by the combo, with the number in column 0 whichever column is
 * shown. chosenCard and chooseCard work on that copy, while cardName and listsCard look in the
 * shared list itself. The two can therefore differ once the shared list is read again after a
 * fill.
 */
#include "cashbank/forms/cashformparts.h"

#include "data/datamodule1.h"
#include "kit/text/turkish.h"
#include "kit/ui/codefield.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "kit/ui/textwidth.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

#include <algorithm>

namespace cashbank {

namespace {

struct ListColumns {
    const char *number, *name, *numberCaption, *nameCaption;
};
const ListColumns CashBoxColumns{"KASA_NO", "KASA_ADI", "Kasa No", "Kasa Adı"};
const ListColumns BankColumns{"BANKA_NO", "BANKA_ADI", "Banka No", "Banka Adı"};

// DataModule1 holds these lists for several windows, so reading one again changes what the others
// see too.
kit::Dataset *sharedList(CardKind kind) { return kind == CardKind::Bank ? DataModule1->banka : DataModule1->kasa; }

// Both the combo search and the shared list search compare through this, so they agree on which
// numbers are the same.
bool sameNumber(const QString &a, const QString &b) { return kit::trEqualsCI(a, b); }

// A box showing a card's number is as wide as the longest number the list
// holds, beside its arrow and frame: a box narrower than its number showed
// its end and hid its start, which reads as another card. A number wider
// still than the room the form gives is elided, whole on hover.
void holdNumberWhole(QComboBox *combo)
{
    const QAbstractItemModel *m = combo->model();
    kit::WidestTexts widest(combo->font());
    for (int r = 0; r < m->rowCount(); ++r) widest.add(m->index(r, 0).data().toString(), r);
    // A line edit keeps a margin of two px either side of its text.
    const int text = widest.width() + 2 * 2 + 1;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const int height = combo->sizeHint().height();
    int width = text;
    // The style decides how much of the total width the arrow and frame take, so the width is
    // found by trial. With a widest number of 55, text is 55 + 4 + 1 = 60; if a box of 60 leaves a
    // field of 38, the missing 22 is added, and a box of 82 leaves 60 and ends the loop. The limit
    // of four tries stops it under a style whose field does not grow with the box.
    for (int tries = 0; tries < 4; ++tries) {
        opt.rect = QRect(0, 0, width, height);
        const int field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
        if (field >= text) break;
        width += text - field;
    }
    combo->setMinimumWidth(width);
    // A smaller maximum set by the form would contradict the new minimum, so it is raised to
    // match.
    if (combo->maximumWidth() < width) combo->setMaximumWidth(width);
    // Held once: the list may be filled again.
    if (combo->lineEdit() && !combo->property("cashbankNumberHeld").toBool()) {
        combo->setProperty("cashbankNumberHeld", true);
        kit::holdCodeWhole(combo->lineEdit(), QString());
    }
}

} // namespace

QLineEdit *amountEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(readOnly);
    // A read-only line edit would still take focus by Tab or click; this makes both pass it by.
    if (readOnly) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

kit::NumberLimits typedAmountLimits(const kit::DbMoneyEdit *edit)
{
    kit::NumberLimits limits = kit::NumberLimits::decimal(20, 5);
    // An editor showing 2 decimals gets a limit of 2, and one showing 8 stays at the column's 5.
    limits.decimals = std::min(limits.decimals, edit->decimals());
    return limits;
}

void fillCardChooser(QComboBox *combo, CardKind kind, int shownColumn, bool header)
{
    const ListColumns &c = kind == CardKind::Bank ? BankColumns : CashBoxColumns;
    // The combo is the model's parent, so a later fill that sets a new model lets QComboBox delete
    // this one.
    auto *model = new QStandardItemModel(0, 2, combo);
    model->setHorizontalHeaderLabels({QString::fromUtf8(c.numberCaption), QString::fromUtf8(c.nameCaption)});
    try {
        kit::Dataset *cards = sharedList(kind);
        // A list that is already open is used as it stands; cards added to the database since it
        // was read do not appear.
        if (!cards->isActive()) TDataModule1::reopen(cards);
        const int nc = cards->fieldIndex(QLatin1String(c.number));
        const int ac = cards->fieldIndex(QLatin1String(c.name));
        for (int r = 0; r < cards->recordCount(); ++r)
            model->appendRow({new QStandardItem(cards->valueAt(r, nc).toString()),
                              new QStandardItem(cards->valueAt(r, ac).toString())});
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    auto *view = new QTableView(combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setVisible(header);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(320);
    combo->setModel(model);
    combo->setView(view);
    combo->setModelColumn(shownColumn);
    // Has to follow setView, which gives the view the rows to be measured.
    kit::fitTableColumns(view);   // a number is shown whole, as in the lists
    if (shownColumn == 0) holdNumberWhole(combo);
    // QComboBox selects the first enabled row when it is given a model, which would look like a
    // choice the user never made.
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
}

// Goes by the selected row, not by text typed into an editable combo. Reading column 0 gives the
// right number even when two cards show the same name.
QString chosenCard(const QComboBox *combo)
{
    const int row = combo->currentIndex();
    return row < 0 ? QString() : combo->model()->index(row, 0).data().toString();
}

bool chooseCard(QComboBox *combo, const QString &number)
{
    const QAbstractItemModel *m = combo->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (sameNumber(m->index(r, 0).data().toString(), number)) {
            combo->setCurrentIndex(r);
            return true;
        }
    }
    // Clears an earlier choice, so a failed search cannot leave another card selected.
    combo->setCurrentIndex(-1);
    return false;
}

namespace {

// The row of the shared list with that number, letter case ignored; -1 when none.
int listedRow(CardKind kind, const QString &number)
{
    const ListColumns &c = kind == CardKind::Bank ? BankColumns : CashBoxColumns;
    kit::Dataset *cards = sharedList(kind);
    // A closed list is not opened here but counts as holding no cards, so listsCard then answers
    // false and cardName gives an empty text.
    if (number.isEmpty() || !cards->isActive()) return -1;
    const int nc = cards->fieldIndex(QLatin1String(c.number));
    for (int r = 0; r < cards->recordCount(); ++r)
        if (sameNumber(cards->valueAt(r, nc).toString(), number)) return r;
    return -1;
}

} // namespace

bool listsCard(CardKind kind, const QString &number) { return listedRow(kind, number) >= 0; }

// An empty result can also mean a listed card with a blank name; listsCard tells the two apart.
QString cardName(CardKind kind, const QString &number)
{
    const int r = listedRow(kind, number);
    if (r < 0) return {};
    kit::Dataset *cards = sharedList(kind);
    return cards->valueAt(r, cards->fieldIndex(QLatin1String(kind == CardKind::Bank ? BankColumns.name : CashBoxColumns.name)))
        .toString();
}

} // namespace cashbank
