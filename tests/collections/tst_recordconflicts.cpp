// Two workstations on one record, for every kind of record a window saves:
// a service job, the four invoices, a customer card, a stock card, a stock
// voucher, a branch transfer, a retail sale, a collection, a note, a
// miscellaneous entry, a cash box, a bank card, both kinds of transfer, a
// staff card and its ledger rows, a cheque and a note. Each is opened on A
// and on B; the save of the copy that became older is refused and leaves
// every row as the newer save put it, the window's own next save goes
// through; a save of a record the other workstation removed is refused and
// re-creates nothing; a posting of another record to the same cards between
// the two never makes a copy old. A cancel or delete (and a paper's undo of
// a step) is a claim like a save: from the older copy, or of a record
// already removed, it is refused and takes nothing away. A line or movement
// written under a job or card removed meanwhile is refused likewise, and so
// is a new document under an account, cash box or bank deleted meanwhile.
// Every table that keeps a version must have its kind here, and every table
// whose column names such a parent its write under a removed parent (or the
// reason it needs none).
#include "accounts/accountpicker.h"
#include "accounts/accountservice.h"
#include "accounts/paymentnotices.h"
#include "accounts/platelink.h"
#include "accounts/servicejob.h"
#include "cashbank/cards.h"
#include "cashbank/daybook.h"
#include "cashbank/miscentries.h"
#include "cheques/papersteps.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "collections/notes.h"
#include "collections/transfers.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/text/money.h"
#include "sales/invoicesave.h"
#include "sales/purchasesave.h"
#include "sales/retailsale.h"
#include "staff/staffcards.h"
#include "staff/staffledger.h"
#include "stock/branchtransfer.h"
#include "stock/fitments.h"
#include "stock/partlines.h"
#include "stock/stockcard.h"
#include "stock/stockvoucher.h"
#include "support/documents.h"
#include "support/salesfixture.h"
#include "support/testdb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using kit::Money;
using testsupport::Workstation;

namespace {

Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
const QDate Day(2026, 3, 14);
const QTime Noon(12, 30);

// What a window holds of a stored document: its number, the row it was
// opened from (the account row of a collection or note) and its version.
struct Copy {
    QString number;
    int sn = 0;
    qint64 version = 0;
    QString eId;   // a sales invoice's e-invoice identifier, which its editor keeps
};

// One kind of document as the tests drive it: made new, opened, saved from
// an open copy with an amount, cancelled from an open copy, and its stored
// amount ("-": gone). `removeWhole` takes it away where the cancel under test
// leaves it stored (a paper's undo of a step); otherwise the cancel does.
struct Document {
    std::function<QString(kit::Connection &, const Money &)> create;
    std::function<Copy(kit::Connection &, const QString &)> open;
    std::function<void(kit::Connection &, const Copy &, const Money &)> save;
    std::function<void(kit::Connection &, const Copy &)> cancel;
    std::function<QString(kit::Connection &, const QString &)> amount;
    std::function<void(kit::Connection &, const QString &)> removeWhole = {};

