/*
 * Supplies the pieces an invoice editor is put together from: bound editors, the line grid with
 * its columns and number limits, the account and stock panel, the notices and the held payment. A
 * grid takes its columns from invoiceLineColumns through addLineColumns; setupLineView and
 * addButtonCell look columns up by name, so they come after that. Limits for a number are found by
 * trying the line arithmetic on a copy of the line, never by writing to the buffer. A payment goes
 * from the dialog through takePayment into HeldPayment's fields and the header, and heldPayment
 * hands it back for the save.
 */
#include "sales/forms/invoiceformparts.h"

#include "accounts/forms/hesapsecfrm.h"
#include "data/datamodule2.h"
#include "data/linecalc.h"
#include "kit/db/dataset.h"
#include "kit/db/sqlquery.h"
#include "kit/text/switches.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "sales/invoicerows.h"
#include "sales/invoicesave.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>

using kit::Money;
using kit::Msg;

namespace sales {

// ---------------------------------------------------------------- editors

kit::DbMoneyEdit *moneyEditor(QWidget *parent, const char *name, kit::Dataset *ds, const char *field, int decimals,
                              bool readOnly)
{
    auto *e = boundEditor<kit::DbMoneyEdit>(parent, name, ds, field);
    e->setDecimals(decimals);
    e->setReadOnly(readOnly);
    return e;
}

// The button and the tool tip's Ctrl + Enter are two separate ways to the picker: `pick` is wired
// to the button here, while the key is answered by accountPickerKey, which needs this editor
// passed as its accountEditor. The editor is the connection's context, so `pick` is not called
// once the editor is gone.
kit::DbTextEdit *accountCodeEditor(QWidget *page, kit::Dataset *header, std::function<void()> pick)
{
    auto *e = boundEditor<kit::DbTextEdit>(page, "cxDBButtonEdit1", header, "HESAP_KODU");
    e->setToolTip(QStringLiteral("Ctrl + Enter > Müşteri Listesi"));
    QAction *button = e->addAction(kit::styleIcon(page, QStyle::SP_FileDialogContentsView),
                                   QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("cxDBButtonEdit1Button"));
    QObject::connect(button, &QAction::triggered, e, std::move(pick));
    return e;
}

QLabel *caption(const QString &text, QWidget *parent, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// A cell fills two grid columns, the caption in `column` and its editor in the next, so fields
// standing side by side are given columns 0, 2, 4. With `fields` a whole layout takes the editor's
// place and `rows` no longer stretches it; `field` is then still the caption's buddy.
QGridLayout *captionedGrid(QWidget *page, const std::vector<CaptionedField> &cells)
{
    auto *g = new QGridLayout(page);
    for (const CaptionedField &c : cells) {
        // Beside an editor of several rows the caption stays at the top, level with the first row,
        // instead of being centred on the whole height.
        g->addWidget(caption(QString::fromUtf8(c.text), page, c.field), c.row, c.column,
                     c.rows > 1 ? Qt::AlignTop : Qt::Alignment());
        if (c.fields) g->addLayout(c.fields, c.row, c.column + 1);
        else g->addWidget(c.field, c.row, c.column + 1, c.rows, 1);
    }
    return g;
}

// ---------------------------------------------------------------- the line grid

std::vector<LineColumn> invoiceLineColumns(std::initializer_list<const char *> fields,
                                           std::initializer_list<LineColumn> own)
{
    static const LineColumn columns[] = {
        {"STOKKODU", "Stok Kodu", true},
        {"STOK_GRUBU", "Stok Grubu", true},
        {"STOKCINSI", "Stok Cinsi", true},
        {"SERINO", "Seri No", true},
        {"BARKOD", "Barkod", true},
        {"MARKA", "Marka", true},
        {"MODEL", "Model", true},
        {"RAFNO", "Raf No", true},
        {"BIRIMI", "Birimi", true},
        {"RENK", "Renk", true},
        {"PARA_BIRIMI", "Para Birimi", true},
        {"MIKTAR", "Miktar", true},
        {"BIRIMFIYATI", "Birim Fiyatı", true},
        {"KDV", "Kdv %", true},
        {"DAHILMI", "Dahil?", true},
        {"ISK1", "İsk1 %", true},
        {"ISK2", "İsk2 %", true},
        {"ISK3", "İsk3 %", true},
        {"BIRIMFIYATIYTL", "Birim Fiyatı (TL)", false},
        {"ISKBIRIMFIYATYTL", "İsk.Birim Fiyatı (TL)", false},
        {"TOPLAMTUTARYTL", "Toplam Tutar (TL)", false},
        {"ISKONTOYTL", "İskonto (TL)", false},
        {"KDVTUTARIYTL", "Kdv Tutarı (TL)", false},
        {"SATIRTOPLAMIYTL", "Satır Toplamı (TL)", false},
        {"ISKSUZ_SATIRTOPLAM", "İskontosuz Toplam (TL)", false},
        {"MALIYET", "MALIYET", false},
        {"KZ", "KZ", false},
        {"TEVKIFAT_KODU", "Tevkifat Kodu", true},
        {"TEVKIFAT_ADI", "Tevkifat Adı", false},
        {"TEVKIFAT_YUZDE", "Tevkifat Oran", false},
        {"TEVKIFAT_TUTAR", "Tevkifat Tutar", false},
    };
    std::vector<LineColumn> out;
    // The order of `fields` is the order of the result. A column in `own` wins over the shared
    // table, so a kind can change the caption or lock a cell without touching the others.
    for (const char *field : fields) {
        const auto named = [field](const LineColumn &c) { return qstrcmp(c.field, field) == 0; };
        if (const auto mine = std::find_if(own.begin(), own.end(), named); mine != own.end()) {
            out.push_back(*mine);
        } else {
            const auto known = std::find_if(std::begin(columns), std::end(columns), named);
            // A field found in neither list stops a debug build; with asserts off it becomes a
            // read-only column captioned with its own field name.
            Q_ASSERT(known != std::end(columns));
            out.push_back(known != std::end(columns) ? *known : LineColumn{field, field, false});
        }
    }
    return out;
}

namespace {

// A field of dataset row `row` as it stands (the row being edited as edited).
Money lineMoney(kit::Dataset &lines, int row, const char *field)
{
    const int col = lines.fieldIndex(QString::fromLatin1(field));
    // A buffer without the column gives an empty amount instead of an error, which lets the same
    // reading serve invoices and the basket, whose columns differ.
    if (col < 0) return {};
    if (lines.isEditing() && lines.row() == row) return lines.field(col).asMoney();
    return kit::moneyFromVariant(lines.valueAt(row, col));
}

QString lineText(kit::Dataset &lines, int row, const char *field)
{
    const int col = lines.fieldIndex(QString::fromLatin1(field));
    if (col < 0) return {};
    if (lines.isEditing() && lines.row() == row) return lines.field(col).asString();
    return lines.valueAt(row, col).toString();
}

// The numbers a line is worked out from, as the invoices and the retail
// basket name them (the basket's one discount ISKONTO is the first), and
// whether one must be typed: the quantity and the price make the line; a
// VAT rate or a discount of none is typed as 0, never left empty.
struct LineNumber {
    const char *field;
    Money linecalc::LineInput::*member;
};
// The table drives both lineInput and limitLineNumbers, so a number added here is read into the
// arithmetic and limited in the grid alike. ISK1 and ISKONTO fill the same member; in a buffer
// holding both, ISKONTO would win because it comes later.
const LineNumber LineNumbers[] = {
    {"MIKTAR", &linecalc::LineInput::quantity},       {"BIRIMFIYATI", &linecalc::LineInput::unitPrice},
    {"KDV", &linecalc::LineInput::vatRate},           {"CARIISK", &linecalc::LineInput::accountDiscount},
    {"ISK1", &linecalc::LineInput::discount1},        {"ISK2", &linecalc::LineInput::discount2},
    {"ISK3", &linecalc::LineInput::discount3},        {"ISKONTO", &linecalc::LineInput::discount1},
};

// Line `row` as its arithmetic reads it.
linecalc::LineInput lineInput(kit::Dataset &lines, int row)
{
    linecalc::LineInput in;
    in.currency = lineText(lines, row, "PARA_BIRIMI");
    in.vatIncluded = kit::isXText(lineText(lines, row, "DAHILMI"));
    // Numbers the buffer has no column for keep the value a fresh LineInput gives them.
    for (const LineNumber &n : LineNumbers)
        if (lines.fieldIndex(QString::fromLatin1(n.field)) >= 0) in.*n.member = lineMoney(lines, row, n.field);
    return in;
}

// Whether line `row` is worked out, and the document's totals with it, when
// `member` of its input holds `v`: every amount within what an amount holds.
bool lineWorksOut(kit::Dataset &lines, int row, LineArithmetic kind, Money linecalc::LineInput::*member, Money v,
                  const linecalc::Rates &rates)
{
    // The trial value replaces one member of a copy; the row and its stored amounts stay as they
    // are, so this can be asked many times while a cell is open.
    linecalc::LineInput in = lineInput(lines, row);
    in.*member = v;
    const bool basket = kind == LineArithmetic::Basket;
    try {
        const linecalc::LineResult r = basket ? linecalc::computeRetailLine(in, rates, {})
                                              : linecalc::computeLine(in, rates, {});
        // The two kinds keep their cost under different names and reckon profit differently: the
        // basket from the discounted lira amount, the rate and the quantity, an invoice from the
        // unit price. Profit is worked out here because it too can go beyond what an amount holds.
        const Money cost = lineMoney(lines, row, basket ? "BIRIMMALIYET" : "MALIYET");
        const Money profit = basket ? linecalc::saleProfit(r.amounts.gross - r.amounts.discount, cost,
                                                           linecalc::liraRate(in.currency, rates), in.quantity)
                                    : linecalc::lineProfit(in.unitPrice, cost, in.quantity);
        // A line can fit by itself and still push the document's sums over the limit. The other
        // lines are therefore added from their stored amounts, this row is skipped, and its trial
        // result is added last in place of its old one.
        linecalc::DocumentTotals t;
        for (int other = 0; other < lines.recordCount(); ++other) {
            if (other == row) continue;
            linecalc::LineAmounts a;
            a.gross = lineMoney(lines, other, "TOPLAMTUTARYTL");
            a.discount = lineMoney(lines, other, "ISKONTOYTL");
            a.vat = lineMoney(lines, other, "KDVTUTARIYTL");
            a.total = lineMoney(lines, other, "SATIRTOPLAMIYTL");
            a.undiscountedTotal = lineMoney(lines, other, "ISKSUZ_SATIRTOPLAM");
            t.add(a, lineMoney(lines, other, "TEVKIFAT_TUTAR"), lineMoney(lines, other, "KZ"));
        }
        t.add(r.amounts, {}, profit);
    } catch (const kit::NumberError &) {
        // Only a number error means that the value does not work out. Any other exception passes
        // through to the caller.
        return false;
    }
    return true;
}

// `column` narrowed to the values `worksOut` takes: the largest on each
// side of zero, found by halving (an amount grows with the quantity and the
// price it is worked out from).
kit::NumberLimits narrowedTo(const kit::NumberLimits &column, const std::function<bool(Money)> &worksOut)
{
    kit::NumberLimits limits = column;
    // One unit is the smallest step the column can show, in raw terms. If Money::Scale were 4 and
    // the column had 2 decimals, the loop would run twice and give 100, so the search below never
    // lands on a value with more decimals than can be typed.
    qint64 unit = 1;
    for (int d = limits.decimals; d < Money::Scale; ++d) unit *= 10;
    const auto most = [&](Money bound) {
        const int sign = bound.raw() < 0 ? -1 : 1;
        // The common case ends here: a bound that works out is kept as it is, after one trial and
        // without any halving.
        if (worksOut(bound)) return bound;
        qint64 lo = 0, hi = bound.raw() / unit * sign;   // in units, on the side of `bound`
        // When not even zero works out, some other number of the line or the document is at fault,
        // and this side of the range shrinks to zero.
        if (!worksOut(Money())) return Money();
        // The answer stays between lo and hi, and mid is rounded up so that lo = mid always moves
        // on. With hi = 10 and 6 the largest that works: 5 works, 8 fails, 6 works, 7 fails, which
        // leaves lo = hi = 6. Rounded down, the step from 6 and 7 would try 6 for ever.
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo + 1) / 2;
            if (worksOut(Money::fromRaw(mid * unit * sign))) lo = mid;
            else hi = mid - 1;
        }
        return Money::fromRaw(lo * unit * sign);
    };
    limits.highest = most(column.highest);
    // A column that starts at zero or above keeps its lowest value; only a negative side is
    // searched.
    if (column.lowest.raw() < 0) limits.lowest = most(column.lowest);
    return limits;
}

} // namespace

