/*
 * Shows the stored prices of one stock card beside the item's latest invoice lines and passes the
 * price the user picks to a function registered under the caller's code. The caller sets
 * islemdurum and calls showStock, which fills the labels and the recent lines; showing the form
 * then reads the card in formShow. The price buttons all end in choose, which takes the price from
 * the still open sqlfiyat row, not from the formatted text, so formShow has to run first. The
 * registered functions sit in one table shared by all instances and outlast each form.
 */
#include "sales/forms/stokfiyatform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tstokfiyatfrm *stokfiyatfrm = nullptr;

namespace {

// A function-local static is built at its first use, so a registration made while other source
// files are still initialising finds the table ready.
QHash<QString, Tstokfiyatfrm::HandOver> &handOvers()
{
    static QHash<QString, Tstokfiyatfrm::HandOver> h;
    return h;
}

const QString PriceFormat = QStringLiteral(",0.00 TL;-,0.00 TL");

// The card prices in the order of their rows and keys.
const char *const PriceFields[] = {"MALIYET", "BIRIMFIYAT", "BAYI", "TOPTAN"};

} // namespace

// Registering a code again replaces its earlier function: one receiver per code.
void Tstokfiyatfrm::registerHandOver(const QString &code, HandOver handOver) { handOvers()[code] = std::move(handOver); }

Tstokfiyatfrm::Tstokfiyatfrm(QWidget *parent) : kit::Form(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    stokfiyatfrm = this;
    setObjectName(QStringLiteral("stokfiyatfrm"));
    setWindowTitle(QStringLiteral("FİYATLAR"));
    // Without a data module the queries are still created, on a null connection, so the members
    // the other methods use are always set.
    kit::Connection *conn = DataModule1 ? &DataModule1->baglanti1 : nullptr;
    sqlfiyat = new kit::SqlQuery(conn, QStringLiteral("sqlfiyat"),
                                 QStringLiteral("Select BIRIMFIYAT,MALIYET,BAYI,TOPTAN from stok\nwhere STOK_KODU=:STOK_KODU"),
                                 this);
    // The sort by date comes before LIMIT cuts the result to five; lines of the same date have no
    // fixed order among themselves.
    sqlsonbes = new kit::SqlQuery(conn, QStringLiteral("sqlsonbes"),
                                  QStringLiteral("SELECT FATURATARIH,HESAPADI,MIKTAR,BIRIMFIYATI\nFROM fatura_alt\n"
                                                 "WHERE STOKKODU=:OLD_STOKKODU\nORDER BY FATURATARIH DESC LIMIT 5"),
                                  this);

    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Stok Kodu :"), this), 0, 0);
    g->addWidget(Label5, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Stok Adı :"), this), 1, 0);
    g->addWidget(Label6, 1, 1, 1, 2);
    // Captions, edits, buttons and PriceFields run in parallel, one index per price. For i = 1
    // that is "Perakende Fiyatı :", cxCurrencyEdit2, RzBitBtn3 with the caption "2", and
    // BIRIMFIYAT through RzBitBtn3Click. A new order in one of them has to be made in the others
    // and in the click slots.
    const char *const captions[] = {"Maliyet Fiyatı :", "Perakende Fiyatı :", "Bayi Fiyatı :", "Toptan Fiyatı :"};
    QLineEdit **edits[] = {&cxCurrencyEdit1, &cxCurrencyEdit2, &cxCurrencyEdit3, &cxCurrencyEdit4};
    QPushButton **buttons[] = {&RzBitBtn2, &RzBitBtn3, &RzBitBtn4, &RzBitBtn5};
    for (int i = 0; i < 4; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("cxCurrencyEdit%1").arg(i + 1));
        e->setReadOnly(true);
        e->setEnabled(false);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *edits[i] = e;
        *buttons[i] = kit::formButton(this, qPrintable(QStringLiteral("RzBitBtn%1").arg(i + 2)), QString::number(i + 1));
        // Rows 0 and 1 hold the stock code and name, hence i + 2.
        g->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i + 2, 0);
        g->addWidget(e, i + 2, 1);
        g->addWidget(*buttons[i], i + 2, 2);
    }

    auto *band = new QLabel(QStringLiteral("Son 5 Alım Fiyatları"), this);
    band->setAlignment(Qt::AlignCenter);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("stokfiyatgrid"));
    cxGrid1->setAutoSaveLayout(false);
    for (const auto &[field, text] : {std::pair{"FATURATARIH", "Tarih"}, std::pair{"HESAPADI", "Kimden"},
                                      std::pair{"MIKTAR", "Miktar"}, std::pair{"BIRIMFIYATI", "Birim Fiyatı"}})
        cxGrid1->addColumn(QString::fromLatin1(field), QString::fromUtf8(text));
    cxGrid1->setDataset(sqlsonbes);
    cxGrid1->setReadOnly(true);
    cxGrid1->setDisplayFormat(QStringLiteral("BIRIMFIYATI"), QStringLiteral(",0.00;-,0.00"));
    cxGrid1->setColumnsAutoWidth(true);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Çıkış"));

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addWidget(band);
    lay->addWidget(cxGrid1, 1);
    lay->addWidget(RzBitBtn1, 0, Qt::AlignRight);
    setFixedSize(560, 420);

    const std::pair<QPushButton *, void (Tstokfiyatfrm::*)()> handlers[] = {
        {RzBitBtn1, &Tstokfiyatfrm::RzBitBtn1Click}, {RzBitBtn2, &Tstokfiyatfrm::RzBitBtn2Click},
        {RzBitBtn3, &Tstokfiyatfrm::RzBitBtn3Click}, {RzBitBtn4, &Tstokfiyatfrm::RzBitBtn4Click},
        {RzBitBtn5, &Tstokfiyatfrm::RzBitBtn5Click}};
    for (const auto &[button, slot] : handlers) connect(button, &QPushButton::clicked, this, slot);
    // The key follows the button's caption, which is one less than the number in its name.
    bindKey(Qt::Key_1, RzBitBtn2);
    bindKey(Qt::Key_2, RzBitBtn3);
    bindKey(Qt::Key_3, RzBitBtn4);
    bindKey(Qt::Key_4, RzBitBtn5);
}