    // Removed on a workstation from the copy it has just opened.
    void remove(kit::Connection &c, const QString &number) const
    {
        removeWhole ? removeWhole(c, number) : cancel(c, open(c, number));
    }
};

QString first(kit::Connection &c, const QString &sql, const QString &number)
{
    QSqlQuery q = c.exec(sql, {number});
    return q.next() ? kit::moneyFromVariant(q.value(0)).toString(2) : QStringLiteral("-");
}

qint64 versionOf(kit::Connection &c, const char *table, const char *column, const QString &number)
{
    return c.scalar(QStringLiteral("SELECT SURUM FROM %1 WHERE %2 = :N").arg(QLatin1String(table), QLatin1String(column)),
                    {number})
        .toLongLong();
}

// A collection or note as the customer card opens it: from its account row.
Copy openMovement(kit::Connection &c, const QString &number)
{
    const int sn = c.scalar(QStringLiteral("SELECT SN FROM hesaphareket WHERE ISLEMNO = :N"), {number}).toInt();
    const auto m = collections::readMovement(c, sn);
    return {number, sn, m ? m->version : 0};
}

// A cash collection from A1 into K1, or a cash payment to A1 out of it.
collections::MoneyPosting collection(const Money &amount, collections::Direction direction = collections::Direction::Collection)
{
    collections::MoneyPosting p;
    p.direction = direction;
    p.kind = collections::PayKind::Cash;
    p.date = Day;
    p.time = Noon;
    p.accountCode = QStringLiteral("A1");
    p.accountName = QStringLiteral("Ali Usta");
    p.box = QStringLiteral("K1");
    p.boxName = QStringLiteral("Merkez");
    p.cash = amount;
    return p;
}

collections::NoteEntry note(const Money &amount)
{
    return {0, Day, Noon, QStringLiteral("A1"), {}, QStringLiteral("fark"), amount};
}

collections::CashBankTransfer cashBankTransfer(const Money &amount)
{
    return {2, Day, Noon, {}, QStringLiteral("B1"), QStringLiteral("Ziraat"), QStringLiteral("B2"), QStringLiteral("Vakıf"),
            amount, QStringLiteral("aktarım")};
}

collections::AccountTransfer accountTransfer(const Money &amount)
{
    return {collections::AccountTransferKind::Debit, Day, Noon, QStringLiteral("A1"), QStringLiteral("Ali Usta"),
            QStringLiteral("A2"), QStringLiteral("Bora Oto"), amount, QStringLiteral("mahsup")};
}

cheques::Paper paper(cheques::PaperKind kind, const Money &amount) { return testsupport::paperOfA1A2(kind, amount, Day, Noon); }

Copy openPaper(kit::Connection &c, cheques::PaperKind kind, const QString &no)
{
    const auto p = cheques::readPaper(c, cheques::tableOf(kind), no);
    return Copy{no, 0, p ? p->version : 0};
}

// The paper as a window that loaded `copy` holds it, in `state`.
cheques::Paper heldPaper(kit::Connection &c, cheques::PaperKind kind, const Copy &copy, const QString &state)
{
    cheques::Paper p = cheques::readPaper(c, cheques::tableOf(kind), copy.number).value_or(cheques::Paper{});
    p.kind = kind;
    p.portfolioNo = copy.number;
    p.state = state;
    p.version = copy.version;
    return p;
}

QString paperAmount(kit::Connection &c, cheques::PaperKind kind, const QString &no)
{
    return first(c, QStringLiteral("SELECT DOVIZ_TUTAR FROM %1 WHERE PORTFOYNO = :N").arg(cheques::tableName(cheques::tableOf(kind))),
                 no);
}

Document paperDocument(cheques::PaperKind kind)
{
    return {[kind](kit::Connection &c, const Money &a) { return cheques::PaperSteps(c).save(paper(kind, a), {}); },
            [kind](kit::Connection &c, const QString &no) { return openPaper(c, kind, no); },
            [kind](kit::Connection &c, const Copy &copy, const Money &a) {
                cheques::Paper p = paper(kind, a);
                p.portfolioNo = copy.number;
                p.version = copy.version;
                cheques::PaperSteps(c).save(p, cheques::state::Portfolio);
            },
            [kind](kit::Connection &c, const Copy &copy) {
                cheques::PaperSteps(c).cancel(heldPaper(c, kind, copy, cheques::state::Portfolio));
            },
            [kind](kit::Connection &c, const QString &no) { return paperAmount(c, kind, no); }};
}

// A customer cheque a step took out of the portfolio (endorsed to A2, or
// given to bank B1), and the undo of that step under test: back to the
// portfolio, or handed back to the customer. Its "save" on the other
// workstation undoes the step and takes it again, so the cheque stands as
// the older copy shows it, in a newer version.
Document steppedCheque(bool endorsed)
{
    using namespace cheques;
    const PaperKind kind = PaperKind::CustomerCheque;
    const QString stepped = endorsed ? state::Endorsed : state::AtBank;
    const auto step = [kind, endorsed](kit::Connection &c, const QString &no) {
        const Paper p = heldPaper(c, kind, openPaper(c, kind, no), state::Portfolio);
        if (endorsed) PaperSteps(c).endorse(p, {QStringLiteral("A2"), Day, Noon, QStringLiteral("ciro")});
        else PaperSteps(c).giveToBank(p, {QStringLiteral("B1"), Day, Noon, {}, QStringLiteral("banka")});
    };
    const auto back = [kind, stepped](kit::Connection &c, const Copy &copy) {
        PaperSteps(c).returnToPortfolio(heldPaper(c, kind, copy, stepped));
    };
    return {[kind, step](kit::Connection &c, const Money &a) {
                const QString no = PaperSteps(c).save(paper(kind, a), {});
                step(c, no);
                return no;
            },
            [kind](kit::Connection &c, const QString &no) { return openPaper(c, kind, no); },
            [back, step](kit::Connection &c, const Copy &copy, const Money &) {
                back(c, copy);
                step(c, copy.number);
            },
            [endorsed, stepped, back](kit::Connection &c, const Copy &copy) {
                if (endorsed) back(c, copy);
                else PaperSteps(c).returnToCustomer(heldPaper(c, kind, copy, stepped));
            },
            [kind](kit::Connection &c, const QString &no) { return paperAmount(c, kind, no); },
            [kind, back](kit::Connection &c, const QString &no) {
                back(c, openPaper(c, kind, no));
                PaperSteps(c).cancel(heldPaper(c, kind, openPaper(c, kind, no), state::Portfolio));
            }};
}

staff::Entry staffEntry(const Money &amount)
{
    return {QStringLiteral("P1"), Day, staff::entry::Salary, amount, QStringLiteral("Mart maaşı")};
}

staff::Payment staffPayment(const Money &amount)
{
    staff::Payment p;
    p.staffCode = QStringLiteral("P1");
    p.date = Day;
    p.item = QStringLiteral("Avans");
    p.card = QStringLiteral("K1");
    p.amount = amount;
    return p;
}

stock::VoucherInput voucher(kit::Connection &c, const Money &quantity)
{
    stock::VoucherInput v;
    v.date = Day;
    v.note = QStringLiteral("Sayım farkı");
    v.quantity = quantity;
    v.item = *stock::StockVouchers(c).itemOfCard(QStringLiteral("S1"));
    return v;
}
const stock::Workstation Desk{QStringLiteral("ayşe"), QStringLiteral("KASA-PC"), QStringLiteral("10.0.0.7")};


// ---------------------------------------------------------------- the windows' documents and cards

// Numbers a test hands out for documents whose number the user types.
int nextTyped = 0;
QString typed(const char *prefix) { return QString::fromLatin1(prefix) + QString::number(++nextTyped); }

int whole(const Money &m) { return int(m.raw() / Money::One); }

kit::RecordKey keyOf(const char *table, const char *column, const QString &number)
{
    return {QLatin1String(table), QLatin1String(column), number};
}

Copy stored(kit::Connection &c, const char *table, const char *column, const QString &number)
{
    return {number, 0, kit::storedVersion(c, keyOf(table, column, number))};
}

// A service job on the card of A1, its mileage the amount.
accounts::JobSaveInput job(const QString &number, const Money &km, const Copy *opened = nullptr)
{
    accounts::JobSaveInput in;
    in.job.serviceNo = number;
    in.job.arrivalDate = Day;
    in.job.startTime = Noon;
    in.job.state = QStringLiteral("Açık");
    in.job.serviceType = QStringLiteral("Bakım");
    in.job.plate = QStringLiteral("34 ABC 123");
    in.job.make = QStringLiteral("Fiat");
    in.job.model = QStringLiteral("Doblo");
    in.job.km = whole(km);
    in.accountCode = QStringLiteral("A1");
    in.accountName = QStringLiteral("Ali Usta");
    in.accountRef = QStringLiteral("A1");
    in.existing = opened != nullptr;
    in.serviceRef = opened ? number : QString();
    in.loadedVersion = opened ? opened->version : 0;
    in.user = QStringLiteral("ayşe");
    in.host = QStringLiteral("SERVIS-PC");
    in.numberPrefix = QStringLiteral("SRV");
    in.userLetters = QStringLiteral("AY");
    return in;
}

stock::ServiceJob savedJob(const QString &number)
{
    stock::ServiceJob j{number, Day, QStringLiteral("34 ABC 123"), QStringLiteral("Usta"), QStringLiteral("A1"),
                        QStringLiteral("Ali Usta")};
    j.row = stock::JobRow::Saved;
    return j;
}

// The editors' buffers, made once for the run: the sales editor's taken job
// lines and billed sales, and the supplier's invoice editor's header and lines.
struct Buffers {
    kit::MemTable *taken = nullptr, *billed = nullptr;
    kit::MemTable *purchaseHeader = nullptr, *goods = nullptr, *services = nullptr;
} buffers;

QVariant mv(const Money &m) { return QVariant::fromValue(m); }
void put(kit::Dataset &d, const char *field, const QVariant &v) { d.fieldByName(QLatin1String(field)).setValue(v); }

// A sales or warranty invoice to A1 of `quantity` S1 at 100, filled and
// computed in the editor's buffers and gathered as "Kaydet" gathers it.
sales::SaveRequest salesInvoice(bool warranty, const Money &quantity, const QString &item = QStringLiteral("S1"))
{
    DataModule2->startInvoice(warranty ? TDataModule2::InvoiceKind::Warranty : TDataModule2::InvoiceKind::Sales);
    TDataModule2::emptyBuffer(buffers.taken);
    TDataModule2::emptyBuffer(buffers.billed);
    kit::Dataset &h = *DataModule2->faturaust;
    h.edit();
    put(h, "HESAP_KODU", QStringLiteral("A1"));
    put(h, "HESAP_ADI", QStringLiteral("Ali Usta"));
    put(h, "VNO", QStringLiteral("1234567890"));
    put(h, "IL", QStringLiteral("Ankara"));
    put(h, "ILCE", QStringLiteral("Çankaya"));
    put(h, "ODEME", sales::OpenInvoice);
    h.post();
    kit::Dataset &l = *DataModule2->faturahafiza;
    l.append();
    put(l, "STOKKODU", item);
    put(l, "STOKCINSI", QStringLiteral("Yağ filtresi"));
    put(l, "MIKTAR", mv(quantity));
    put(l, "BIRIMFIYATI", mv(Money(100)));
    put(l, "KDV", mv(Money(20)));
    put(l, "PARA_BIRIMI", QStringLiteral("TL"));
    DataModule2->recomputeInvoiceLine();
    l.post();
    DataModule2->recomputeInvoiceTotals();
    sales::SaveRequest r =
        warranty ? sales::gatherWarrantyRequest(h, l, {}, {})
                 : sales::gatherRequest(h, l, *DataModule2->faturaservis, *buffers.billed, {},
                                        {QStringLiteral("TEMELFATURA"), QStringLiteral("false"), QStringLiteral("SATIS"),
                                         QStringLiteral("10"), QString(), QStringLiteral("0")});
    r.links.servis = QStringLiteral("0");
    r.shownAccount = QStringLiteral("A1");
    r.host = QStringLiteral("KASA-PC");
    return r;
}

// The same invoice as the editor that opened `copy` saves it.
sales::SaveRequest reopenedInvoice(sales::SaveRequest r, const Copy &copy)
{
    r.isNew = false;
    r.storedRef = r.loadedNumber = r.typedNumber = copy.number;
    r.eId = copy.eId;
    r.loadedVersion = copy.version;
    return r;
}

Copy openInvoice(kit::Connection &c, const QString &number)
{
    Copy copy = stored(c, "fatura_ust", "REFNO", number);
    copy.eId = c.scalar(QStringLiteral("SELECT E_ID FROM fatura_ust WHERE REFNO = :N"), {number}).toString();
    return copy;
}

Document salesInvoiceDocument(bool warranty)
{
    const QString kind = warranty ? sales::WarrantyInvoiceKind : sales::SalesInvoiceKind;
    return {[warranty](kit::Connection &c, const Money &a) { return sales::saveInvoice(c, salesInvoice(warranty, a)).number; },
            openInvoice,
            [warranty](kit::Connection &c, const Copy &copy, const Money &a) {
                sales::saveInvoice(c, reopenedInvoice(salesInvoice(warranty, a), copy));
            },
            [kind](kit::Connection &c, const Copy &copy) {
                sales::CancelRequest r{copy.number, copy.version, copy.eId, QStringLiteral("A1"), {}, {}, QStringLiteral("ayşe")};
                r.kind = kind;
                sales::cancelInvoice(c, r);
            },
            [](kit::Connection &c, const QString &no) {
                return first(c, QStringLiteral("SELECT MIKTAR FROM fatura_alt WHERE REFNO = :N"), no);
            }};
}

// A supplier's invoice from A2 under its typed number: `quantity` S1 at 100.
sales::purchase::Request purchaseInvoice(sales::purchase::Kind kind, const QString &number, const Money &quantity,
                                         const QString &item = QStringLiteral("S1"))
{
    kit::MemTable &h = *buffers.purchaseHeader;
    kit::MemTable &l = kind == sales::purchase::Kind::Goods ? *buffers.goods : *buffers.services;
    h.emptyTable();
    l.emptyTable();
    h.append();
    put(h, "FATURANO", number);
    put(h, "FATURATARIH", Day);
    put(h, "HESAP_KODU", QStringLiteral("A2"));
    put(h, "HESAP_ADI", QStringLiteral("Bora Oto"));
    put(h, "ODEME", sales::OpenInvoice);
    put(h, "KDVDH", QStringLiteral("Hariç"));
    h.post();
    l.append();
    put(l, "STOKKODU", item);
    put(l, "STOKCINSI", QStringLiteral("Yağ filtresi"));
    put(l, "ISLEM_KODU", QStringLiteral("YP"));
    put(l, "MIKTAR", mv(quantity));
    put(l, "BIRIMFIYATI", mv(Money(100)));
    put(l, "KDV", mv(Money(20)));
    put(l, "PARA_BIRIMI", QStringLiteral("TL"));
    sales::purchase::recomputeLine(l, sales::purchase::headerRates(h));
    l.post();
    sales::purchase::recomputeTotals(h, l);
    sales::purchase::Request r = sales::purchase::gather(kind, h, l);
    r.shownAccount = QStringLiteral("A2");
    r.host = QStringLiteral("DEPO-PC");
    return r;
}

Document purchaseDocument(sales::purchase::Kind kind)
{
    return {[kind](kit::Connection &c, const Money &a) {
                return sales::purchase::save(c, purchaseInvoice(kind, typed("AF-"), a)).number;
            },
            [](kit::Connection &c, const QString &no) { return stored(c, "fatura_ust", "REFNO", no); },
            [kind](kit::Connection &c, const Copy &copy, const Money &a) {
                sales::purchase::Request r = purchaseInvoice(kind, copy.number, a);
                r.isNew = false;
                r.storedRef = r.loadedNumber = r.typedNumber = copy.number;
                r.loadedVersion = copy.version;
                sales::purchase::save(c, r);
            },
            [kind](kit::Connection &c, const Copy &copy) {
                sales::purchase::cancel(c, {kind, copy.number, copy.version, QStringLiteral("A2"), {}, {}});
            },
            [](kit::Connection &c, const QString &no) {
                return first(c, QStringLiteral("SELECT MIKTAR FROM fatura_alt WHERE REFNO = :N"), no);
            }};
}

// A registered customer's retail sale of `quantity` S1 at 100, paid in cash into K1.
sales::RetailSale retailSale(const Money &quantity, const QString &item = QStringLiteral("S1"))
{
    return testsupport::retailSaleToA1(whole(quantity), item);
}

sales::RetailPayment retailPayment(const Money &total)
{
    sales::RetailPayment p;
    p.kind = sales::paykind::Cash;
    p.date = Day;
    p.staff = QStringLiteral("Ayşe");
    p.box = QStringLiteral("K1");
    p.cashAmount = p.paid = total;
    p.cashPosted = true;
    return p;
}

stock::TransferLine transferLine(const Money &quantity, const QString &item = QStringLiteral("S1"))
{
    stock::TransferLine l;
    l.cardRef = QStringLiteral("STK-") + item;
    l.code = item;
    l.name = QStringLiteral("Yağ filtresi");
    l.quantity = quantity;
    return l;
}

stock::TransferHeader transferHeader(qint64 version = 0)
{
    stock::TransferHeader h{Day, stock::transferkind::Out, QStringLiteral("Şevket Usta"), QStringLiteral("İZM"),
                            QStringLiteral("İzmir Şubesi"), QStringLiteral("sevk")};
    h.version = version;
    return h;
}

cashbank::MiscEntry miscEntry(const Money &amount, const QString &box = QStringLiteral("K1"))
{
    cashbank::MiscEntry e;
    e.date = Day;
    e.direction = cashbank::misc::Expense;
    e.kind = cashbank::misc::CashKind;
    e.name = QStringLiteral("Kira");
    e.amount = amount;
    e.card = box;
    e.cardName = QStringLiteral("Merkez");
    e.staff = QStringLiteral("Şevket Usta");
    return e;
}

stock::StockCardData stockCard(const Money &price)
{
    stock::StockCardData d;
    d.name = QStringLiteral("Hava filtresi");
    d.operationCode = QStringLiteral("YP");
    d.unit = QStringLiteral("Adet");
    d.currency = QStringLiteral("TL");
    d.vatRate = Money(20);
    d.salePrice = price;
    return d;
}

accounts::AccountRecord customer(const Money &termDays)
{
    accounts::AccountRecord r;
    r.name = QStringLiteral("Cem Kaya");
    r.termDays = whole(termDays);
    return r;
}

QVariantMap staffCard(const Money &salary)
{
    return {{QStringLiteral("PERSONELADI"), QStringLiteral("Usta Ali")}, {QStringLiteral("MAAS"), mv(salary)}};
}

accounts::PaymentNotice notice(const Money &amount)
{
    accounts::PaymentNotice n;
    n.accountCode = QStringLiteral("A1");
    n.accountName = QStringLiteral("Ali Usta");
    n.dueDate = Day.addDays(10);
    n.amount = amount;
    n.note = QStringLiteral("ay sonu");
    return n;
}

// A card's name as its amount, where a card holds no number the test can move.
QString named(kit::Connection &c, const QString &sql, const QString &number)
{
    QSqlQuery q = c.exec(sql, {number});
    return q.next() ? q.value(0).toString() : QStringLiteral("-");
}

Document document(const QString &kind)
{
    using namespace collections;
    const auto ledgerAmount = [](kit::Connection &c, const QString &no) {
        return first(c, QStringLiteral("SELECT BORC + ALACAK FROM hesaphareket WHERE ISLEMNO = :N"), no);
    };
    const auto transferAmount = [](kit::Connection &c, const QString &no) {
        return first(c, QStringLiteral("SELECT TUTAR FROM virman WHERE ISLEMNO = :N"), no);
    };
    const auto openTransfer = [](kit::Connection &c, const QString &no) { return Copy{no, 0, versionOf(c, "virman", "ISLEMNO", no)}; };
    const auto cancel = [](kit::Connection &c, const Copy &copy) { cancelTransfer(c, copy.number, copy.version); };
    const auto staffAmount = [](kit::Connection &c, const QString &no) {
        return first(c, QStringLiteral("SELECT BORC + ALACAK FROM personel_odeme WHERE ISLEMNO = :N"), no);
    };
    const auto openStaff = [](kit::Connection &c, const QString &no) {
        return Copy{no, 0, versionOf(c, "personel_odeme", "ISLEMNO", no)};
    };
    const auto removeStaff = [](kit::Connection &c, const Copy &copy) {
        staff::StaffLedger(c).removeRow(QStringLiteral("P1"), copy.number, copy.version);
    };
    // The customer card's cancel of the row its list shows.
    const auto cancelShown = [](kit::Connection &c, const Copy &copy) {
        Movement shown;
        shown.sn = copy.sn;
        shown.number = copy.number;
        shown.version = copy.version;
        cancelMovement(c, shown);
    };

    if (kind == u"collection" || kind == u"payment") {
        const Direction direction = kind == u"payment" ? Direction::Payment : Direction::Collection;
        return {[direction](kit::Connection &c, const Money &a) { return saveMoneyPosting(c, collection(a, direction)); },
                openMovement,
                [direction](kit::Connection &c, const Copy &copy, const Money &a) {
                    MoneyPosting p = collection(a, direction);
                    p.editedNumber = copy.number;
                    p.version = copy.version;
                    saveMoneyPosting(c, p, copy.sn);
                },
                cancelShown, ledgerAmount};
    }
    if (kind == u"note")
        return {[](kit::Connection &c, const Money &a) { return saveNote(c, note(a)); }, openMovement,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    NoteEntry n = note(a);
                    n.editedNumber = copy.number;
                    n.version = copy.version;
                    saveNote(c, n, copy.sn);
                },
                cancelShown, ledgerAmount};
    if (kind == u"cash and bank transfer")
        return {[](kit::Connection &c, const Money &a) { return saveCashBankTransfer(c, cashBankTransfer(a)); }, openTransfer,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    saveCashBankTransfer(c, cashBankTransfer(a),
                                         StoredTransfer{copy.number, 2, QStringLiteral("B1"), QStringLiteral("B2"), copy.version});
                },
                cancel, transferAmount};
    if (kind == u"account transfer")
        return {[](kit::Connection &c, const Money &a) { return saveAccountTransfer(c, accountTransfer(a)); }, openTransfer,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    saveAccountTransfer(c, accountTransfer(a),
                                        StoredTransfer{copy.number, 0, QStringLiteral("A1"), QStringLiteral("A2"), copy.version});
                },
                cancel, transferAmount};
    if (kind == u"customer cheque") return paperDocument(cheques::PaperKind::CustomerCheque);
    if (kind == u"endorsed cheque back to portfolio") return steppedCheque(true);
    if (kind == u"cheque at bank back to customer") return steppedCheque(false);
    if (kind == u"company note") return paperDocument(cheques::PaperKind::CompanyNote);
    if (kind == u"staff entry")
        return {[](kit::Connection &c, const Money &a) { return staff::StaffLedger(c).postEntry(staffEntry(a)); }, openStaff,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    staff::Entry e = staffEntry(a);
                    e.version = copy.version;
                    staff::StaffLedger(c).edit(copy.number, e);
                },
                removeStaff, staffAmount};
    if (kind == u"staff payment")
        return {[](kit::Connection &c, const Money &a) { return staff::StaffLedger(c).postPayment(staffPayment(a)); }, openStaff,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    staff::Payment p = staffPayment(a);
                    p.version = copy.version;
                    staff::StaffLedger(c).edit(copy.number, p);
                },
                removeStaff, staffAmount};
    if (kind == u"stock voucher")
        return {[](kit::Connection &c, const Money &a) { return stock::StockVouchers(c).save(voucher(c, a), Desk).number; },
                [](kit::Connection &c, const QString &no) {
                    const auto v = stock::StockVouchers(c).read(no);
                    return Copy{no, 0, v ? v->input.version : 0};
                },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    stock::VoucherInput v = voucher(c, a);
                    v.version = copy.version;
                    stock::StockVouchers(c).save(v, Desk, copy.number);
                },
                [](kit::Connection &c, const Copy &copy) { stock::StockVouchers(c).cancel(copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT MIKTAR FROM stok_hareket WHERE REFNO = :N"), no);
                }};
    if (kind == u"service job")
        return {[](kit::Connection &c, const Money &a) {
                    return accounts::saveJob(c, job(typed("SRVAY2603140000"), a), accounts::ServiceNumbers(c)).serviceNo;
                },
                [](kit::Connection &c, const QString &no) { return stored(c, "serviskart", "SERVISREFNO", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    accounts::saveJob(c, job(copy.number, a, &copy), accounts::ServiceNumbers(c));
                },
                [](kit::Connection &c, const Copy &copy) { accounts::cancelJob(c, copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT KM FROM serviskart WHERE SERVISREFNO = :N"), no);
                }};
    if (kind == u"sales invoice") return salesInvoiceDocument(false);
    if (kind == u"warranty invoice") return salesInvoiceDocument(true);
    if (kind == u"purchase invoice") return purchaseDocument(sales::purchase::Kind::Goods);
    if (kind == u"services invoice") return purchaseDocument(sales::purchase::Kind::Services);
    if (kind == u"customer card")
        return {[](kit::Connection &c, const Money &a) { return accounts::createAccount(c, customer(a)); },
                [](kit::Connection &c, const QString &no) { return stored(c, "hesapkart", "HESAPREFNO", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    accounts::updateAccount(c, copy.number, customer(a), copy.version);
                },
                [](kit::Connection &c, const Copy &copy) {
                    accounts::deleteAccount(c, copy.number, QStringLiteral("ayşe"), copy.version);
                },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT VADE FROM hesapkart WHERE HESAPREFNO = :N"), no);
                }};
    if (kind == u"stock card")
        return {[](kit::Connection &c, const Money &a) { return stock::StockCards(c).create(stockCard(a), Desk).code; },
                [](kit::Connection &c, const QString &no) { return stored(c, "stok", "STOK_KODU", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    stock::StockCards(c).update(copy.number, stockCard(a), Desk, copy.version);
                },
                [](kit::Connection &c, const Copy &copy) { stock::StockCards(c).remove(copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT BIRIMFIYAT FROM stok WHERE STOK_KODU = :N"), no);
                }};
    if (kind == u"branch transfer")
        return {[](kit::Connection &c, const Money &a) {
                    return stock::BranchTransfers(c).save(transferHeader(), {transferLine(a)}, Desk);
                },
                [](kit::Connection &c, const QString &no) { return stored(c, "transferust", "REFNO", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    stock::BranchTransfers(c).save(transferHeader(copy.version), {transferLine(a)}, Desk, copy.number);
                },
                [](kit::Connection &c, const Copy &copy) { stock::BranchTransfers(c).cancel(copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT MIKTAR FROM transferalt WHERE REFNO = :N"), no);
                }};
    if (kind == u"retail sale")
        return {[](kit::Connection &c, const Money &a) {
                    const sales::RetailSale s = retailSale(a);
                    return sales::RetailSales(c).save(s, retailPayment(s.grandTotal));
                },
                [](kit::Connection &c, const QString &no) { return stored(c, "perakende_ana", "REFNO", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    sales::RetailSale s = retailSale(a);
                    s.number = copy.number;
                    s.loadedVersion = copy.version;
                    sales::RetailSales(c).save(s, retailPayment(s.grandTotal));
                },
                [](kit::Connection &c, const Copy &copy) { sales::RetailSales(c).cancel(copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT MIKTAR FROM perakende_tablo WHERE REFNO = :N"), no);
                }};
    if (kind == u"miscellaneous entry")
        return {[](kit::Connection &c, const Money &a) { return cashbank::MiscEntries(c).save(miscEntry(a), {}, Desk); },
                [](kit::Connection &c, const QString &no) { return stored(c, "haricitablo", "HARICIREFNO", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    cashbank::MiscEntries(c).save(miscEntry(a),
                                                  cashbank::SavedEntry{copy.number, QStringLiteral("K1"),
                                                                       cashbank::misc::CashKind, copy.version},
                                                  Desk);
                },
                [](kit::Connection &c, const Copy &copy) { cashbank::MiscEntries(c).cancel(copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT TUTAR FROM haricitablo WHERE HARICIREFNO = :N"), no);
                }};
    if (kind == u"cash box")
        return {[](kit::Connection &c, const Money &a) { return cashbank::saveCashBox(c, {{}, a.toString(2)}); },
                [](kit::Connection &c, const QString &no) { return stored(c, "kasa", "KASA_NO", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    cashbank::saveCashBox(c, {copy.number, a.toString(2), copy.version});
                },
                [](kit::Connection &c, const Copy &copy) { cashbank::deleteCashBox(c, copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return named(c, QStringLiteral("SELECT KASA_ADI FROM kasa WHERE KASA_NO = :N"), no);
                }};
    if (kind == u"bank card")
        return {[](kit::Connection &c, const Money &a) { return cashbank::saveBank(c, {{}, QStringLiteral("0456"), {}, a.toString(2)}); },
                [](kit::Connection &c, const QString &no) { return stored(c, "banka", "BANKA_NO", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    cashbank::saveBank(c, {copy.number, QStringLiteral("0456"), {}, a.toString(2), copy.version});
                },
                [](kit::Connection &c, const Copy &copy) { cashbank::deleteBank(c, copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return named(c, QStringLiteral("SELECT BANKA_ADI FROM banka WHERE BANKA_NO = :N"), no);
                }};
    if (kind == u"staff card")
        return {[](kit::Connection &c, const Money &a) { return staff::saveStaff(c, {}, staffCard(a), {}); },
                [](kit::Connection &c, const QString &no) { return stored(c, "personel_tablo", "PERSONEL_KODU", no); },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    staff::saveStaff(c, copy.number, staffCard(a), {}, copy.version);
                },
                [](kit::Connection &c, const Copy &copy) { staff::deleteStaff(c, copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT MAAS FROM personel_tablo WHERE PERSONEL_KODU = :N"), no);
                }};
    if (kind == u"payment notice")
        return {[](kit::Connection &c, const Money &a) { return accounts::PaymentNotices(c).save(notice(a)); },
                [](kit::Connection &c, const QString &no) {
                    const auto n = accounts::PaymentNotices(c).stored(no);
                    return Copy{no, 0, n ? n->version : 0};
                },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    accounts::PaymentNotice n = notice(a);
                    n.number = copy.number;
                    n.version = copy.version;
                    accounts::PaymentNotices(c).save(n);
                },
                [](kit::Connection &c, const Copy &copy) { accounts::PaymentNotices(c).remove(copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT ODEME_TUTARI FROM odeme_bildirim WHERE ODEMEREFNO = :N"), no);
                }};
    qFatal("no such document: %s", qPrintable(kind));
}

// Every kind a window saves, with the table that keeps its version.
const std::vector<std::pair<const char *, const char *>> KindTables{
    {"service job", "serviskart"},
    {"sales invoice", "fatura_ust"},
    {"purchase invoice", "fatura_ust"},
    {"services invoice", "fatura_ust"},
    {"warranty invoice", "fatura_ust"},
    {"customer card", "hesapkart"},
    {"stock card", "stok"},
    {"stock voucher", "stok_hareket"},
    {"branch transfer", "transferust"},
    {"retail sale", "perakende_ana"},
    {"collection", "hesaphareket"},
    {"payment", "hesaphareket"},
    {"note", "hesaphareket"},
    {"miscellaneous entry", "haricitablo"},
    {"cash box", "kasa"},
    {"bank card", "banka"},
    {"account transfer", "virman"},
    {"cash and bank transfer", "virman"},
    {"staff card", "personel_tablo"},
    {"staff entry", "personel_odeme"},
    {"staff payment", "personel_odeme"},
    {"customer cheque", "cektablo"},
    {"company note", "senettablo"},
    {"payment notice", "odeme_bildirim"},
};
const QStringList Kinds = [] {
    QStringList out;
    for (const auto &[kind, table] : KindTables) out << QLatin1String(kind);
    return out;
}();
// Every cancel and undo from a copy: those of the documents above and a paper's undo of a step.
const QStringList Cancels = Kinds + QStringList{"endorsed cheque back to portfolio", "cheque at bank back to customer"};


// A line or movement a window on B writes under a job or card that A removes
// while the window is open.
struct Orphan {
    // What stands before: the job or card, made on A.
    std::function<void(kit::Connection &)> make;
    // B's window opened: what it read, and the write its button makes.
    std::function<std::function<void()>(kit::Connection &)> open;
    // A removes the job or card.
    std::function<void(kit::Connection &)> remove;
};

const QString OrphanJob = QStringLiteral("SRVAY2603149999999");
const QString Gone = QStringLiteral("S2");   // a card with no movement, so it may be deleted

void makeJob(kit::Connection &c) { accounts::saveJob(c, job(OrphanJob, Money(100)), accounts::ServiceNumbers(c)); }
void makeCard(kit::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI, KDV, BIRIMFIYAT) "
                          "VALUES (:K, :R, 'Buji', 'Adet', 20, 100)"),
           {Gone, QStringLiteral("STK-") + Gone});
}
void removeCard(kit::Connection &c) { stock::StockCards(c).remove(Gone, versionOf(c, "stok", "STOK_KODU", Gone)); }
void removeAccount(kit::Connection &c, const QString &code)
{
    accounts::deleteAccount(c, code, QStringLiteral("ayşe"), versionOf(c, "hesapkart", "HESAPREFNO", code));
}

std::function<void()> addPart(kit::Connection &c, const QString &number, const QString &item)
{
    const std::optional<stock::PartCard> card = stock::PartLines(c).readCard(item);
    return [&c, number, card] {
        stock::PartLines(c).add(savedJob(number), *card, {card->name, Money(1), Money(100), stock::PriceMode::UnitPrice}, Desk);
    };
}

// A third customer, A3, with no document of its own, so it may be deleted.
void makeA3(kit::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                          "VALUES ('A3', 'A3', 'Cem Kaya', 'Aktif')"));
}
void removeA3(kit::Connection &c) { removeAccount(c, QStringLiteral("A3")); }

// The job saved on A3's card with a part line, as a card shows it after "Parça Ekle".
void makeJobOfA3(kit::Connection &c)
{
    makeA3(c);
    accounts::JobSaveInput in = job(OrphanJob, Money(100));
    in.accountCode = in.accountRef = QStringLiteral("A3");
    in.accountName = QStringLiteral("Cem Kaya");
    accounts::saveJob(c, in, accounts::ServiceNumbers(c));
    stock::ServiceJob j = savedJob(OrphanJob);
    j.accountCode = QStringLiteral("A3");
    j.accountName = QStringLiteral("Cem Kaya");
    const std::optional<stock::PartCard> card = stock::PartLines(c).readCard(QStringLiteral("S1"));
    stock::PartLines(c).add(j, *card, {card->name, Money(1), Money(100), stock::PriceMode::UnitPrice}, Desk);
}

// "Servis Taşı" from A3 to A2, then A3 deleted: A3 has no job left.
void moveAwayAndRemoveA3(kit::Connection &c)
{
    accounts::moveJob(c, {OrphanJob, QStringLiteral("A3"), QStringLiteral("A2"), QStringLiteral("A2"), QStringLiteral("Bora Oto")});
    removeA3(c);
}

Orphan orphan(const QString &kind)
{
    if (kind == u"part line, job cancelled")
        return {makeJob, [](kit::Connection &c) { return addPart(c, OrphanJob, QStringLiteral("S1")); },
                [](kit::Connection &c) { accounts::cancelJob(c, OrphanJob, stored(c, "serviskart", "SERVISREFNO", OrphanJob).version); }};
    if (kind == u"part line, card deleted")
        return {[](kit::Connection &c) {
                    makeJob(c);
                    makeCard(c);
                },
                [](kit::Connection &c) { return addPart(c, OrphanJob, Gone); }, removeCard};
    if (kind == u"stock voucher, card deleted")
        return {makeCard,
                [](kit::Connection &c) -> std::function<void()> {
                    stock::VoucherInput v;
                    v.date = Day;
                    v.quantity = Money(5);
                    v.item = *stock::StockVouchers(c).itemOfCard(Gone);
                    return [&c, v] { stock::StockVouchers(c).save(v, Desk); };
                },
                removeCard};
    if (kind == u"transfer line, card deleted")
        return {makeCard,
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] { stock::BranchTransfers(c).save(transferHeader(), {transferLine(Money(2), Gone)}, Desk); };
                },
                removeCard};
    if (kind == u"sales invoice line, card deleted")
        return {makeCard,
                [](kit::Connection &c) -> std::function<void()> {
                    const sales::SaveRequest r = salesInvoice(false, Money(2), Gone);
                    return [&c, r] { sales::saveInvoice(c, r); };
                },
                removeCard};
    if (kind == u"purchase invoice line, card deleted")
        return {makeCard,
                [](kit::Connection &c) -> std::function<void()> {
                    const sales::purchase::Request r = purchaseInvoice(sales::purchase::Kind::Goods, typed("AF-"), Money(2), Gone);
                    return [&c, r] { sales::purchase::save(c, r); };
                },
                removeCard};
    if (kind == u"retail line, card deleted")
        return {makeCard,
                [](kit::Connection &c) -> std::function<void()> {
                    const sales::RetailSale s = retailSale(Money(2), Gone);
                    return [&c, s] { sales::RetailSales(c).save(s, retailPayment(s.grandTotal)); };
                },
                removeCard};
    if (kind == u"collection, account deleted")
        return {[](kit::Connection &c) {
                    c.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                          "VALUES ('A3', 'A3', 'Cem Kaya', 'Aktif')"));
                },
                [](kit::Connection &c) -> std::function<void()> {
                    collections::MoneyPosting p = collection(Money(40));
                    p.accountCode = QStringLiteral("A3");
                    p.accountName = QStringLiteral("Cem Kaya");
                    return [&c, p] { collections::saveMoneyPosting(c, p); };
                },
                [](kit::Connection &c) {
                    const QString a3 = QStringLiteral("A3");
                    accounts::deleteAccount(c, a3, QStringLiteral("ayşe"), versionOf(c, "hesapkart", "HESAPREFNO", a3));
                }};
    if (kind == u"miscellaneous entry, cash box deleted")
        return {[](kit::Connection &c) { c.exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K2', 'K2', 'Şube')")); },
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] { cashbank::MiscEntries(c).save(miscEntry(Money(40), QStringLiteral("K2")), {}, Desk); };
                },
                [](kit::Connection &c) { cashbank::deleteCashBox(c, QStringLiteral("K2"), versionOf(c, "kasa", "KASA_NO", QStringLiteral("K2"))); }};
    if (kind == u"bank transfer, bank deleted")
        return {[](kit::Connection &c) {
                    c.exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B3', 'B3', 'Halk')"));
                },
                [](kit::Connection &c) -> std::function<void()> {
                    collections::CashBankTransfer t = cashBankTransfer(Money(40));
                    t.targetCode = QStringLiteral("B3");
                    return [&c, t] { collections::saveCashBankTransfer(c, t); };
                },
                [](kit::Connection &c) { cashbank::deleteBank(c, QStringLiteral("B3"), versionOf(c, "banka", "BANKA_NO", QStringLiteral("B3"))); }};
    if (kind == u"staff payment, staff card deleted")
        return {[](kit::Connection &c) {
                    c.exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P2', 'Usta Veli')"));
                },
                [](kit::Connection &c) -> std::function<void()> {
                    staff::Payment p = staffPayment(Money(40));
                    p.staffCode = QStringLiteral("P2");
                    return [&c, p] { staff::StaffLedger(c).postPayment(p); };
                },
                [](kit::Connection &c) { staff::deleteStaff(c, QStringLiteral("P2"), versionOf(c, "personel_tablo", "PERSONEL_KODU", QStringLiteral("P2"))); }};
    if (kind == u"day carry-over, cash box deleted")
        return {[](kit::Connection &c) { c.exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K2', 'K2', 'Şube')")); },
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] { cashbank::DayBook(c).carryOver(QStringLiteral("K2"), Day, Day.addDays(1), Desk); };
                },
                [](kit::Connection &c) { cashbank::deleteCashBox(c, QStringLiteral("K2"), versionOf(c, "kasa", "KASA_NO", QStringLiteral("K2"))); }};
    if (kind == u"fitment, card deleted")
        return {makeCard,
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] {
                        stock::Fitments(c).add({0, Gone, QStringLiteral("Fiat"), QStringLiteral("Doblo"), QStringLiteral("2019"), {}});
                    };
                },
                removeCard};
    // The card of A1 (or of A2, the supplier's) is open on B with a new
    // document of its own; A deletes the customer.
    const auto removeA1 = [](kit::Connection &c) { removeAccount(c, QStringLiteral("A1")); };
    const auto nothing = [](kit::Connection &) {};
    if (kind == u"service job, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    const accounts::JobSaveInput in = job(typed("SRVAY2603140000"), Money(100));
                    return [&c, in] { accounts::saveJob(c, in, accounts::ServiceNumbers(c)); };
                },
                removeA1};
    if (kind == u"part line of a new job, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    const std::optional<stock::PartCard> card = stock::PartLines(c).readCard(QStringLiteral("S1"));
                    stock::ServiceJob j = savedJob(typed("SRVAY2603140000"));
                    j.row = stock::JobRow::Unsaved;
                    return [&c, j, card] {
                        stock::PartLines(c).add(j, *card, {card->name, Money(1), Money(100), stock::PriceMode::UnitPrice}, Desk);
                    };
                },
                removeA1};
    if (kind == u"payment notice, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] { accounts::PaymentNotices(c).save(notice(Money(90))); };
                },
                removeA1};
    if (kind == u"sales invoice, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    const sales::SaveRequest r = salesInvoice(false, Money(2));
                    return [&c, r] { sales::saveInvoice(c, r); };
                },
                removeA1};
    if (kind == u"purchase invoice, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    const sales::purchase::Request r = purchaseInvoice(sales::purchase::Kind::Goods, typed("AF-"), Money(2));
                    return [&c, r] { sales::purchase::save(c, r); };
                },
                [](kit::Connection &c) { removeAccount(c, QStringLiteral("A2")); }};
    if (kind == u"retail sale, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    const sales::RetailSale s = retailSale(Money(2));
                    return [&c, s] { sales::RetailSales(c).save(s, retailPayment(s.grandTotal)); };
                },
                removeA1};
    if (kind == u"customer cheque, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] { cheques::PaperSteps(c).save(paper(cheques::PaperKind::CustomerCheque, Money(40)), {}); };
                },
                removeA1};
    if (kind == u"company note, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] { cheques::PaperSteps(c).save(paper(cheques::PaperKind::CompanyNote, Money(40)), {}); };
                },
                [](kit::Connection &c) { removeAccount(c, QStringLiteral("A2")); }};
    if (kind == u"account transfer, account deleted")
        return {nothing,
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] { collections::saveAccountTransfer(c, accountTransfer(Money(40))); };
                },
                [](kit::Connection &c) { removeAccount(c, QStringLiteral("A2")); }};
    // "Servis Taşı": the picker lists A3 on B; A deletes A3 (or makes it
    // passive); B's "Seç" moves the job of A1, with its part movement.
    const auto moveOntoA3 = [](kit::Connection &c) -> std::function<void()> {
        return [&c] {
            accounts::moveJob(c, {OrphanJob, QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("A3"), QStringLiteral("Cem Kaya")});
        };
    };
    const auto jobOfA1WithALine = [](kit::Connection &c) {
        makeA3(c);
        makeJob(c);
        addPart(c, OrphanJob, QStringLiteral("S1"))();
    };
    if (kind == u"job moved onto an account deleted meanwhile") return {jobOfA1WithALine, moveOntoA3, removeA3};
    if (kind == u"job moved onto an account made passive meanwhile")
        return {jobOfA1WithALine, moveOntoA3,
                [](kit::Connection &c) { c.exec(QStringLiteral("UPDATE hesapkart SET DURUM = 'Pasif' WHERE HESAP_KODU = 'A3'")); }};
    // B's card shows A3's saved job; A moves the job to A2 and deletes A3.
    if (kind == u"part line of a saved job, moved and its account deleted")
        return {makeJobOfA3,
                [](kit::Connection &c) -> std::function<void()> {
                    stock::ServiceJob j = savedJob(OrphanJob);
                    j.accountCode = QStringLiteral("A3");
                    j.accountName = QStringLiteral("Cem Kaya");
                    const std::optional<stock::PartCard> card = stock::PartLines(c).readCard(QStringLiteral("S1"));
                    return [&c, j, card] {
                        stock::PartLines(c).add(j, *card, {card->name, Money(1), Money(100), stock::PriceMode::UnitPrice}, Desk);
                    };
                },
                moveAwayAndRemoveA3};
    // The same card's "Servis Kayıt", even from a copy that took the row's
    // version after the move (as a card that read the job again would).
    if (kind == u"saved job's save, moved and its account deleted")
        return {makeJobOfA3,
                [](kit::Connection &c) -> std::function<void()> {
                    return [&c] {
                        const Copy now = stored(c, "serviskart", "SERVISREFNO", OrphanJob);
                        accounts::JobSaveInput in = job(OrphanJob, Money(120), &now);
                        in.accountCode = in.accountRef = QStringLiteral("A3");
                        in.accountName = QStringLiteral("Cem Kaya");
                        accounts::saveJob(c, in, accounts::ServiceNumbers(c));
                    };
                },
                moveAwayAndRemoveA3};
    if (kind == u"bank collection, account deleted")
        return {makeA3,
                [](kit::Connection &c) -> std::function<void()> {
                    collections::MoneyPosting p = collection(Money());
                    p.kind = collections::PayKind::Transfer;
                    p.accountCode = QStringLiteral("A3");
                    p.accountName = QStringLiteral("Cem Kaya");
                    p.bank = QStringLiteral("B1");
                    p.bankName = QStringLiteral("Ziraat");
                    p.bankAmount = Money(40);
                    return [&c, p] { collections::saveMoneyPosting(c, p); };
                },
                removeA3};
    // The new-service page links a plate to the account its list shows.
    const auto linkToA3 = [](kit::Connection &c) -> std::function<void()> {
        return [&c] { accounts::linkPlate(c, QStringLiteral("06 XYZ 42"), QStringLiteral("A3"), QStringLiteral("Cem Kaya")); };
    };
    if (kind == u"new plate linked to an account deleted meanwhile") return {makeA3, linkToA3, removeA3};
    if (kind == u"plate moved to an account deleted meanwhile")
        return {[](kit::Connection &c) {
                    makeA3(c);
                    c.exec(QStringLiteral("INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU, HESAP_ADI) VALUES ('06 XYZ 42', 'A2', 'Bora Oto')"));
                },
                linkToA3, removeA3};
    // A1's cheque in the portfolio, endorsed on B to A3, whom A deletes.
    if (kind == u"cheque endorsed to an account deleted meanwhile")
        return {makeA3,
                [](kit::Connection &c) -> std::function<void()> {
                    using namespace cheques;
                    const QString no = PaperSteps(c).save(paper(PaperKind::CustomerCheque, Money(40)), {});
                    const Paper shown = heldPaper(c, PaperKind::CustomerCheque, openPaper(c, PaperKind::CustomerCheque, no),
                                                  state::Portfolio);
                    return [&c, shown] { PaperSteps(c).endorse(shown, {QStringLiteral("A3"), Day, Noon, QStringLiteral("ciro")}); };
                },
                removeA3};
    qFatal("no such write: %s", qPrintable(kind));
}