// The limits are worked out anew whenever the model asks, because they depend on the row's other
// cells, the other lines and the rates of that moment. One request can run the line arithmetic
// dozens of times, each over all lines, so `rates` should be cheap. `lines` is held as a bare
// pointer and must outlive the grid's use of it.
void limitLineNumbers(kit::Grid *grid, kit::Dataset *lines, LineArithmetic kind, std::function<linecalc::Rates()> rates)
{
    for (const LineNumber &n : LineNumbers) {
        if (lines->fieldIndex(QString::fromLatin1(n.field)) < 0) continue;
        grid->model()->setLineLimits(
            QString::fromLatin1(n.field), [lines, kind, rates, member = n.member](int row, const kit::NumberLimits &column) {
                const linecalc::Rates r = rates();
                kit::NumberLimits limits =
                    narrowedTo(column, [&](Money v) { return lineWorksOut(*lines, row, kind, member, v, r); });
                limits.required = true;
                if (member == &linecalc::LineInput::vatRate) {
                    // A VAT rate is a percent of the price, none beyond the whole
                    // price. A line whose price includes its VAT works out at any
                    // rate above it (the VAT only takes more of the same amount),
                    // so without this bound it took a mistyped rate the line
                    // without VAT refuses. Below zero the line's own arithmetic
                    // answers, as it does for -100 on a price with VAT.
                    limits.highest = std::min(limits.highest, Money(100));
                }
                return limits;
            });
    }
}

