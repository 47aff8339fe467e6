// A stored record opened in its window and saved without a change is stored
// as it was: every text at the full width of its column, a phone in another
// shape than its editor's mask, the amounts of a document and the journal
// rows its save writes again. Only the record's version and the stamps of
// the save itself (who saved, from where, when) may move.
#include "accounts/forms/musterikayitfrm.h"
#include "accounts/cardbuffers.h"
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "cashbank/forms/cardform.h"
#include "cashbank/forms/muhtelifform.h"
#include "cashbank/miscentries.h"
#include "cheques/forms/chequeopeners.h"
#include "cheques/forms/papercard.h"
#include "cheques/papers.h"
#include "cheques/papersteps.h"
#include "collections/forms/collectionopeners.h"
#include "collections/forms/moneyform.h"
#include "collections/moneyposting.h"
#include "collections/statement.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/linecalc.h"
#include "data/mainsearch.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridmodel.h"
#include "sales/forms/efaturaonayform.h"
#include "sales/forms/invoiceeditor.h"
#include "sales/forms/perakendeform.h"
#include "sales/invoicereopen.h"
#include "sales/invoicerows.h"
#include "shell/forms/parametreform.h"
#include "shell/forms/sirketform.h"
#include "staff/forms/personelform.h"
#include "sales/forms/salesopeners.h"
#include "sales/forms/satislisteform.h"
#include "sales/forms/satistahsilatform.h"
#include "sales/retaillists.h"
#include "stock/branchtransfer.h"
#include "stock/forms/stokform.h"
#include "stock/forms/transferform.h"
#include "support/cardfixture.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

// What a save writes and the test compares: the rows of `table` whose
// `key` column holds `value`.
struct Watched {
    // Names are put into SQL between backticks by widen and snapshot, so they are plain
    // identifiers without quoting of their own.
    QString table;
    // The key need not be unique. REFNO on a line table or HESAP_KODU on a journal matches several
    // rows; widen then writes the same texts into each of them, and snapshot reads them all.
    QString key;
    // Bound as a parameter, so a key at full width with Turkish capitals needs no escaping.
    QString value;
    // A journal row or stored total the save writes from the record: not
    // seeded at full width, compared from the first save to the second.
    bool derived = false;
};

// Columns that say who saved and when: a save rewrites them.
const QStringList SaveStamps{QStringLiteral("SN"), QStringLiteral("SURUM"), QStringLiteral("KULLANICI_ADI"),
                             QStringLiteral("HOST"), QStringLiteral("IP")};

// A phone as imports bring it: longer than the mask and in other groups.
const QString OddPhone = QStringLiteral("0532-999-99-9999");

// A text as long as its column, with Turkish capitals and digits, that
// starts with the column's name so a mix-up shows.
QString fullWidth(const QString &column, int width)
{
    // The fill has 16 characters and is indexed by the current length, not from its start.
    // HESAP_KODU at width 25 begins at index 10: it takes 456789, then ŞĞÜİÖÇ, then 012, and ends
    // as HESAP_KODU456789ŞĞÜİÖÇ012. The same column and width give the same text in every call, so
    // seed and resave can each compute a key without passing it on.
    static const QString fill = QStringLiteral("ŞĞÜİÖÇ0123456789");
    // A column narrower than its own name gets only the start of the name: ISLEM_KODU at width 5
    // becomes ISLEM, and the loop below adds nothing.
    QString s = column.left(width);
    while (s.size() < width) s += fill.at(s.size() % fill.size());
    return s;
}

// A valid e-mail address as long as its column.
QString fullWidthMail(int width)
{
    // The domain takes 13 characters, so a width of 50 leaves 37 letters before it. The width has
    // to be larger than the domain for an address to come out.
    const QString domain = QStringLiteral("@ornek.com.tr");
    return QString(width - domain.size(), u'a') + domain;
}

} // namespace