// Every write under a removed parent, with the tables whose column names
// that parent (an account, stock card, staff card, cash box or bank) and
// which the write would put a row in.
const std::vector<std::pair<const char *, QStringList>> OrphanTables{
    {"part line, job cancelled", {}},
    {"part line, card deleted", {"parca"}},
    {"part line of a new job, account deleted", {"stok_hareket"}},
    {"stock voucher, card deleted", {"stok_hareket"}},
    {"transfer line, card deleted", {"transferalt"}},
    {"sales invoice line, card deleted", {"fatura_alt"}},
    {"purchase invoice line, card deleted", {"fatura_alt", "stokmaliyettablo"}},
    {"retail line, card deleted", {"perakende_tablo"}},
    {"fitment, card deleted", {"stok_araclar"}},
    {"collection, account deleted", {"hesaphareket", "kasahareket"}},
    {"service job, account deleted", {"serviskart", "aracbilgi", "arac_hesap"}},
    {"payment notice, account deleted", {"odeme_bildirim"}},
    {"sales invoice, account deleted", {"fatura_ust"}},
    {"purchase invoice, account deleted", {"fatura_ust", "fatura_alt"}},
    {"retail sale, account deleted", {"perakende_ana"}},
    {"customer cheque, account deleted", {"cektablo"}},
    {"company note, account deleted", {"senettablo"}},
    {"account transfer, account deleted", {"virman"}},
    {"miscellaneous entry, cash box deleted", {"haricitablo", "kasahareket"}},
    {"day carry-over, cash box deleted", {"kasadevir"}},
    {"bank transfer, bank deleted", {"bankahareket", "virman"}},
    {"staff payment, staff card deleted", {"personel_odeme"}},
    {"job moved onto an account deleted meanwhile", {"serviskart", "stok_hareket"}},
    {"job moved onto an account made passive meanwhile", {"serviskart", "stok_hareket"}},
    {"part line of a saved job, moved and its account deleted", {"parca", "stok_hareket"}},
    {"saved job's save, moved and its account deleted", {"serviskart", "aracbilgi", "arac_hesap"}},
    {"bank collection, account deleted", {"hesaphareket", "bankahareket"}},
    {"new plate linked to an account deleted meanwhile", {"arac_hesap"}},
    {"plate moved to an account deleted meanwhile", {"arac_hesap"}},
    {"cheque endorsed to an account deleted meanwhile", {"cektablo", "hesaphareket"}},
};
const QStringList Orphans = [] {
    QStringList out;
    for (const auto &[write, tables] : OrphanTables) out << QLatin1String(write);
    return out;
}();

