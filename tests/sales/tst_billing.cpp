// Billing service jobs and retail sales on a sales invoice: what "Servis Ara"
// and "Perakende Ekle" copy and how they price it, what is refused, and what
// the save's billing step and the cancel's undoing leave in the jobs' part
// lines, their movements, the jobs and the sales.
#include "accounts/accountpicker.h"
#include "accounts/servicejob.h"
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "data/linecalc.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "sales/billing.h"
#include "sales/forms/perakendefaturaform.h"
#include "sales/forms/serviscagirform.h"
#include "sales/invoicerows.h"
#include "sales/invoicesave.h"
#include "stock/partlines.h"
#include "stock/stockledger.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;
namespace billing = sales::billing;

namespace {

Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }
QVariant mv(Money v) { return QVariant::fromValue(v); }

const QString Mismatch = QStringLiteral("Faturalandırılan Servis Kartında Malzeme Uyumsuzluğu Bulundu.\rLütfen Önce "
                                        "Servis Kartında Gerekli Düzenlemeleri Yapınız.");

// A retail line as the retail screen rings it up.
struct SaleLine {
    const char *code, *currency, *price, *dahil, *vat, *discount;
    int quantity;
};

} // namespace

class TestBilling : public QObject {
    Q_OBJECT
    SalesFixture fx;
    Tmavusatisfaturafrm *f = nullptr;