// Each case pairs a seed, which stores a record and names the rows to watch, with a resave, which
// opens that record in its window and saves it untouched. The one test method runs seed, snapshot,
// resave, snapshot, resave, snapshot and compares neighbouring snapshots. Cases share the numbers
// their seeds keep in members and the settings row, which init puts back before each case, so a
// new case must also have its tables emptied there.
class TestUnchangedSave : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    // Seeds and snapshots use the fixture's connection directly, past the datasets of the data
    // modules. A seed that changes a table which a window reads through such a dataset has to
    // reopen it afterwards.
    kit::Connection &db() { return fx.db(); }

    // The text columns of `table` and the characters each holds (a long text
    // column: a thousand, more than any editor shows in one go).
    QMap<QString, int> textWidths(const QString &table)
    {
        // Widths come from the live schema, so a column added or enlarged there is covered without
        // a change here. The schema is taken as fixed for the whole run; a table altered halfway
        // would still be answered from this cache.
        if (m_widths.contains(table)) return m_widths.value(table);
        // The type list decides what counts as text. Numbers, dates and types not named here are
        // left out, so widen never touches them and init does not restore them in the settings
        // row.
        QSqlQuery q = db().exec(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE FROM "
                                               "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                                               "TABLE_NAME = :T AND DATA_TYPE IN ('char', 'varchar', 'tinytext', "
                                               "'text', 'mediumtext')"),
                                {table});
        // A map sorted by column name, which makes the order of the placeholders built from it the
        // same in every run.
        QMap<QString, int> out;
        while (q.next()) out.insert(q.value(0).toString(), q.value(2).toString().endsWith(u"char") ? q.value(1).toInt() : 1000);
        m_widths.insert(table, out);
        return out;
    }

    // Every text column of the watched rows at its full width, but the ones
    // `given` names (with their values) and the ones `kept`.
    // With `only`, just those columns.
    void widen(const Watched &w, const QVariantMap &given = {}, const QStringList &kept = {},
               const QStringList &only = {})
    {
        // The rules apply in this order: the key, the kept columns and the save stamps are skipped
        // whatever else is asked; then `only` limits the rest, except that columns in `given`
        // pass; then a given value wins over the generated text. A value in `given` for a kept
        // column therefore has no effect.
        const QMap<QString, int> widths = textWidths(w.table);
        QStringList sets;
        // The key value has a placeholder of its own, apart from the numbered ones, and the key
        // column is left out of the SET list. The row can so be found by the same key in the
        // snapshots that follow.
        QVariantMap values{{QStringLiteral("KEYVALUE"), w.value}};
        for (auto it = widths.begin(); it != widths.end(); ++it) {
            const QString &c = it.key();
            if (c == w.key || kept.contains(c) || SaveStamps.contains(c)) continue;
            if (!only.isEmpty() && !only.contains(c) && !given.contains(c)) continue;
            // Placeholders are numbered C0, C1 and so on instead of carrying the column's name,
            // because a name such as E-POSTA is valid between backticks but not as a parameter
            // name.
            const QString mark = QStringLiteral("C%1").arg(sets.size());
            sets << QStringLiteral("`%1` = :%2").arg(c, mark);
            // The value is stored under the same mark that was just put into the SET list; both
            // are added in one pass, so the count of sets serves as the running number.
            values.insert(mark, given.contains(c) ? given.value(c) : QVariant(fullWidth(c, it.value())));
        }
        // At least one column has to survive the filters above: with an empty SET list the
        // statement would not parse. The seeds here leave one or more in each call.
        db().execNamed(QStringLiteral("UPDATE `%1` SET %2 WHERE `%3` = :KEYVALUE").arg(w.table, sets.join(u','), w.key),
                       values);
    }

    // The watched rows as "table.COLUMN=value" lines, row by row in a fixed
    // order, without the save's own stamps and the extra columns `ignored`.
    QStringList snapshot(const QList<Watched> &watched, const QStringList &ignored, bool withDerived = true)
    {
        // Values are compared as text, one line for each cell, so a failure can name the exact
        // column. Rows keep the order of the `watched` list, and within one entry they are sorted
        // by content.
        QStringList out;
        for (const Watched &w : watched) {
            // Left out for the first comparison when the seed changed the record after its journal
            // rows were written, or did not write them at all. Those rows only match the record
            // once a save has run.
            if (w.derived && !withDerived) continue;
            // The column list is read once for each table, in the order of the table's definition.
            // It contains all types, not just text, so amounts, dates and flags are checked as
            // well.
            if (!m_columns.contains(w.table)) {
                QSqlQuery cols = db().exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                                          "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :T ORDER BY "
                                                          "ORDINAL_POSITION"),
                                           {w.table});
                while (cols.next()) m_columns[w.table] << cols.value(0).toString();
            }
            // Both lists grow together: names[i] labels the result column i of the SELECT, so a
            // column has to be skipped in both or in neither.
            QStringList names, casts;
            for (const QString &c : m_columns.value(w.table)) {
                // A bare name in `ignored` drops the column from every watched table, while
                // table.COLUMN drops it from one. SN is among the stamps because a save that
                // deletes and inserts its rows gives them new numbers.
                if (SaveStamps.contains(c) || ignored.contains(c) || ignored.contains(w.table + u'.' + c)) continue;
                names << c;
                // The marker keeps NULL apart from an empty string, which would otherwise both
                // read as empty text. Casting in the server compares amounts digit by digit, so
                // 12.34567 turned into 12.35 shows as a difference.
                casts << QStringLiteral("IFNULL(CAST(`%1` AS CHAR), '<NULL>')").arg(c);
            }
            QSqlQuery q = db().exec(
                QStringLiteral("SELECT %1 FROM `%2` WHERE `%3` = :V").arg(casts.join(u','), w.table, w.key), {w.value});
            // The rows are collected first and numbered later, since their number is only known
            // after sorting.
            QList<QStringList> rows;
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < names.size(); ++i) row << w.table + u'.' + names[i] + u'=' + q.value(i).toString();
                rows << row;
            }
            // The query has no ORDER BY and a save may write its rows anew in another order.
            // Sorting by content makes the two snapshots comparable without relying on SN, which
            // is not part of them.
            std::sort(rows.begin(), rows.end());
            for (int i = 0; i < rows.size(); ++i) {
                // The position after sorting goes in front of each cell, so equal cells of two
                // lines stay separate entries. It belongs to the sorted order, not to the row: a
                // changed cell near the start of a row can move it, and the report then shows
                // cells of its neighbours too.
                for (QString &cell : rows[i]) cell.prepend(QStringLiteral("[%1] ").arg(i));
                out << rows[i];
            }
            // A missing row gets a line of its own, so a save that loses its rows or suddenly
            // writes some is reported. Where a table has no row both before and after, the
            // snapshots are equal and the case passes.
            if (rows.isEmpty()) out << w.table + QStringLiteral(": no row");
        }
        return out;
    }

    // What was said but questions: a save without a change is refused nothing.
    static QString refusals(const MessageRecorder &said)
    {
        // A message with a Yes or No button counts as a question and is dropped; what is left is
        // joined with a bar. An empty result means that nothing but questions appeared. Cases that
        // expect no question at all check said.isEmpty() instead, which is stricter.
        QStringList out;
        for (const kit::Msg::Record &r : said.records())
            if (!(r.buttons & (QMessageBox::Yes | QMessageBox::No))) out << r.text;
        return out.join(u'|');
    }

    static QString differences(const QStringList &before, const QStringList &after)
    {
        // Only used to explain a failure; the verdict comes from comparing the lists themselves. A
        // changed cell gives one line with its old value and one with its new value, while lines
        // that merely changed places are not listed.
        QStringList out;
        for (const QString &b : before)
            if (!after.contains(b)) out << QStringLiteral("was  ") + b;
        for (const QString &a : after)
            if (!before.contains(a)) out << QStringLiteral("now  ") + a;
        return out.join(u'\n');
    }

    // ------------------------------------------------------------ the records

    struct Case {
        // Stores the record with its texts at full width; returns what its
        // save writes.
        std::function<QList<Watched>(TestUnchangedSave &)> seed;
        // Opens the record in its window as the user does, saves it without a
        // change and closes the window.
        std::function<void(TestUnchangedSave &)> resave;
        // Columns (COLUMN or table.COLUMN) a save may stamp besides the usual ones.
        QStringList stamps;
        // The seed stored the record through its own window: the rows that
        // save wrote, journal rows included, are what the next save keeps.
        bool seededBySave = false;
    };
    // The key is both the name of the data row and the argument by which the test method finds its
    // case again, so it must be unique: inserting a second case under the same name replaces the
    // first.
    QMap<QString, Case> cases;
    // The text columns of the settings row as they were at the first init, by column name. It is
    // filled once and then only read.
    QVariantMap m_settings;
    QHash<QString, QMap<QString, int>> m_widths;   // read once per table
    // All column names of a table in the order of its definition, filled by snapshot on first use.
    QHash<QString, QStringList> m_columns;

    // ---- customer

    QList<Watched> seedCustomer()
    {
        // The tables were emptied by init, so every record the window looks up has to be inserted
        // by the seed itself.
        db().exec(QStringLiteral("INSERT INTO hesapgrup (GRUBU) VALUES ('Kurumsal')"));
        // Statements run through exec take their values by position, while execNamed binds them by
        // name. That is why a value needed twice appears as :K and :K2 in the former and can be
        // repeated as :N in the latter.
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, KAYIT_TARIH, VADE, DURUM) "
                                 "VALUES ('M00001', 'M00001', '2026-03-01', 30, 'Pasif')"));
        const Watched card{QStringLiteral("hesapkart"), QStringLiteral("HESAPREFNO"), QStringLiteral("M00001")};
        // Columns whose content has a form of its own get a fitting value instead of filler. The
        // phones come in three shapes, with a longer number than usual, with brackets and with a
        // single dash, and each has to return character by character. DURUM stays at Pasif, so a
        // save that set it back to another state would be noticed.
        widen(card,
              {{QStringLiteral("TCKIMLIK"), QString()},   // a company: tax number only
               {QStringLiteral("MAIL"), fullWidthMail(50)},
               {QStringLiteral("ISTEL"), OddPhone}, {QStringLiteral("TEL1"), OddPhone},
               {QStringLiteral("EVTEL"), QStringLiteral("(0216) 555 1234")}, {QStringLiteral("TEL2"), QStringLiteral("(0216) 555 1234")},
               {QStringLiteral("FAX"), QStringLiteral("216-5551234")},
               {QStringLiteral("UYARIMESAJ_DURUM"), QStringLiteral("X")}},
              {QStringLiteral("DURUM")});
        return {card};
    }
    void resaveCustomer()
    {
        // The recorder is created before the window, so messages shown while the record is being
        // loaded are caught as well as those of the save.
        MessageRecorder said;
        QPointer<Tmusterikayitform> f = Tmusterikayitform::createEdit(QStringLiteral("M00001"), 1);
        // QVERIFY returns only from the function it stands in. A failure here ends this helper,
        // and the test method must ask currentTestFailed() after each seed and resave before it
        // goes on.
        QVERIFY(f);
        f->RzBitBtn1Click();
        // Any message fails the case, a question or a notice of success included: a save without a
        // change has to pass in silence.
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        QCOMPARE(f->kayitdurum, u'E');
        f->close();
        QCoreApplication::processEvents();
    }

    // ---- stock card

    QList<Watched> seedStockCard()
    {
        db().exec(QStringLiteral("INSERT INTO islemkodu (ISLEM_ADI, ISLEM_KODU) VALUES ('Yedek Parça', 'YP')"));
        // The price carries five decimals, more than a price is usually shown with. If the window
        // stored what it displays instead of what it loaded, 12.34567 would come back shortened
        // and the snapshot would differ.
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, ISLEM_KODU, PARA_BIRIMI, KDV, BIRIMFIYAT, "
                                 "MALIYET, KDVLIFIYAT, BAYI, TOPTAN, KRITIKSEVIYE) VALUES ('K-1', 'STK000001', 'YP', "
                                 "'TL', 20, '12.34567', '8.5', '14.81480', '10', '11', 3)"));
        const Watched card{QStringLiteral("stok"), QStringLiteral("STOK_KODU"), QStringLiteral("K-1")};
        // ISLEM_KODU has to stay YP, the code inserted into islemkodu above; filler would point to
        // an operation that does not exist. The other kept columns likewise hold on to what the
        // insert gave them.
        widen(card, {}, {QStringLiteral("STOKREFNO"), QStringLiteral("PARA_BIRIMI"), QStringLiteral("ISLEM_KODU"),
                         QStringLiteral("GC"), QStringLiteral("REFNO"), QStringLiteral("TURU")});
        return {card};
    }
    void resaveStockCard()
    {
        MessageRecorder said;
        QPointer<Tstokfrm> f = Tstokfrm::createExisting(QStringLiteral("K-1"));
        QVERIFY(f);
        f->RzBitBtn1Click();
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        f->close();
        QCoreApplication::processEvents();
        // The pointer is a QPointer, so if closing has already destroyed the window it is null and
        // the delete does nothing; otherwise the window is destroyed here and cannot reach into
        // the next resave.
        delete f.data();
    }

    // ---- cash box and bank account cards

    QList<Watched> seedCard(cashbank::CardKind kind)
    {
        // One seed serves two tables that differ in name and key column. The number fills the 20
        // characters of its key: KASA_NO gives KASA_NO123456789ŞĞÜİ.
        const bool bank = kind == cashbank::CardKind::Bank;
        const QString table = bank ? QStringLiteral("banka") : QStringLiteral("kasa");
        const QString number = fullWidth(bank ? QStringLiteral("BANKA_NO") : QStringLiteral("KASA_NO"), 20);
        db().exec(QStringLiteral("INSERT INTO %1 (%2, GIRENTUTAR, BAKIYE) VALUES (:N, '10.12345', '10.12345')")
                      .arg(table, bank ? QStringLiteral("BANKA_NO") : QStringLiteral("KASA_NO")),
                  {number});
        const Watched card{table, bank ? QStringLiteral("BANKA_NO") : QStringLiteral("KASA_NO"), number};
        // No exceptions are needed here: every text column is widened except the key, which widen
        // skips by itself, and the stamps.
        widen(card);
        return {card};
    }
    void resaveCard(cashbank::CardKind kind)
    {
        const bool bank = kind == cashbank::CardKind::Bank;
        MessageRecorder said;
        QPointer<cashbank::CardForm> card;
        if (bank) card = new Tbankafrm;
        else card = new Tkasaeklefrm;
        // The form is put into its editing state by hand, in the order the steps need: the mode
        // before the record is loaded, then the record state and the button state, and
        // ButonDurum() last because it works from what was set before it.
        card->Form_Durum = 2;
        // The number is computed again by the same call as in seedCard, so column name and width
        // must stay the same in both places; otherwise no card would be found and the check fails.
        QVERIFY(card->openStored(fullWidth(bank ? QStringLiteral("BANKA_NO") : QStringLiteral("KASA_NO"), 20)));
        card->kayitdurum = 'E';
        card->B_Durum = 2;
        card->ButonDurum();
        card->RzBitBtn2Click();
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        card->close();
        QCoreApplication::processEvents();
        delete card.data();
    }

    // ---- staff card

    QList<Watched> seedStaffCard()
    {
        // The salary has five decimals for the same reason as the prices of the stock card. The
        // five columns after it get real entries such as Evli and are kept below, so they are
        // compared with these words and not with filler.
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, TARIH, MAAS, EHLIYET, KANGRUBU, OGRENIM, "
                                 "MEDENIDURUM, CINSIYET) VALUES ('P0001', '2026-02-01', '45678.91234', 'Var', 'A Rh+', "
                                 "'Lise', 'Evli', 'Bay')"));
        const Watched card{QStringLiteral("personel_tablo"), QStringLiteral("PERSONEL_KODU"), QStringLiteral("P0001")};
        // One phone is longer than its usual grouping and the other starts with a country code;
        // neither may be regrouped by a save that did not touch it.
        widen(card, {{QStringLiteral("EVTEL"), OddPhone}, {QStringLiteral("CEPTEL"), QStringLiteral("+90 532 999 9999")}},
              {QStringLiteral("EHLIYET"), QStringLiteral("KANGRUBU"), QStringLiteral("OGRENIM"),
               QStringLiteral("MEDENIDURUM"), QStringLiteral("CINSIYET")});
        return {card};
    }
    void resaveStaffCard()
    {
        MessageRecorder said;
        QPointer<TPersonelfrm> card = new TPersonelfrm;
        QVERIFY2(card->openEmployee(QStringLiteral("P0001")), qPrintable(said.texts().join(u'|')));
        card->Button1Click();
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        card->close();
        QCoreApplication::processEvents();
        delete card.data();
    }

    // ---- company

    QList<Watched> seedCompany()
    {
        // The company table is not among those that init empties, so the seed clears it itself.
        // One row is left afterwards, which is what makes the SELECT of SN without a condition
        // unambiguous.
        db().exec(QStringLiteral("DELETE FROM sirket"));
        db().exec(QStringLiteral("INSERT INTO sirket (SIRKET_KODU) VALUES ('001')"));
        const QString sn = db().scalar(QStringLiteral("SELECT SN FROM sirket")).toString();
        // SN serves as the key because SIRKET_KODU is itself widened. Snapshots leave SN out as a
        // value but still search by it, so a save that replaced the row under a new number would
        // show up as a missing row.
        const Watched row{QStringLiteral("sirket"), QStringLiteral("SN"), sn};
        widen(row, {{QStringLiteral("E-POSTA"), fullWidthMail(50)}, {QStringLiteral("TELEFON1"), OddPhone}});
        // The row was changed by direct SQL, so the shared dataset has to be read again before the
        // window opens.
        TDataModule1::reopen(DataModule1->sirket);
        return {row};
    }
    void resaveCompany()
    {
        MessageRecorder said;
        QPointer<Tsirketfrm> f = new Tsirketfrm;
        f->show();
        f->RzBitBtn1Click();
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        // Deletions asked for with deleteLater are not carried out by plain event processing at
        // this level, where no event loop is running. Sending them explicitly destroys the closed
        // window now; the delete after it then meets a null pointer or finishes the work.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete f.data();
    }

    // ---- miscellaneous entry

    QString miscNumber;
    // The number is assigned by the save in the seed and read by both resaves.
    QList<Watched> seedMiscEntry()
    {
        const QString box = fullWidth(QStringLiteral("KASA_NO"), 20);
        const QString boxName = fullWidth(QStringLiteral("KASA_ADI"), 50);
        // The cash box and the employee are stored under exactly the names that the entry will
        // carry. The window can then find them again, and a name cut to a shorter width would no
        // longer match.
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :N2, :A)"), {box, box, boxName});
        const QString staffName = fullWidth(QStringLiteral("PERSONELADI"), 50);
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P0009', :A)"), {staffName});
        cashbank::MiscEntry e;
        e.date = QDate(2026, 3, 2);
        e.direction = cashbank::misc::Expense;
        e.kind = cashbank::misc::CashKind;
        e.name = QStringLiteral("Kira");
        // Five decimals again, so that an amount rounded to two places for display, 1234.57,
        // cannot pass as unchanged.
        e.amount = Money::fromString(u"1234.56789");
        e.card = box;
        e.cardName = boxName;
        e.staff = staffName;
        stock::Workstation ws{QStringLiteral("ayşe"), QStringLiteral("KASA-PC"), QStringLiteral("10.0.0.9")};
        miscNumber = cashbank::MiscEntries(db()).save(e, {}, ws);
        const Watched entry{QStringLiteral("haricitablo"), QStringLiteral("HARICIREFNO"), miscNumber};
        // The box name and the staff name are given explicitly: the generated filler would start
        // with KB_ADI and PERSONEL_ADI and match no stored card. The kept columns tell what sort
        // of entry it is and which box it belongs to.
        widen(entry, {{QStringLiteral("KB_ADI"), boxName}, {QStringLiteral("PERSONEL_ADI"), staffName}},
              {QStringLiteral("TUR"), QStringLiteral("ISLEM"), QStringLiteral("ISLEMTURU"), QStringLiteral("KB_KODU")});
        // The cash journal row was written before the entry's texts were widened, so it may still
        // carry the earlier ones. It is marked as derived, as is the box with its totals, and both
        // are compared from the first resave to the second.
        return {entry, {QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO"), miscNumber, true},
                {QStringLiteral("kasa"), QStringLiteral("KASA_NO"), box, true}};
    }
    void resaveMiscEntry()
    {
        MessageRecorder said;
        // The entry is read again at every resave, because the first save moves its version and
        // the second has to start from the new one.
        const auto stored = cashbank::MiscEntries(db()).stored(miscNumber);
        QVERIFY(stored);
        // The first function opens the window and does not return until it is closed; the second
        // runs with that window while it is open. The result tells whether a window came up at
        // all, so the check below catches an entry that opened nothing.
        const bool saved = testsupport::withModal([&] { openMiscEntryEdit(stored->entry, miscNumber, stored->version); },
                                                  [](QWidget *w) {
                                                      auto *f = qobject_cast<Tmuhteliffrm *>(w);
                                                      QVERIFY(f);
                                                      f->cxButton1Click();
                                                  });
        QVERIFY(saved);
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
    }

    // ---- branch transfer: stored through its service with every text at full width

    QString transferNumber;
    // As with the entry above, the number comes from the service and is shared with the resave.
    QList<Watched> seedTransfer()
    {
        const QString branch = fullWidth(QStringLiteral("SUBE_KODU"), 15);
        const QString branchName = fullWidth(QStringLiteral("SUBE_ADI"), 50);
        db().exec(QStringLiteral("INSERT INTO sube_tablo (SUBE_KODU, SUBE_ADI) VALUES (:K, :A)"), {branch, branchName});
        const QString staffName = fullWidth(QStringLiteral("PERSONEL"), 50);
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P0008', :A)"), {staffName});
        const QString code = fullWidth(QStringLiteral("STOK_KODU"), 25);
        // The card is called Akü while the transfer line below carries a name of 100 characters. A
        // window that refreshed the line from the card instead of keeping the stored text would be
        // found out by this difference.
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI) VALUES (:K, :R, 'Akü')"),
                  {code, fullWidth(QStringLiteral("STOKREFNO"), 25)});
        stock::TransferHeader h;
        h.date = QDate(2026, 3, 3);
        h.kind = stock::transferkind::Out;
        h.staff = staffName;
        h.branchCode = branch;
        h.branchName = branchName;
        h.note = fullWidth(QStringLiteral("EK_BILGI"), 1000);
        stock::TransferLine l;
        // This has to equal the STOKREFNO of the card inserted above, so both are built from the
        // same column name and width.
        l.cardRef = fullWidth(QStringLiteral("STOKREFNO"), 25);
        l.operationCode = fullWidth(QStringLiteral("ISLEM_KODU"), 5);
        l.code = code;
        l.name = fullWidth(QStringLiteral("STOK_ADI"), 100);
        l.make = fullWidth(QStringLiteral("MARKA"), 30);
        l.model = fullWidth(QStringLiteral("MODEL"), 30);
        l.unit = fullWidth(QStringLiteral("BIRIMI"), 20);
        l.colour = fullWidth(QStringLiteral("RENK"), 25);
        l.serialNo = fullWidth(QStringLiteral("SERI_NO"), 50);
        // The quantity is a fraction and each price has a value of its own, so neither rounding
        // nor two exchanged prices can go unnoticed.
        l.quantity = Money::fromString(u"2.5");
        l.salePrice = Money::fromString(u"123.45678");
        l.cost = Money::fromString(u"99.99999");
        l.dealerPrice = Money::fromString(u"110.00001");
        l.wholesalePrice = Money::fromString(u"105.5");
        transferNumber = stock::BranchTransfers(db()).save(
            h, {l}, {QStringLiteral("ayşe"), QStringLiteral("KASA-PC"), QStringLiteral("10.0.0.9")});
        // None of these is marked as derived. The service wrote the texts at full width from the
        // start and nothing is changed afterwards, so the stock movements and the card already
        // have to survive the first resave.
        return {{QStringLiteral("transferust"), QStringLiteral("REFNO"), transferNumber},
                {QStringLiteral("transferalt"), QStringLiteral("REFNO"), transferNumber},
                {QStringLiteral("stok_hareket"), QStringLiteral("REFNO"), transferNumber},
                {QStringLiteral("stok"), QStringLiteral("STOK_KODU"), code}};
    }
    void resaveTransfer()
    {
        MessageRecorder said;
        QPointer<Ttransferfrm> f = Ttransferfrm::createExisting(transferNumber);
        QVERIFY(f);
        f->RzBitBtn2Click();
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        f->close();
        QCoreApplication::processEvents();
        delete f.data();
    }

    // ---- cheques and notes: stored through their service with every text at full width

    QString paperNumber;
    QList<Watched> seedPaper(cheques::PaperKind kind)
    {
        const QString account = fullWidth(QStringLiteral("HESAP_KODU"), 25);
        // Both the account code and its name use their whole column, so a window that holds the
        // code in a shorter field would fail to find the account or store it cut.
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES (:K, :K2, :A, "
                                 "'Aktif')"),
                  {account, account, fullWidth(QStringLiteral("HESAP_ADI"), 255)});
        cheques::Paper p;
        p.kind = kind;
        p.accountCode = account;
        p.date = QDate(2026, 3, 4);
        p.time = QTime(10, 11, 12);
        p.dueDate = QDate(2026, 5, 4);
        p.serial = fullWidth(QStringLiteral("SERINO"), 50);
        p.currency = QStringLiteral("TL");
        // The currency is TL, so the amount and its value in lira are the same figure and both are
        // set at once.
        p.amount = p.lira = Money::fromString(u"1234.56789");
        // Cheques and notes fill different fields of the same structure. The fields of the other
        // kind stay empty, and the save below has to accept them so.
        if (cheques::isCheque(kind)) {
            p.branchCode = fullWidth(QStringLiteral("BANKA_KODU"), 25);
            p.bankAccountNo = fullWidth(QStringLiteral("HESAP_NO"), 25);
            p.bankName = fullWidth(QStringLiteral("BANKA_ADI"), 50);
            p.correspondent = fullWidth(QStringLiteral("MUHABIR_SUBE"), 50);
            p.issuePlace = fullWidth(QStringLiteral("KESIDE_YERI"), 50);
            p.debtor = fullWidth(QStringLiteral("BORCLUSU"), 50);
        } else {
            p.principal = fullWidth(QStringLiteral("ASIL_SAHIBI"), 100);
            p.guarantor1 = fullWidth(QStringLiteral("KEFIL1"), 50);
            p.guarantor2 = fullWidth(QStringLiteral("KEFIL2"), 50);
            p.note = fullWidth(QStringLiteral("ACIKLAMA"), 255);
            p.documentNo = fullWidth(QStringLiteral("BELGENO"), 50);
            p.specialCode = fullWidth(QStringLiteral("OZELKOD"), 25);
        }
        paperNumber = cheques::PaperSteps(db()).save(p, {});
        // The table depends on the kind of paper. The account's journal and totals are watched
        // from the first resave on, so a save that posted the paper a second time, or reversed it
        // without posting it again, would be seen.
        return {{cheques::tableName(cheques::tableOf(kind)), QStringLiteral("PORTFOYNO"), paperNumber},
                {QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU"), account},
                {QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), account}};
    }
    void resavePaper(cheques::PaperKind kind)
    {
        MessageRecorder said;
        const bool saved = testsupport::withModal(
            [&] { QVERIFY(cheques::openStoredPaper(cheques::tableOf(kind), paperNumber, nullptr)); },
            [](QWidget *w) {
                auto *card = qobject_cast<cheques::PaperCard *>(w);
                QVERIFY(card);
                card->RzBitBtn1Click();
                // If the save leaves the card open, it has to be closed here, or the call that
                // opened it would not return and the test would hang.
                if (card->isVisible()) card->close();
            });
        QVERIFY(saved);
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
    }

    // ---- collection: stored through its service, reopened from the customer card

    QList<Watched> seedCollection()
    {
        const QString account = fullWidth(QStringLiteral("HESAP_KODU"), 25);
        const QString accountName = fullWidth(QStringLiteral("HESAP_ADI"), 255);
        const QString box = fullWidth(QStringLiteral("KASA_NO"), 20);
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES (:K, :K2, :A, "
                                 "'Aktif')"),
                  {account, account, accountName});
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :N2, :A)"),
                  {box, box, fullWidth(QStringLiteral("KASA_ADI"), 50)});
        // The new box was inserted by direct SQL; the dataset that offers the boxes must be read
        // again to contain it.
        TDataModule1::reopen(DataModule1->kasa);
        collections::MoneyPosting p;
        p.kind = collections::PayKind::Cash;
        p.date = QDate(2026, 3, 5);
        p.time = QTime(9, 10, 11);
        p.accountCode = account;
        p.accountName = accountName;
        p.note = fullWidth(QStringLiteral("ACIKLAMA"), 100);
        p.box = box;
        p.boxName = fullWidth(QStringLiteral("KASA_ADI"), 50);
        p.cash = Money::fromString(u"1234.56789");
        p.host = QStringLiteral("KASA-PC");
        p.ip = QStringLiteral("10.0.0.9");
        collections::saveMoneyPosting(db(), p);
        // The posting touches four tables and all are compared from the first resave on. The box
        // and the account show whether their totals come back to the same figure after the old
        // posting has been replaced.
        return {{QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU"), account},
                {QStringLiteral("kasahareket"), QStringLiteral("KASAKODU"), box},
                {QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), account},
                {QStringLiteral("kasa"), QStringLiteral("KASA_NO"), box}};
    }
    void resaveCollection()
    {
        const QString account = fullWidth(QStringLiteral("HESAP_KODU"), 25);
        MessageRecorder said;
        // One answer is queued for the receipt question. The question is still recorded, which is
        // why the end of this method checks refusals() and not said.isEmpty().
        said.answerNext(QMessageBox::No);   // no receipt
        QPointer<TCariKart_Frm> card = new TCariKart_Frm;
        card->haneduzenle();
        kit::SqlQuery row(&db());
        // The customer card is prepared without its search window: the account row is read, copied
        // into the shared customer buffer, and the card is given the account's reference. The
        // movements are loaded last, since the double click below acts on that dataset.
        mainsearch::run(row, {QStringLiteral("Select * from hesapkart where HESAP_KODU=:K"), {account}});
        accounts::fillCustomerBuffer(*DataModule2->hafizahesap, accounts::currentRow(row), true);
        card->HESAPREFNO = account;
        mainsearch::run(*DataModule1->sqlhesaphareket, collections::statementMovements(account, {}, {}));
        // Row 0 is the collection because the account is new and has had a single posting. A seed
        // that added more movements would have to pick its row differently.
        const bool saved = testsupport::withModal([&] { card->hesaphareketgridDblClick(0); }, [](QWidget *w) {
            auto *f = qobject_cast<collections::MoneyForm *>(w);
            QVERIFY(f);
            f->RzBitBtn2->click();
            if (f->isVisible()) f->close();
        });
        QVERIFY(saved);
        QVERIFY2(refusals(said).isEmpty(), qPrintable(refusals(said)));
        delete card.data();
    }

    // ---- invoices: stored as an editor stores one, reopened as the lists reopen it

    QList<Watched> seedInvoice(const QString &kind)
    {
        const QString account = fullWidth(QStringLiteral("HESAP_KODU"), 25);
        const QString accountName = fullWidth(QStringLiteral("HESAP_ADI"), 255);
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, VDAIRE, VNO, SEHIR, "
                                 "ILCE, ULKE) VALUES (:K, :K2, :A, 'Aktif', 'Kadıköy', '1234567890', 'İstanbul', "
                                 "'Kadıköy', 'Türkiye')"),
                  {account, account, accountName});
        const QString code = fullWidth(QStringLiteral("STOKKODU"), 25);
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, PARA_BIRIMI, KDV, BIRIMFIYAT, MALIYET, BIRIMI) "
                                 "VALUES (:K, 'Akü', 'TL', 20, '100', '60', 'Adet')"),
                  {code});
        // One number is used for FATURANO and REFNO alike, so header, lines and journals can all
        // be found by it, and resaveInvoice can name it without a member.
        const QString no = QStringLiteral("F-1");
        // The header repeats the totals of its single line: 246.91356 net, 49.38271 tax and
        // 296.29627 together. They have to agree with the line, because a save that adds the lines
        // up again would otherwise change the header.
        db().execNamed(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU, FATURATARIH, VADETAR, HESAP_KODU, "
                                      "HESAP_ADI, ODEME, KDVDH, TOPLAMTUTAR, KDVTUTAR, GENELTOPLAM, VDAIRE, VNO, IL, ILCE, "
                                      "ULKE, E_ODEME_KODU, E_SENARYO, PARA_BIRIMI) VALUES (:N, :N, :T, '2026-03-06', "
                                      "'2026-04-05', :K, :A, 'Açık Fatura', 'Hariç', '246.91356', '49.38271', "
                                      "'296.29627', 'Kadıköy', '1234567890', 'İstanbul', 'Kadıköy', 'Türkiye', '10', "
                                      "'TEMELFATURA', 'TL')"),
                       {{QStringLiteral("N"), no}, {QStringLiteral("T"), kind}, {QStringLiteral("K"), account},
                        {QStringLiteral("A"), accountName}});
        // The figures follow from each other: 2 times 123.45678 is 246.91356, 20 percent of that
        // is 49.382712 and is stored as 49.38271, and the sum is 296.29627. The profit in KZ is
        // the net amount less the cost of 2 times 60, which gives 126.91356.
        db().execNamed(QStringLiteral("INSERT INTO fatura_alt (FATURANO, REFNO, TURU, FATURA_CINSI, FATURATARIH, HESAPKODU, "
                                      "HESAPADI, STOKKODU, STOKCINSI, BIRIMI, MIKTAR, BIRIMFIYATI, KDV, PARA_BIRIMI, "
                                      "BIRIMFIYATIYTL, TOPLAMTUTARYTL, ISKBIRIMFIYATYTL, KDVTUTARIYTL, SATIRTOPLAMIYTL, "
                                      "MALIYET, KZ) VALUES (:N, :N, :T, :T, '2026-03-06', :K, :A, :C, 'Akü', 'Adet', 2, "
                                      "'123.45678', 20, 'TL', '123.45678', '246.91356', '123.45678', '49.38271', "
                                      "'296.29627', 60, '126.91356')"),
                       {{QStringLiteral("N"), no}, {QStringLiteral("T"), kind}, {QStringLiteral("K"), account},
                        {QStringLiteral("A"), accountName}, {QStringLiteral("C"), code}});
        // Saved once from its editor, the rows are what this kind's save writes;
        // then the texts its editor shows go to their full width.
        resaveInvoice(kind);
        // The order matters: the texts are widened after the first save from the editor, so that
        // save cannot replace them, and the columns it fills by itself already hold the values
        // that later saves will write.
        const Watched header{QStringLiteral("fatura_ust"), QStringLiteral("REFNO"), no};
        const Watched lines{QStringLiteral("fatura_alt"), QStringLiteral("REFNO"), no};
        // (A sales invoice takes a tax number of ten digits only.)
        QStringList headerTexts{QStringLiteral("YETKILISI"), QStringLiteral("ADRES"), QStringLiteral("ACIKLAMA"),
                                QStringLiteral("VDAIRE")};
        // The sales editor takes part in more columns than the other kinds, so more are widened
        // for it. For the others these columns keep what the first save stored and are compared
        // with that.
        if (kind == sales::SalesInvoiceKind)
            headerTexts << QStringLiteral("TEKNISYEN") << QStringLiteral("PLAKA_NO") << QStringLiteral("IL")
                        << QStringLiteral("ILCE") << QStringLiteral("F_IL") << QStringLiteral("F_ILCE")
                        << QStringLiteral("F_ULKE") << QStringLiteral("ULKE");
        widen(header, {}, {}, headerTexts);
        // Only texts of the line itself are widened. The account code, the item code and the kind
        // stay as they were, since rows in other tables are found by them.
        widen(lines, {}, {},
              {QStringLiteral("STOKCINSI"), QStringLiteral("MARKA"), QStringLiteral("MODEL"), QStringLiteral("BIRIMI"),
               QStringLiteral("SERINO"), QStringLiteral("BARKOD"), QStringLiteral("OZELKOD1"), QStringLiteral("OZELKOD2"),
               QStringLiteral("RENK"), QStringLiteral("STOK_GRUBU")});
        // The lines carry the header's contact, as the save writes them.
        db().exec(QStringLiteral("UPDATE fatura_alt SET YETKILISI = (SELECT YETKILISI FROM fatura_ust WHERE REFNO = :N) "
                                 "WHERE REFNO = :N2"),
                  {no, no});
        // Journals and totals were written by the save above, before the texts were widened, so
        // they are compared only from the first resave to the second.
        return {header, lines, {QStringLiteral("stok_hareket"), QStringLiteral("REFNO"), no, true},
                {QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO"), no, true},
                {QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), account, true},
                {QStringLiteral("stok"), QStringLiteral("STOK_KODU"), code, true}};
    }
    void resaveInvoice(const QString &kind)
    {
        // Every question is answered with No except the first, for which a Yes is queued below. If
        // an editor asked something else first, that question would receive the Yes.
        MessageRecorder said(QMessageBox::No);   // no payment taken
        said.answerNext(QMessageBox::Yes);       // go on with the save
        QPointer<sales::InvoiceEditor> editor;
        // The invoice is read from the database on each call, so the second resave works on what
        // the first one stored. The method is also called by seedInvoice, before the texts have
        // their full width.
        const bool shown = testsupport::withModal(
            [&] { QVERIFY(sales::reopenInvoice(sales::readInvoiceRow(db(), QStringLiteral("F-1"), kind), {}, {})); },
            [&](QWidget *w) {
                editor = qobject_cast<sales::InvoiceEditor *>(w);
                QVERIFY(editor);
                // The e-invoice parameters a sales invoice asks at its save: as they were.
                QTimer eInvoice;
                // The click on the save button below blocks while the e-invoice window is open, so
                // the window has to be served from a timer. The timer looks every 50 ms for an
                // active modal window of the right type and does nothing until there is one.
                QObject::connect(&eInvoice, &QTimer::timeout, [&eInvoice] {
                    auto *e = qobject_cast<Tefaturaonayfrm *>(QApplication::activeModalWidget());
                    if (!e) return;
                    // Stopped before the click, because closing the window may process events, and
                    // a second tick would act on it again.
                    eInvoice.stop();
                    // The payment code 10 is the E_ODEME_KODU that the seed stored in the header,
                    // so the choice confirms the stored value and does not change it.
                    e->cxLookupComboBox1->setCurrentIndex(e->cxLookupComboBox1->findText(QStringLiteral("10")));
                    e->cxButton1->click();
                });
                eInvoice.start(50);
                editor->cxButton8->click();
                // For invoices that never open the e-invoice window the timer is still running
                // here. It is stopped before the editor closes so it cannot catch a later window.
                eInvoice.stop();
                editor->kayitdurum = QStringLiteral("Eski");
                editor->close();
            });
        QVERIFY(shown);
        QVERIFY2(refusals(said).isEmpty(), qPrintable(refusals(said)));
    }

    // ---- service job: reopened on the customer card as the new-service page's vehicle list opens it

    QList<Watched> seedJob()
    {
        const QString account = fullWidth(QStringLiteral("HESAP_KODU"), 25);
        const QString accountName = fullWidth(QStringLiteral("HESAP_ADI"), 255);
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES (:K, :K2, :A, "
                                 "'Aktif')"),
                  {account, account, accountName});
        const QString no = QStringLiteral("SRV000001");
        // The accessories come both ways, X for RUHSAT and RADYO and empty for STEPNE and KRIKO,
        // so a box that loses or gains its mark is seen. The dates of 1899-12-30 have to come back
        // as they are, neither as NULL nor as the current day.
        db().exec(QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, "
                                 "GELIS_TARIHI, BASLANGIC_SAATI, YILI, KM, SON_KM, SON_BAKIM_TARIHI, TRAFIK_CIKIS, "
                                 "G_BASLANGIC, G_BITIS, TESLIMTARIHI, SERVISTURU, SERVISDURUM, RUHSAT, STEPNE, RADYO, "
                                 "KRIKO) VALUES (:N, :N2, :K, :K2, :A, '2026-03-07', '09:30:00', 2019, 120500, 120500, "
                                 "'2026-03-07', '2019-05-06', '1899-12-30', '1899-12-30', '1899-12-30', 'Arıza', 'Açık', "
                                 "'X', '', 'X', '')"),
                  {no, no, account, account, accountName});
        const Watched job{QStringLiteral("serviskart"), QStringLiteral("SERVISREFNO"), no};
        // Kept are the references to the account, the words for type and state, and the accessory
        // marks. They have a meaning to the card that filler would destroy.
        widen(job, {{QStringLiteral("TESLIM_ALAN_GSM"), OddPhone}},
              {QStringLiteral("SERVISNO"), QStringLiteral("HESAP_KODU"), QStringLiteral("HESAPREFNO"),
               QStringLiteral("HESAP_ADI"), QStringLiteral("SERVISTURU"), QStringLiteral("SERVISDURUM"),
               QStringLiteral("RUHSAT"), QStringLiteral("STEPNE"), QStringLiteral("RADYO"), QStringLiteral("KRIKO"),
               QStringLiteral("FATURANO"), QStringLiteral("YAKIT")});
        // The seed inserts only the job itself, so these two tables have no rows for it yet.
        // Marked as derived, they are first looked at after the first resave; otherwise rows
        // written by that save would count as a change.
        return {job, {QStringLiteral("aracbilgi"), QStringLiteral("SERVISREFNO"), no, true},
                {QStringLiteral("arac_hesap"), QStringLiteral("HESAP_KODU"), account, true}};
    }
    void resaveJob()
    {
        MessageRecorder said(QMessageBox::No);
        // The opener is given the account and the job number, so the card comes up with this job
        // loaded, not with an empty one.
        QPointer<TCariKart_Frm> card = accounts::prepareCard(
            accounts::CardOpener::VehicleList, {fullWidth(QStringLiteral("HESAP_KODU"), 25), QStringLiteral("SRV000001"), {}, {}});
        QVERIFY(card);
        card->show();
        QCoreApplication::processEvents();
        card->RzToolbarButton7->click();
        // The recorder would answer a question with No, but a question is not accepted: it would
        // be recorded and fail this check.
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        card->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete card.data();
    }

    // ---- settings: the texts its two pages edit

    QList<Watched> seedSettings()
    {
        QStringList texts;
        // Each series name is joined with ONTAKI to give its column, for example HESAPONTAKI. Just
        // these columns and the paths below are widened; the remaining text settings keep their
        // values but are still compared.
        for (const char *series : {"HESAP", "SERVIS", "TAHSILAT", "TEDIYE", "SATIS", "HARICI", "STKHAR", "STOK", "SF"})
            texts << QString::fromLatin1(series) + QStringLiteral("ONTAKI");
        texts << QStringLiteral("SERVISSITE") << QStringLiteral("RAPORYOL") << QStringLiteral("FATURA_YOL")
              << QStringLiteral("TAHSILAT_YOL") << QStringLiteral("TEDIYE_YOL");
        // The settings row exists before the test and is never emptied, so it is found by its
        // fixed number 1. The full-width prefixes written here would spoil the numbering of later
        // cases, which is why init restores the row.
        const Watched row{QStringLiteral("parametreler"), QStringLiteral("SN"), QStringLiteral("1")};
        widen(row, {}, {}, texts);
        // The settings are shared through this dataset; without reading it again the page would
        // show the old texts and save them over the new ones.
        TDataModule1::reopen(DataModule1->parametreler);
        return {row};
    }
    void resaveSettings()
    {
        MessageRecorder said;
        QPointer<Tparametrefrm> f = new Tparametrefrm;
        f->showModeless();
        f->kaydetButton->click();
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete f.data();
    }

    // ---- retail sale

    // A sale rung up on the screen: 3600 with VAT, brought to 3500 by an
    // amount discount, paid 3500 in cash by a registered customer.
    QString retailNumber;
    // Unlike most seeds, this one drives the sale window itself, so the figures in the rows are
    // the ones the application calculates.
    QList<Watched> seedRetailSale()
    {
        // Two lines with a quantity of 2 each: 2 times 1200 and 2 times 600 give the 3600 from
        // which the discount is taken.
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, PARA_BIRIMI, KDV, BIRIMFIYAT, MALIYET, BIRIMI) "
                                 "VALUES ('P-1', 'Akü', 'TL', 20, '1200', '700', 'Adet'), "
                                 "('P-2', 'Lastik', 'TL', 20, '600', '350', 'Adet')"));
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                 "VALUES ('M00002', 'M00002', 'Ahmet Yılmaz', 'Aktif')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K01', 'K01', 'Merkez Kasa')"));
        TDataModule1::reopen(DataModule1->kasa);
        QPointer<Tperakendefrm> f = Tperakendefrm::createNew();
        f->show();
        QCoreApplication::processEvents();
        f->cxComboBox1->setCurrentText(QStringLiteral("Kayıtlı Müşteri"));
        f->cxButtonEdit1->setText(QStringLiteral("M00002"));
        // Setting the text by program does not move the focus, so the handler for leaving the
        // field is called directly; it is the step that follows a typed customer code.
        f->cxButtonEdit1Exit();
        MessageRecorder said;
        // What the user does in a cell: the grid writes the text and posts it.
        const auto typeCell = [&f](int row, const char *field, const QString &text) {
            // Fields are addressed by dataset row and column name and translated into grid
            // positions at each call, as a line added or a changed layout would move them.
            kit::GridModel *model = f->perakendegrid->model();
            QVERIFY(model->setData(model->index(f->perakendegrid->lineOfDatasetRow(row),
                                                model->columnOf(QString::fromLatin1(field))),
                                   text, Qt::EditRole));
            QCoreApplication::processEvents();
        };
        typeCell(0, "STOK_KODU", QStringLiteral("P-1"));
        typeCell(0, "MIKTAR", QStringLiteral("2"));
        // Opens the second line, which the next two calls fill as row 1. The first line has to be
        // complete before that.
        f->RzToolbarButton3->click();
        typeCell(1, "STOK_KODU", QStringLiteral("P-2"));
        typeCell(1, "MIKTAR", QStringLiteral("2"));
        // The discount is applied as a rate: 100 out of 3600 is 2.777... percent, a fraction that
        // no number of decimals holds exactly. A save that works the amounts out again from a
        // rounded rate could miss 3500 by a little, which makes this a demanding case for the
        // resave.
        f->tutarIskontoUygula(linecalc::amountDiscountPercent({Money(100), f->genelToplam(),
                                                               DataModule2->retailTotalWithoutDiscount(), Money()})
                                  .percent);
        const bool paid = testsupport::withModal([&] { f->sButton2->click(); }, [](QWidget *w) {
            auto *step = qobject_cast<Tsatistahsilatfrm *>(w);
            QVERIFY(step);
            step->cxLookupComboBox3->setCurrentText(QStringLiteral("K01"));
            step->cxLookupComboBox3Exit();
            step->RzBitBtn2Click();
        });
        // QVERIFY contains a return without a value and cannot stand in a function that returns a
        // list, so it is wrapped in a lambda. The failure is recorded, the seed runs on, and the
        // test method stops after it.
        [&] { QVERIFY(paid); }();
        [&] { QVERIFY2(refusals(said).isEmpty(), qPrintable(refusals(said))); }();
        // The table was emptied before the case, so the one row in it is the sale just stored.
        retailNumber = db().scalar(QStringLiteral("SELECT REFNO FROM perakende_ana")).toString();
        f->kayitdurum = QStringLiteral("Eski");
        f->close();
        QCoreApplication::processEvents();
        const QString n = retailNumber;
        // The same name goes into the header's two staff columns and into the lines. Generated
        // texts would start with different column names and the rows would disagree about who made
        // the sale.
        const QString salesPerson = fullWidth(QStringLiteral("PERSONELADI"), 50);
        widen({QStringLiteral("perakende_ana"), QStringLiteral("REFNO"), n},
              {{QStringLiteral("PERSONELADI"), salesPerson}, {QStringLiteral("PERSONEL"), salesPerson}},
              {QStringLiteral("DURUM"), QStringLiteral("KDVDURUM"), QStringLiteral("ODEME_TURU"),
               QStringLiteral("MUSTERI_TURU"), QStringLiteral("HESAP_KODU"), QStringLiteral("HESAP_ADI")});
        // The kept columns hold the item code, the currency and other values set by the sale; the
        // rest of the line's texts are widened.
        widen({QStringLiteral("perakende_tablo"), QStringLiteral("REFNO"), n}, {{QStringLiteral("PERSONELADI"), salesPerson}},
              {QStringLiteral("STOK_KODU"), QStringLiteral("PARA_BIRIMI"), QStringLiteral("DAHILMI"),
               QStringLiteral("ACIKLAMA"), QStringLiteral("ISLEM_KODU"), QStringLiteral("IMEI"), QStringLiteral("ODEMESEKLI"),
               QStringLiteral("CIHAZ_ADI"), QStringLiteral("SERI_NO")});
        // The three journals were written before the texts were widened and count as derived. The
        // account, the box and the stock card were not touched by it, so their totals must already
        // be the same after the first resave.
        return {{QStringLiteral("perakende_ana"), QStringLiteral("REFNO"), n},
                {QStringLiteral("perakende_tablo"), QStringLiteral("REFNO"), n},
                {QStringLiteral("stok_hareket"), QStringLiteral("REFNO"), n, true},
                {QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO"), n, true},
                {QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO"), n, true},
                {QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), QStringLiteral("M00002")},
                {QStringLiteral("kasa"), QStringLiteral("KASA_NO"), QStringLiteral("K01")},
                {QStringLiteral("stok"), QStringLiteral("STOK_KODU"), QStringLiteral("P-1")}};
    }
    void resaveRetailSale()
    {
        MessageRecorder said;
        // Read again for each resave, so the second one loads what the first one stored.
        const auto sale = sales::readStoredSale(db(), retailNumber);
        QVERIFY(sale);
        QPointer<Tperakendefrm> f = Tperakendefrm::createNew();
        // The sale is loaded into a window made for a new sale, and before it is shown.
        f->satisiAc(*sale);
        f->show();
        QCoreApplication::processEvents();
        const bool saved = testsupport::withModal([&] { f->sButton2->click(); }, [](QWidget *w) {
            auto *step = qobject_cast<Tsatistahsilatfrm *>(w);
            QVERIFY(step);
            // The cash box is chosen at every payment: the one it went to.
            step->cxLookupComboBox3->setCurrentText(QStringLiteral("K01"));
            step->cxLookupComboBox3Exit();
            step->RzBitBtn2Click();
        });
        // If the payment step did not open, the recorded refusals are printed, as they are the
        // likely reason.
        QVERIFY2(saved, qPrintable(refusals(said)));
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        f->kayitdurum = QStringLiteral("Eski");
        f->close();
        QCoreApplication::processEvents();
    }

    // A sale of one line of 384,12346, shown as 384,12 and paid as shown:
    // the user types the amount the step shows ("Ödenen Tutar" 384,12) into
    // box K001. Stored through the step itself, so every row it wrote, the
    // payment's included, is compared with what the next save writes.
    QList<Watched> seedRetailSalePaidAsShown()
    {
        // With no tax and a quantity of 1 the total is the price itself, 384.12346. Paying the
        // displayed 384,12 leaves a difference of 0.00346, which the resave must neither add to
        // the payment nor drop from the sale.
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, PARA_BIRIMI, KDV, BIRIMFIYAT, MALIYET, BIRIMI) "
                                 "VALUES ('P-3', 'Far Ampulü', 'TL', 0, '384.12346', '200', 'Adet')"));
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                 "VALUES ('M00003', 'M00003', 'Ayşe Demir', 'Aktif')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K001', 'K001', 'Merkez Kasa')"));
        TDataModule1::reopen(DataModule1->kasa);
        QPointer<Tperakendefrm> f = Tperakendefrm::createNew();
        f->show();
        QCoreApplication::processEvents();
        f->cxComboBox1->setCurrentText(QStringLiteral("Kayıtlı Müşteri"));
        f->cxButtonEdit1->setText(QStringLiteral("M00003"));
        f->cxButtonEdit1Exit();
        MessageRecorder said;
        kit::GridModel *model = f->perakendegrid->model();
        for (const auto &[field, text] : {std::pair{"STOK_KODU", "P-3"}, std::pair{"MIKTAR", "1"}}) {
            // Wrapped for the same reason as the checks in the seed above: this function returns a
            // list, and QVERIFY returns nothing.
            [&] {
                QVERIFY(model->setData(model->index(f->perakendegrid->lineOfDatasetRow(0),
                                                    model->columnOf(QString::fromLatin1(field))),
                                       QString::fromLatin1(text), Qt::EditRole));
            }();
            QCoreApplication::processEvents();
        }
        // Makes sure that the full price went into the total; if it were already rounded here, the
        // case would no longer test the difference between the shown and the stored amount.
        [&] { QCOMPARE(f->genelToplam(), Money::fromString(QStringLiteral("384.12346"))); }();
        const bool paid = testsupport::withModal([&] { f->sButton2->click(); }, [](QWidget *w) {
            auto *step = qobject_cast<Tsatistahsilatfrm *>(w);
            QVERIFY(step);
            // The space after the digits is part of the check: it proves that exactly two decimals
            // are displayed, as 384,12346 would begin with the same six characters.
            QVERIFY2(step->geneltoplamedit->text().startsWith(QStringLiteral("384,12 ")),
                     qPrintable(step->geneltoplamedit->text()));
            step->cxLookupComboBox3->setCurrentText(QStringLiteral("K001"));
            step->cxLookupComboBox3Exit();
            // Entered through the editor, not set as a value, so the amount goes the way of typed
            // input; the next line confirms that 384.12 is what the editor holds.
            testsupport::typeText(step->cxCurrencyEdit2, QStringLiteral("384,12"));
            QCOMPARE(step->cxCurrencyEdit2->value(), Money::fromString(QStringLiteral("384.12")));
            step->RzBitBtn2->click();
        });
        [&] { QVERIFY(paid); }();
        [&] { QVERIFY2(refusals(said).isEmpty(), qPrintable(refusals(said))); }();
        retailNumber = db().scalar(QStringLiteral("SELECT REFNO FROM perakende_ana")).toString();
        f->kayitdurum = QStringLiteral("Eski");
        f->close();
        QCoreApplication::processEvents();
        const QString n = retailNumber;
        // The journals are marked as derived, but this case is registered with seededBySave, so
        // they are compared from the first resave on. No text is widened here: that would make the
        // record differ from the journals its own save wrote.
        return {{QStringLiteral("perakende_ana"), QStringLiteral("REFNO"), n},
                {QStringLiteral("perakende_tablo"), QStringLiteral("REFNO"), n},
                {QStringLiteral("stok_hareket"), QStringLiteral("REFNO"), n, true},
                {QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO"), n, true},
                {QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO"), n, true},
                {QStringLiteral("hesapkart"), QStringLiteral("HESAP_KODU"), QStringLiteral("M00003")},
                {QStringLiteral("kasa"), QStringLiteral("KASA_NO"), QStringLiteral("K001")},
                {QStringLiteral("stok"), QStringLiteral("STOK_KODU"), QStringLiteral("P-3")}};
    }
    // As the user does: "Satış Listesi", the sale, "Düzenle", "Onayla", the
    // same box, the amount as the step fills it in, "Kaydet".
    void resaveRetailSaleFromList()
    {
        MessageRecorder said;
        QPointer<Tsatislistefrm> list = Tsatislistefrm::openList();
        QVERIFY(list);
        QCoreApplication::processEvents();
        // The edit button works on the current row of this dataset, so the sale has to be made
        // current first.
        QVERIFY(list->sqlsatis->locate(QStringLiteral("REFNO"), retailNumber));
        // Two modal windows are nested: the list opens the sale, and from within the sale's
        // handler the payment step is opened and served. The inner call has to finish before the
        // sale is closed, and closing the sale lets the outer one return.
        const bool opened = testsupport::withModal([&] { list->RzBitBtn1->click(); }, [&](QWidget *w) {
            auto *f = qobject_cast<Tperakendefrm *>(w);
            QVERIFY(f);
            const bool saved = testsupport::withModal([&] { f->sButton2->click(); }, [](QWidget *s) {
                auto *step = qobject_cast<Tsatistahsilatfrm *>(s);
                QVERIFY(step);
                step->cxLookupComboBox3->setCurrentText(QStringLiteral("K001"));
                step->cxLookupComboBox3Exit();
                // No amount is typed before this click. The step's own proposal has to lead to the
                // stored payment of 384.12 and not to the full 384.12346.
                step->RzBitBtn2->click();
            });
            QVERIFY2(saved, qPrintable(refusals(said)));
            f->kayitdurum = QStringLiteral("Eski");
            f->close();
        });
        QVERIFY(opened);
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'|')));
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete list.data();
    }