// The columns that name a parent card: an account, a stock card, a staff
// member, a cash box, a bank.
const QStringList ParentColumns{"HESAP_KODU",  "HESAPKODU",   "K_HESAPKODU",  "H_HESAPKODU", "MUSTERI_NO",
                                "STOK_KODU",   "STOKKODU",    "PERSONEL_KODU", "PERSONELADI", "PERSONEL_ADI",
                                "PERSONEL",    "KASA_NO",     "KASAKODU",     "BANKA_NO",    "BANKAKODU",
                                "BANKA_KODU",  "KB_KODU"};

// The columns that name an account: its code and reference, and the codes
// of the accounts an invoice line, a transfer, an e-invoice and an
// endorsement name.
const QStringList AccountColumns{"HESAP_KODU", "HESAPKODU", "HESAPREFNO", "K_HESAPKODU", "H_HESAPKODU", "MUSTERI_NO",
                                 "CIRO_KODU"};

// Every statement of the program that writes an account's code into a row,
// as accountWriters() finds it ("file, function(): INSERT INTO table", or
// UPDATE when it sets such a column, or a statement whose table the code
// fills in; each statement on its own), and the write under an account
// deleted meanwhile that covers it.
const std::vector<std::pair<const char *, const char *>> AccountWriters{
    {"src/accounts/accountpicker.cpp, moveJob(): UPDATE serviskart", "job moved onto an account deleted meanwhile"},
    {"src/stock/stockledger.cpp, StockLedger::reassignAccount(): UPDATE stok_hareket", "job moved onto an account deleted meanwhile"},
    {"src/stock/stockledger.cpp, StockLedger::post(): INSERT INTO stok_hareket",
     "part line of a saved job, moved and its account deleted"},
    {"src/accounts/servicejob.cpp, saveJobOnce(): INSERT INTO serviskart", "service job, account deleted"},
    {"src/accounts/servicejob.cpp, saveJobOnce(): INSERT INTO aracbilgi", "saved job's save, moved and its account deleted"},
    {"src/accounts/servicejob.cpp, saveJobOnce(): INSERT INTO arac_hesap", "saved job's save, moved and its account deleted"},
    {"src/kit/db/recordversion.cpp, claimingUpdate(): UPDATE %1", "saved job's save, moved and its account deleted"},
    {"src/accounts/paymentnotices.cpp, PaymentNotices::save(): INSERT INTO odeme_bildirim", "payment notice, account deleted"},
    {"src/accounts/platelink.cpp, linkPlate(): INSERT INTO arac_hesap", "new plate linked to an account deleted meanwhile"},
    {"src/accounts/platelink.cpp, linkPlate(): UPDATE arac_hesap", "plate moved to an account deleted meanwhile"},
    {"src/cashbank/postings.cpp, Postings::post(): INSERT INTO hesaphareket", "collection, account deleted"},
    {"src/cashbank/postings.cpp, Postings::postMovement(): INSERT INTO kasahareket", "collection, account deleted"},
    {"src/cashbank/postings.cpp, Postings::postMovement(): INSERT INTO bankahareket", "bank collection, account deleted"},
    {"src/cheques/papersteps.cpp, insertPaper(): INSERT INTO %1", "customer cheque, account deleted"},
    {"src/cheques/papersteps.cpp, changePaper(): UPDATE %1", "cheque endorsed to an account deleted meanwhile"},
    {"src/collections/transfers.cpp, saveAccountTransfer(): INSERT INTO virman", "account transfer, account deleted"},
    {"src/collections/transfers.cpp, saveCashBankTransfer(): INSERT INTO virman", "bank transfer, bank deleted"},
    {"src/sales/invoicesave.cpp, insertRows(): INSERT INTO %1", "sales invoice, account deleted"},
    {"src/sales/retailsale.cpp, RetailSales::saveOnce(): INSERT INTO perakende_ana", "retail sale, account deleted"},
};

