/*
 * Shows a modal window for choosing a cash box or bank account and passes the choice to a function
 * found by kind and mode. The form that wants the choice registers that function first with
 * registerHandOver. The static open() then builds a picker, sets ISLEMDURUM to the mode, loads all
 * cards and waits for the window to close. showAll and search put different SQL on the same query
 * and both run it through openQuery. Choosing a row looks the function up, calls it with number
 * and name, and closes the window.
 */
#include "cashbank/forms/cardpicker.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "stock/partpicker.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

Tkasasecfrm *kasasecfrm = nullptr;
Tbankasecfrm *bankasecfrm = nullptr;

namespace cashbank {

namespace {

// Entries of searchColumns that are not given are null and search skips them. Cash boxes fill two
// of the four places and banks all four, so a fifth search column needs a larger array.
struct PickerTexts {
    const char *objectName, *caption, *table, *number, *name;
    const char *searchColumns[4];   // searched by "Bul", in this order
};
const PickerTexts CashBoxTexts{"kasasecfrm", "Kasa Listesi", "kasa", "KASA_NO", "KASA_ADI", {"KASA_NO", "KASA_ADI"}};
const PickerTexts BankTexts{"bankasecfrm", "Banka Listesi", "banka", "BANKA_NO", "BANKA_ADI",
                            {"SUBE_KODU", "HESAP_NO", "IBAN", "BANKA_ADI"}};

// The map is built on first use, so a registration made during static initialization in another
// source file already finds it ready.
QHash<QString, CardHandOver> &handOvers()
{
    static QHash<QString, CardHandOver> map;
    return map;
}

// The prefix keeps the kinds apart when they share a mode: VIRMAN_1 is stored as "kasa:VIRMAN_1"
// and as "banka:VIRMAN_1".
QString handOverKey(CardKind kind, const QString &mode)
{
    return (kind == CardKind::Bank ? QStringLiteral("banka:") : QStringLiteral("kasa:")) + mode;
}

QString l1(const char *s) { return QString::fromLatin1(s); }

} // namespace

// Registering the same kind and mode again replaces the earlier function.
void CardPicker::registerHandOver(CardKind kind, const QString &mode, CardHandOver h)
{
    handOvers().insert(handOverKey(kind, mode), std::move(h));
}

// An unknown key yields an empty function and adds nothing to the map. Calling an empty
// std::function throws, so callers test the result first.
CardHandOver CardPicker::handOver(CardKind kind, const QString &mode) { return handOvers().value(handOverKey(kind, mode)); }

// Builds the window but gives the query no SQL, so the grid stays empty until showAll or search
// runs.
CardPicker::CardPicker(CardKind kind, QWidget *parent) : kit::Form(parent), m_kind(kind)
{
    const PickerTexts &t = isBank() ? BankTexts : CashBoxTexts;
    setObjectName(l1(t.objectName));
    setWindowTitle(QString::fromUtf8(t.caption));
    setDeleteOnClose(true);
    resize(isBank() ? 760 : 640, 440);

    m_query = new kit::SqlQuery(&DataModule1->baglanti1, this);
    m_query->setObjectName(QStringLiteral("sqlliste"));

    Label1 = new QLabel(QStringLiteral("Aranan"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cxButtonEdit1 = new QLineEdit(this);
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    setEnterOptOut(cxButtonEdit1);   // Enter searches
    cxButtonEdit1Bul = new QToolButton(this);
    cxButtonEdit1Bul->setObjectName(QStringLiteral("cxButtonEdit1Bul"));
    cxButtonEdit1Bul->setText(QStringLiteral("Bul"));

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAutoSaveLayout(false);   // the pickers keep no layout
    cxGrid1->setDataset(m_query);
    if (isBank()) {
        cxGrid1->setColumns({QStringLiteral("SUBE_KODU"), QStringLiteral("HESAP_NO"), QStringLiteral("IBAN"),
                             QStringLiteral("BANKA_ADI"), QStringLiteral("BAKIYE")});
        cxGrid1->setCaption(QStringLiteral("SUBE_KODU"), QStringLiteral("Şube Kodu"));
        cxGrid1->setCaption(QStringLiteral("HESAP_NO"), QStringLiteral("Hesap No"));
        cxGrid1->setCaption(QStringLiteral("BANKA_ADI"), QStringLiteral("Banka Adı"));
    } else {
        cxGrid1->setColumns({QStringLiteral("KASA_NO"), QStringLiteral("KASA_ADI"), QStringLiteral("GIRENTUTAR"),
                             QStringLiteral("CIKANTUTAR"), QStringLiteral("BAKIYE")});
        cxGrid1->setCaption(QStringLiteral("KASA_NO"), QStringLiteral("Kasa No"));
        cxGrid1->setCaption(QStringLiteral("KASA_ADI"), QStringLiteral("Kasa Adı"));
        cxGrid1->setCaption(QStringLiteral("GIRENTUTAR"), QStringLiteral("Borç Toplam"));
        cxGrid1->setCaption(QStringLiteral("CIKANTUTAR"), QStringLiteral("Alacak Toplam"));
    }
    // Both kinds show BAKIYE, so its caption, format and footer sum are set once, outside the
    // branches.
    cxGrid1->setCaption(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"));
    cxGrid1->setDisplayFormat(QStringLiteral("BAKIYE"), QStringLiteral(",0.00;-,0.00"));
    cxGrid1->setSummary(QStringLiteral("BAKIYE"), kit::SummaryKind::Sum, QStringLiteral(",0.00 TL"));
    cxGrid1->setReadOnly(true);
    cxGrid1->setColumnsAutoWidth(true);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Seç   [Enter]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış   [Esc]"));

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(Label1);
    searchRow->addWidget(cxButtonEdit1, 1);
    searchRow->addWidget(cxButtonEdit1Bul);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(searchRow);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    connect(cxButtonEdit1, &QLineEdit::returnPressed, this, &CardPicker::search);
    connect(cxButtonEdit1Bul, &QToolButton::clicked, this, &CardPicker::search);
    connect(RzBitBtn1, &QPushButton::clicked, this, &CardPicker::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    // Double click and row activation lead to the same slot as the button, so a choice has one
    // path however it is made.
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &CardPicker::RzBitBtn1Click);
    connect(cxGrid1, &kit::Grid::rowActivated, this, &CardPicker::RzBitBtn1Click);
}

CardPicker::~CardPicker() = default;

// Runs whatever SQL the caller has just set. A failure is shown and not passed on, so the picker
// window still opens, and RzBitBtn1Click has to cope with an inactive query.
void CardPicker::openQuery()
{
    try {
        TDataModule1::reopen(m_query);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// The table name comes from the fixed texts above, never from typed text, so it can be joined into
// the SQL. There is no ORDER BY, so the row order is up to the database, unlike in search.
void CardPicker::showAll()
{
    m_query->setSql(QStringLiteral("select * from ") + l1((isBank() ? BankTexts : CashBoxTexts).table));
    // Drops the ARANAN value an earlier search may have left, since this statement has no such
    // placeholder.
    m_query->clearParams();
    openQuery();
}

// The typed text anywhere in the number or name (bank: branch, account
// number, IBAN or name), taken literally; nothing typed finds every card.
void CardPicker::search()
{
    const PickerTexts &t = isBank() ? BankTexts : CashBoxTexts;
    // For cash boxes the joined condition becomes KASA_NO LIKE :ARANAN ESCAPE '!' OR KASA_ADI LIKE
    // :ARANAN ESCAPE '!'.
    QStringList tests;
    for (const char *column : t.searchColumns)
        if (column) tests << l1(column) + QStringLiteral(" LIKE :ARANAN ESCAPE '!'");
    m_query->setSql(QStringLiteral("Select * from %1 Where %2 ORDER BY %3 ASC")
                        .arg(l1(t.table), tests.join(QStringLiteral(" OR ")), l1(t.name)));
    // The typed text travels as a parameter and never becomes part of the SQL, and one value
    // serves all the column tests. The tests name '!' as escape character, so the pattern has to
    // mark literal wildcards with that same character.
    m_query->setParam(QStringLiteral("ARANAN"), stock::likePattern(cxButtonEdit1->text(), stock::Match::Contains));
    openQuery();
}

void CardPicker::RzBitBtn1Click()
{
    // Takes its own copy of the function, looked up at the moment of choosing, so ISLEMDURUM must
    // be set by then. Without a registered function the slot returns before close() and the picker
    // stays open.
    const CardHandOver give = handOver(m_kind, ISLEMDURUM);
    if (!give) return;   // a mode nobody registered writes nothing
    const PickerTexts &t = isBank() ? BankTexts : CashBoxTexts;
    // Covers a query that failed to open as well as one that found nothing. The function is still
    // called, with two empty texts, so the receiver has to accept an empty number.
    const bool none = !m_query->isActive() || m_query->isEmpty();
    give(none ? QString() : m_query->fieldByName(l1(t.number)).asString(),
         none ? QString() : m_query->fieldByName(l1(t.name)).asString());
    // Comes last because the form frees itself on close; the row has been read and handed over by
    // then.
    close();
}

} // namespace cashbank

namespace {

// The mode and the rows are set before showModal, which blocks until the window has closed. The
// picker frees itself on close, so p must not be used after that call. A template is used because
// each picker class has its own public constructor while the base constructor is protected.
template <typename Picker>
void openPicker(const QString &mode, QWidget *parent)
{
    auto *p = new Picker(parent);
    p->ISLEMDURUM = mode;
    p->showAll();
    p->showModal();
}

} // namespace

Tkasasecfrm::Tkasasecfrm(QWidget *parent) : CardPicker(cashbank::CardKind::CashBox, parent) { kasasecfrm = this; }

Tkasasecfrm::~Tkasasecfrm()
{
    // Clears the pointer only if it still names this picker; one built later may have taken it
    // over.
    if (kasasecfrm == this) kasasecfrm = nullptr;
}

// The choice comes back through the registered function during this call, not as a return value.
void Tkasasecfrm::open(const QString &mode, QWidget *parent) { openPicker<Tkasasecfrm>(mode, parent); }

Tbankasecfrm::Tbankasecfrm(QWidget *parent) : CardPicker(cashbank::CardKind::Bank, parent) { bankasecfrm = this; }

Tbankasecfrm::~Tbankasecfrm()
{
    if (bankasecfrm == this) bankasecfrm = nullptr;
}

void Tbankasecfrm::open(const QString &mode, QWidget *parent) { openPicker<Tbankasecfrm>(mode, parent); }
