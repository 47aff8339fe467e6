// The paper rules without a database: the lira equivalent, the account rows
// of each kind, the save's checks in order, the buttons a card shows by
// record state and DURUM.
#include "cheques/papers.h"

#include <QTest>

using kit::Money;
using namespace cheques;

// Checks the paper rules as pure functions, with no session and no store behind them. Qt Test
// calls each _data slot first to fill a table, then runs the slot of the same name once per row.
// Most rows start from the filled paper that valid() builds and spoil or vary a little of it, so a
// failure points at one rule. The results are flattened to text or compared field by field, which
// ties the tests to the exact Turkish wording. The metatype declarations let the enums travel
// through the test tables.
Q_DECLARE_METATYPE(cheques::PaperKind)
Q_DECLARE_METATYPE(cheques::Focus)

namespace {

// The argument is read as Latin-1, so it has to stay plain digits, a sign and a point. Passing
// text rather than a double keeps an amount such as 0.01 from being rounded on the way in.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// The base that the tests spoil one field at a time. Currency, foreign amount, rates and time keep
// their defaults, so a test that depends on them must set them itself.
Paper valid(PaperKind kind)
{
    Paper p;
    p.kind = kind;
    // Differs from the serial on purpose: the expected notes of accountRows show which of the two
    // numbers a row quotes.
    p.portfolioNo = QStringLiteral("CK00007");
    p.accountCode = QStringLiteral("M1");
    p.serial = QStringLiteral("A-1001");
    // The lira value is set while the foreign amount is not, so the check for 100 in accountRows
    // proves that rows are posted from the lira field.
    p.lira = M("100");
    p.date = QDate(2026, 3, 2);
    // A month after the paper's date, so a row that mixed up the two dates would fail.
    p.dueDate = QDate(2026, 4, 2);
    p.bankName = QStringLiteral("Ziraat");
    return p;
}

// The shown buttons by name, and those of them that are disabled.
QString describe(const ButtonSet &set)
{
    // Indexed by button number, so the order must follow the button enumeration and there must be
    // one name for each index below ButtonCount. A new button needs its name here at the same
    // position, or the loop reads past the end.
    static const char *const names[] = {"Kaydet", "Yeni", "Ciro Et", "Çıkış", "İptal", "Tahsil/Öde", "Pörtföye İade",
                                        "Bankaya Ver", "M. İade"};
    QStringList shown, disabled;
    for (int i = 0; i < ButtonCount; ++i) {
        // A hidden button is dropped before its enabled flag is looked at, so a hidden and
        // disabled one does not appear in the result.
        if (!set[size_t(i)].shown) continue;
        shown << QString::fromUtf8(names[i]);
        // A disabled button is listed twice, once among the shown and once after "off". A new
        // cheque gives "Kaydet,Yeni,Çıkış,İptal / off: Yeni,İptal".
        if (!set[size_t(i)].enabled) disabled << QString::fromUtf8(names[i]);
    }
    return shown.join(u',') + (disabled.isEmpty() ? QString() : QStringLiteral(" / off: ") + disabled.join(u','));
}

} // namespace

class TestPaperRules : public QObject {
    Q_OBJECT
private slots:
    void liraEquivalent_data()
    {
        // The column names are the keys that QFETCH looks up in the test, so each must match the
        // variable fetched there. The euro rate of 35.1 and the last lira amount of 77 are fixed
        // in the test itself.
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("dollarRate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lira whatever the rates") << "TL" << "1250.5" << "32.5" << "1250.5";
        QTest::newRow("dollar") << "Dolar" << "100" << "32.5" << "3250";
        // 10.333 x 35.1 = 362.6883: the four decimals must survive, where rounding to kuruş would
        // give 362.69.
        QTest::newRow("euro, not rounded") << "Euro" << "10.333" << "32.5" << "362.6883";
        // A rate of 0 still counts as a conversion: the result is 0, not the last amount of 77.
        QTest::newRow("dollar at a rate of 0") << "Dolar" << "100" << "0" << "0";
        QTest::newRow("no currency keeps the last") << "" << "100" << "32.5" << "77";
        // A currency the function does not know returns the last amount, 77, unchanged; neither
        // the 100 nor a rate plays a part.
        QTest::newRow("unknown currency keeps the last") << "Sterlin" << "100" << "32.5" << "77";
    }
    void liraEquivalent()
    {
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(QString, dollarRate);
        QFETCH(QString, expected);
        QCOMPARE(dovizhesapla(currency, Money::fromString(amount), Money::fromString(dollarRate), M("35.1"), M("77")),
                 Money::fromString(expected));
    }

