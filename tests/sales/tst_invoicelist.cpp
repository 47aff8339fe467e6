// The invoice list and the one reopen operation behind its "Düzenle": the
// kind, text and date queries (a table of cases on stored invoices), the row
// colours, two lists side by side, and a stored sales invoice reopened with
// everything a later save needs; a paid invoice reopened, saved again and
// cancelled; a list read before another workstation saved or cancelled the
// invoice opens it as it is stored now.
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridexport.h"
#include "kit/ui/msg.h"
#include "sales/forms/efaturaonayform.h"
#include "sales/forms/invoiceeditor.h"
#include "sales/forms/mavufaturalisteform.h"
#include "sales/invoicelistsearch.h"
#include "sales/invoicereopen.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::Guard;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;
using namespace invoicelist;

// Qt tests that write invoices straight into a test database, drive the invoice list and its
// editors through their real buttons, and compare the widgets, buffers and tables afterwards. The
// fixture opens the database once and stores the stock card, account and cash box the tests share;
// init() then empties the invoice and movement tables, so a test starts from what it inserts
// itself. Tests that reopen an invoice mostly go through reopenFromList(), which runs its checks
// while the modal editor is open. A few call the search, colour and reopening functions directly,
// without a list.
Q_DECLARE_METATYPE(invoicelist::Kind)
Q_DECLARE_METATYPE(invoicelist::Column)
Q_DECLARE_METATYPE(invoicelist::Match)