void addLineColumns(kit::Grid *grid, kit::Dataset *lines, const std::vector<LineColumn> &columns)
{
    for (const LineColumn &c : columns) grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
    grid->setDataset(lines);
    for (const LineColumn &c : columns)
        if (c.editable) grid->setColumnEditable(QString::fromLatin1(c.field), true);
    // Number limits are set here only for DataModule2's invoice buffer. A grid on another buffer
    // has to call limitLineNumbers itself, with its own rates.
    if (DataModule2 && lines == DataModule2->faturahafiza)
        limitLineNumbers(grid, lines, LineArithmetic::Invoice, [] { return DataModule2->invoiceRates(); });
}

void setupLineView(kit::Grid *grid)
{
    QTableView *view = grid->view();
    // The height is read before the header is replaced, since the new header would otherwise bring
    // its own default and change the rows.
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    view->setVerticalHeader(new kit::RowNumberHeader(view));
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->setTabKeyNavigation(true);
    // The column is looked up by name, so PARA_BIRIMI must already be in the model. The view does
    // not own its delegates; the grid, as parent, frees this one.
    view->setItemDelegateForColumn(
        grid->model()->columnOf(QStringLiteral("PARA_BIRIMI")),
        new kit::ListCell({QStringLiteral("TL"), QStringLiteral("Dolar"), QStringLiteral("Euro")}, grid));
}