private slots:
    void initTestCase()
    {
        // An empty text means that the fixture started; otherwise the text itself appears in the
        // failure as the reason.
        QCOMPARE(fx.start(), QString());
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.9");
        registerSalesOpeners();
        registerCollectionOpeners();
        // The functions take the test object as their argument, so a pointer to a member without
        // parameters fits as it is. The empty list at the end means that nothing beyond the usual
        // stamps may change.
        cases.insert(QStringLiteral("customer"), {&TestUnchangedSave::seedCustomer, &TestUnchangedSave::resaveCustomer, {}});
        cases.insert(QStringLiteral("stock card"),
                     {&TestUnchangedSave::seedStockCard, &TestUnchangedSave::resaveStockCard, {}});
        // Methods with a parameter need a lambda that supplies it; one pair of methods so serves
        // both cards.
        cases.insert(QStringLiteral("cash box card"),
                     {[](TestUnchangedSave &t) { return t.seedCard(cashbank::CardKind::CashBox); },
                      [](TestUnchangedSave &t) { t.resaveCard(cashbank::CardKind::CashBox); }, {}});
        cases.insert(QStringLiteral("bank account card"),
                     {[](TestUnchangedSave &t) { return t.seedCard(cashbank::CardKind::Bank); },
                      [](TestUnchangedSave &t) { t.resaveCard(cashbank::CardKind::Bank); }, {}});
        cases.insert(QStringLiteral("staff card"),
                     {&TestUnchangedSave::seedStaffCard, &TestUnchangedSave::resaveStaffCard, {}});
        cases.insert(QStringLiteral("company"), {&TestUnchangedSave::seedCompany, &TestUnchangedSave::resaveCompany, {}});
        // SAAT is ignored here because the time is written anew by the save. The date is not
        // ignored, so a save that moved the entry to the current day would fail.
        cases.insert(QStringLiteral("miscellaneous entry"),
                     {&TestUnchangedSave::seedMiscEntry, &TestUnchangedSave::resaveMiscEntry, {QStringLiteral("SAAT")}});
        cases.insert(QStringLiteral("branch transfer"),
                     {&TestUnchangedSave::seedTransfer, &TestUnchangedSave::resaveTransfer, {QStringLiteral("SAAT")}});
        // The kind is captured by value: the lambdas are called long after this loop and its
        // variables are gone.
        for (const auto &[name, kind] : {std::pair{"customer cheque", cheques::PaperKind::CustomerCheque},
                                         std::pair{"customer note", cheques::PaperKind::CustomerNote}})
            cases.insert(QString::fromLatin1(name), {[kind](TestUnchangedSave &t) { return t.seedPaper(kind); },
                                                     [kind](TestUnchangedSave &t) { t.resavePaper(kind); },
                                                     {QStringLiteral("SAAT")}});
        cases.insert(QStringLiteral("collection"),
                     {&TestUnchangedSave::seedCollection, &TestUnchangedSave::resaveCollection, {QStringLiteral("SAAT")}});
        // The kind of invoice is at the same time the name of the case and the value stored in
        // TURU.
        for (const QString &kind : {sales::SalesInvoiceKind, sales::WarrantyInvoiceKind, QStringLiteral("Alış Faturası"),
                                    QStringLiteral("Hizmet Faturası")})
            cases.insert(kind, {[kind](TestUnchangedSave &t) { return t.seedInvoice(kind); },
                                [kind](TestUnchangedSave &t) { t.resaveInvoice(kind); }, {QStringLiteral("SAAT")}});
        cases.insert(QStringLiteral("job"), {&TestUnchangedSave::seedJob, &TestUnchangedSave::resaveJob, {}});
        cases.insert(QStringLiteral("settings"), {&TestUnchangedSave::seedSettings, &TestUnchangedSave::resaveSettings, {}});
        cases.insert(QStringLiteral("retail sale"),
                     {&TestUnchangedSave::seedRetailSale, &TestUnchangedSave::resaveRetailSale,
                      // the journal rows are written anew: their time of writing is the save's
                      {QStringLiteral("SAAT")}});
        // The last argument sets seededBySave: the seed stored this sale through its own window
        // and changed nothing afterwards, so its journals are held to the same standard as the
        // sale from the first comparison.
        cases.insert(QStringLiteral("retail sale paid as shown, saved again from the sales list"),
                     {&TestUnchangedSave::seedRetailSalePaidAsShown, &TestUnchangedSave::resaveRetailSaleFromList,
                      {QStringLiteral("SAAT")}, true});
    }
    void cleanupTestCase() { fx.finish(); }
    // Runs before every case, so each starts from the same settings and empty tables, whatever the
    // one before it left behind, even after a failure.
    void init()
    {
        // The settings as the test began: the series prefixes number every document.
        if (m_settings.isEmpty()) {
            QStringList casts;
            for (const QString &c : textWidths(QStringLiteral("parametreler")).keys())
                casts << QStringLiteral("`%1`").arg(c);
            // Read only at the first call, before any case has changed the row. It covers the text
            // columns alone, so counters or other numeric settings keep whatever value earlier
            // cases gave them.
            QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM parametreler WHERE SN = 1").arg(casts.join(u',')));
            QVERIFY(q.next());
            // The names in the list still carry the backticks of the SELECT; the first and the
            // last character are cut off to get the plain column name as the key.
            for (int i = 0; i < casts.size(); ++i) m_settings.insert(casts[i].mid(1, casts[i].size() - 2), q.value(i));
        }
        QStringList sets;
        QVariantMap values;
        for (auto it = m_settings.begin(); it != m_settings.end(); ++it) {
            const QString mark = QStringLiteral("C%1").arg(sets.size());
            sets << QStringLiteral("`%1` = :%2").arg(it.key(), mark);
            values.insert(mark, it.value());
        }
        // The text settings are written back in one statement, with numbered placeholders as in
        // widen. The dataset is read again right after it, so windows do not work with the
        // previous case's prefixes.
        db().execNamed(QStringLiteral("UPDATE parametreler SET %1 WHERE SN = 1").arg(sets.join(u',')), values);
        TDataModule1::reopen(DataModule1->parametreler);
        // A case that writes to a further table has to add it here, or its rows would meet those
        // of other cases. The company and settings tables are missing on purpose of their
        // handling: the one is cleared by its seed and the other restored above.
        fx.empty({"hesapkart", "hesapgrup", "hesaphareket", "stok", "stok_hareket", "perakende_ana", "perakende_tablo",
                  "kasa", "kasahareket", "banka", "bankahareket", "personel_tablo", "personel_odeme", "haricitablo",
                  "sube_tablo", "transferust", "transferalt", "cektablo", "senettablo",
                  "fatura_ust", "fatura_alt", "p_arsiv", "e_fatura", "islemkodu",
                  "serviskart", "aracbilgi", "arac_hesap", "parca",
                  "islem_logs"});
    }

    // Saved twice without a change: the first save stores what was loaded,
    // the second what the first stored.
    void savedUnchangedIsStoredUnchanged_data()
    {
        QTest::addColumn<QString>("form");
        // Qt Test calls initTestCase before it asks for the data, so the map is already filled.
        // The cases run in the order of their names, not in that of their registration.
        for (auto it = cases.cbegin(); it != cases.cend(); ++it) QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void savedUnchangedIsStoredUnchanged()
    {
        QFETCH(QString, form);
        const Case c = cases.value(form);
        // An unknown name gives a default case with an empty function; calling it would throw, so
        // it is checked first.
        QVERIFY(c.seed);
        const QList<Watched> watched = c.seed(*this);
        // Checks that failed inside the seed have only left the seed. Without this stop the resave
        // would work on a record that is incomplete or absent and hide the real cause.
        if (QTest::currentTestFailed()) return;
        // The state before any resave. Derived rows take part only if the seed's own save wrote
        // them in their final form.
        const QStringList stored = snapshot(watched, c.stamps, c.seededBySave);
        c.resave(*this);
        if (QTest::currentTestFailed()) return;
        const QStringList once = snapshot(watched, c.stamps, c.seededBySave);
        // The first comparison shows what is lost on the way from the database through the window
        // and back, such as a text cut to its editor's length or a rounded amount.
        QVERIFY2(once == stored, qPrintable(QStringLiteral("\n") + differences(stored, once)));
        // Taken again with the derived rows included: they have now been written by a save from
        // the full record and form the base for the second comparison.
        const QStringList onceWhole = snapshot(watched, c.stamps);
        c.resave(*this);
        if (QTest::currentTestFailed()) return;
        const QStringList twice = snapshot(watched, c.stamps);
        // The second comparison finds what only repetition reveals, for example a movement posted
        // twice, a total that grows with each save or a journal row that is left behind.
        QVERIFY2(twice == onceWhole, qPrintable(QStringLiteral("\n") + differences(onceWhole, twice)));
    }
};

ARVELON_DB_TEST_MAIN(TestUnchangedSave)
#include "tst_unchangedsave.moc"