Tstokfiyatfrm::~Tstokfiyatfrm()
{
    // A newer form may have put itself into the global in its constructor; it is cleared only
    // while it still points here.
    if (stokfiyatfrm == this) stokfiyatfrm = nullptr;
}

// Errors of the query are not caught here but reach the caller, which can then leave the form
// unshown. The code kept in STOKKODU is what formShow binds later.
void Tstokfiyatfrm::showStock(const QString &code, const QString &name)
{
    STOKKODU = code;
    Label5->setText(code);
    Label6->setText(name);
    // Closed first, so that a second call runs the query again with the new code.
    sqlsonbes->close();
    sqlsonbes->setParam(QStringLiteral("OLD_STOKKODU"), code);
    sqlsonbes->open();
}

void Tstokfiyatfrm::formShow()
{
    kit::centreOnMainWindow(this);
    QLineEdit *edits[] = {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3, cxCurrencyEdit4};
    try {
        sqlfiyat->close();
        sqlfiyat->setParam(QStringLiteral("STOK_KODU"), STOKKODU);
        sqlfiyat->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    // Also false after a failed read that left the query inactive. The edits are then blank, which
    // keeps a missing card apart from a price of zero.
    const bool card = sqlfiyat->isActive() && !sqlfiyat->isEmpty();
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(card ? kit::formatNumber(sqlfiyat->fieldByName(QString::fromLatin1(PriceFields[i])).asMoney(),
                                                   PriceFormat)
                               : QString());
}

// Hands the price over before closing, so the caller finds it already taken when its modal call
// returns. Without a card row a default kit::Money is handed over.
void Tstokfiyatfrm::choose(const char *priceField)
{
    const bool card = sqlfiyat->isActive() && !sqlfiyat->isEmpty();
    const kit::Money price = card ? sqlfiyat->fieldByName(QString::fromLatin1(priceField)).asMoney() : kit::Money();
    // value() gives an empty std::function for an unknown code, which tests false; operator[]
    // would add an entry to the shared table instead.
    if (const HandOver h = handOvers().value(islemdurum)) h(price);
    close();
}

void Tstokfiyatfrm::RzBitBtn1Click() { close(); }
void Tstokfiyatfrm::RzBitBtn2Click() { choose(PriceFields[0]); }
void Tstokfiyatfrm::RzBitBtn3Click() { choose(PriceFields[1]); }
void Tstokfiyatfrm::RzBitBtn4Click() { choose(PriceFields[2]); }
void Tstokfiyatfrm::RzBitBtn5Click() { choose(PriceFields[3]); }