    // Each kind's entry row, the cheque's return and an endorsement.
    void accountRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("expected");   // account, side, family, kind, number, note
        // The key is the row builder's name, a colon and the paper kind as a number. Customer
        // papers credit the account and company papers debit it.
        QTest::newRow("customer cheque") << "entry:0" << "M1 credit Müşteri Çek Çek CK00007 A-1001 Nolu Çek - Ziraat";
        QTest::newRow("customer note, by portfolio number") << "entry:1" << "M1 credit Müşteri Senet Senet CK00007 CK00007 Nolu Senet";
        // The base paper has a bank name here too, yet a company cheque's note leaves it out; the
        // customer cheque above appends it.
        QTest::newRow("company cheque") << "entry:2" << "M1 debit Firma Çek Çek CK00007 A-1001 Nolu Çek";
        QTest::newRow("company note") << "entry:3" << "M1 debit Firma Senet Senet CK00007 A-1001 Nolu Senet";
        // Handing back reverses the side of the entry but keeps its family and number; the payment
        // text "Miade" is what tells the two rows apart.
        QTest::newRow("cheque back to the customer") << "return:0" << "M1 debit Müşteri Çek Miade CK00007 A-1001 Nolu Çek İade Edildi";
        // The account, number and note come from the endorsement, not the paper: S17 instead of M1
        // and CR0009 instead of CK00007.
        QTest::newRow("cheque endorsed") << "endorse:0" << "S17 debit Çek-Ciro Çek-Ciro CR0009 ciro notu";
        QTest::newRow("note endorsed") << "endorse:1" << "S17 debit Senet-Ciro Senet-Ciro CR0009 ciro notu";
    }
    void accountRows()
    {
        QFETCH(QString, row);
        QFETCH(QString, expected);
        // The number after the colon is cast straight to the enumeration, so reordering the kinds
        // would change what these rows test.
        const Paper p = valid(PaperKind(row.section(u':', 1).toInt()));
        const QString what = row.section(u':', 0, 0);
        // A name other than "entry" or "return" falls through to the endorsement, so a misspelt
        // key would test the wrong builder.
        const cashbank::AccountRow r = what == u"entry"    ? entryRow(p)
                                       : what == u"return" ? returnRow(p)
                                                           : endorsementRow(p, {QStringLiteral("S17"), QDate(2026, 3, 9), QTime(9, 0),
                                                                                QStringLiteral("ciro notu")},
                                                                            QStringLiteral("CR0009"));
        QCOMPARE(QStringList({r.accountCode, r.side == cashbank::Side::Debit ? QStringLiteral("debit") : QStringLiteral("credit"),
                              r.family, r.payment, r.number, r.note})
                     .join(u' '),
                 expected);
        QCOMPARE(r.amount, M("100"));
        QVERIFY(r.carryBalance);
        // An endorsement keeps the paper's due date as well, although its own date differs.
        QCOMPARE(r.dueDate, p.dueDate);
        // The paper's own rows carry its date; an endorsement the day it was made.
        QCOMPARE(r.date, what == u"endorse" ? QDate(2026, 3, 9) : p.date);
    }

    // The first failing check wins, with its focus.
    void saveChecks_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Focus>("focus");
        const auto C = PaperKind::CustomerCheque, N = PaperKind::CustomerNote;
        const auto FC = PaperKind::CompanyCheque, FN = PaperKind::CompanyNote;
        QTest::newRow("valid") << C << "" << "" << "" << Focus::None;
        // The serial is spoiled too, yet the message is about the endorsement and no field gets
        // the focus: the state is checked before the fields.
        QTest::newRow("endorsed before all else") << C << "serial" << "Ciro" << "Ciro Edilmiş Çeki Düzenleyemezsiniz." << Focus::None;
        QTest::newRow("collected") << N << "" << "Tahsil Edildi" << "Tahsilatı Yapılmış Çeki Düzenleyemezsiniz" << Focus::None;
        QTest::newRow("cheque at a bank") << C << "" << "Bankaya Verildi" << "Bankaya Verilmiş Çeki Düzenleyemezsiniz." << Focus::None;
        QTest::newRow("note at a bank") << N << "" << "Bankaya Verildi" << "Bankaya Verilmiş Senedi Düzenleyemezsiniz." << Focus::None;
        QTest::newRow("company cheque paid") << FC << "" << "Ödendi" << "Ödemesi Yapılmış Çeki Düzenleyemezsiniz." << Focus::None;
        QTest::newRow("company note paid") << FN << "" << "Ödendi" << "Ödemesi Yapılmış Senedi Düzenleyemezsiniz." << Focus::None;
        // Rows that spoil two fields pin the order of the checks. Here serial and account are both
        // missing and the serial is reported; the rows below continue with account before amount,
        // amount before due date and due date before bank.
        QTest::newRow("blank serial") << C << "serial,account" << "Pörtföy" << "Lütfen Seri No Girişi Yapınız" << Focus::Serial;
        QTest::newRow("no account") << N << "account,amount" << "" << "Lütfen Müşteri Seçimi Yapınız" << Focus::Account;
        QTest::newRow("no amount") << C << "amount,due" << "" << "Lütfen Çek Tutarını Giriniz" << Focus::Amount;
        // An amount of -5 is refused with the same text and focus as a missing one.
        QTest::newRow("negative amount") << FC << "negative" << "" << "Lütfen Çek Tutarını Giriniz" << Focus::Amount;
        QTest::newRow("company note amount") << FN << "amount" << "" << "Lütfen Senet Tutarını Giriniz" << Focus::Amount;
        QTest::newRow("no due date") << C << "due,bank" << "" << "Lütfen Vade Tarihini Giriniz" << Focus::DueDate;
        QTest::newRow("company: no due date is fine") << FC << "due" << "" << "" << Focus::None;
        QTest::newRow("customer bank name") << C << "bank" << "" << "Lütfen Banka Adını Yazınız" << Focus::BankName;
        // The same cleared field as in the row above, but a company cheque asks for a bank to be
        // selected instead of a name to be typed.
        QTest::newRow("company bank account") << FC << "bank" << "" << "Lütfen Banka Seçimi Yapınız" << Focus::BankName;
        QTest::newRow("notes have no bank") << N << "bank" << "" << "" << Focus::None;
    }
    void saveChecks()
    {
        QFETCH(PaperKind, kind);
        QFETCH(QString, change);
        QFETCH(QString, state);
        QFETCH(QString, message);
        QFETCH(Focus, focus);
        Paper p = valid(kind);
        const QStringList changes = change.split(u',', Qt::SkipEmptyParts);
        // Spaces rather than an empty text, so the row passes only if the check ignores
        // surrounding blanks.
        if (changes.contains(u"serial")) p.serial = QStringLiteral("   ");
        if (changes.contains(u"account")) p.accountCode.clear();
        if (changes.contains(u"amount")) p.lira = Money();
        if (changes.contains(u"negative")) p.lira = M("-5");
        if (changes.contains(u"due")) p.dueDate = QDate();
        if (changes.contains(u"bank")) p.bankName.clear();
        const auto r = saveRefusal(p, state);
        // No refusal becomes a null string; Qt compares null and empty strings as equal, so it
        // matches the empty message of the accepted rows.
        QCOMPARE(r ? r->text : QString(), message);
        QCOMPARE(r ? r->focus : Focus::None, focus);
    }

    // The buttons by record state and DURUM.
    // Two copies hold the same entry only when every field a card edits is
    // the same; what the steps write, the state and the version are not the
    // entry. A serial number is compared as the card saves it, trimmed.
    void sameEntryIsEveryEditedField()
    {
        for (PaperKind kind : {PaperKind::CustomerCheque, PaperKind::CustomerNote, PaperKind::CompanyCheque, PaperKind::CompanyNote}) {
            const Paper stored = valid(kind);
            // Takes the list of text fields from the code under test, so a column added there is
            // covered without a change here. Appending one letter makes each field differ in its
            // turn.
            for (const TextColumn &c : enteredTexts(kind)) {
                Paper typed = stored;
                typed.*c.member += QStringLiteral("x");
                // The column name is passed as the failure text, because the loop has no row names
                // to tell the fields apart.
                QVERIFY2(!sameEntry(stored, typed), c.column);
            }
            // The smallest step of 0.01 must already count as a different entry, for the foreign
            // amount and both rates as much as for the lira value.
            for (Money Paper::*m : {&Paper::amount, &Paper::lira, &Paper::dollarRate, &Paper::euroRate}) {
                Paper typed = stored;
                typed.*m += M("0.01");
                QVERIFY(!sameEntry(stored, typed));
            }
            for (QDate Paper::*d : {&Paper::date, &Paper::dueDate}) {
                Paper typed = stored;
                typed.*d = (stored.*d).addDays(1);
                QVERIFY(!sameEntry(stored, typed));
            }
            Paper typed = stored;
            typed.time = QTime(9, 1);
            QVERIFY(!sameEntry(stored, typed));

            // The opposite case: all of these differences together must still leave the entry the
            // same. A column listed both as entered and as written by a step would fail one of the
            // two halves.
            Paper same = stored;
            for (const TextColumn &c : stepTexts()) same.*c.member = QStringLiteral("başka");
            same.version = 7;
            same.serial = QStringLiteral(" A-1001 ");
            QVERIFY(sameEntry(stored, same));
        }
    }

    void buttonSets_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        const auto C = PaperKind::CustomerCheque, N = PaperKind::CustomerNote;
        const auto FC = PaperKind::CompanyCheque, FN = PaperKind::CompanyNote;
        // A new paper shows Yeni and İptal but has them disabled; the stored rows below expect no
        // disabled button at all.
        QTest::newRow("new cheque") << C << false << "" << "Kaydet,Yeni,Çıkış,İptal / off: Yeni,İptal";
        QTest::newRow("cheque in the portfolio")
            << C << true << "Pörtföy" << "Kaydet,Yeni,Ciro Et,Çıkış,İptal,Tahsil/Öde,Bankaya Ver,M. İade";
        QTest::newRow("cheque of an unknown state") << C << true << "" << "Kaydet,Yeni,Ciro Et,Çıkış,İptal,Tahsil/Öde,Bankaya Ver,M. İade";
        // Once endorsed, a cheque loses Yeni, Ciro Et, Tahsil/Öde and Bankaya Ver, and gains the
        // way back into the portfolio.
        QTest::newRow("cheque endorsed") << C << true << "Ciro" << "Kaydet,Çıkış,İptal,Pörtföye İade,M. İade";
        QTest::newRow("cheque at a bank") << C << true << "Bankaya Verildi" << "Kaydet,Çıkış,İptal,Pörtföye İade,M. İade";
        QTest::newRow("cheque collected") << C << true << "Tahsil Edildi" << "Kaydet,Çıkış,İptal,M. İade";
        // Handing back is final, so closing the card is the one thing left to do.
        QTest::newRow("cheque handed back") << C << true << "Miade" << "Çıkış";
        QTest::newRow("note in the portfolio") << N << true << "Pörtföy" << "Kaydet,Yeni,Ciro Et,Çıkış,İptal,Tahsil/Öde,Bankaya Ver";
        QTest::newRow("note endorsed") << N << true << "Ciro" << "Kaydet,Çıkış,İptal,Pörtföye İade";
        // A note at a bank has no Pörtföye İade, unlike a cheque at a bank.
        QTest::newRow("note at a bank") << N << true << "Bankaya Verildi" << "Kaydet,Çıkış,İptal";
        QTest::newRow("note collected") << N << true << "Tahsil Edildi" << "Kaydet,Çıkış,İptal";
        QTest::newRow("new company cheque") << FC << false << "" << "Kaydet,Yeni,Çıkış,İptal / off: Yeni,İptal";
        QTest::newRow("company cheque stored") << FC << true << "Pörtföy" << "Kaydet,Yeni,Çıkış,İptal,Tahsil/Öde";
        // Paying removes Tahsil/Öde but leaves Yeni, whereas a customer paper that has left the
        // portfolio loses Yeni as well.
        QTest::newRow("company note paid") << FN << true << "Ödendi" << "Kaydet,Yeni,Çıkış,İptal";
    }
    void buttonSets()
    {
        QFETCH(PaperKind, kind);
        QFETCH(bool, stored);
        QFETCH(QString, state);
        QFETCH(QString, expected);
        // Comparing one text checks visibility, enabled state and order at once, and prints
        // readable names on failure.
        QCOMPARE(describe(buttonSet(kind, stored, state)), expected);
    }
};

// Starts without a window system, since the rules need no widgets. The generated moc source is
// included below because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestPaperRules)
#include "tst_paperrules.moc"