// Statements the search finds that write no account's code, and why.
const std::vector<std::pair<const char *, const char *>> NotAccountWriters{
    {"src/cashbank/cards.cpp, insertCard(): INSERT INTO %1", "the cash box and bank cards themselves"},
    {"src/cashbank/cards.cpp, updateCard(): UPDATE %1", "the cash box and bank cards themselves"},
    {"src/cashbank/postings.cpp, recomputeChunk(): UPDATE %1", "the cards' stored totals, summed from their journal"},
    {"src/kit/db/sqlquery.cpp, SqlQuery::doPost(): INSERT INTO %1",
     "the code lists a window edits whole (the data module's tables), a row of defaults: none names an account"},
    {"src/kit/db/sqlquery.cpp, SqlQuery::doPost(): INSERT INTO %1 #2",
     "the code lists a window edits whole (the data module's tables): none names an account"},
    {"src/kit/db/sqlquery.cpp, SqlQuery::doPost(): UPDATE %1",
     "the code lists a window edits whole (the data module's tables): none names an account"},
    {"src/kit/db/recordversion.cpp, claimVersion(): UPDATE %1", "sets the record's version alone"},
    {"src/kit/db/recordversion.cpp, stampVersion(): UPDATE %1", "sets the record's version alone"},
    {"src/kit/db/recordversion.cpp, bumpVersions(): UPDATE %1", "sets the records' version alone"},
    {"src/stock/partlines.cpp, PartLines::updateJobTotals(): UPDATE serviskart", "the job's sums from its lines"},
    {"src/stock/stockcount.cpp, setLabels(): UPDATE %1", "the stock cards' shelves after a count"},
    {"src/stock/stockledger.cpp, StockLedger::applyCount(): INSERT INTO stok_hareket",
     "a count's movements, from the count sheet: they name no account"},
    {"src/stock/stockledger.cpp, StockLedger::carryOverCounts(): INSERT INTO stok_hareket",
     "the opening movements carried over from approved counts: they name no account"},
    {"src/data/datamodule1.cpp, TDataModule1::TDataModule1(): INSERT INTO e_fatura",
     "the data module's draft statement, which nothing runs: the invoice save writes the draft with the invoice "
     "(invoicesave.cpp)"},
};

