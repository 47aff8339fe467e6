/*
 * Raises or lowers one price column of the stock cards by a typed percentage. The constructor
 * builds four rows from the Rows table, each with an editor and two buttons, and a click hands the
 * row index and the direction to guncelle. That method parses the row's editor, calls
 * stock::changePrices and tells the user the outcome. The row index is the only link between Rows,
 * the editors and the buttons, so their orders have to agree.
 */
#include "stock/forms/toplufiyatform.h"

#include "data/datamodule1.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "stock/stockreports.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Points to the form built last and goes back to null when that form is destroyed.
Ttoplufiyatfrm *toplufiyatfrm = nullptr;

namespace {

// One row of the form: its caption, the column passed to stock::changePrices and the notice shown
// after a successful change.
struct PriceRow {
    const char *label;
    stock::PriceColumn column;
    const char *notice;
};
// Entry r belongs to cxCurrencyEdit r+1. Moving an entry takes its caption, column and notice
// along, but the editor and button members tied to that row then stand for another price.
const PriceRow Rows[] = {
    {"Maliyet Fiyatı :", stock::PriceColumn::Cost, "Maliyet Fiyatı Güncellendi"},
    {"Perakende Fiyatı :", stock::PriceColumn::Retail, "Perakende Fiyatı Güncellendi"},
    {"Bayi Fiyatı :", stock::PriceColumn::Dealer, "Bayi Fiyatı Güncellendi"},
    {"Toptan Fiyatı :", stock::PriceColumn::Wholesale, "Toptan Fiyatı Güncellendi"},
};

// A rate is shown with two decimals ("10,00") and takes no more.
kit::NumberLimits rateLimits()
{
    // Shared by the redisplay on leaving an editor, the parse in guncelle and the refusal text, so
    // the three apply the same limits.
    kit::NumberLimits l;
    l.decimals = 2;
    return l;
}

} // namespace

Ttoplufiyatfrm::Ttoplufiyatfrm(QWidget *parent) : kit::Form(parent)
{
    toplufiyatfrm = this;
    setObjectName(QStringLiteral("toplufiyatfrm"));
    setWindowTitle(QStringLiteral("FİYAT GÜNCELLE"));
    resize(520, 300);

    auto *warning = new QLabel(QStringLiteral("Bu Bölümde Yapılacak Değişikliklerin Geri Alınması Mümkün Olmayabilir."), this);
    warning->setObjectName(QStringLiteral("Label5"));
    warning->setWordWrap(true);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);

    // Addresses of the member pointers, so that the loop can create each widget and store it under
    // its own name. The editors must stand in the same order in guncelle.
    QLineEdit **edits[] = {&cxCurrencyEdit1, &cxCurrencyEdit2, &cxCurrencyEdit3, &cxCurrencyEdit4};
    QPushButton **buttons[] = {&cxButton1, &cxButton2, &cxButton3, &cxButton4,
                               &cxButton5, &cxButton6, &cxButton7, &cxButton8};
    auto *grid = new QGridLayout;
    auto *percent = new QLabel(QStringLiteral("%"), this);
    percent->setFont(bold);
    grid->addWidget(percent, 0, 1, Qt::AlignCenter);
    for (int r = 0; r < 4; ++r) {
        auto *caption = new QLabel(QString::fromUtf8(Rows[r].label), this);
        grid->addWidget(caption, r + 1, 0);
        auto *e = new QLineEdit(this);
        caption->setBuddy(e);
        e->setObjectName(QStringLiteral("cxCurrencyEdit%1").arg(r + 1));
        e->setAlignment(Qt::AlignRight);
        e->setPlaceholderText(QStringLiteral("0"));
        // A percentage typed is shown again with two decimals ("10,00").
        connect(e, &QLineEdit::editingFinished, e, [e] {
            // Text that does not parse is left as typed, so the user can correct it; guncelle
            // parses the editor again when a button is pressed.
            const kit::ParsedNumber n = kit::parseNumber(e->text(), rateLimits());
            if (n.ok()) e->setText(kit::formatNumber(n.value, QStringLiteral(",0.00;-,0.00")));
        });
        *edits[r] = e;
        grid->addWidget(e, r + 1, 1);
        for (int k = 0; k < 2; ++k) {
            // Buttons are numbered row by row. For the dealer row r = 2 and its second button k =
            // 1, n is 2 * 2 + 1 + 1 = 6: cxButton6, stored at buttons[5].
            const int n = r * 2 + k + 1;
            QPushButton *b = kit::formButton(this, QStringLiteral("cxButton%1").arg(n).toLatin1().constData(),
                                             k == 0 ? QStringLiteral("ARTTIR") : QStringLiteral("AZALT"));
            *buttons[n - 1] = b;
            grid->addWidget(b, r + 1, 2 + k);
            // The loop counters are captured by value, so each button keeps its own row and
            // direction; k == 0 is the raising one.
            connect(b, &QPushButton::clicked, this, [this, r, k] { guncelle(r, k == 0); });
        }
    }
    cxButton9 = kit::formButton(this, "cxButton9", QStringLiteral("ÇIKIŞ"));
    connect(cxButton9, &QPushButton::clicked, this, &QDialog::close);

    auto *col = new QVBoxLayout(this);
    col->addWidget(warning);
    col->addLayout(grid);
    col->addStretch(1);
    col->addWidget(cxButton9, 0, Qt::AlignRight);
}

Ttoplufiyatfrm::~Ttoplufiyatfrm()
{
    // The test keeps an older form that is destroyed late from clearing the pointer of a newer
    // one.
    if (toplufiyatfrm == this) toplufiyatfrm = nullptr;
}

void Ttoplufiyatfrm::openFromMenu()
{
    auto *f = new Ttoplufiyatfrm(QApplication::activeWindow());
    f->setDeleteOnClose(true);
    f->showModal();
}

// A refused number, a refused rate and a database error each return early, so fiyat keeps the last
// rate that went through.
void Ttoplufiyatfrm::guncelle(int row, bool raise)
{
    QLineEdit *const edits[] = {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3, cxCurrencyEdit4};
    QLineEdit *edit = edits[row];
    const kit::ParsedNumber parsed = kit::parseNumber(edit->text(), rateLimits());
    // An empty editor passes this check and goes on as a default Money value. Other text that does
    // not parse is refused here and does not reach the prices.
    if (!parsed.ok() && parsed.status != kit::ParsedNumber::Empty) {
        kit::Msg::warn(kit::numberRefusal(parsed, kit::fieldCaption(edit), edit->text(), rateLimits()));
        edit->setFocus();
        return;
    }
    const kit::Money p = parsed.ok() ? parsed.value : kit::Money();
    // The refused rate is caught ahead of std::exception, so it gets its own warning and the focus
    // returns to the editor; other failures are shown as database errors.
    try {
        stock::changePrices(DataModule1->baglanti1, Rows[row].column,
                            raise ? stock::PriceChange::Raise : stock::PriceChange::Lower, p);
    } catch (const stock::PriceRateRefused &) {
        kit::Msg::warn(QStringLiteral("Lütfen Geçerli Bir Oran Giriniz."));
        edit->setFocus();
        return;
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return;
    }
    fiyat = p.toString(6);
    kit::Msg::notice(QString::fromUtf8(Rows[row].notice));
}