class TestInvoiceList : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // Shorthand for the fixture's connection; it can be used once fx.open() has succeeded in
    // initTestCase().
    kit::Connection &db() { return fx.db(); }

    // The table name and condition are pasted into the SQL text, not bound, so pass only literals
    // or values the test made itself. The default condition 1 = 1 counts the whole table.
    int rows(const char *table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where)).toInt();
    }

    // Stores a header row from a column-to-value map; columns left out get the table's defaults.
    // {FATURANO: 'X', TURU: 'Y'} becomes INSERT INTO fatura_ust (FATURANO,TURU) VALUES
    // (:FATURANO,:TURU) with the values X and Y.
    void invoice(const QVariantMap &values)
    {
        QStringList cols, marks;
        QVariantList v;
        // Column, placeholder and value are appended in the same pass, so the three lists keep one
        // order (the map's key order) and a value cannot slip under another column.
        for (auto it = values.begin(); it != values.end(); ++it) {
            cols << it.key();
            marks << u':' + it.key();
            v << it.value();
        }
        db().exec(QStringLiteral("INSERT INTO fatura_ust (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')), v);
    }
    // A header with just what the list searches: no lines and no totals. The number also serves as
    // REFNO, and the account is M1 for every invoice, so a search by account code cannot tell
    // these invoices apart. The kind goes through fromUtf8 because it holds Turkish letters;
    // number and date are plain ASCII.
    void listInvoice(const char *no, const char *kind, const char *date, const QString &name)
    {
        invoice({{QStringLiteral("FATURANO"), QString::fromLatin1(no)}, {QStringLiteral("REFNO"), QString::fromLatin1(no)},
                 {QStringLiteral("TURU"), QString::fromUtf8(kind)}, {QStringLiteral("FATURATARIH"), QString::fromLatin1(date)},
                 {QStringLiteral("HESAP_KODU"), QStringLiteral("M1")}, {QStringLiteral("HESAP_ADI"), name}});
    }
    // The invoice numbers in the order the dataset holds them, read by row index instead of
    // stepping through the records. Callers can therefore compare the order of the result as well
    // as its content.
    static QStringList numbers(kit::Dataset &ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(QStringLiteral("FATURANO"))).toString();
        return out;
    }
    // The enum value is the index into this list, so the buttons must stand in the order of Kind:
    // Warranty picks RzRadioButton3 and All picks RzRadioButton4. A new kind needs its button
    // here, or the index runs past the end.
    static QRadioButton *kindOption(Tmavufaturalistefrm *l, Kind k)
    {
        return QList<QRadioButton *>{l->RzRadioButton1, l->RzRadioButton2, l->RzRadioButton3, l->RzRadioButton4}[int(k)];
    }
    // Same scheme as kindOption(): the order of the three buttons must follow the values of Match.
    static QRadioButton *matchOption(Tmavufaturalistefrm *l, Match m)
    {
        return QList<QRadioButton *>{l->RzRadioButton5, l->RzRadioButton6, l->RzRadioButton7}[int(m)];
    }

    // Reopens `no` from a list as the user does and hands the editor to `look`.
    void reopenFromList(const QString &no, const std::function<void(Tmavusatisfaturafrm *)> &look)
    {
        auto *l = new Tmavufaturalistefrm;
        // All kinds are listed first, so locate() finds the invoice whatever its kind; the row it
        // makes current is the one the button below opens.
        l->RzRadioButton4->click();
        QVERIFY(l->sqlfatura->locate(QStringLiteral("FATURANO"), no));
        // The click does not return while the modal editor is open, so the checks have to run from
        // the second callable, which receives the window.
        const bool shown = testsupport::withModal([l] { l->RzBitBtn1->click(); }, [&](QWidget *w) {
            auto *f = qobject_cast<Tmavusatisfaturafrm *>(w);
            QVERIFY(f);
            // A failed QVERIFY or QCOMPARE inside look returns from look alone. The closing below
            // still runs, so the modal loop ends and the test does not hang.
            look(f);
            // look may have saved or cancelled the invoice and so closed the editor already; one
            // still visible is closed here to let the click return.
            if (f->isVisible()) SalesFixture::closeForm(f);
        });
        // Without this check a click that opened no editor would pass silently, since none of the
        // checks in look would have run.
        QVERIFY(shown);
        delete l;
    }

private slots:
    // Runs once before the first test. What is stored here (card S1, account M1, cash box K1, the
    // rates and the setting) is not in the tables init() empties, so it lasts for the whole run.
    // If it fails, Qt Test skips the tests and the message carries the database's own error.
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        session().userName = QStringLiteral("kasiyer");
        fx.addCard({"S1", "Balata", "8690000000017", "TL", "100", "20"});
        fx.setRates("30", "35");
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VDAIRE, VNO, SEHIR, ILCE, ULKE, "
                                 "DURUM) VALUES ('M1', 'M1', 'Yılmaz Otomotiv', 'Kadıköy', '1234567890', 'İstanbul', "
                                 "'Kadıköy', 'TÜRKİYE', 'Aktif')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa')"));
        fx.setSetting("GECMISFATURA_ONAY", QStringLiteral("1"));
    }
    void cleanupTestCase() { fx.close(); }
    // Qt Test calls this before every test function and again before every data row. Changes to
    // stok, hesapkart, kasa and parametreler stay behind for later tests: paidInvoiceRoundTrip()
    // expects exactly 240 in K1 after its save, so any test that moves money through K1 must bring
    // it back to zero.
    void init()
    {
        for (const char *t : {"fatura_ust", "fatura_alt", "fatura_servis", "parca", "p_arsiv", "e_fatura", "stok_hareket",
                              "hesaphareket", "kasahareket"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    // The cases refer to the five invoices queries() stores. A case on Column::Date uses the two
    // dates and ignores match and text; the other cases use match and text and ignore the dates.
    void queries_data()
    {
        // The three enum columns rest on the metatype declarations at the top; QFETCH in queries()
        // must name the same types and column names.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Column>("column");
        QTest::addColumn<Match>("match");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("listed");
        // An invalid date means that end of the range is not entered at all: queries() leaves its
        // date edit untouched.
        const QDate none;
        const QDate d1(2026, 3, 1), d3(2026, 3, 3), d5(2026, 3, 5);
        // Builds the expected numbers in the order the list should show them, an order that counts
        // for the text searches. fromLatin1 is enough because the numbers are ASCII.
        const auto L = [](std::initializer_list<const char *> l) {
            QStringList o;
            for (const char *s : l) o << QString::fromLatin1(s);
            return o;
        };
        QTest::newRow("sales, number SF…") << Kind::Sales << Column::Number << Match::Begins << "SF" << none << none
                                           << L({"SF001", "SF002"});
        // The search ignores case: OTO finds "Yılmaz OTOMOTİV" and also "Hizmet Oto" and "Kaya
        // Oto".
        QTest::newRow("all, name …OTO…") << Kind::All << Column::Name << Match::Contains << "OTO" << none << none
                                         << L({"SF001", "HZ1", "GF001"});
        // The quote in O'B has to reach the database as part of the text and must not end an SQL
        // string; it finds "O'Brien Ltd".
        QTest::newRow("a quote") << Kind::All << Column::Name << Match::Contains << "O'B" << none << none << L({"SF002"});
        // The C++ literal stands for A\Ş with one backslash, the end of "Parça A\Ş". A backslash
        // is the usual escape character in a LIKE pattern, so the search has to make it match
        // itself.
        QTest::newRow("a backslash") << Kind::All << Column::Name << Match::Ends << "A\\Ş" << none << none << L({"AL-1"});
        // The underscore stands for any one character: SF_0 matches the "SF00" that SF001 and
        // SF002 begin with. Taken literally it would find nothing, as no stored number holds an
        // underscore.
        QTest::newRow("_ is a wildcard") << Kind::All << Column::Number << Match::Begins << "SF_0" << none << none
                                         << L({"SF001", "SF002"});
        // 01 must stand at the very end: SF001 and GF001 qualify, while AL-1 and HZ1 end in a 1
        // without the 0 before it.
        QTest::newRow("ends with") << Kind::All << Column::Number << Match::Ends << "01" << none << none
                                   << L({"SF001", "GF001"});
        // An empty text sets no condition, so the kind alone decides and AL-1 is the one purchase
        // stored.
        QTest::newRow("purchases") << Kind::Purchase << Column::Number << Match::Begins << "" << none << none << L({"AL-1"});
        // The five invoices share account M1, so "M" matches them all and the kind filter alone
        // narrows the list to GF001.
        QTest::newRow("warranty") << Kind::Warranty << Column::Account << Match::Begins << "M" << none << none
                                  << L({"GF001"});
        QTest::newRow("all kinds") << Kind::All << Column::Number << Match::Begins << "" << none << none
                                   << L({"SF001", "AL-1", "HZ1", "SF002", "GF001"});
        // Both ends of the range count: from 5 March to 5 March finds the two invoices of that
        // day.
        QTest::newRow("one day") << Kind::All << Column::Date << Match::Begins << "" << d5 << d5 << L({"SF002", "GF001"});
        // A start after the end is not swapped; the list is simply empty.
        QTest::newRow("reversed dates") << Kind::All << Column::Date << Match::Begins << "" << d5 << d1 << L({});
        // With no end date the range stays open: from 3 March on come HZ1 of that same day and the
        // two of 5 March.
        QTest::newRow("from only") << Kind::All << Column::Date << Match::Begins << "" << d3 << none
                                   << L({"HZ1", "SF002", "GF001"});
        // Kind and dates work together: HZ1 of 3 March lies within the range but is no sales
        // invoice, so SF001 of 1 March is left alone.
        QTest::newRow("sales between") << Kind::Sales << Column::Date << Match::Begins << "" << d1 << d3 << L({"SF001"});
    }
    void queries()
    {
        QFETCH(Kind, kind);
        QFETCH(Column, column);
        QFETCH(Match, match);
        QFETCH(QString, text);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, listed);
        // The expected lists in queries_data() hang on these five rows, their dates and the
        // spelling of their names. They are inserted in date order, so the expected order agrees
        // with both the dates and the order of storing.
        listInvoice("SF001", "Satış Faturası", "2026-03-01", QStringLiteral("Yılmaz OTOMOTİV"));
        listInvoice("AL-1", "Alış Faturası", "2026-03-02", QStringLiteral("Parça A\\Ş"));
        listInvoice("HZ1", "Hizmet Faturası", "2026-03-03", QStringLiteral("Hizmet Oto"));
        listInvoice("SF002", "Satış Faturası", "2026-03-05", QStringLiteral("O'Brien Ltd"));
        listInvoice("GF001", "Garanti Faturası", "2026-03-05", QStringLiteral("Kaya Oto"));

        Tmavufaturalistefrm l;
        kindOption(&l, kind)->click();
        // The combo box is set by the enum's value, so its entries must stand in the order of
        // Column.
        l.cxComboBox1->setCurrentIndex(int(column));
        // Dates and text have their own inputs and their own search buttons: RzToolButton4 runs
        // the date search, cxButton1 the text search.
        if (column == Column::Date) {
            if (from.isValid()) l.cxDateEdit1->setDate(from);
            if (to.isValid()) l.cxDateEdit2->setDate(to);
            l.RzToolButton4->click();
        } else {
            matchOption(&l, match)->click();
            l.cxTextEdit1->setText(text);
            l.cxButton1->click();
        }
        QStringList got = numbers(*l.sqlfatura);
        // Invoices of one day come in any order.
        if (column == Column::Date) {
            // Sorting both sides compares which invoices were found and leaves their order out.
            // The text searches skip this and are compared in order too.
            got.sort();
            listed.sort();
        }
        QCOMPARE(got, listed);
        // The label must agree with the rows, also for an empty result: three invoices give "3
        // Fatura Bulundu", none gives "0 Fatura Bulundu".
        QCOMPARE(l.Label2->text(), QString::number(listed.size()) + QStringLiteral(" Fatura Bulundu"));
        QCOMPARE(kindOption(&l, kind)->font().bold(), true);
    }

    // kindCell tells whether the cell is the one showing the invoice's kind. A sales invoice is
    // coloured in that cell and not in the others, purchases and warranty invoices are coloured
    // outside it too, and services bought have no colour of their own.
    void colours_data()
    {
        QTest::addColumn<QString>("turu");
        QTest::addColumn<bool>("kindCell");
        QTest::addColumn<QColor>("colour");   // invalid: the grid's own
        QTest::newRow("sales, kind cell") << "Satış Faturası" << true << QColor(0, 128, 0);
        QTest::newRow("sales, other cell") << "Satış Faturası" << false << QColor();
        QTest::newRow("purchase") << "Alış Faturası" << false << QColor(128, 0, 0);
        QTest::newRow("warranty") << "Garanti Faturası" << false << QColor(129, 49, 149);
        QTest::newRow("services bought") << "Hizmet Faturası" << true << QColor();
    }
    void colours()
    {
        QFETCH(QString, turu);
        QFETCH(bool, kindCell);
        QFETCH(QColor, colour);
        // textColour() returns an optional. An empty one becomes an invalid QColor, which equals
        // the invalid colour the table uses for "the grid's own".
        QCOMPARE(textColour(turu, kindCell).value_or(QColor()), colour);
    }

    // The list's spreadsheet shows the footer's totals as the list does:
    // numbers with their decimals and grouping, 99.999.999.999,99 whole (not
    // rounded to whole liras as the footer's own pattern would, nor "####" in
    // a column too narrow for it).
    void spreadsheetFooterShowsTheTotalsWhole()
    {
        // Passed as text, so the amount reaches the database without going through a
        // floating-point literal.
        const QString largest = QStringLiteral("99999999999.99");
        // With a single invoice each total equals its own amount. The four amount columns filled
        // here are the four footer cells expected further down.
        invoice({{QStringLiteral("FATURANO"), QStringLiteral("SF1")}, {QStringLiteral("REFNO"), QStringLiteral("SF1")},
                 {QStringLiteral("TURU"), QStringLiteral("Satış Faturası")},
                 {QStringLiteral("FATURATARIH"), QStringLiteral("2026-03-01")}, {QStringLiteral("TOPLAMTUTAR"), largest},
                 {QStringLiteral("ISKTUTAR"), largest}, {QStringLiteral("KDVTUTAR"), largest},
                 {QStringLiteral("GENELTOPLAM"), largest}});
        Tmavufaturalistefrm l;
        l.RzRadioButton4->click();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("FaturaListe.xlsx"));
        QString error;
        QVERIFY2(kit::exportGrid(*l.cxGrid1, file, kit::ExportKind::Xlsx, &error), qPrintable(error));
        // The temporary folder is removed at the end of the test. With ARVELON_PRINT_DIR set, a
        // copy of the sheet is kept there to be looked at by eye.
        if (const QByteArray keep = qgetenv("ARVELON_PRINT_DIR"); !keep.isEmpty())
            QFile::copy(file, QDir(QString::fromLocal8Bit(keep)).filePath(QStringLiteral("FaturaListe.xlsx")));
        // Each footer cell (the row under the invoice): its value, its type and its number format.
        QProcess py;
        // The file is read back by openpyxl, independently of the code that wrote it. Row 1 is the
        // heading, row 2 the one invoice and row 3 the footer, hence ws[3]. Each filled cell
        // prints as column|type|value|format|width, for instance a type of n and a value of
        // 99999999999.99.
        py.start(QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "for c in ws[3]:\n"
                                 "    if c.value is not None: print(c.column_letter, c.data_type, repr(c.value), c.number_format,\n"
                                 "                                  ws.column_dimensions[c.column_letter].width, sep='|')\n"),
                  file});
        // False after 20 seconds, and also when Python could not be started.
        QVERIFY(py.waitForFinished(20000));
        const QStringList footer = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // A script that stops, for instance because openpyxl is not installed, shows its own error
        // text here and not just a wrong number of cells below.
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        QCOMPARE(footer.size(), 4);
        for (const QString &line : footer) {
            const QStringList cell = line.split(u'|');
            // openpyxl marks a number with n; a total written as text or as a formula would carry
            // another type.
            QCOMPARE(cell.value(1), QStringLiteral("n"));
            QCOMPARE(cell.value(2), QStringLiteral("99999999999.99"));
            QVERIFY2(cell.value(3).startsWith(QStringLiteral("#,##0.00")), qPrintable(line));
            QVERIFY2(cell.value(4).toDouble() >= QStringLiteral("99.999.999.999,99").size() + 2, qPrintable(line));
        }
    }

    // Two lists open at once: filtering one leaves the other's rows and current row.
    void twoListsApart()
    {
        listInvoice("SF001", "Satış Faturası", "2026-03-01", QStringLiteral("A"));
        listInvoice("GF001", "Garanti Faturası", "2026-03-02", QStringLiteral("B"));
        listInvoice("SF002", "Satış Faturası", "2026-03-03", QStringLiteral("C"));
        // Both lists are alive together and each has its own sqlfatura; a query shared between
        // them would show up in the checks below.
        Tmavufaturalistefrm a, b;
        a.RzRadioButton4->click();
        // The current row is moved to SF002 before the second list filters, so a jump back to the
        // first row would be noticed.
        a.sqlfatura->locate(QStringLiteral("FATURANO"), QStringLiteral("SF002"));
        b.RzRadioButton3->click();
        QCOMPARE(numbers(*b.sqlfatura), QStringList{QStringLiteral("GF001")});
        QCOMPARE(a.sqlfatura->recordCount(), 3);
        QCOMPARE(a.sqlfatura->fieldByName(QStringLiteral("FATURANO")).asString(), QStringLiteral("SF002"));
        // The reopening reads its invoice through currentInvoiceRow(), so this is the invoice
        // "Düzenle" in the first list would open.
        QCOMPARE(sales::currentInvoiceRow(*a.sqlfatura).value(QStringLiteral("FATURANO")).toString(), QStringLiteral("SF002"));
    }

    // What no editor takes opens nothing.
    void unknownKindOpensNothing()
    {
        // The first call has a kind that has no editor, the second a row with no fields at all.
        // Both must come back false instead of opening some default editor.
        sales::InvoiceRow row{{QStringLiteral("TURU"), QStringLiteral("Proforma")}, {QStringLiteral("FATURANO"), QStringLiteral("X")}};
        QVERIFY(!sales::reopenInvoice(row, {}, {}));
        QVERIFY(!sales::reopenInvoice({}, {}, {}));
    }

    // A bill of two jobs: both links, every part line of both jobs, the
    // heading; the totals as stored; a due date of day zero reopens empty.
    void reopensJobBill()
    {
        // The stored totals deliberately disagree with the lines below, which are 1 and 2 pieces
        // at 100 with 999 as their line total. Had the reopening calculated the totals again,
        // 123.45 and 148.14 would not come out.
        invoice({{QStringLiteral("FATURANO"), QStringLiteral("SF010")}, {QStringLiteral("REFNO"), QStringLiteral("SF010")},
                 {QStringLiteral("TURU"), QStringLiteral("Satış Faturası")}, {QStringLiteral("FATURATARIH"), QStringLiteral("2026-03-01")},
                 {QStringLiteral("VADETAR"), QStringLiteral("1899-12-30")}, {QStringLiteral("HESAP_KODU"), QStringLiteral("M1")},
                 {QStringLiteral("HESAP_ADI"), QStringLiteral("Yılmaz Otomotiv")}, {QStringLiteral("VDAIRE"), QStringLiteral("Kadıköy")},
                 {QStringLiteral("VNO"), QStringLiteral("1234567890")}, {QStringLiteral("SERVIS"), QStringLiteral("1")},
                 {QStringLiteral("SERVISNO"), QStringLiteral("J2")}, {QStringLiteral("ODEME"), QStringLiteral("Açık Fatura")},
                 {QStringLiteral("TOPLAMTUTAR"), QStringLiteral("123.45")}, {QStringLiteral("GENELTOPLAM"), QStringLiteral("148.14")},
                 {QStringLiteral("TEKNISYEN"), QStringLiteral("Ali")}, {QStringLiteral("KASA_NO"), QStringLiteral("")}});
        for (const char *q : {"1", "2"})
            db().exec(QStringLiteral("INSERT INTO fatura_alt (FATURANO, REFNO, FATURA_CINSI, STOKKODU, STOKCINSI, MIKTAR, "
                                     "BIRIMFIYATI, SATIRTOPLAMIYTL) VALUES ('SF010', 'SF010', 'Satış Faturası', 'S1', "
                                     "'Balata', :Q, '100', '999')"),
                      {QString::fromLatin1(q)});
        // A line of another kind under the same number is not this invoice's.
        db().exec(QStringLiteral("INSERT INTO fatura_alt (FATURANO, FATURA_CINSI, STOKKODU) VALUES ('SF010', 'Alış Faturası', 'X')"));
        // Two jobs are linked while the header names J2 alone, so the reopening has to take the
        // jobs from fatura_servis and not from the header's SERVISNO.
        for (const char *job : {"J1", "J2"})
            db().exec(QStringLiteral("INSERT INTO fatura_servis (FATURANO, SERVISNO, PLAKA) VALUES ('SF010', :S, '34 AB 1')"),
                      {QString::fromLatin1(job)});
        // S1 is used in both jobs on purpose: the parts must stay three lines and not be merged by
        // stock code.
        for (const auto &[job, code] : {std::pair{"J1", "S1"}, std::pair{"J1", "L1"}, std::pair{"J2", "S1"}})
            db().exec(QStringLiteral("INSERT INTO parca (SERVISNO, STOK_KODU, STOK_ADI, MIKTAR) VALUES (:J, :K, 'x', '1')"),
                      {QString::fromLatin1(job), QString::fromLatin1(code)});

        reopenFromList(QStringLiteral("SF010"), [](Tmavusatisfaturafrm *f) {
            QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
            QCOMPARE(f->faturanokontrol, QStringLiteral("SF010"));
            QCOMPARE(f->SFATURAREFNO, QStringLiteral("SF010"));
            QCOMPARE(f->TEKNISYEN, QStringLiteral("Ali"));
            QCOMPARE(f->servis, QStringLiteral("1"));
            // The heading takes the job the header names, J2, although J1 is linked first.
            QCOMPARE(f->Label2->text(), QStringLiteral("Servis Faturası / J2"));
            QVERIFY(!f->Label2->isHidden());
            QCOMPARE(DataModule2->faturaservis->recordCount(), 2);
            QCOMPARE(f->hafizaservis->recordCount(), 3);
            // Three lines are stored under SF010. The one of kind "Alış Faturası" stays out, which
            // leaves two here and in the count on the label below.
            QCOMPARE(DataModule2->faturahafiza->recordCount(), 2);
            QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 2"));
            // Enabled because there are lines; reopensRetailBill() checks the opposite for an
            // invoice without any.
            QVERIFY(f->RzToolbarButton4->isEnabled());
            QCOMPARE(SalesFixture::header("TOPLAMTUTAR").asMoney(), Money::fromString(u"123.45"));
            QCOMPARE(SalesFixture::header("GENELTOPLAM").asMoney(), Money::fromString(u"148.14"));
            QVERIFY(SalesFixture::header("VADETAR").isNull());
            // This invoice has a tax number, so the tax office label is shown; the retail bill,
            // with an identity number instead, gets "Kimlik No :".
            QCOMPARE(f->Label10->text(), QStringLiteral("Vergi Dairesi :"));
            QCOMPARE(f->sqlhesapbilgi->fieldByName(QStringLiteral("HESAP_ADI")).asString(), QStringLiteral("Yılmaz Otomotiv"));
        });
    }

    // A retail bill of a private person: the sales it carries, the identity
    // number shown, the tax fields empty, a null due date empty, a real one kept.
    void reopensRetailBill_data()
    {
        // A QVariant and not a QDate, so that an invalid value can be bound and stored as NULL.
        QTest::addColumn<QVariant>("due");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("null due date") << QVariant() << QDate();
        QTest::newRow("a due date") << QVariant(QStringLiteral("2026-04-01")) << QDate(2026, 4, 1);
    }
    void reopensRetailBill()
    {
        QFETCH(QVariant, due);
        QFETCH(QDate, shown);
        // The tax number is empty and an identity number is given, which makes this a private
        // person. VDAIRE is filled all the same, so the check that it reopens empty proves it was
        // cleared and not merely missing.
        invoice({{QStringLiteral("FATURANO"), QStringLiteral("SF011")}, {QStringLiteral("REFNO"), QStringLiteral("SF011")},
                 {QStringLiteral("TURU"), QStringLiteral("Satış Faturası")}, {QStringLiteral("FATURATARIH"), QStringLiteral("2026-03-01")},
                 {QStringLiteral("VADETAR"), due}, {QStringLiteral("HESAP_KODU"), QStringLiteral("M1")},
                 {QStringLiteral("VDAIRE"), QStringLiteral("Eski")}, {QStringLiteral("VNO"), QString()},
                 {QStringLiteral("F_KIMLIKNO"), QStringLiteral("12345678901")}, {QStringLiteral("SERVIS"), QStringLiteral("0")},
                 {QStringLiteral("PERAKENDE_REFNO"), QStringLiteral("P9")}, {QStringLiteral("ODEME"), QStringLiteral("Açık Fatura")}});
        // The header names P9 alone, yet both sales belong to the invoice: p_arsiv is read by
        // invoice number and must hold two rows.
        for (const char *sale : {"P8", "P9"})
            db().exec(QStringLiteral("INSERT INTO p_arsiv (FATURANO, PERAKENDE_REFNO) VALUES ('SF011', :R)"),
                      {QString::fromLatin1(sale)});
        reopenFromList(QStringLiteral("SF011"), [&](Tmavusatisfaturafrm *f) {
            QCOMPARE(f->servis, QStringLiteral("0"));
            QVERIFY(f->Label2->isHidden());
            QCOMPARE(f->PERAKENDE_REFNO, QStringLiteral("P9"));
            QCOMPARE(f->p_arsiv->recordCount(), 2);
            QCOMPARE(f->Label10->text(), QStringLiteral("Kimlik No :"));
            QVERIFY(!f->cxDBTextEdit4->isHidden());
            QVERIFY(f->cxDBTextEdit6->isHidden());
            QCOMPARE(SalesFixture::header("VDAIRE").asString(), QString());
            QCOMPARE(SalesFixture::header("F_KIMLIKNO").asString(), QStringLiteral("12345678901"));
            // A null field gives an invalid date, which equals the QDate() expected in the first
            // case.
            QCOMPARE(SalesFixture::header("VADETAR").asDate(), shown);
            QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 0"));
            QVERIFY(!f->RzToolbarButton4->isEnabled());
        });
    }

    // The bought kinds' buffers: a purchase line stored without an operation
    // code takes its card's (a re-save writes it into the movements); an
    // invoice for services bought carries no shelf or cost; a due date of
    // day zero reopens empty.
    void fillsBoughtKinds_data()
    {
        // What the first line must hold after the filling: a purchase keeps the stored shelf R1
        // and cost 60, services bought get an empty shelf and a cost of 0 from the very same
        // stored line.
        QTest::addColumn<QString>("turu");
        QTest::addColumn<QString>("shelf");
        QTest::addColumn<QString>("cost");
        QTest::newRow("purchase") << "Alış Faturası" << "R1" << "60";
        QTest::newRow("services bought") << "Hizmet Faturası" << "" << "0";
    }
    void fillsBoughtKinds()
    {
        QFETCH(QString, turu);
        QFETCH(QString, shelf);
        QFETCH(QString, cost);
        // Gives the card the code that the line stored without one should take over. init() does
        // not reset the cards, so S1 keeps YP in the tests that follow.
        db().exec(QStringLiteral("UPDATE stok SET ISLEM_KODU = 'YP' WHERE STOK_KODU = 'S1'"));
        invoice({{QStringLiteral("FATURANO"), QStringLiteral("T-1")}, {QStringLiteral("TURU"), turu},
                 {QStringLiteral("VADETAR"), QStringLiteral("1899-12-30")}, {QStringLiteral("OTVTUTAR"), QStringLiteral("7")},
                 {QStringLiteral("GENELTOPLAM"), QStringLiteral("120")}});
        // Two lines that differ in their operation code alone: the empty one must be filled from
        // the card, the one with IS must be left as it is. The kind is bound twice, under a
        // separate name for each row.
        db().exec(QStringLiteral("INSERT INTO fatura_alt (FATURANO, FATURA_CINSI, STOKKODU, ISLEM_KODU, RAFNO, MALIYET) "
                                 "VALUES ('T-1', :K, 'S1', '', 'R1', '60'), ('T-1', :K2, 'S1', 'IS', 'R1', '60')"),
                  {turu, turu});
        using kit::FieldType;
        // fillBuffers() writes into the tables it is given, so no editor is needed. These hold
        // just the columns checked below and must be open before they are filled.
        kit::MemTable header(QStringLiteral("faturaust"),
                             {{QStringLiteral("FATURANO"), FieldType::String, 30, {}},
                              {QStringLiteral("VADETAR"), FieldType::Date, 0, {}},
                              {QStringLiteral("OTVTUTAR"), FieldType::Money, 0, {}},
                              {QStringLiteral("GENELTOPLAM"), FieldType::Money, 0, {}}});
        kit::MemTable lines(QStringLiteral("faturahafiza"),
                            {{QStringLiteral("STOKKODU"), FieldType::String, 25, {}},
                             {QStringLiteral("ISLEM_KODU"), FieldType::String, 5, {}},
                             {QStringLiteral("RAFNO"), FieldType::String, 20, {}},
                             {QStringLiteral("MALIYET"), FieldType::Money, 0, {}}});
        header.open();
        lines.open();
        const auto kind = sales::reopenKindOf(turu);
        // reopenKindOf() may find no kind for a text, so the result is checked before it is
        // dereferenced.
        QVERIFY(kind);
        sales::fillBuffers(db(), *kind, sales::readInvoiceRow(db(), QStringLiteral("T-1"), turu), header, lines);
        QVERIFY(header.fieldByName(QStringLiteral("VADETAR")).isNull());
        QCOMPARE(header.fieldByName(QStringLiteral("OTVTUTAR")).asMoney(), Money(7));
        QCOMPARE(header.fieldByName(QStringLiteral("GENELTOPLAM")).asMoney(), Money(120));
        QCOMPARE(lines.recordCount(), 2);
        lines.first();
        // The first line had no code of its own, so it shows YP from card S1; the second, checked
        // last, still shows IS.
        QCOMPARE(lines.fieldByName(QStringLiteral("ISLEM_KODU")).asString(), QStringLiteral("YP"));
        QCOMPARE(lines.fieldByName(QStringLiteral("RAFNO")).asString(), shelf);
        QCOMPARE(lines.fieldByName(QStringLiteral("MALIYET")).asMoney(), Money::fromString(cost));
        lines.next();
        QCOMPARE(lines.fieldByName(QStringLiteral("ISLEM_KODU")).asString(), QStringLiteral("IS"));
    }

    // From the customer card: the invoice found by its number and kind, the
    // billing buttons hidden, the card refreshed when the editor closes.
    void reopensFromTheCard()
    {
        listInvoice("SF020", "Satış Faturası", "2026-03-01", QStringLiteral("Yılmaz Otomotiv"));
        int refreshed = 0;
        // The QVERIFY in the first callable leaves that callable only, so whether the editor
        // appeared is checked separately once the call is over.
        const bool shown = testsupport::withModal(
            [&] {
                QVERIFY(sales::reopenFromAccount(db(), QStringLiteral("SF020"), QStringLiteral("Satış Faturası"), {}, {},
                                                 nullptr, [&] { ++refreshed; }));
            },
            [](QWidget *w) {
                auto *f = qobject_cast<Tmavusatisfaturafrm *>(w);
                QVERIFY(f);
                QVERIFY(f->RzBitBtn1->isHidden());
                QVERIFY(f->RzBitBtn2->isHidden());
                SalesFixture::closeForm(f);
            });
        QVERIFY(shown);
        // Lets events still queued from closing the editor run before the refreshes are counted.
        QCoreApplication::processEvents();
        // Exactly one: zero would leave the customer card outdated, two would mean it was read
        // twice for one closing.
        QCOMPARE(refreshed, 1);
        // The number exists but under another kind. Number and kind together identify an invoice,
        // so nothing is found and nothing opens.
        QVERIFY(!sales::reopenFromAccount(db(), QStringLiteral("SF020"), QStringLiteral("Alış Faturası"), {}, {},
                                          nullptr, {}));
    }

    // "Düzenle" on a list read before another workstation saved the invoice
    // opens the invoice as it is stored now, header, version and lines, and
    // its save goes through; on one cancelled meanwhile it says so, opens
    // nothing and reads the list again. Every kind.
    void opensWhatIsStoredNow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cancelled");
        // Four kinds, each once saved and once cancelled elsewhere, make eight cases; init()
        // empties the tables between them.
        for (const char *kind : {"Satış Faturası", "Garanti Faturası", "Alış Faturası", "Hizmet Faturası"}) {
            QTest::addRow("%s, saved elsewhere", kind) << QString::fromUtf8(kind) << false;
            QTest::addRow("%s, cancelled elsewhere", kind) << QString::fromUtf8(kind) << true;
        }
    }
    void opensWhatIsStoredNow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cancelled);
        // Stored at version 2 with the note "ilk" and totals that fit its line: 1 piece at 100
        // plus 20 VAT is 120. The later checks tell old from new by the version, the note and the
        // number of lines.
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU, FATURATARIH, HESAP_KODU, HESAP_ADI, VDAIRE, "
                                 "VNO, IL, ILCE, ULKE, ODEME, KDVDH, ACIKLAMA, SERVIS, TOPLAMTUTAR, KDVTUTAR, GENELTOPLAM, "
                                 "SURUM) VALUES ('F-9', 'F-9', :T, CURDATE(), 'M1', 'Yılmaz Otomotiv', 'Kadıköy', "
                                 "'1234567890', 'İstanbul', 'Kadıköy', 'TÜRKİYE', 'Açık Fatura', 'Hariç', 'ilk', '0', "
                                 "100, 20, 120, 2)"),
                  {kind});
        db().exec(QStringLiteral("INSERT INTO fatura_alt (FATURANO, REFNO, FATURA_CINSI, STOKKODU, STOKCINSI, MIKTAR, "
                                 "BIRIMFIYATI, BIRIMFIYATIYTL, KDV, PARA_BIRIMI) VALUES ('F-9', 'F-9', :T, 'S1', 'Balata', "
                                 "1, 100, 100, 20, 'TL')"),
                  {kind});
        // The list has to be read and its row made current before the other workstation writes;
        // otherwise it would already hold the new state and the test would prove nothing.
        Guard<Tmavufaturalistefrm> list(new Tmavufaturalistefrm);
        list->RzRadioButton4->click();
        QVERIFY(list->sqlfatura->locate(QStringLiteral("FATURANO"), QStringLiteral("F-9")));
        {
            // The block ends the second workstation before the button is clicked, so its changes
            // are finished by then.
            testsupport::Workstation other(QStringLiteral("ikinci"));
            if (cancelled) {
                other.conn.exec(QStringLiteral("DELETE FROM fatura_alt WHERE FATURANO = 'F-9'"));
                other.conn.exec(QStringLiteral("DELETE FROM fatura_ust WHERE FATURANO = 'F-9'"));
            } else {
                // What another save leaves: a newer header and version, its lines written anew.
                other.conn.exec(QStringLiteral("UPDATE fatura_ust SET ACIKLAMA = 'ikinci', SURUM = SURUM + 1 "
                                               "WHERE FATURANO = 'F-9'"));
                // Copies the one stored line with a quantity of 2, so the invoice now has two
                // lines. An editor working from the old state would show one.
                other.conn.exec(QStringLiteral("INSERT INTO fatura_alt (FATURANO, REFNO, FATURA_CINSI, STOKKODU, STOKCINSI, "
                                               "MIKTAR, BIRIMFIYATI, BIRIMFIYATIYTL, KDV, PARA_BIRIMI) "
                                               "SELECT FATURANO, REFNO, FATURA_CINSI, STOKKODU, STOKCINSI, 2, BIRIMFIYATI, "
                                               "BIRIMFIYATIYTL, KDV, PARA_BIRIMI FROM fatura_alt WHERE FATURANO = 'F-9'"));
            }
        }
        // Answers Yes to whatever is asked from here on and keeps the messages for the checks
        // below.
        MessageRecorder messages(QMessageBox::Yes);
        if (cancelled) {
            const QStringList opened = testsupport::windowsOpenedBy([&] { list->RzBitBtn1->click(); });
            QVERIFY2(opened.isEmpty(), qPrintable(opened.join(u',')));
            QCOMPARE(messages.texts(), QStringList{sales::invoiceGoneText(QStringLiteral("F-9"), kind)});
            // F-9 was the only invoice stored, so a list that has been read again is empty; the
            // old row still showing would mean it was not.
            QCOMPARE(list->sqlfatura->recordCount(), 0);
            QCOMPARE(list->Label2->text(), QStringLiteral("0 Fatura Bulundu"));
            return;
        }
        // The values are gathered while the editor is open and compared after it closes. A failing
        // comparison inside the callable would return before e->close() and leave the modal window
        // open.
        QString shown, count;
        qint64 loaded = -1;
        QVERIFY(testsupport::withModal([&] { list->RzBitBtn1->click(); }, [&](QWidget *w) {
            // The four kinds open different editors, but sales::InvoiceEditor is their common
            // base, so the checks can be written once against it.
            auto *e = qobject_cast<sales::InvoiceEditor *>(w);
            QVERIFY(e);
            shown = e->cxDBMemo2->toPlainText();
            count = e->Label4->text();
            loaded = e->loadedVersion;
            // Saving a sales invoice opens a window for the e-invoice parameters, which needs a
            // modal handler of its own inside the outer one. The other three kinds are saved by
            // the click alone.
            if (auto *sale = qobject_cast<Tmavusatisfaturafrm *>(e)) {
                QVERIFY(testsupport::withModal([sale] { sale->cxButton8->click(); }, [](QWidget *d) {
                    auto *params = qobject_cast<Tefaturaonayfrm *>(d);
                    QVERIFY(params);
                    params->cxLookupComboBox1->setCurrentIndex(
                        params->cxLookupComboBox1->findText(QStringLiteral("10")));
                    params->cxButton1->click();
                }));
            } else {
                e->cxButton8->click();
            }
            e->close();
        }));
        QCOMPARE(shown, QStringLiteral("ikinci"));
        QCOMPARE(count, QStringLiteral("Kalem Sayısı : 2"));
        // Version 2 raised by one elsewhere gives 3. The editor must hold this number, since its
        // save goes by the version it loaded; the version 2 the list had read would be outdated.
        QCOMPARE(loaded, qint64(3));
        // Questions and notices are allowed, a warning or an error is not: the save must not be
        // refused over the version.
        for (const kit::Msg::Record &r : messages.records())
            QVERIFY2(r.icon != QMessageBox::Warning && r.icon != QMessageBox::Critical, qPrintable(r.text));
        // Saved over the other save: the version moved on, the lines as the editor held them.
        QCOMPARE(db().scalar(QStringLiteral("SELECT SURUM FROM fatura_ust WHERE FATURANO = 'F-9'")).toLongLong(), qint64(4));
        // The save replaces the stored lines. Added to the old ones, they would make four.
        QCOMPARE(rows("fatura_alt", QStringLiteral("FATURANO = 'F-9'")), 2);
    }

    // A paid invoice reopened, saved again with the question on the payment
    // answered No: the payment it was paid with is written again (no new
    // collection number, the box's total as it was); reopened and cancelled,
    // nothing of it remains.
    void paidInvoiceRoundTrip()
    {
        // The invoice as the editor saves it, paid into K1 at once.
        QPointer<Tmavusatisfaturafrm> f = fx.openForm();
        // Stands in for picking the customer: hesapSecildi() takes the account from the open
        // query's current row.
        kit::SqlQuery chosen(&DataModule1->baglanti1, QStringLiteral("sqlmusteri"),
                             QStringLiteral("Select * from hesapkart Where HESAP_KODU='M1'"));
        chosen.open();
        f->hesapSecildi(chosen);
        SalesFixture::addLine({{QStringLiteral("STOKKODU"), QStringLiteral("S1")},
                               {QStringLiteral("STOKCINSI"), QStringLiteral("Balata")},
                               {QStringLiteral("MIKTAR"), QVariant::fromValue(Money(2))},
                               {QStringLiteral("BIRIMFIYATI"), QVariant::fromValue(Money(100))},
                               {QStringLiteral("KDV"), QVariant::fromValue(Money(20))},
                               {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")}});
        // The line was put straight into the buffer, so the totals are worked out here before the
        // save: 2 × 100 plus 20 % VAT is 240.
        f->hesapla();
        kit::Dataset &h = *DataModule2->faturaust;
        // A field of the header buffer can be set only between edit() and post().
        h.edit();
        h.fieldByName(QStringLiteral("ODEME")).setValue(QStringLiteral("Kapalı Fatura"));
        h.post();
        // The payment is set directly in the editor's fields, with no payment window. Its amount
        // has to match the total of 240, and the cash box goes into both t_kasakodu and kasakodu.
        f->kontrol = 1;
        f->t_odeme = QStringLiteral("Nakit");
        f->t_tarih = QDate::currentDate();
        f->t_personel = QStringLiteral("Ayşe");
        f->t_kasakodu = f->kasakodu = QStringLiteral("K1");
        f->t_kasaonay = QStringLiteral("X");
        f->t_kasatutar = Money(240);
        // Used for the first save and for the save after reopening. The answers are given in the
        // order they are queued, so a question added to or removed from the save shifts them. The
        // recorder lives for one call, so unused answers do not reach the next save.
        const auto saveAgain = [](Tmavusatisfaturafrm *e) {
            MessageRecorder messages;
            messages.answerNext(QMessageBox::Yes);   // go on with the save
            messages.answerNext(QMessageBox::No);    // no new payment
            const bool asked = testsupport::withModal([e] { e->cxButton8->click(); }, [](QWidget *w) {
                auto *d = qobject_cast<Tefaturaonayfrm *>(w);
                QVERIFY(d);
                // Every save asks again from the presets, a reopened invoice too:
                // no payment method is carried over from the last save.
                QCOMPARE(d->cxLookupComboBox1->currentIndex(), -1);
                // The method is chosen by its visible text; findText() gives -1 when the list has
                // no such entry, which would leave nothing chosen.
                d->cxLookupComboBox1->setCurrentIndex(d->cxLookupComboBox1->findText(QStringLiteral("10")));
                d->cxButton1->click();
            });
            QVERIFY(asked);
            // The code picked in the window must have reached the editor, for it is what is stored
            // and loaded again on reopening.
            QCOMPARE(e->E_ODEME_KODU, QStringLiteral("10"));
        };
        saveAgain(f);
        // Copied before the form is closed, since the later steps need the number and f may no
        // longer point to a form by then.
        const QString no = f->SFATURAREFNO;
        QVERIFY(!no.isEmpty());
        SalesFixture::closeForm(f);
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = '%1'").arg(no)), 1);
        // Remembered to show that the second save takes no new collection number.
        const int collections = db().scalar(QStringLiteral("SELECT TAHSILATREFNO FROM parametreler")).toInt();

        reopenFromList(no, [&](Tmavusatisfaturafrm *e) {
            // The reopened invoice holds the parameters it was saved with.
            QCOMPARE(e->E_ODEME_KODU, QStringLiteral("10"));
            QCOMPARE(e->E_SENARYO, QStringLiteral("TEMELFATURA"));
            // None of these fields is set after reopening: method, cash box, amount and person
            // must come back from what the first save stored.
            QCOMPARE(e->t_odeme, QStringLiteral("Nakit"));
            QCOMPARE(e->t_kasakodu, QStringLiteral("K1"));
            QCOMPARE(e->t_kasatutar, Money(240));
            QCOMPARE(e->t_personel, QStringLiteral("Ayşe"));
            saveAgain(e);
            QCOMPARE(e->SFATURAREFNO, no);
        });
        QCOMPARE(rows("fatura_ust"), 1);
        QCOMPARE(rows("fatura_alt"), 1);
        // Saving again has to take back the old cash movement before writing it anew; otherwise
        // two would stand here.
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = '%1'").arg(no)), 1);
        QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMTURU = 'Tahsilat' AND ISLEM = 'Nakit' AND PERSONELADI = 'Ayşe'")), 1);
        // The balance shows the same thing in money: 480 would mean the payment was booked twice,
        // 0 that it was taken back and not written again.
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'"))), Money(240));
        QCOMPARE(db().scalar(QStringLiteral("SELECT TAHSILATREFNO FROM parametreler")).toInt(), collections);

        // Cancels with every question answered Yes. The editor may close itself on this, which is
        // why reopenFromList() looks at isVisible() before closing it.
        reopenFromList(no, [](Tmavusatisfaturafrm *e) {
            MessageRecorder messages(QMessageBox::Yes);
            e->cxButton10->click();
        });
        // Whole tables are counted, not just this invoice's rows. That works because init()
        // emptied them and this test stored a single invoice.
        for (const char *t : {"fatura_ust", "fatura_alt", "kasahareket", "hesaphareket", "stok_hareket"}) QCOMPARE(rows(t), 0);
        // Cancelling takes the 240 out of K1 again, which also leaves the cash box as other tests
        // expect to find it.
        QCOMPARE(kit::moneyFromVariant(db().scalar(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'"))), Money());
    }
};

// Supplies the program's main() for this test class. The .moc include after it is needed because a
// class with Q_OBJECT is defined here in a .cpp and not in a header.
ARVELON_DB_TEST_MAIN(TestInvoiceList)
#include "tst_invoicelist.moc"