// Tables with such a column that need no write above, and why.
const std::vector<std::pair<const char *, const char *>> NoWriteUnderParent{
    {"hesapkart", "the account card itself"},
    {"stok", "the stock card itself"},
    {"kasa", "the cash box itself"},
    {"banka", "the bank card itself"},
    {"personel_tablo", "the staff card itself"},
    {"transferust", "PERSONEL: who sent the goods, a name kept as typed"},
    {"sayimust", "PERSONEL: who counted, a name kept as typed"},
    {"sayimgecici", "the count sheet, filled from the cards; a stock card's delete takes its row away"},
    {"sayimalt", "count lines are taken from the sheet as it stands at the approval, which a card's delete has left"},
    {"serinotablo", "serial numbers are written only with an invoice or sale line, whose card is checked (the line rows)"},
    {"e_fatura", "the e-invoice draft, written only with its sales invoice, whose account is checked; PERSONEL_KODU "
                 "holds the heading kind"},
    {"p_arsiv", "only the invoice and retail sale numbers are written; its stock code stays empty"},
    {"scheduler_tablo", "calendar events: the calendar never fills the stock code"},
};

// Every table these documents write, the stored totals and the number counters.
const QStringList Tables{"hesaphareket", "kasahareket",  "bankahareket", "virman",        "cektablo",       "senettablo",
                         "personel_odeme", "stok_hareket", "serviskart",  "aracbilgi",     "arac_hesap",     "parca",
                         "fatura_ust",   "fatura_alt",   "fatura_servis", "e_fatura",      "stokmaliyettablo", "serinotablo",
                         "perakende_ana", "perakende_tablo", "transferust", "transferalt", "haricitablo",    "islem_logs",
                         "personel_tablo", "odeme_bildirim", "kasadevir", "stok_araclar", "hesapkart",  "kasa",         "banka",         "stok",           "parametreler"};

// The SQL texts of a source file: the string literals of each C++
// statement joined as the program joins them (adjacent literals, literals
// added together), with "%" where code comes between two of them (a table's
// name, a column list the code builds). Each with where its first literal
// stands.
struct SqlText {
    qsizetype at;
    QString text;
};

QList<SqlText> sqlTexts(const QString &src)
{
    // What may stand between two literals that the program joins into one text.
    static const QRegularExpression joins(
        QStringLiteral("\\b(QStringLiteral|QLatin1String|QLatin1StringView|QString|QStringView|fromLatin1|fromUtf8|u8|u|L|U|R)"
                       "\\b|::|[\\s+()]"));
    static const QRegularExpression separate(QStringLiteral("[,{}]"));
    QList<SqlText> out;
    QString text, between;
    qsizetype at = -1;
    const auto statementEnds = [&] {
        if (at >= 0) out.append({at, text});
        text.clear();
        between.clear();
        at = -1;
    };
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = src[i];
        const QChar next = i + 1 < n ? src[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            i = src.indexOf(u'\n', i);
            if (i < 0) break;
        } else if (c == u'/' && next == u'*') {
            i = src.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0) break;
            i += 2;
        } else if (c == u'\'') {
            // A character literal, '"' among them.
            for (++i; i < n && src[i] != u'\''; ++i)
                if (src[i] == u'\\') ++i;
            ++i;
            between += u'c';
        } else if (c == u'"') {
            const qsizetype begins = i;
            QString literal;
            if (i > 0 && src[i - 1] == u'R') {
                const qsizetype open = src.indexOf(u'(', i);
                const QString close = u')' + src.mid(i + 1, open - i - 1) + u'"';
                const qsizetype end = src.indexOf(close, open);
                literal = src.mid(open + 1, end - open - 1);
                i = end + close.size();
            } else {
                for (++i; i < n && src[i] != u'"'; ++i) {
                    if (src[i] == u'\\' && i + 1 < n) literal += src[i++];
                    literal += src[i];
                }
                ++i;
            }
            // Literals apart (arguments, a list's items) are texts apart.
            if (at >= 0 && between.contains(separate)) {
                out.append({at, text});
                text.clear();
                at = -1;
            }
            if (at < 0) at = begins;
            else if (!QString(between).remove(joins).isEmpty()) text += QStringLiteral(" % ");
            text += literal;
            between.clear();
        } else {
            if (c == u';') statementEnds();
            else if (at >= 0) between += c;
            ++i;
        }
    }
    statementEnds();
    return out;
}

