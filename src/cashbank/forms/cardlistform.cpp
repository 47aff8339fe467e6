/*
 * Runs the list window for cash boxes and for bank accounts from one class, where the kind given
 * to the constructor picks the texts, statement, columns and card form. The constructor only
 * prepares the query, so reopen() has to run before rows can appear. The new and edit buttons
 * prepare a card and pass it to showCard, which waits for it to close and then reads the list
 * again. The movement button reads DataModule1's shared card list again and opens a movement
 * window on the current row's number. The two classes at the end fix the kind and publish the open
 * window through a global pointer.
 */
#include "cashbank/forms/cardlistform.h"

#include "cashbank/forms/cardform.h"
#include "cashbank/forms/movementform.h"
#include "cashbank/ledgerlists.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

// Null while no such list exists, otherwise the most recently built one; the constructors and
// destructors at the end of the file keep both pointers.
Tkasalistefrm *kasalistefrm = nullptr;
Tbankalistefrm *bankalistefrm = nullptr;

namespace cashbank {

namespace {

const QString AmountPattern = QStringLiteral(",0.00;-,0.00");

// The object, query and field names are plain ASCII and are read with fromLatin1. The caption,
// heading and movements texts hold Turkish letters, so they have to go through fromUtf8.
struct ListTexts {
    const char *objectName, *query, *caption, *heading, *movements;
    const char *number, *ref;
};
const ListTexts CashBoxTexts{"kasalistefrm", "sqlkasa", "Kasa İşlemleri", "KASA LİSTESİ",
                             "Kasa Hareketleri [F4]", "KASA_NO", "KASAREFNO"};
const ListTexts BankTexts{"bankalistefrm", "sqlbanka", "Banka İşlemleri", "BANKA LİSTESİ",
                          "Banka Hareketleri [F4]", "BANKA_NO", "BANKAREFNO"};

} // namespace

CardListForm::CardListForm(CardKind kind, QWidget *parent) : kit::Form(parent), m_kind(kind)
{
    const ListTexts &t = isBank() ? BankTexts : CashBoxTexts;
    setObjectName(QString::fromLatin1(t.objectName));
    setWindowTitle(QString::fromUtf8(t.caption));
    setDeleteOnClose(true);
    resize(isBank() ? 860 : 700, 460);

    m_query = new kit::SqlQuery(&DataModule1->baglanti1, this);
    m_query->setObjectName(QString::fromLatin1(t.query));
    applyStatement(*m_query, isBank() ? bankListStatement() : cashListStatement());

    Label1 = kit::headingLabel(this, "Label1", QString::fromUtf8(t.heading), 1.4);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAutoSaveLayout(false);   // these lists keep no layout
    cxGrid1->setDataset(m_query);
    QStringList columns;
    if (isBank()) {
        columns = {QStringLiteral("SUBE_KODU"), QStringLiteral("HESAP_NO"), QStringLiteral("BANKA_ADI")};
        cxGrid1->setCaption(QStringLiteral("SUBE_KODU"), QStringLiteral("Şube Kodu"));
        cxGrid1->setCaption(QStringLiteral("HESAP_NO"), QStringLiteral("Hesap No"));
        cxGrid1->setCaption(QStringLiteral("BANKA_ADI"), QStringLiteral("Banka Adı"));
    } else {
        columns = {QStringLiteral("KASA_ADI")};
        cxGrid1->setCaption(QStringLiteral("KASA_ADI"), QStringLiteral("Kasa Adı"));
    }
    // One table drives the column, caption, number format and footer sum of each total. A field
    // added here also has to be returned by both list statements.
    const struct {
        const char *field, *caption;
    } sums[] = {{"GIRENTUTAR", "Borç Toplam"}, {"CIKANTUTAR", "Alacak Toplam"}, {"BAKIYE", "Bakiye"}};
    // The totals follow the columns of the kind, so the bank list shows 3 + 3 = 6 columns and the
    // cash list 1 + 3 = 4.
    for (const auto &s : sums) columns << QString::fromLatin1(s.field);
    cxGrid1->setColumns(columns);
    for (const auto &s : sums) {
        const QString field = QString::fromLatin1(s.field);
        cxGrid1->setCaption(field, QString::fromUtf8(s.caption));
        cxGrid1->setDisplayFormat(field, AmountPattern);
        cxGrid1->setSummary(field, kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    }
    cxGrid1->setReadOnly(true);
    cxGrid1->setColumnsAutoWidth(true);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Yeni [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Düzenle [F3]"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QString::fromUtf8(t.movements));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Kapat [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3}, RzBitBtn4));

    bindKey(Qt::Key_F2, RzBitBtn1);
    bindKey(Qt::Key_F3, RzBitBtn2);
    bindKey(Qt::Key_F4, RzBitBtn3);
    connect(RzBitBtn1, &QPushButton::clicked, this, &CardListForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &CardListForm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &CardListForm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);
    // A double click takes the same path as the edit button, including its check for an empty
    // list.
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &CardListForm::RzBitBtn2Click);
}

CardListForm::~CardListForm() = default;

// A database error ends here as a message and callers carry on, so the button slots test
// isActive() before they touch a row.
void CardListForm::reopen()
{
    try {
        TDataModule1::reopen(m_query);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Reads the query's current row, so the caller must first have checked that the query is active
// and not empty.
QString CardListForm::current(const char *field) const
{
    return m_query->fieldByName(QString::fromLatin1(field)).asString();
}

void CardListForm::showCard(CardForm *card)
{
    // The bank list steps aside while its card is open; the cash list stays under its card.
    QPointer<CardListForm> self(this);
    if (isBank()) hide();
    card->showModal();
    // The list frees itself on close and other events run while the card is open, so it may be
    // gone by now. Touching a member without this check would then use freed memory.
    if (!self) return;
    if (isBank()) show();
    reopen();
}

void CardListForm::RzBitBtn1Click()
{
    // showCard hides the bank list, so the bank card gets the list's own parent, while the cash
    // card is a child of the list that stays visible. The cast gives both branches one pointer
    // type, without which the conditional does not compile.
    CardForm *card = isBank() ? static_cast<CardForm *>(new Tbankafrm(parentWidget())) : new Tkasaeklefrm(this);
    prepareNewCard(card, 2);
    showCard(card);
}

void CardListForm::RzBitBtn2Click()
{
    // A list that failed to open or holds no cards has no current row to edit.
    if (!m_query->isActive() || m_query->isEmpty()) return;
    const ListTexts &t = isBank() ? BankTexts : CashBoxTexts;
    CardForm *card = isBank() ? static_cast<CardForm *>(new Tbankafrm(parentWidget())) : new Tkasaeklefrm(this);
    card->Form_Durum = 2;
    // The list only names the card: its editors and version come from the
    // row as stored now, so a save made elsewhere after the list was read
    // is what the card shows and claims. The totals stay the list's, which
    // sums the journals.
    if (!card->openStored(current(t.number))) {
        // This card was never shown, so no closing can free it and it is deleted here. The list is
        // then read again to show what is stored now.
        delete card;
        reopen();
        return;
    }
    // The sums come from the row that is still current, before showCard reads the list again. The
    // cash card is handed none.
    if (isBank())
        card->showTotals(m_query->fieldByName(QStringLiteral("GIRENTUTAR")).asMoney(),
                         m_query->fieldByName(QStringLiteral("CIKANTUTAR")).asMoney(),
                         m_query->fieldByName(QStringLiteral("BAKIYE")).asMoney());
    // The state fields are set before ButonDurum runs, and all of this comes before showCard,
    // which does not return until the card has closed.
    card->kayitdurum = 'E';
    card->B_Durum = 2;
    card->ButonDurum();
    showCard(card);
}

void CardListForm::RzBitBtn3Click()
{
    if (!m_query->isActive() || m_query->isEmpty()) return;
    const QString number = current((isBank() ? BankTexts : CashBoxTexts).number);
    try {
        // This is the shared list in DataModule1, not m_query, so the current row here stays put.
        // It is read before the window is made, so a failure can return with nothing to free.
        TDataModule1::reopen(isBank() ? DataModule1->banka : DataModule1->kasa);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    MovementForm *f = isBank() ? static_cast<MovementForm *>(new Tbankahareketfrm(this)) : new Tkasahareketfrm(this);
    f->chooseCard(number);
    const QDate today = QDate::currentDate();
    // On 15 March this gives 8 March to 15 March. Card and range are both set before the button
    // slot below is called.
    f->setRange(today.addDays(-7), today);
    f->RzToolbarButton32Click();
    // Adds the maximized flag and keeps the window's other state flags.
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModal();
}

} // namespace cashbank

Tkasalistefrm::Tkasalistefrm(QWidget *parent) : CardListForm(cashbank::CardKind::CashBox, parent), sqlkasa(query())
{
    kasalistefrm = this;
}

Tkasalistefrm::~Tkasalistefrm()
{
    // If a second list was built while this one lived, the pointer already names that one and must
    // not be cleared.
    if (kasalistefrm == this) kasalistefrm = nullptr;
}

Tbankalistefrm::Tbankalistefrm(QWidget *parent) : CardListForm(cashbank::CardKind::Bank, parent), sqlbanka(query())
{
    bankalistefrm = this;
}

Tbankalistefrm::~Tbankalistefrm()
{
    // The list deletes itself on close, so without this the pointer would be left dangling.
    if (bankalistefrm == this) bankalistefrm = nullptr;
}