void addButtonCell(kit::Grid *grid, kit::Dataset *lines, const char *field, std::function<void()> handler)
{
    auto *cell = new kit::ButtonCell(grid);
    cell->setObjectName(QStringLiteral("buttonCell_") + QString::fromLatin1(field));
    grid->view()->setItemDelegateForColumn(grid->model()->columnOf(QString::fromLatin1(field)), cell);
    QObject::connect(cell, &kit::ButtonCell::buttonClicked, grid, [lines, h = std::move(handler)](const QModelIndex &index) {
        // The dataset's row comes from the index's role, not from its place in the view. It is
        // made current before the handler runs, so the handler can work on the current line; a
        // negative row leaves the current line alone.
        const int row = index.data(kit::GridModel::DatasetRowRole).toInt();
        if (row >= 0) lines->setRow(row);
        h();
    });
}

// Leaves the cursor on an empty last line without piling up empty ones: with three lines of which
// the third is blank nothing is added, with the third filled a fourth is. The new line is posted
// at once, so it stands as a stored row and not as an open edit. A line that cannot be posted is
// reported and nothing is added.
void appendBlankLine(kit::Dataset &l)
{
    try {
        if (l.isEditing()) l.post();
        l.last();
        if (l.recordCount() == 0 || !isBlankLine(l)) {
            l.append();
            l.post();
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Posts the open line, or drops what was typed when the post is refused, so no edit is left open
// either way. Nothing is shown to the user, and the result is false on both paths: it does not
// tell whether the line was stored.
bool storeLineAsItStands(kit::Dataset &l)
{
    try {
        if (l.isEditing()) l.post();
    } catch (const std::exception &) {
        l.cancel();
    }
    return false;
}

// Counts an open cell editor too, since it is a descendant of the view. No focus at all counts as
// outside.
bool inGrid(kit::Grid *grid, QWidget *focus)
{
    return focus && (focus == grid->view() || grid->view()->isAncestorOf(focus));
}

bool lineGridKey(kit::Grid *grid, kit::Dataset &lines, QWidget *focus, QKeyEvent *e, std::function<void()> newLine)
{
    if (!inGrid(grid, focus) || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter is turned into Tab and sent to whatever has the focus, the view or an open cell
        // editor, so it moves on just as Tab does. The keypad's Enter passes the check above
        // because its modifier is masked out.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &tab);
        return true;
    }
    // Down on the last line starts a new one, but after the key has been dealt with: the zero
    // timer waits for the event loop, and false lets the grid handle the key first. A held key is
    // left out so that it does not add line after line. With the grid as context the call is
    // dropped if the grid is gone.
    if (e->key() == Qt::Key_Down && !e->isAutoRepeat() && lines.recordCount() > 0
        && grid->currentDatasetRow() == lines.recordCount() - 1)
        QTimer::singleShot(0, grid, std::move(newLine));
    return false;
}

// The line is left in edit with the price in it; posting and computing it are up to the caller.
// False means there was no line to take the price.
bool takeLinePrice(kit::Dataset &l, Money price)
{
    if (!l.isActive() || l.recordCount() == 0) return false;
    l.edit();
    l.fieldByName(QStringLiteral("BIRIMFIYATI")).setValue(QVariant::fromValue(price));
    return true;
}

void openAccountPicker(QWidget *parent, const QString &code)
{
    auto *picker = new Thesapsecfrm(parent);
    // The picker frees itself on closing, so it must not be touched after showModal. The caller
    // code is set before the list is filled and shown.
    picker->setDeleteOnClose(true);
    picker->islemdurum = code;
    picker->listAll();
    picker->showModal();
}

// Ctrl must be the only modifier apart from the keypad's, so Ctrl + Shift + Enter is left to
// others. True tells the caller that the key is used up.
bool accountPickerKey(QKeyEvent *e, QWidget *focus, QWidget *accountEditor, const std::function<void()> &open)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter || (e->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || focus != accountEditor) return false;
    open();
    return true;
}

// Only the state "Yeni" asks, whether or not anything was typed; any other state closes without a
// question, so changes to a saved invoice are not asked about here.
bool mayCloseInvoice(const QString &kayitdurum)
{
    if (kayitdurum != QLatin1String("Yeni")) return true;
    return Msg::ask(QStringLiteral("Faturanız Kaydedilmedi.\rÇıkmak İstediğinize Eminmisiniz?"));
}

// A database error is shown and not passed on, so the caller cannot tell from here that the query
// failed to open.
void reopenWith(kit::SqlQuery *query, const QString &param, const QString &value)
{
    try {
        query->close();
        query->setParam(param, value);
        query->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// ---------------------------------------------------------------- under the lines

QTabWidget *infoPanel(QWidget *parent, kit::Dataset *account, kit::Dataset *stock)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setObjectName(QStringLiteral("cxPageControl2"));
    struct Shown {
        const char *field, *text;
        bool amount;
    };
    auto page = [tabs](kit::Dataset *ds, std::initializer_list<Shown> fields, const QString &title) {
        auto *w = new QWidget(tabs);
        auto *row = new QHBoxLayout(w);
        for (const Shown &s : fields) {
            const QString f = QString::fromLatin1(s.field);
            QLineEdit *edit = nullptr;
            if (s.amount) {
                auto *m = new kit::DbMoneyEdit(w);
                m->bind(ds, f);
                edit = m;
            } else {
                auto *t = new kit::DbTextEdit(w);
                t->bind(ds, f);
                edit = t;
            }
            // The name is how infoPanelText finds the editor again, so both datasets need their
            // object names before the panel is built. The dataset's name also keeps the two BAKIYE
            // fields, the account's and the stock's, apart.
            edit->setObjectName(ds->objectName() + u'_' + f);
            edit->setReadOnly(true);
            // A name longer than its field shows from its start.
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { edit->setCursorPosition(0); });
            row->addWidget(caption(QString::fromUtf8(s.text), w, edit));
            // Names take the most room, codes twice an amount's, so a whole code shows.
            const int stretch = f.endsWith(QLatin1String("ADI")) ? 3 : f.endsWith(QLatin1String("KODU")) ? 2 : 1;
            row->addWidget(edit, stretch);
        }
        tabs->addTab(w, title);
    };
    page(account,
         {{"HESAP_KODU", "Hesap Kodu :", false},
          {"HESAP_ADI", "Hesap Adı :", false},
          {"BORC_TOPLAM", "Borç Toplam :", true},
          {"ALACAK_TOPLAM", "Alacak Toplam :", true},
          {"BAKIYE", "Bakiye :", true}},
         QStringLiteral("Hesap Bilgisi"));
    page(stock, {{"STOK_KODU", "Stok Kodu :", false}, {"STOK_ADI", "Stok Adı :", false}, {"BAKIYE", "Bakiye :", true}},
         QStringLiteral("Stok Bilgisi"));
    return tabs;
}

// Gives the amount as the panel shows it, already formatted, and an empty text when the form has
// no such editor.
QString infoPanelText(QWidget *form, kit::Dataset *account, const char *field)
{
    auto *e = form->findChild<QLineEdit *>(account->objectName() + u'_' + QLatin1String(field));
    return e ? e->text() : QString();
}

// The notice window is shared, so its text is changed for this one showing and then put back;
// otherwise the next save would announce a removal.
void showRemovedNotice()
{
    Tkayitfrm *notice = Tkayitfrm::instance();
    notice->textLabel->setText(QStringLiteral("KAYIT SİLİNDİ"));
    Tkayitfrm::showNotice();
    notice->textLabel->setText(QStringLiteral("KAYIT TAMAMLANDI"));
}

void showRefusal(const SaveRefused &e)
{
    using S = SaveRefused::Shown;
    switch (e.shown()) {
    case S::Box: Msg::info(e.message()); break;
    case S::Plain: Msg::notice(e.message()); break;
    case S::Error: Msg::show(e.title(), e.message(), QMessageBox::Critical); break;
    }
}

// ---------------------------------------------------------------- the payment an editor holds

std::optional<collections::InvoicePayment> HeldPayment::heldPayment() const
{
    // The payment's kind doubles as the mark that one is held: while it is empty, the other fields
    // are not looked at.
    if (t_odeme.isEmpty()) return std::nullopt;
    collections::InvoicePayment p;
    p.kind = t_odeme;
    p.date = t_tarih;
    p.staff = t_personel;
    p.note = t_aciklama;
    p.box = t_kasakodu;
    p.bank = t_bankakodu;
    p.cash = t_kasatutar;
    p.bankAmount = t_bankatutar;
    p.toBox = t_kasaonay == QLatin1String("X");
    p.toBank = t_bankaonay == QLatin1String("X");
    // Fresh means taken during this save: odemeAl sets kontrol to 0 before it asks, and
    // takePayment sets it to 1 once the dialog is paid. A payment kept from an earlier save is
    // still returned, but not as fresh.
    p.fresh = kontrol == 1;
    return p;
}

// The box and bank codes are kept twice: the t_ fields are what heldPayment gives back, while
// kasakodu and bankakodu go into a save request as the shown box and bank. The header row gets the
// codes and amounts as well and is posted, so it agrees with the held payment. kontrol is left to
// takePayment.
void HeldPayment::holdPayment(const collections::InvoicePayment &p, kit::Dataset &header)
{
    kasakodu = p.box;
    bankakodu = p.bank;
    TOPLAMNAKIT = p.cash;
    TOPLAMBANKA = p.bankAmount;
    t_tarih = p.date;
    t_personel = p.staff;
    t_odeme = p.kind;
    t_kasakodu = p.box;
    t_bankakodu = p.bank;
    // Only what this payment moved: a flag of an earlier one never stays.
    t_kasaonay = p.toBox ? QStringLiteral("X") : QString();
    t_bankaonay = p.toBank ? QStringLiteral("X") : QString();
    t_kasatutar = p.cash;
    t_bankatutar = p.bankAmount;
    t_aciklama = p.note;
    header.edit();
    header.fieldByName(QStringLiteral("KASA_NO")).setValue(p.box);
    header.fieldByName(QStringLiteral("NAKIT")).setValue(QVariant::fromValue(p.cash));
    header.fieldByName(QStringLiteral("BANKA_NO")).setValue(p.bank);
    header.fieldByName(QStringLiteral("BANKA")).setValue(QVariant::fromValue(p.bankAmount));
    header.post();
}

// Assigning a new HeldPayment resets all of its fields, kontrol included, and any field added
// later. The rest of the editor that derives from it is not touched.
void HeldPayment::forgetPayment() { *this = HeldPayment{}; }

// Reads the header's current row and the panel's texts without changing either, so typed edits
// should be posted and the account summary be up to date before the call. The grand total goes
// along both as an amount and as the text on the form.
collections::InvoicePaymentDialog::Opening paymentOpening(collections::InvoiceSide side, kit::Dataset &header,
                                                          const QString &host, const QString &ip,
                                                          const QString &grandTotalText, QWidget *form,
                                                          kit::Dataset *account)
{
    const auto text = [&header](const char *f) { return header.fieldByName(QLatin1String(f)).asString(); };
    collections::InvoicePaymentDialog::Opening o;
    o.invoice = {side, text("FATURANO"), text("HESAP_KODU"), text("HESAP_ADI"), host, ip};
    o.grandTotal = header.fieldByName(QStringLiteral("GENELTOPLAM")).asMoney();
    o.grandTotalText = grandTotalText;
    o.debitText = infoPanelText(form, account, "BORC_TOPLAM");
    o.creditText = infoPanelText(form, account, "ALACAK_TOPLAM");
    o.balanceText = infoPanelText(form, account, "BAKIYE");
    return o;
}

bool takePayment(collections::InvoicePaymentDialog &dialog, const collections::InvoicePaymentDialog::Opening &opening,
                 HeldPayment &held, kit::Dataset &header)
{
    dialog.prepare(opening);
    dialog.showModal();
    // A dialog left without a payment changes neither the held payment nor the header, and false
    // makes the save stop. The payment is read after showModal returns, while the caller's dialog
    // still exists.
    if (dialog.kontrol != 1) return false;
    held.kontrol = 1;
    held.holdPayment(dialog.payment, header);
    return true;
}

} // namespace sales