// The function a position of a source file lies in: the last definition
// begun at the line's start before it.
QString functionAt(const QString &src, qsizetype at)
{
    static const QRegularExpression definition(
        QStringLiteral("^(?![\\s/#{}]|namespace\\b|using\\b|class\\b|struct\\b|template\\b|enum\\b)[^;=\\n]*?"
                       "((?:\\w+::)*~?[A-Za-z_]\\w*)\\s*\\("),
        QRegularExpression::MultilineOption);
    QString name;
    for (auto it = definition.globalMatch(QStringView(src).left(at)); it.hasNext();) name = it.next().captured(1);
    return name.isEmpty() ? QStringLiteral("(file)") : name;
}

// The statements of one source file that write a table of `tables` (or a
// table the code fills in, "%1" or code between the literals): an INSERT or
// REPLACE always, in any of its forms, an UPDATE when what it sets names an
// account column or is filled in by the code. Each statement on its own, as
// "file, function(): INSERT INTO table", the second of the same words in
// one function with " #2", and so on.
QStringList writersIn(const QString &file, const QString &src, const QStringList &tables)
{
    static const QRegularExpression statement(
        QStringLiteral("\\b(INSERT(?:\\s+(?:LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE))*(?:\\s+INTO)?"
                       "|REPLACE(?:\\s+(?:LOW_PRIORITY|DELAYED))*(?:\\s+INTO)?"
                       "|UPDATE(?:\\s+(?:LOW_PRIORITY|IGNORE))*)\\s+`?([A-Za-z_0-9%]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression accountColumn = [] {
        QStringList words;
        for (const QString &c : AccountColumns) words << QStringLiteral("\\b") + c + QStringLiteral("\\b");
        return QRegularExpression(words.join(u'|'));
    }();
    static const QRegularExpression clause(QStringLiteral("\\b(KEY|FOR)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QHash<QString, int> seen;
    for (const SqlText &sql : sqlTexts(src)) {
        for (auto it = statement.globalMatch(sql.text); it.hasNext();) {
            const QRegularExpressionMatch hit = it.next();
            const QString table = hit.captured(2);
            const QString verb = hit.captured(1).toUpper().simplified();
            // "ON DUPLICATE KEY UPDATE" sets columns of the row its INSERT
            // writes; "FOR UPDATE" locks what a SELECT reads.
            if (clause.match(QStringView(sql.text).left(hit.capturedStart())).hasMatch()) continue;
            if (!table.contains(u'%')) {
                if (!tables.contains(table.toLower())) continue;
                if (verb.startsWith(u"UPDATE")) {
                    // What it sets: up to its WHERE.
                    QString set = sql.text.mid(hit.capturedEnd());
                    const qsizetype where = set.indexOf(QStringLiteral("WHERE"), 0, Qt::CaseInsensitive);
                    if (where >= 0) set.truncate(where);
                    if (!set.contains(u'%') && !accountColumn.match(set).hasMatch()) continue;
                }
            }
            const QString key = QStringLiteral("%1, %2(): %3 %4").arg(file, functionAt(src, sql.at), verb, table);
            const int count = ++seen[key];
            out << (count == 1 ? key : key + QStringLiteral(" #%1").arg(count));
        }
    }
    return out;
}

// Every such statement of the program's source (src/, its .cpp and .h files).
QStringList accountWriters(const QStringList &tables)
{
    const QDir root(QStringLiteral(ARVELON_SOURCE_DIR));
    QStringList found;
    QDirIterator files(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
        found << writersIn(root.relativeFilePath(path), QString::fromUtf8(f.readAll()), tables);
    }
    found.sort();
    return found;
}

} // namespace

class TestRecordConflicts : public QObject {
    Q_OBJECT
    testsupport::SalesFixture fx;
    kit::Connection &conn() { return fx.db(); }

    // Every row of every table above, whole.
    QStringList snapshot()
    {
        QStringList out;
        for (const QString &t : Tables) {
            QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
            while (q.next()) {
                QStringList cells{t};
                for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
                out << cells.join(u'|');
            }
        }
        return out;
    }

    // What a save from a copy met: "saved", "changed", "removed", or any
    // other refusal's or error's text.
    QString outcome(const std::function<void()> &save)
    {
        try {
            save();
        } catch (const kit::RecordConflict &c) {
            return c.kind() == kit::RecordConflict::Changed ? QStringLiteral("changed") : QStringLiteral("removed");
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("saved");
    }

    // One row of the table per name, in a column of that name.
    static void rows(const char *column, const QStringList &names)
    {
        QTest::addColumn<QString>(column);
        for (const QString &n : names) QTest::newRow(qPrintable(n)) << n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        const auto buffer = [this](const char *name, std::vector<kit::FieldDef> fields) {
            auto *t = new kit::MemTable(QLatin1String(name), std::move(fields), this);
            t->open();
            return t;
        };
        buffers.taken = buffer("hafizaservis", {{QStringLiteral("SERVISNO"), kit::FieldType::String, 50, {}},
                                                {QStringLiteral("STOKKODU"), kit::FieldType::String, 25, {}},
                                                {QStringLiteral("STOKCINSI"), kit::FieldType::String, 150, {}},
                                                {QStringLiteral("MIKTAR"), kit::FieldType::Money, 0, {}}});
        buffers.billed = buffer("p_arsiv", {{QStringLiteral("FATURANO"), kit::FieldType::String, 30, {}},
                                            {QStringLiteral("PERAKENDE_REFNO"), kit::FieldType::String, 15, {}}});
        buffers.purchaseHeader = buffer("faturaust", sales::purchase::headerFields());
        buffers.goods = buffer("faturahafiza", sales::purchase::lineFields(sales::purchase::Kind::Goods));
        buffers.services = buffer("faturahafiza", sales::purchase::lineFields(sales::purchase::Kind::Services));
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }
    void cleanupTestCase() { fx.close(); }

    void init()
    {
        for (const QString &t : Tables.mid(0, Tables.size() - 1)) conn().exec(QStringLiteral("DELETE FROM %1").arg(t));
        conn().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('A1', 'A1', 'Ali Usta', 'Aktif'), "
            "('A2', 'A2', 'Bora Oto', 'Aktif');"
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez');"
            "INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B1', 'B1', 'Ziraat'), ('B2', 'B2', 'Vakıf');"
            "INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Şevket Usta');"
            "INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI) VALUES ('S1', 'STK-S1', 'Yağ filtresi', 'Adet');"
            "UPDATE parametreler SET SFONTAKI = 'SF', SFYIL = 2026, SFUZUNLUK = 5, TRANSFERONTAKI = 'TRF', "
            "TRANSFERUZUNLUK = 5, PREFNO = GREATEST(PREFNO, 100);"));
    }

    void olderCopyRefused_data() { rows("kind", Kinds); }
    // Opened on A and B; A saves 70; B's save of its older copy (30) is
    // refused and changes no row; A saves again from its window (80).
    void olderCopyRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onA = d.open(conn(), number);
        const Copy onB = d.open(b.conn, number);
        d.save(conn(), onA, M("70"));
        QCOMPARE(d.amount(conn(), number), QStringLiteral("70.00"));
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { d.save(b.conn, onB, M("30")); }), QStringLiteral("changed"));
        QCOMPARE(snapshot(), before);
        // A's window holds the version its save left (reopened as the window does after a save).
        d.save(conn(), d.open(conn(), number), M("80"));
        QCOMPARE(d.amount(conn(), number), QStringLiteral("80.00"));
    }

    void removedRefused_data() { olderCopyRefused_data(); }
    // Opened on B; A removes it; B's save is refused and stores nothing again.
    void removedRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onB = d.open(b.conn, number);
        d.remove(conn(), number);
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { d.save(b.conn, onB, M("30")); }), QStringLiteral("removed"));
        QCOMPARE(snapshot(), before);
        QCOMPARE(d.amount(conn(), number), QStringLiteral("-"));
    }

    void cancelFromOlderCopyRefused_data() { rows("kind", Cancels); }
    // Opened on A and B; A saves it; B's cancel from its older copy is
    // refused and takes nothing away; A's cancel from its window goes through.
    void cancelFromOlderCopyRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onA = d.open(conn(), number);
        const Copy onB = d.open(b.conn, number);
        d.save(conn(), onA, M("70"));
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { d.cancel(b.conn, onB); }), QStringLiteral("changed"));
        QCOMPARE(snapshot(), before);
        QCOMPARE(outcome([&] { d.cancel(conn(), d.open(conn(), number)); }), QStringLiteral("saved"));
    }

    void cancelOfRemovedRefused_data() { cancelFromOlderCopyRefused_data(); }
    // Opened on B; A removes it; B's cancel is refused and changes no row
    // (a card may say in its own words that it is gone).
    void cancelOfRemovedRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onB = d.open(b.conn, number);
        d.remove(conn(), number);
        QCOMPARE(d.amount(conn(), number), QStringLiteral("-"));
        const QStringList before = snapshot();
        const QString met = outcome([&] { d.cancel(b.conn, onB); });
        QVERIFY2(met != u"saved" && met != u"changed", qPrintable(met));
        QCOMPARE(snapshot(), before);
    }

    void otherPostingsKeepCopies_data() { olderCopyRefused_data(); }
    // Another document of the same kind on the same cards, saved and edited
    // while B holds its copy, moves the cards' totals but not B's version.
    void otherPostingsKeepCopies()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onB = d.open(b.conn, number);
        const QString other = d.create(conn(), M("5"));
        d.save(conn(), d.open(conn(), other), M("6"));
        QCOMPARE(outcome([&] { d.save(b.conn, onB, M("30")); }), QStringLiteral("saved"));
        QCOMPARE(d.amount(conn(), number), QStringLiteral("30.00"));
        QCOMPARE(d.amount(conn(), other), QStringLiteral("6.00"));
    }

    void writeUnderRemovedRefused_data() { rows("write", Orphans); }
    // B's window is open on a job or a card; A cancels or deletes it; B's
    // line, voucher or posting under it is refused and writes nothing.
    void writeUnderRemovedRefused()
    {
        QFETCH(QString, write);
        const Orphan o = orphan(write);
        Workstation b(QStringLiteral("ws-b"));
        o.make(conn());
        const std::function<void()> onB = o.open(b.conn);
        o.remove(conn());
        const QStringList before = snapshot();
        QVERIFY2(outcome(onB) != u"saved", "written under a job or card that is gone");
        QCOMPARE(snapshot(), before);
    }

    void jobSaveAfterAMoveRefused_data()
    {
        QTest::addColumn<bool>("readAfterMove");
        QTest::newRow("copy read before the move") << false;
        QTest::newRow("copy that took the row's version after the move") << true;
    }
    // B's card of A3 shows A3's job; A moves the job to A2, whose card
    // stays. B's "Servis Kayıt" would store the job under A3 again: it is
    // refused and changes no row, also from a copy that holds the row's
    // version after the move (a card that read the job again), and the job
    // stays A2's.
    void jobSaveAfterAMoveRefused()
    {
        QFETCH(bool, readAfterMove);
        Workstation b(QStringLiteral("ws-b"));
        makeJobOfA3(conn());
        Copy onB = stored(b.conn, "serviskart", "SERVISREFNO", OrphanJob);
        accounts::moveJob(conn(), {OrphanJob, QStringLiteral("A3"), QStringLiteral("A2"), QStringLiteral("A2"), QStringLiteral("Bora Oto")});
        if (readAfterMove) onB = stored(b.conn, "serviskart", "SERVISREFNO", OrphanJob);
        accounts::JobSaveInput in = job(OrphanJob, Money(120), &onB);
        in.accountCode = in.accountRef = QStringLiteral("A3");
        in.accountName = QStringLiteral("Cem Kaya");
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { accounts::saveJob(b.conn, in, accounts::ServiceNumbers(b.conn)); }), QStringLiteral("changed"));
        QCOMPARE(snapshot(), before);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT HESAP_KODU FROM serviskart WHERE SERVISREFNO = :R"), {OrphanJob}).toString(),
                 QStringLiteral("A2"));
    }

    // A table naming a parent card without a write above is a table whose
    // rows may outlive their card: every such table has its write under a
    // removed parent, or is named with why it needs none.
    void everyTableNamingAParentHasItsWrite()
    {
        QStringList covered, exempt;
        for (const auto &[write, tables] : OrphanTables) covered << tables;
        for (const auto &[table, why] : NoWriteUnderParent) exempt << QLatin1String(table);
        QVariantMap columns;
        const QString in = [&] {
            QStringList marks;
            for (int i = 0; i < ParentColumns.size(); ++i) {
                marks << QStringLiteral(":C%1").arg(i);
                columns.insert(QStringLiteral("C%1").arg(i), ParentColumns.at(i));
            }
            return marks.join(QStringLiteral(", "));
        }();
        QSqlQuery q = conn().execNamed(QStringLiteral("SELECT DISTINCT TABLE_NAME FROM information_schema.COLUMNS WHERE "
                                                      "TABLE_SCHEMA = DATABASE() AND COLUMN_NAME IN (%1) ORDER BY TABLE_NAME")
                                           .arg(in),
                                       columns);
        QStringList naming, missing;
        while (q.next()) naming << q.value(0).toString();
        for (const QString &t : naming)
            if (!covered.contains(t) && !exempt.contains(t)) missing << t;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("tables naming a parent card without a write under a removed parent: ") + missing.join(u", ")));
        for (const QString &t : covered + exempt)
            QVERIFY2(naming.contains(t), qPrintable(t + QStringLiteral(" names no parent card")));
    }

    // A statement that writes an account's code without its write under a
    // deleted account above may store rows under a customer that is gone:
    // every writer the program's source holds of a table naming an account
    // (the tables from the schema) has its write above, or is named with why
    // it writes no account's code.
    void everyAccountWriterHasItsWrite()
    {
        QVariantMap columns;
        QStringList marks;
        for (int i = 0; i < AccountColumns.size(); ++i) {
            marks << QStringLiteral(":C%1").arg(i);
            columns.insert(QStringLiteral("C%1").arg(i), AccountColumns.at(i));
        }
        // The account card itself aside; the settings row's HESAPREFNO is the
        // accounts' number counter, no account's code.
        QSqlQuery q = conn().execNamed(QStringLiteral("SELECT DISTINCT TABLE_NAME FROM information_schema.COLUMNS WHERE "
                                                      "TABLE_SCHEMA = DATABASE() AND COLUMN_NAME IN (%1) AND DATA_TYPE = 'varchar' "
                                                      "AND TABLE_NAME <> 'hesapkart' ORDER BY TABLE_NAME")
                                           .arg(marks.join(QStringLiteral(", "))),
                                       columns);
        QStringList tables;
        while (q.next()) tables << q.value(0).toString().toLower();
        QVERIFY2(tables.contains(QStringLiteral("serviskart")) && tables.contains(QStringLiteral("stok_hareket")),
                 qPrintable(tables.join(u", ")));

        const QStringList found = accountWriters(tables);
        QStringList listed, missing, stale, uncovered;
        for (const auto &[writer, write] : AccountWriters) {
            listed << QLatin1String(writer);
            if (!Orphans.contains(QLatin1String(write))) uncovered << QLatin1String(writer);
        }
        for (const auto &[writer, why] : NotAccountWriters) listed << QLatin1String(writer);
        for (const QString &w : found)
            if (!listed.contains(w)) missing << w;
        for (const QString &w : listed)
            if (!found.contains(w)) stale << w;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("writers of an account's code without a write under a "
                                                              "deleted account: ") + missing.join(u", ")));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("listed writers the source no longer holds: ") + stale.join(u", ")));
        QVERIFY2(uncovered.isEmpty(), qPrintable(QStringLiteral("writers whose write is not above: ") + uncovered.join(u", ")));
    }

    void theWriterSearchFindsEveryStatement_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("found");
        const auto in = [](const char *body) {
            return QStringLiteral("namespace accounts {\n\nvoid linkPlate(kit::Connection &conn, const QString &table)\n{\n")
                   + QString::fromUtf8(body) + QStringLiteral("\n}\n\n} // namespace accounts\n");
        };
        const auto as = [](const char *words) { return QStringLiteral("f.cpp, linkPlate(): ") + QLatin1String(words); };
        QTest::newRow("the same statement twice")
            << in("    conn.exec(QStringLiteral(\"INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU) VALUES (:P, :H)\"));\n"
                  "    if (table.isEmpty())\n"
                  "        conn.exec(QStringLiteral(\"INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU) VALUES (:P, :H)\"));")
            << QStringList{as("INSERT INTO arac_hesap"), as("INSERT INTO arac_hesap #2")};
        QTest::newRow("its other forms")
            << in("    conn.exec(QStringLiteral(\"insert ignore into arac_hesap (HESAP_KODU) VALUES (:H)\"));\n"
                  "    conn.exec(QStringLiteral(\"INSERT LOW_PRIORITY IGNORE INTO `arac_hesap` (HESAP_KODU) VALUES (:H)\"));\n"
                  "    conn.exec(QStringLiteral(\"INSERT arac_hesap SET HESAP_KODU = :H\"));\n"
                  "    conn.exec(QStringLiteral(\"REPLACE DELAYED INTO arac_hesap (HESAP_KODU) VALUES (:H)\"));\n"
                  "    conn.exec(QStringLiteral(\"UPDATE LOW_PRIORITY IGNORE arac_hesap SET HESAP_KODU = :H\"));")
            << QStringList{as("INSERT IGNORE INTO arac_hesap"), as("INSERT LOW_PRIORITY IGNORE INTO arac_hesap"),
                           as("INSERT arac_hesap"), as("REPLACE DELAYED INTO arac_hesap"),
                           as("UPDATE LOW_PRIORITY IGNORE arac_hesap")};
        QTest::newRow("verb and table in literals apart")
            << in("    conn.exec(QStringLiteral(\"INSERT INTO \") + QStringLiteral(\"arac_hesap (HESAP_KODU) VALUES (:H)\"));\n"
                  "    conn.exec(QStringLiteral(\"INSERT INTO \"\n"
                  "                             \"arac_hesap (HESAP_KODU) VALUES (:H)\"));")
            << QStringList{as("INSERT INTO arac_hesap"), as("INSERT INTO arac_hesap #2")};
        QTest::newRow("table filled in by the code")
            << in("    conn.exec(QStringLiteral(\"INSERT INTO \") + table + QStringLiteral(\" (HESAP_KODU) VALUES (:H)\"));\n"
                  "    conn.exec(QStringLiteral(\"UPDATE %1 SET KM = 0\").arg(table));")
            << QStringList{as("INSERT INTO %"), as("UPDATE %1")};
        QTest::newRow("no statement's text")
            << in("    // INSERT INTO arac_hesap (HESAP_KODU) VALUES ('A1');\n"
                  "    /* UPDATE arac_hesap SET HESAP_KODU = 'A1' */\n"
                  "    const QChar quote = '\"'; // INSERT INTO arac_hesap\n"
                  "    conn.exec(QStringLiteral(\"UPDATE arac_hesap SET KM = :K WHERE HESAP_KODU = :H\"));\n"
                  "    conn.exec(QStringLiteral(\"INSERT INTO sehir (AD) VALUES (:A)\"));\n"
                  "    if (!conn.exec(QStringLiteral(\"SELECT SN FROM arac_hesap FOR UPDATE\")).next())\n"
                  "        conn.exec(QStringLiteral(\"UPDATE arac_hesap SET KM = 0\"));\n"
                  "    for (const char *word : {\"insert\", \"update\", \"replace\"}) table.startsWith(QLatin1String(word));")
            << QStringList{};
        QTest::newRow("an update of the inserted row")
            << in("    conn.exec(QStringLiteral(\"INSERT INTO arac_hesap (PLAKA_NO, HESAP_KODU) VALUES (:P, :H) \"\n"
                  "                             \"ON DUPLICATE KEY UPDATE HESAP_KODU = VALUES(HESAP_KODU)\"));")
            << QStringList{as("INSERT INTO arac_hesap")};
    }
    // The search below takes every statement on its own, whatever its form
    // and however its text is put together; words that are no statement's
    // text (a comment) are none.
    void theWriterSearchFindsEveryStatement()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, found);
        QCOMPARE(writersIn(QStringLiteral("f.cpp"), source, {QStringLiteral("arac_hesap")}), found);
    }

    // A kind missing here is a kind whose older copies nobody checks: every
    // table with a version column must be some kind's.
    void everyVersionedTableHasItsKind()
    {
        QStringList covered;
        for (const auto &[kind, table] : KindTables) covered << QLatin1String(table);
        // sema_surumu's SURUM is the period's schema number, no record's version.
        QSqlQuery q = conn().exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                                 "DATABASE() AND COLUMN_NAME = 'SURUM' AND TABLE_NAME <> 'sema_surumu' "
                                                 "ORDER BY TABLE_NAME"));
        QStringList versioned, missing;
        while (q.next()) versioned << q.value(0).toString();
        for (const QString &t : versioned)
            if (!covered.contains(t)) missing << t;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("versioned tables without a kind in the table: ") + missing.join(u", ")));
        for (const QString &t : covered) QVERIFY2(versioned.contains(t), qPrintable(t + QStringLiteral(" keeps no version")));
    }
};

ARVELON_DB_TEST_MAIN(TestRecordConflicts)
#include "tst_recordconflicts.moc"