    kit::Connection &db() { return fx.db(); }
    kit::Dataset &lines() { return *DataModule2->faturahafiza; }
    kit::Field line(const char *n) { return SalesFixture::line(n); }
    kit::Field header(const char *n) { return SalesFixture::header(n); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values); }
    Money money(const QString &sql, const QVariantList &values = {}) { return kit::moneyFromVariant(scalar(sql, values)); }
    int count(const QString &sql, const QVariantList &values = {}) { return scalar(sql, values).toInt(); }

    void addAccount(const char *code, const char *name, const char *taxNo, const char *identity, const char *mail)
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VDAIRE, VNO, TCKIMLIK, MAIL, "
                                 "SEHIR, ILCE, ULKE, VADE, DURUM) VALUES (:K, :K2, :A, 'Ostim', :V, :T, :M, 'Ankara', "
                                 "'Yenimahalle', '', 30, 'Aktif')"),
                  {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromUtf8(name),
                   QString::fromLatin1(taxNo), QString::fromLatin1(identity), QString::fromLatin1(mail)});
    }
    void addJob(const char *no, const char *account, const char *plate, int km, const char *state)
    {
        db().exec(QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAP_ADI, PLAKA_NO, KM, "
                                 "TEKNISYEN, SERVISDURUM, GELIS_TARIHI) SELECT :S, :S2, HESAP_KODU, HESAP_ADI, :P, :KM, "
                                 "'Mehmet Usta', :D, CURDATE() FROM hesapkart WHERE HESAP_KODU = :H"),
                  {QString::fromLatin1(no), QString::fromLatin1(no), QString::fromLatin1(plate), km,
                   QString::fromUtf8(state), QString::fromLatin1(account)});
    }
    // A part line as the part picker stores it: the row, its movement, the card's totals.
    int addPart(const char *job, const char *code, const char *quantity, const char *price)
    {
        stock::PartLines parts(db());
        const auto card = parts.readCard(QString::fromLatin1(code));
        stock::ServiceJob j;
        j.serviceNo = QString::fromLatin1(job);
        j.arrivalDate = QDate::currentDate();
        j.accountCode = scalar(QStringLiteral("SELECT HESAP_KODU FROM serviskart WHERE SERVISNO = :S"), {j.serviceNo}).toString();
        stock::PartLineInput in;
        in.name = card->name;
        in.quantity = m(quantity);
        in.price = m(price);
        return parts.add(j, *card, in, {QStringLiteral("test"), QStringLiteral("pc"), QStringLiteral("127.0.0.1")}).sn;
    }
    // A sale as the retail payment step stores it: lines priced by the basket's
    // arithmetic, and a registered customer's "Doğrudan Satış" debit.
    Money addSale(const char *ref, const char *account, const char *dollar, std::initializer_list<SaleLine> saleLines)
    {
        const QString refNo = QString::fromLatin1(ref);
        const linecalc::Rates rates{m(dollar), m("27")};
        Money total;
        for (const SaleLine &s : saleLines) {
            linecalc::LineInput in;
            in.currency = QString::fromLatin1(s.currency);
            in.unitPrice = m(s.price);
            in.vatIncluded = QLatin1String(s.dahil) == QLatin1String("X");
            in.vatRate = m(s.vat);
            in.quantity = Money(s.quantity);
            in.discount1 = m(s.discount);
            const linecalc::LineAmounts a = linecalc::computeRetailLine(in, rates, {}).amounts;
            total += a.total;
            db().exec(QStringLiteral(
                          "INSERT INTO perakende_tablo (REFNO, TARIH, STOK_KODU, STOK_ADI, MARKA, BIRIMI, PARA_BIRIMI, "
                          "DAHILMI, KDV, ISKONTO, BIRIMFIYATI, BIRIMFIYATYTL, TOPLAMTUTARYTL, ISKONTOYTL, ISKBIRIMFIYATYTL, "
                          "KDVTUTARIYTL, SATIRTOPLAMYTL, MIKTAR) SELECT :R, CURDATE(), STOK_KODU, STOK_ADI, MARKA, BIRIMI, "
                          ":PB, :D, :KDV, :ISK, :F, :FY, :T, :I, :IF, :KT, :ST, :M FROM stok WHERE STOK_KODU = :K"),
                      {refNo, in.currency, QString::fromLatin1(s.dahil), mv(in.vatRate), mv(in.discount1), mv(in.unitPrice),
                       mv(a.unitPriceLira), mv(a.gross), mv(a.discount), mv(a.discountedUnitPrice), mv(a.vat), mv(a.total),
                       s.quantity, QString::fromLatin1(s.code)});
        }
        const QString code = QString::fromLatin1(account);
        db().exec(QStringLiteral("INSERT INTO perakende_ana (REFNO, DURUM, TARIH, MUSTERI_TURU, HESAP_KODU, HESAP_ADI, "
                                 "TOPLAMTUTAR, DOLAR_KUR, EURO_KUR) VALUES (:R, '', CURDATE(), :T, :H, :A, :TT, :D, 27)"),
                  {refNo, code.isEmpty() ? QStringLiteral("Standart Müşteri") : QStringLiteral("Kayıtlı Müşteri"), code,
                   code.isEmpty() ? QStringLiteral("Perakende Satış") : code, mv(total), mv(m(dollar))});
        if (!code.isEmpty()) {
            cashbank::Postings postings(db());
            cashbank::AccountRow debit;
            debit.accountCode = code;
            debit.side = cashbank::Side::Debit;
            debit.amount = total;
            debit.family = cashbank::ledger::family::RetailSale;
            debit.place = cashbank::ledger::place::RetailSale;
            debit.number = refNo;
            postings.post(debit);
            postings.recomputeTouched();
        }
        return total;
    }

    billing::EditorTables tables() { return {*f->hafizaservis, *f->p_arsiv}; }
    billing::JobPick pick(const char *job)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT SERVISNO, PLAKA_NO, TEKNISYEN, HESAP_KODU, KM FROM serviskart "
                                               "WHERE SERVISNO = :S"),
                                {QString::fromLatin1(job)});
        q.next();
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toInt()};
    }
    // The job as the finder's "Seç" hands it to the invoice.
    bool takeJob(const char *job)
    {
        const billing::JobPick p = pick(job);
        kit::SqlQuery account(&db(), QStringLiteral("a"), QStringLiteral("SELECT * FROM hesapkart WHERE HESAP_KODU = :H"));
        account.setParam(QStringLiteral("H"), p.accountCode);
        account.open();
        return f->servisAl(p, accounts::PickedAccount::fromRow(account), header("FATURANO").asString());
    }
    // The rows the save writes for the invoice's lines.
    std::vector<sales::Row> lineRows()
    {
        std::vector<sales::Row> rows;
        for (int r = 0; r < lines().recordCount(); ++r) {
            lines().setRow(r);
            rows.push_back(sales::lineRow(*DataModule2->faturaust, lines(), r + 1));
        }
        return rows;
    }
    billing::InvoiceLinks links(const QString &number, const QString &storedRef = {})
    {
        billing::InvoiceLinks l = billing::InvoiceLinks::fromBuffers(*DataModule2->faturaservis, *f->p_arsiv);
        l.invoiceNo = number;
        l.storedRef = storedRef;
        l.servis = f->servis;
        return l;
    }
    // The billing step as the save runs it, in a transaction of its own.
    void bill(const QString &number, const QString &storedRef = {})
    {
        kit::Transaction tx(db());
        billing::bill(db(), links(number, storedRef), lineRows());
        tx.commit();
    }
    // What a job and its lines hold, for "nothing changed" checks.
    QString jobState(const char *job)
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT SERVISDURUM, FATURANO, TUTAR FROM serviskart WHERE SERVISNO = :S"),
                                {QString::fromLatin1(job)});
        while (q.next()) out << q.value(0).toString() << q.value(1).toString() << q.value(2).toString();
        q = db().exec(QStringLiteral("SELECT SN, SATIS_FIYATI, PARA_BIRIMI, TUTAR FROM parca WHERE SERVISNO = :S ORDER BY SN"),
                      {QString::fromLatin1(job)});
        while (q.next()) out << q.value(0).toString() << q.value(1).toString() << q.value(2).toString() << q.value(3).toString();
        out << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM fatura_servis WHERE SERVISNO = :S"),
                                     {QString::fromLatin1(job)}));
        return out.join(u'|');
    }

    // The invoice line at `row` holds these texts and amounts.
    using Values = std::initializer_list<std::pair<const char *, const char *>>;
    void expectLine(int row, Values texts, Values amounts)
    {
        lines().setRow(row);
        for (const auto &[field, value] : texts) QCOMPARE(line(field).asString(), QString::fromUtf8(value));
        for (const auto &[field, value] : amounts) QCOMPARE(line(field).asMoney(), m(value));
    }
    // The first row `sql` reads holds `expected`, column by column: a number
    // compared as an amount, anything else as text.
    void expectRow(const QString &sql, const QVariantList &values, const QStringList &expected)
    {
        QSqlQuery q = db().exec(sql, values);
        QVERIFY2(q.next(), qPrintable(sql));
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+([.][0-9]+)?$"));
        for (int i = 0; i < expected.size(); ++i) {
            if (number.match(expected[i]).hasMatch())
                QCOMPARE(kit::moneyFromVariant(q.value(i)), Money::fromString(expected[i]));
            else
                QCOMPARE(q.value(i).toString(), expected[i]);
        }
    }

    // What the editor's "Kaydet" hands the save, the invoice as it stands.
    sales::SaveRequest request()
    {
        sales::HeaderExtras extras;
        extras.retailRefNo = f->PERAKENDE_REFNO;
        extras.serviceNo = f->SERVISNO;
        sales::SaveRequest r = sales::gatherRequest(*DataModule2->faturaust, lines(), *DataModule2->faturaservis,
                                                    *f->p_arsiv, extras,
                                                    {QStringLiteral("TEMELFATURA"), QStringLiteral("false"),
                                                     QStringLiteral("SATIS"), QStringLiteral("10"), QString(),
                                                     QStringLiteral("0")});
        r.links.servis = f->servis;
        r.shownAccount = f->HESAP_KODU;
        return r;
    }
    // The invoice `saved` as the editor reopens it: its stored version with it.
    sales::SaveRequest again(sales::SaveRequest r, const sales::Saved &saved)
    {
        r.isNew = false;
        r.storedRef = r.loadedNumber = r.typedNumber = saved.number;
        r.eId = saved.eId;
        r.loadedVersion = kit::storedVersion(db(), {QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), saved.number});
        return r;
    }
    Money balance(const char *account)
    {
        return money(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = :H"), {QString::fromLatin1(account)});
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        fx.addCard({"FR-100", "Fren Balatası", "8690000000017", "TL", "100", "20", "120"});
        fx.addCard({"YG-1", "Motor Yağı", "8690000000024", "Dolar", "10", "20"});
        db().exec(QStringLiteral("UPDATE stok SET ISLEM_KODU = 'YP', RENK = 'Siyah', DONUSUM_KODU = 'C62' "
                                 "WHERE STOK_KODU = 'FR-100'"));
        db().exec(QStringLiteral("UPDATE stok SET ISLEM_KODU = 'YG', RENK = '' WHERE STOK_KODU = 'YG-1'"));
        addAccount("M1", "Işık Lojistik Ltd. Şti.", "1234567890", "", "muhasebe@isik.com.tr");
        addAccount("M2", "Şule Öztürk", "", "12345678901", "");
        fx.setSetting("E_FIRMAMAIL", QStringLiteral("efatura@firma.com.tr"));
    }
    void cleanupTestCase() { fx.close(); }

    // Each case starts from the same jobs and sales and a new invoice.
    void init()
    {
        for (const char *t : {"fatura_servis", "p_arsiv", "fatura_ust", "parca", "stok_hareket", "serviskart",
                              "perakende_ana", "perakende_tablo", "hesaphareket"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        stock::StockLedger(db()).recomputeAll();
        addJob("J1", "M1", "34 ABC 12", 85300, "Açık");
        addPart("J1", "FR-100", "2", "100");
        addPart("J1", "YG-1", "1", "10");
        addJob("J2", "M1", "34 ABC 12", 85900, "Açık");
        addPart("J2", "FR-100", "1", "150");
        addJob("J3", "M2", "06 XYZ 9", 1200, "Kapalı");
        addPart("J3", "FR-100", "1", "100");
        addSale("S1", "M2", "25", {{"YG-1", "Dolar", "12", "X", "20", "10", 2}, {"FR-100", "TL", "120", "X", "20", "0", 1}});
        addSale("S2", "", "25", {{"FR-100", "TL", "100", "", "20", "0", 3}});
        addSale("S3", "", "25", {{"FR-100", "TL", "100", "", "20", "0", 1}});
        db().exec(QStringLiteral("UPDATE perakende_ana SET DURUM = :D WHERE REFNO = 'S3'"), {billing::BilledSale});
        db().exec(QStringLiteral("INSERT INTO p_arsiv (FATURANO, PERAKENDE_REFNO) VALUES ('SFX', 'S3')"));

        db().exec(QStringLiteral("DELETE FROM kur_tablo"));
        fx.setRates("30", "35");
        f = fx.openForm();
        QVERIFY(f);
    }
    void cleanup()
    {
        SalesFixture::closeForm(f);
        f = nullptr;
    }

    // "Servis Ara": the finder opens on the open jobs, "T" shows them all,
    // and the chosen job fills the invoice: header, heading, one line per
    // part line priced at the invoice's rates, the job lines as taken.
    void finderTakesTheChosenJob()
    {
        MessageRecorder messages;
        QVERIFY(testsupport::withModal([this] { f->RzBitBtn1->click(); },
                                       [](QWidget *w) {
                                           auto *finder = qobject_cast<Tserviscagirfrm *>(w);
                                           QVERIFY(finder);
                                           QCOMPARE(finder->sqlservisliste->recordCount(), 2);
                                           QCOMPARE(finder->Label1->text(), QStringLiteral("2 Kayıt Sayısı"));
                                           finder->cxButton3->click();
                                           QCOMPARE(finder->sqlservisliste->recordCount(), 3);
                                           finder->cxButton1->click();
                                           finder->cxTextEdit1->setText(QStringLiteral("abc"));
                                           QCOMPARE(finder->sqlservisliste->recordCount(), 2);
                                           QVERIFY(finder->sqlservisliste->locate(QStringLiteral("SERVISNO"),
                                                                                  QStringLiteral("J1")));
                                           finder->RzBitBtn1->click();
                                       }));
        QVERIFY(messages.isEmpty());
        QCOMPARE(f->servis, QStringLiteral("1"));
        QCOMPARE(f->SERVISNO, QStringLiteral("J1"));
        QCOMPARE(f->HESAP_KODU, QStringLiteral("M1"));
        QCOMPARE(f->Label2->text(), QStringLiteral("Servis Faturası / J1"));
        QVERIFY(f->Label2->isVisible());
        QCOMPARE(header("ACIKLAMA").asString(), QStringLiteral("Plaka : 34 ABC 12    Km :85300"));
        QCOMPARE(header("SERVIS").asString(), QStringLiteral("1"));
        QCOMPARE(header("HESAP_ADI").asString(), QStringLiteral("Işık Lojistik Ltd. Şti."));
        QCOMPARE(header("ULKE").asString(), QStringLiteral("TÜRKİYE"));
        QCOMPARE(header("F_ULKE").asString(), QString());
        QCOMPARE(header("VNO").asString(), QStringLiteral("1234567890"));
        QCOMPARE(f->sqlhesapbilgi->fieldByName(QStringLiteral("HESAP_KODU")).asString(), QStringLiteral("M1"));

        QCOMPARE(DataModule2->faturaservis->recordCount(), 1);
        QCOMPARE(f->hafizaservis->recordCount(), 2);
        QCOMPARE(lines().recordCount(), 2);
        expectLine(0, {{"STOKKODU", "FR-100"}, {"ISLEM_KODU", "YP"}, {"RENK", "Siyah"}, {"DONUSUM_KODU", "C62"}},
                   {{"SATIRTOPLAMIYTL", "240"}});
        // The Dolar part in lira at the invoice's rate, not its dollar figure.
        expectLine(1, {{"PARA_BIRIMI", "Dolar"}, {"ISLEM_KODU", "YG"}},
                   {{"BIRIMFIYATI", "10"}, {"BIRIMFIYATIYTL", "300"}, {"KDVTUTARIYTL", "60"}, {"SATIRTOPLAMIYTL", "360"}});
        QCOMPARE(header("GENELTOPLAM").asMoney(), m("600"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 2"));
        QVERIFY(f->RzToolbarButton4->isEnabled());
    }

    // A customer without a tax number: the identity editor, the fallback address.
    void jobOfAPrivateCustomer()
    {
        QVERIFY(takeJob("J3"));
        QCOMPARE(header("VNO").asString(), QString());
        QCOMPARE(header("F_KIMLIKNO").asString(), QStringLiteral("12345678901"));
        QCOMPARE(header("F_EPOSTA").asString(), QStringLiteral("efatura@firma.com.tr"));
        QCOMPARE(f->Label10->text(), QStringLiteral("Kimlik No :"));
        QVERIFY(!f->cxDBTextEdit6->isVisibleTo(f));
    }

    // "Perakende Ekle": the list shows the sales no invoice carries and stays
    // open; each sale comes in at its own rates with its discount as ISK1.
    void retailListTakesSalesAtTheirRates()
    {
        MessageRecorder messages;
        QVERIFY(testsupport::withModal([this] { f->RzBitBtn2->click(); },
                                       [&messages](QWidget *w) {
                                           auto *list = qobject_cast<Tperakendefaturafrm *>(w);
                                           QVERIFY(list);
                                           QCOMPARE(list->sqlsatisliste->recordCount(), 2);
                                           for (const char *sale : {"S1", "S2", "S1"}) {
                                               QVERIFY(list->sqlsatisliste->locate(QStringLiteral("REFNO"),
                                                                                   QString::fromLatin1(sale)));
                                               list->RzBitBtn1->click();
                                               QVERIFY(list->isVisible());
                                           }
                                           QCOMPARE(messages.last().text,
                                                    QStringLiteral("Bu Satış Faturaya Daha Önce Eklenmiştir."));
                                           list->RzBitBtn2->click();
                                       }));
        QCOMPARE(f->p_arsiv->recordCount(), 2);
        QCOMPARE(f->PERAKENDE_REFNO, QStringLiteral("S2"));
        QCOMPARE(f->servis, QStringLiteral("0"));
        QCOMPARE(lines().recordCount(), 3);
        // 12 Dolar with VAT at the sale's 25: 250 net, ×2, 10 % off, 20 % VAT.
        expectLine(0, {{"ISLEM_KODU", "YG"}},
                   {{"ISK1", "10"}, {"BIRIMFIYATIYTL", "250"}, {"TOPLAMTUTARYTL", "500"}, {"ISKONTOYTL", "50"},
                    {"ISKBIRIMFIYATYTL", "225"}, {"KDVTUTARIYTL", "90"}, {"SATIRTOPLAMIYTL", "540"}});
        expectLine(1, {{"RENK", "Siyah"}}, {{"SATIRTOPLAMIYTL", "120"}});
        // The totals, not the last line again at the invoice's rates.
        QCOMPARE(header("GENELTOPLAM").asMoney(), m("1020"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 3"));
    }

    // What taking refuses, before anything is copied.
    void takingRefused_data()
    {
        QTest::addColumn<QStringList>("taken");     // "J…" a job, "S…" a sale, in order; the last is refused
        QTest::addColumn<QString>("message");
        QTest::newRow("the same job twice") << QStringList{"J1", "J1"}
                                            << QStringLiteral("Bu Servis Kartı Faturaya Daha Önce Eklenmiştir.");
        QTest::newRow("the same sale twice") << QStringList{"S1", "S1"}
                                             << QStringLiteral("Bu Satış Faturaya Daha Önce Eklenmiştir.");
        QTest::newRow("a sale after a job")
            << QStringList{"J1", "S1"} << QStringLiteral("Servis Kartı İle Perakende Satış Aynı Faturada Faturalandırılamaz.");
        QTest::newRow("a job after a sale")
            << QStringList{"S2", "J2"} << QStringLiteral("Servis Kartı İle Perakende Satış Aynı Faturada Faturalandırılamaz.");
        QTest::newRow("a job another invoice bills") << QStringList{"J2*"} << accounts::billedText(QStringLiteral("SFA"));
        QTest::newRow("a sale another invoice carries")
            << QStringList{"S3"} << QStringLiteral("Bu Satış SFX Nolu Fatura İle Faturalandırılmıştır.");
    }
    void takingRefused()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, message);
        db().exec(QStringLiteral("INSERT INTO fatura_servis (FATURANO, SERVISNO) VALUES ('SFA', 'J2')"));
        MessageRecorder messages;
        int linesBefore = 0, jobsBefore = 0, salesBefore = 0;
        for (qsizetype i = 0; i < taken.size(); ++i) {
            QString t = taken[i];
            t.remove(u'*');
            linesBefore = lines().recordCount();
            jobsBefore = DataModule2->faturaservis->recordCount();
            salesBefore = f->p_arsiv->recordCount();
            const bool ok = t.startsWith(u'J') ? takeJob(qPrintable(t)) : f->perakendeAl(t);
            QCOMPARE(ok, i + 1 < taken.size());
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QCOMPARE(lines().recordCount(), linesBefore);
        QCOMPARE(DataModule2->faturaservis->recordCount(), jobsBefore);
        QCOMPARE(f->p_arsiv->recordCount(), salesBefore);
    }

    // The save's checks of a bill of jobs: the invoice lines against the job
    // lines taken, each taken line paired with a line of its own.
    void changedJobLines_data()
    {
        QTest::addColumn<QStringList>("invoice");   // "job code quantity" per line
        QTest::addColumn<int>("refusal");           // 0 none, 1 or 2
        QTest::newRow("as taken") << QStringList{"J1 FR-100 2", "J1 YG-1 1", "J2 FR-100 1"} << 0;
        QTest::newRow("in another order, code in other letters")
            << QStringList{"J2 FR-100 1", "J1 yg-1 1", "J1 fr-100 2"} << 0;
        QTest::newRow("a line removed") << QStringList{"J1 FR-100 2", "J1 YG-1 1"} << 1;
        QTest::newRow("a line added") << QStringList{"J1 FR-100 2", "J1 YG-1 1", "J2 FR-100 1", " FR-100 1"} << 1;
        QTest::newRow("a quantity changed") << QStringList{"J1 FR-100 3", "J1 YG-1 1", "J2 FR-100 1"} << 2;
        QTest::newRow("a line under the other job") << QStringList{"J1 FR-100 2", "J1 YG-1 1", "J1 FR-100 1"} << 2;
        QTest::newRow("one line cannot stand for two")
            << QStringList{"J1 FR-100 2", "J1 FR-100 2", "J2 FR-100 1"} << 2;
    }
    void changedJobLines()
    {
        QFETCH(QStringList, invoice);
        QFETCH(int, refusal);
        const std::vector<billing::TakenLine> taken{
            {QStringLiteral("J1"), QStringLiteral("FR-100"), m("2")},
            {QStringLiteral("J1"), QStringLiteral("YG-1"), m("1")},
            {QStringLiteral("J2"), QStringLiteral("FR-100"), m("1")}};
        std::vector<sales::Row> rows;
        for (const QString &l : invoice) {
            const QStringList p = l.split(u' ');
            rows.push_back({{QStringLiteral("SERVISNO"), p[0]},
                            {QStringLiteral("STOKKODU"), p[1]},
                            {QStringLiteral("MIKTAR"), mv(Money::fromString(p[2]))}});
        }
        try {
            billing::refuseChangedJobLines(taken, rows);
            QCOMPARE(refusal, 0);
        } catch (const billing::BillingRefused &e) {
            QCOMPARE(e.message(), Mismatch + QString::number(refusal));
            QCOMPARE(e.title(), QStringLiteral("UYARI") + QString::number(refusal));
        }
    }

    // The save's billing step: each part line takes its invoice line's lira
    // amounts in place, keeping its SN, cost and movement; each job its own
    // sums; a second save changes nothing; the cancel's undoing reopens the
    // jobs, and the card's line delete still finds the movement.
    void rebillingKeepsThePartLines()
    {
        const int fr = scalar(QStringLiteral("SELECT SN FROM parca WHERE SERVISNO = 'J1' AND STOK_KODU = 'FR-100'")).toInt();
        const int yg = scalar(QStringLiteral("SELECT SN FROM parca WHERE SERVISNO = 'J1' AND STOK_KODU = 'YG-1'")).toInt();
        const stock::StockTotals ygBefore = stock::StockLedger(db()).storedTotals(QStringLiteral("YG-1"));
        QVERIFY(takeJob("J1"));
        QVERIFY(takeJob("J2"));
        // A 10 % discount on the second job's line only.
        lines().setRow(2);
        lines().edit();
        line("ISK1").setValue(mv(m("10")));
        f->hesapla();

        for (const QString &stored : {QString(), QStringLiteral("SF1")}) {
            bill(QStringLiteral("SF1"), stored);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM parca WHERE SERVISNO IN ('J1', 'J2')")), 3);
            // The lira price and amounts in place; the card's cost and the quantity kept.
            expectRow(QStringLiteral("SELECT SATIS_FIYATI, PARA_BIRIMI, TUTAR, KDVTUTAR, MALIYET, TOPTAN, MIKTAR FROM parca "
                                     "WHERE SN = :SN"),
                      {yg}, {"300", "TL", "360", "60", "60", "90", "1"});
            expectRow(QStringLiteral("SELECT BIRIM_FIYAT, PARA_BIRIMI, TUTAR, MIKTAR, ISLEM FROM stok_hareket "
                                     "WHERE PARCA_SN = :SN"),
                      {yg}, {"300", "TL", "360", "1", stock::operation::Service});
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE PARCA_SN = :SN"), {fr}), 1);
            // Each job its own lines' sums, closed under the invoice.
            const QString job = QStringLiteral("SELECT TUTAR, ISKONTO, SERVISDURUM, FATURANO FROM serviskart WHERE SERVISNO = :S");
            expectRow(job, {QStringLiteral("J1")}, {"600", "0", "Kapalı", "SF1"});
            expectRow(job, {QStringLiteral("J2")}, {"162", "15", "Kapalı", "SF1"});
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM fatura_servis WHERE FATURANO = 'SF1'")), 2);
        }
        QCOMPARE(stock::StockLedger(db()).storedTotals(QStringLiteral("YG-1")), ygBefore);

        // The cancel undoes the billing; the job's lines stay as billed.
        {
            kit::Transaction tx(db());
            billing::unbill(db(), QStringLiteral("SF1"));
            tx.commit();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT SERVISDURUM FROM serviskart WHERE SERVISNO = 'J1'")).toString(),
                 billing::OpenJob);
        QCOMPARE(scalar(QStringLiteral("SELECT FATURANO FROM serviskart WHERE SERVISNO = 'J1'")).toString(),
                 QStringLiteral("SF1"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM fatura_servis")), 0);
        stock::PartLines(db()).remove(yg, QStringLiteral("J1"), stock::JobRow::Saved);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE PARCA_SN = :SN"), {yg}), 0);
        QCOMPARE(stock::StockLedger(db()).storedTotals(QStringLiteral("YG-1")).out, ygBefore.out - m("1"));
    }

    // The billing step refuses inside the save's transaction, and the
    // transaction leaves every job and sale as it was.
    void billingRefusedInTheTransaction_data()
    {
        QTest::addColumn<QString>("change");   // what happens after taking J1 and before the save
        QTest::addColumn<QString>("message");
        QTest::newRow("another invoice billed the job meanwhile")
            << "other invoice" << accounts::billedText(QStringLiteral("SF9"));
        QTest::newRow("a part line added on the card meanwhile") << "part added" << Mismatch + QStringLiteral("1");
        QTest::newRow("a part line's quantity changed on the card")
            << "quantity changed" << Mismatch + QStringLiteral("2");
        QTest::newRow("the job cancelled meanwhile") << "job gone" << QStringLiteral("J1 Nolu Servis Kartı Bulunamadı.");
        QTest::newRow("a sale on the same invoice")
            << "sale" << QStringLiteral("Servis Kartı İle Perakende Satış Aynı Faturada Faturalandırılamaz.");
    }
    void billingRefusedInTheTransaction()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QVERIFY(takeJob("J1"));
        if (change == QLatin1String("other invoice"))
            db().exec(QStringLiteral("INSERT INTO fatura_servis (FATURANO, SERVISNO) VALUES ('SF9', 'J1')"));
        else if (change == QLatin1String("part added"))
            addPart("J1", "FR-100", "1", "100");
        else if (change == QLatin1String("quantity changed"))
            db().exec(QStringLiteral("UPDATE parca SET MIKTAR = 5 WHERE SERVISNO = 'J1' AND STOK_KODU = 'YG-1'"));
        else if (change == QLatin1String("job gone"))
            db().exec(QStringLiteral("DELETE FROM serviskart WHERE SERVISNO = 'J1'"));
        else {
            f->p_arsiv->append();
            f->p_arsiv->fieldByName(QStringLiteral("PERAKENDE_REFNO")).setValue(QStringLiteral("S2"));
            f->p_arsiv->post();
        }
        const QString before = jobState("J1");
        const QString saleBefore = scalar(QStringLiteral("SELECT DURUM FROM perakende_ana WHERE REFNO = 'S2'")).toString();
        try {
            bill(QStringLiteral("SF1"));
            QFAIL("the billing step went through");
        } catch (const billing::BillingRefused &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(jobState("J1"), before);
        QCOMPARE(scalar(QStringLiteral("SELECT DURUM FROM perakende_ana WHERE REFNO = 'S2'")).toString(), saleBefore);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM p_arsiv WHERE FATURANO = 'SF1'")), 0);
    }

    // Two workstations bill the same job: the second save, whose transaction
    // began before the first committed, still sees the first bill and refuses.
    void jobBilledOnAnotherWorkstationMeanwhile()
    {
        kit::Connection other(QStringLiteral("other-workstation"));
        kit::Connection::Params p = testsupport::TestDatabase::serverParams();
        p.database = db().databaseName();
        QVERIFY2(other.open(p), qPrintable(other.lastError()));
        QVERIFY(takeJob("J1"));
        const billing::InvoiceLinks mine = links(QStringLiteral("SF1"));
        const std::vector<sales::Row> rows = lineRows();

        kit::Transaction tx(db());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM fatura_servis")), 0);   // this transaction's first look
        {
            billing::InvoiceLinks theirs = mine;
            theirs.invoiceNo = QStringLiteral("SF2");
            kit::Transaction t2(other);
            billing::bill(other, theirs, rows);
            t2.commit();
        }
        try {
            billing::bill(db(), mine, rows);
            QFAIL("one job billed by two invoices");
        } catch (const billing::BillingRefused &e) {
            QCOMPARE(e.message(), accounts::billedText(QStringLiteral("SF2")));
        }
        tx.rollback();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM fatura_servis WHERE SERVISNO = 'J1'")), 1);
    }

    // A bill of retail sales marks them; a second save does not repeat the
    // links; the cancel's undoing offers them again.
    void retailSalesMarkedAndFreed()
    {
        QVERIFY(f->perakendeAl(QStringLiteral("S1")));
        QVERIFY(f->perakendeAl(QStringLiteral("S2")));
        bill(QStringLiteral("SF2"));
        bill(QStringLiteral("SF2"), QStringLiteral("SF2"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM p_arsiv WHERE FATURANO = 'SF2'")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM perakende_ana WHERE DURUM = :D"), {billing::BilledSale}), 3);
        {
            Tperakendefaturafrm list;
            list.openList();
            QCOMPARE(list.sqlsatisliste->recordCount(), 0);
        }
        // Another invoice cannot take them now.
        try {
            billing::InvoiceLinks other = links(QStringLiteral("SF3"));
            kit::Transaction tx(db());
            billing::bill(db(), other, lineRows());
            QFAIL("a sale billed twice");
        } catch (const billing::BillingRefused &e) {
            QCOMPARE(e.message(), QStringLiteral("Bu Satış SF2 Nolu Fatura İle Faturalandırılmıştır."));
        }
        {
            kit::Transaction tx(db());
            billing::unbill(db(), QStringLiteral("SF2"));
            tx.commit();
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM p_arsiv WHERE FATURANO = 'SF2'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM perakende_ana WHERE DURUM = ''")), 2);
    }

    // Each sale stands on the books once, through its own "Doğrudan Satış"
    // posting: an invoice carrying sales debits the customer only with what
    // it adds beyond them.
    void retailSalesCountedOnceOnTheAccount_data()
    {
        QTest::addColumn<QStringList>("sales");
        QTest::addColumn<QString>("extra");   // a typed line's total beside the sales' lines
        QTest::addColumn<QString>("debit");
        QTest::newRow("the customer's own sale") << QStringList{"S1"} << "0" << "0";
        QTest::newRow("a walk-in sale paid at the counter") << QStringList{"S2"} << "0" << "0";
        QTest::newRow("a line typed beside two sales") << QStringList{"S1", "S2"} << "120" << "120";
        QTest::newRow("no sale: the grand total") << QStringList{} << "120" << "120";
    }
    void retailSalesCountedOnceOnTheAccount()
    {
        QFETCH(QStringList, sales);
        QFETCH(QString, extra);
        QFETCH(QString, debit);
        for (const QString &s : sales) QVERIFY(f->perakendeAl(s));
        if (extra != QLatin1String("0")) {
            SalesFixture::addLine({{"STOKKODU", QStringLiteral("FR-100")},
                                   {"PARA_BIRIMI", QStringLiteral("TL")},
                                   {"BIRIMFIYATI", mv(m("100"))},
                                   {"KDV", mv(m("20"))},
                                   {"MIKTAR", mv(m("1"))}});
            f->hesapla();
        }
        const Money grand = header("GENELTOPLAM").asMoney();
        QCOMPARE(billing::accountDebit(db(), grand, sales), Money::fromString(debit));
        // The sale's own debit is the customer's whole balance.
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = 'M2'")), m("660"));
    }
    // Saved and cancelled through the save and the cancel: a bill of the
    // customer's own sale leaves the balance its sale made, whatever is
    // saved again; a line typed beside it is debited; the cancel frees the sale.
    void retailBillSavedCountsEachSaleOnce()
    {
        QVERIFY(f->perakendeAl(QStringLiteral("S1")));
        kit::SqlQuery account(&db(), QStringLiteral("a"), QStringLiteral("SELECT * FROM hesapkart WHERE HESAP_KODU = 'M2'"));
        account.open();
        f->hesapSecildi(account);
        DataModule2->faturaust->post();
        QCOMPARE(balance("M2"), m("660"));

        const sales::Saved saved = sales::saveInvoice(db(), request());
        QCOMPARE(balance("M2"), m("660"));
        sales::saveInvoice(db(), again(request(), saved));
        QCOMPARE(balance("M2"), m("660"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE ISLEM = :I"), {stock::operation::SalesInvoice}), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM p_arsiv WHERE FATURANO = :F"), {saved.number}), 1);

        SalesFixture::addLine({{"STOKKODU", QStringLiteral("FR-100")},
                               {"PARA_BIRIMI", QStringLiteral("TL")},
                               {"BIRIMFIYATI", mv(m("100"))},
                               {"KDV", mv(m("20"))},
                               {"MIKTAR", mv(m("1"))}});
        f->hesapla();
        const sales::Saved last = sales::saveInvoice(db(), again(request(), saved));
        QCOMPARE(balance("M2"), m("780"));

        sales::cancelInvoice(db(), {saved.number, last.version, saved.eId, QStringLiteral("M2"), QString(), QString(), QStringLiteral("test")});
        QCOMPARE(balance("M2"), m("660"));
        QCOMPARE(scalar(QStringLiteral("SELECT DURUM FROM perakende_ana WHERE REFNO = 'S1'")).toString(), QString());
    }

    // A bill of a job saved twice and cancelled: the job's part lines keep
    // their SN, the stock stays where the job left it, the job closes and opens again.
    void jobBillSavedAndCancelled()
    {
        const QStringList sns = [this] {
            QStringList out;
            QSqlQuery q = db().exec(QStringLiteral("SELECT SN FROM parca WHERE SERVISNO = 'J1' ORDER BY SN"));
            while (q.next()) out << q.value(0).toString();
            return out;
        }();
        stock::StockLedger ledger(db());
        const stock::StockTotals fr = ledger.storedTotals(QStringLiteral("FR-100"));
        // The job card's copy of the state grows old with each billing and
        // each cancel, so a card opened before cannot write it back.
        const kit::RecordKey jobKey{QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), QStringLiteral("J1")};
        const qint64 loaded = kit::storedVersion(db(), jobKey);
        QVERIFY(takeJob("J1"));
        const sales::Saved saved = sales::saveInvoice(db(), request());
        const sales::Saved last = sales::saveInvoice(db(), again(request(), saved));
        const qint64 billed = kit::storedVersion(db(), jobKey);
        QVERIFY(billed > loaded);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM parca WHERE SERVISNO = 'J1' AND SN IN (%1)").arg(sns.join(u',')))
                 , 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM fatura_servis WHERE FATURANO = :F"), {saved.number}), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT SERVISDURUM FROM serviskart WHERE SERVISNO = 'J1'")).toString(),
                 billing::ClosedJob);
        QCOMPARE(money(QStringLiteral("SELECT TUTAR FROM serviskart WHERE SERVISNO = 'J1'")), m("600"));
        QCOMPARE(ledger.storedTotals(QStringLiteral("FR-100")), fr);
        QCOMPARE(balance("M1"), m("600"));

        sales::cancelInvoice(db(), {saved.number, last.version, saved.eId, QStringLiteral("M1"), QString(), QString(), QStringLiteral("test")});
        QCOMPARE(scalar(QStringLiteral("SELECT SERVISDURUM FROM serviskart WHERE SERVISNO = 'J1'")).toString(),
                 billing::OpenJob);
        QVERIFY(kit::storedVersion(db(), jobKey) > billed);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM fatura_servis")), 0);
        QCOMPARE(ledger.storedTotals(QStringLiteral("FR-100")), fr);
        QCOMPARE(balance("M1"), Money());
    }
};

ARVELON_DB_TEST_MAIN(TestBilling)
#include "tst_billing.moc"
