// The in-memory cursor model every form and buffer stands on.
#include "kit/db/datasetmodel.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/rowstore.h"
#include "kit/text/money.h"

#include <QSignalSpy>
#include <QTest>

using namespace kit;

// Drives an in-memory table through the life of a record, then the row store by itself. The table
// tests share one five-field layout and a filler that appends and posts one row per name and
// leaves the cursor on the first. From there they move the cursor, edit, post, cancel, delete,
// locate, filter or copy, and check what the cursor, the row count or a bound model shows
// afterwards. The row store tests work without a table: they append, replace and erase rows by
// index and compare values, types and byte counts. Every test builds its own objects, so none
// depends on another having run.
class TestDataset : public QObject {
    Q_OBJECT

    static std::vector<FieldDef> defs()
    {
        // An entry gives name, type, width and default. The mix matters to the tests: AD and
        // MIKTAR have defaults while KOD, TARIH and ADET have none, and KOD is only 5 wide so that
        // an eight-letter value is too long for it.
        return {{QStringLiteral("KOD"), FieldType::String, 5, {}},
                {QStringLiteral("AD"), FieldType::String, 20, QStringLiteral("yok")},
                {QStringLiteral("MIKTAR"), FieldType::Money, 0, QStringLiteral("1")},
                {QStringLiteral("TARIH"), FieldType::Date, 0, {}},
                {QStringLiteral("ADET"), FieldType::Integer, 0, {}}};
    }

    // A table with the given names as KOD/AD rows.
    static void fill(MemTable &t, const QStringList &names)
    {
        t.open();
        int i = 0;
        for (const QString &n : names) {
            t.append();
            // The counter is raised before it is used, so KOD runs from 1 while row indexes run
            // from 0: the names a, b, c get KOD 1, 2, 3 in rows 0, 1, 2.
            t["KOD"].setValue(QString::number(++i));
            t["AD"].setValue(n);
            t.post();
        }
        // Gives the callers a known starting row, whatever row the last post left the cursor on.
        t.first();
    }

private slots:
    void cursorWalksEveryRowOnce()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QStringList seen;
        // The list must include c, so eof may turn true only when next is called on the last row,
        // not on arriving there. If it came one step earlier, this usual loop would lose the last
        // record.
        for (t.first(); !t.eof(); t.next()) seen << t["AD"].asString();
        QCOMPARE(seen, (QStringList{"a", "b", "c"}));
        QVERIFY(t.eof());
        t.last();
        QCOMPARE(t["AD"].asString(), QStringLiteral("c"));
        // From c, two steps back reach b and then a. The third has no row to go to: bof holds and
        // the cursor stays on a, so stepping back too often does no harm to the current row.
        t.prior();
        t.prior();
        t.prior();
        QVERIFY(t.bof());
        QCOMPARE(t["AD"].asString(), QStringLiteral("a"));

        // An open table without rows stands at both ends at once, so the loop above would not run
        // its body. Reading a field there gives an empty string instead of throwing.
        MemTable empty(QStringLiteral("e"), defs());
        empty.open();
        QVERIFY(empty.isEmpty());
        QVERIFY(empty.eof() && empty.bof());
        QCOMPARE(empty["AD"].asString(), QString());
    }

    void appendGivesDefaultsAndRefusesTooLongText()
    {
        MemTable t(QStringLiteral("t"), defs());
        t.open();
        bool hookRan = false;
        // The hook runs inside append, when the new record can already be written: setValue throws
        // on a table that is only browsing. ADET has no default, so the 7 read below can come only
        // from here.
        t.onNewRecord = [&](Dataset &d) { hookRan = true; d["ADET"].setValue(7); };
        t.append();
        QVERIFY(hookRan);
        QCOMPARE(t["AD"].asString(), QStringLiteral("yok"));
        // The default is declared as the text "1" and reads back as an amount, so a default is
        // turned into the field's own type.
        QCOMPARE(t["MIKTAR"].asMoney(), Money(1));
        QCOMPARE(t["ADET"].asInteger(), 7);
        QVERIFY(t["TARIH"].isNull());
        // Text longer than the field is never cut silently: the post refuses it.
        t["KOD"].setValue(QStringLiteral("ABCDEFGH"));
        // KOD takes 5 characters and holds 8 here. The assignment passed; the width is checked by
        // post. After the refusal no row has been added and the long text is still in the buffer,
        // so the caller can shorten it and post again, as the next lines do with exactly 5.
        QVERIFY_THROWS_EXCEPTION(DbError, t.post());
        QCOMPARE(t.recordCount(), 0);
        QCOMPARE(t["KOD"].asString(), QStringLiteral("ABCDEFGH"));
        t["KOD"].setValue(QStringLiteral("ABCDE"));
        t.post();
        QCOMPARE(t["KOD"].asString(), QStringLiteral("ABCDE"));
        QCOMPARE(t.recordCount(), 1);
    }

    // Takes one row of three through its states. Each block starts from what the one before left:
    // cancel has to bring back b before y is posted, and the deletes count on z standing between a
    // and c.
    void editPostCancelDelete()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        t.setRow(1);
        t.edit();
        t["AD"].setValue(QStringLiteral("x"));
        t.cancel();
        QCOMPARE(t["AD"].asString(), QStringLiteral("b"));
        t.edit();
        t["AD"].setValue(QStringLiteral("y"));
        t.post();
        QCOMPARE(t["AD"].asString(), QStringLiteral("y"));

        // Moving the cursor while editing posts the edit first.
        t.edit();
        t["AD"].setValue(QStringLiteral("z"));
        // The move has to post the pending z before it leaves the row, and prior comes back to
        // read it. Had the move dropped the edit, y would show here.
        t.next();
        t.prior();
        QCOMPARE(t["AD"].asString(), QStringLiteral("z"));

        // After a delete the cursor takes the row that moved up, so removing z shows c. Removing
        // c, the last row, falls back to a. Removing a empties the table, and one more delete
        // throws because there is no row to take.
        t.deleteRecord();
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t["AD"].asString(), QStringLiteral("c"));
        t.deleteRecord();
        QCOMPARE(t["AD"].asString(), QStringLiteral("a"));
        t.deleteRecord();
        QVERIFY(t.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, t.deleteRecord());
    }

    void writingOutsideEditIsRefused()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {QStringLiteral("a")});
        // A browsing table does not go into edit state by itself when code assigns a value: it
        // throws and the stored a stays. Code has to call edit or append first.
        QVERIFY_THROWS_EXCEPTION(DbError, t["AD"].setValue(QStringLiteral("x")));
        QCOMPARE(t["AD"].asString(), QStringLiteral("a"));
        // An unknown name throws, so a misspelt field cannot pass for an empty one.
        QVERIFY_THROWS_EXCEPTION(DbError, t.fieldByName(QStringLiteral("YOK")));
    }

    void beforePostCanRefuseAndKeepsTheBuffer()
    {
        MemTable t(QStringLiteral("t"), defs());
        t.open();
        // The hook refuses by throwing; its exception leaves through post to the caller.
        t.beforePost = [](Dataset &d) {
            if (d["KOD"].asString().isEmpty()) throw DbError(QStringLiteral("kod boş"));
        };
        t.append();
        t["AD"].setValue(QStringLiteral("yarım"));
        QVERIFY_THROWS_EXCEPTION(DbError, t.post());
        // A refused post leaves the table editing with the typed values intact. Only KOD has to be
        // filled in before the second post, which then adds the one row.
        QVERIFY(t.isEditing());
        QCOMPARE(t["AD"].asString(), QStringLiteral("yarım"));
        t["KOD"].setValue(QStringLiteral("1"));
        t.post();
        QCOMPARE(t.recordCount(), 1);
    }

    void locate_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found");   // empty: not found
        const int ci = int(LocateOption::CaseInsensitive);
        const int partial = int(LocateOption::PartialKey);
        QTest::newRow("exact") << "ışık" << 0 << "ışık";
        QTest::newRow("exact is case-sensitive") << "IŞIK" << 0 << "";
        QTest::newRow("IŞIK finds ışık") << "IŞIK" << ci << "ışık";
        QTest::newRow("İzmir finds izmir") << "İzmir" << ci << "izmir";
        QTest::newRow("ISPARTA is not isparta") << "ISPARTA" << ci << "";
        QTest::newRow("partial") << "izm" << partial << "izmir";
        // İZ folds to iz, the beginning of izmir, so this needs both options at once. The column
        // carries them as an int, which the test turns back into LocateOptions.
        QTest::newRow("partial, case-insensitive") << "İZ" << (ci | partial) << "izmir";
    }
    void locate()
    {
        QFETCH(QString, wanted);
        QFETCH(int, options);
        QFETCH(QString, found);
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {QStringLiteral("ankara"), QStringLiteral("ışık"), QStringLiteral("isparta"), QStringLiteral("izmir")});
        t.first();
        const bool ok = t.locate(QStringLiteral("AD"), wanted, LocateOptions(options));
        QCOMPARE(ok, !found.isEmpty());
        // A failed search must leave the cursor where it was, on ankara in the first row. No data
        // row looks for ankara, so staying put cannot be mistaken for a hit.
        QCOMPARE(t["AD"].asString(), found.isEmpty() ? QStringLiteral("ankara") : found);
    }

    void locateOnSeveralFieldsAndTypes()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")});
        t.setRow(1);
        t.edit();
        // Rows 0 and 1 both hold a in AD, so only MIKTAR tells them apart: row 0 keeps its default
        // of 1 and row 1 gets 2.5.
        t["MIKTAR"].setValue(QVariant::fromValue(Money::fromString(QStringLiteral("2.5"))));
        t.post();
        t.first();
        // Both keys are given as text. As text "2.50" differs from "2.5", so row 1 is found only
        // if the key is compared as an amount. All keys have to match in the same row.
        QVERIFY(t.locate({QStringLiteral("AD"), QStringLiteral("MIKTAR")}, {QStringLiteral("a"), QStringLiteral("2.50")}));
        QCOMPARE(t.row(), 1);
    }

    void filterHidesRowsAndKeepsRecIds()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
        t.last();
        const qint64 lastId = t.recId();
        t.first();
        const qint64 firstId = t.recId();
        QVERIFY(firstId != lastId && firstId > 0);

        // The predicate is asked about row r and reads it through storeValue, not through the
        // cursor's own fields. It hides b and leaves two of the three rows visible.
        t.setFilter([](const Dataset &d, int r) { return d.storeValue(r, QStringLiteral("AD")).toString() == u"a"; });
        QCOMPARE(t.recordCount(), 2);
        t.last();
        // The same record was visible row 2 before the filter and is visible row 1 now. Its id has
        // not changed, so an id can be kept across filtering where a row number cannot.
        QCOMPARE(t.recId(), lastId);
        // A new row that fails the filter is stored but not visible.
        t.append();
        t["AD"].setValue(QStringLiteral("c"));
        t.post();
        QCOMPARE(t.recordCount(), 2);
        t.clearFilter();
        // Three rows from fill and the c appended under the filter make 4; the filter kept c out
        // of the count but not out of the table.
        QCOMPARE(t.recordCount(), 4);
        t.first();
        QCOMPARE(t.recId(), firstId);
    }

    void signalsReachBoundWidgetsAndModels()
    {
        MemTable t(QStringLiteral("t"), defs());
        fill(t, {QStringLiteral("a"), QStringLiteral("b")});
        DatasetModel model(&t);
        QCOMPARE(model.rowCount(), 2);
        // The spies are made after the table is filled and the model attached, so they count only
        // what the steps below set off.
        QSignalSpy moved(&t, &Dataset::currentChanged);
        QSignalSpy changed(&t, &Dataset::fieldChanged);
        QSignalSpy edited(&t, &Dataset::fieldEdited);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
        t.next();
        QVERIFY(moved.count() >= 1);
        t.edit();
        t["AD"].setValue(QStringLiteral("code"));
        QCOMPARE(edited.count(), 0);   // code assignments run no user handlers
        // setText is the way of a user's input and setValue the way of code. Both raise
        // fieldChanged, hence at least 2 below, but only setText raises fieldEdited.
        t["AD"].setText(QStringLiteral("user"));
        QCOMPARE(edited.count(), 1);
        QVERIFY(changed.count() >= 2);
        t.post();
        QVERIFY(dataChanged.count() >= 1);
        // Row 1 is the record just edited and column 1 is AD, as the model keeps the order of the
        // field definitions.
        QCOMPARE(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("user"));
        t.append();
        t.post();
        // Append and post together announce the new row once. A second announcement would let a
        // view count a row the table does not have.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(), 3);
    }

    void editorTextIsParsed()
    {
        MemTable t(QStringLiteral("t"), defs());
        t.open();
        t.append();
        // setText reads Turkish notation: points group the thousands and the comma starts the
        // decimals, so 1.234,56 becomes 1234.56. asString gives the plain form back, with a point
        // and no grouping.
        t["MIKTAR"].setText(QStringLiteral("1.234,56"));
        t["TARIH"].setText(QStringLiteral("28.01.2026"));
        t.post();
        QCOMPARE(t["MIKTAR"].asMoney(), Money::fromString(QStringLiteral("1234.56")));
        QCOMPARE(t["TARIH"].asDate(), QDate(2026, 1, 28));
        QCOMPARE(t["MIKTAR"].asString(), QStringLiteral("1234.56"));

        // Text that is no value of the field's type is refused; the field keeps its value.
        t.edit();
        // Each text fails by its own field's type: letters are no amount, 1,5 is no whole number
        // and February has no 31st. The refusal comes from setText itself, before any post.
        QVERIFY_THROWS_EXCEPTION(DbError, t["MIKTAR"].setText(QStringLiteral("abc")));
        QVERIFY_THROWS_EXCEPTION(DbError, t["ADET"].setText(QStringLiteral("1,5")));
        QVERIFY_THROWS_EXCEPTION(DbError, t["TARIH"].setText(QStringLiteral("31.02.2026")));
        QCOMPARE(t["MIKTAR"].asMoney(), Money::fromString(QStringLiteral("1234.56")));
        QCOMPARE(t["TARIH"].asDate(), QDate(2026, 1, 28));
        t.cancel();
    }

    void copyFromMatchesFieldsByName()
    {
        MemTable a(QStringLiteral("a"), defs());
        fill(a, {QStringLiteral("x"), QStringLiteral("y")});
        // The target spells its field ad and the source AD, so names match without regard to case.
        // YOK has no partner in the source and stays null. With a width of 1, ad just holds x and
        // y.
        MemTable b(QStringLiteral("b"), {{QStringLiteral("ad"), FieldType::String, 1, {}}, {QStringLiteral("YOK"), FieldType::String, 5, {}}});
        b.copyFrom(a);
        QCOMPARE(b.recordCount(), 2);
        b.last();
        QCOMPARE(b["AD"].asString(), QStringLiteral("y"));
        QVERIFY(b["YOK"].isNull());
    }

    // ------------------------------------------------------------ row storage

    // Every kind of value a row can hold reads back as it was stored, with its
    // type, wherever it stands in a wide row, also after the row is replaced.
    void storedValuesReadBackAsStored_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("turkish text") << QVariant(QStringLiteral("Işık İğne ğüşöç \"x\" 'y'"));
        QTest::newRow("text longer than a short cell") << QVariant(QString(300, u'ş'));
        QTest::newRow("text longer than a row mark reaches") << QVariant(QString(70000, u'a'));
        // The length is given because the first byte is zero; without it the array would end there
        // and the row would test empty bytes.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff\x27", 3));
        QTest::newRow("int") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("uint") << QVariant(std::numeric_limits<uint>::max());
        QTest::newRow("short") << QVariant::fromValue(short(-5));
        QTest::newRow("ushort") << QVariant::fromValue(ushort(65535));
        QTest::newRow("longlong") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("ulonglong") << QVariant(std::numeric_limits<qulonglong>::max());
        QTest::newRow("money") << QVariant::fromValue(Money::fromRaw(std::numeric_limits<qint64>::min()));
        QTest::newRow("zero money") << QVariant::fromValue(Money());
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
        QTest::newRow("date before the era") << QVariant(QDate(-44, 3, 15));
        QTest::newRow("time") << QVariant(QTime(23, 59, 59, 999));
        QTest::newRow("local datetime") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(12, 34, 56, 7)));
        QTest::newRow("datetime before the era") << QVariant(QDateTime(QDate(-1, 12, 31), QTime(23, 59, 59)));
        QTest::newRow("utc datetime") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(1, 2, 3), Qt::UTC));
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("double") << QVariant(1.25);
    }
    void storedValuesReadBackAsStored()
    {
        QFETCH(QVariant, value);
        constexpr int Columns = 20;
        // The value under test takes a different column in each row: the first, three neighbours
        // in the middle and the last. The other cells hold their column number times 1000, so a
        // read from the wrong column shows at once.
        const QList<int> places{0, 7, 8, 9, 19};
        auto rowWith = [&](int col, const QVariant &v) {
            QVector<QVariant> row(Columns);
            for (int c = 0; c < Columns; ++c) row[c] = c == col ? v : QVariant(qlonglong(c * 1000));
            return row;
        };
        RowStore store;
        store.clear(Columns);
        for (int col : places) store.append(rowWith(col, value));
        // Row 1 is rewritten twice, first with a text and then with the value again, before
        // anything is read. The rows around it have to come through unchanged.
        store.replace(1, rowWith(places[1], QStringLiteral("önce")));
        store.replace(1, rowWith(places[1], value));
        for (int r = 0; r < places.size(); ++r) {
            const QVector<QVariant> whole = store.row(r);
            for (int c = 0; c < Columns; ++c) {
                const QVariant want = c == places[r] ? value : QVariant(qlonglong(c * 1000));
                const QVariant got = store.value(r, c);
                // QVariant can find an int equal to a longlong of the same number, so the types
                // are compared as well; otherwise a store that widened its integers would pass.
                QCOMPARE(got.metaType(), want.metaType());
                QCOMPARE(got, want);
                QCOMPARE(whole[c], want);
                // Two QDateTime values are equal when they name the same moment, whatever their
                // time spec. The spec is therefore checked by itself, or a UTC value could come
                // back as local time.
                if (want.metaType().id() == QMetaType::QDateTime)
                    QCOMPARE(got.toDateTime().timeSpec(), want.toDateTime().timeSpec());
            }
        }
    }

    // Replaced and erased rows leave the others in place, and their bytes
    // are given back rather than piling up.
    void replacedRowsDoNotPileUp()
    {
        RowStore store;
        store.clear(3);
        for (int i = 0; i < 50; ++i) store.append({i, QStringLiteral("satır %1").arg(i), QVariant()});
        // 40 rounds over 50 rows write 2000 long texts, of which only the last 50 are still in use
        // at the end.
        for (int round = 0; round < 40; ++round)
            for (int i = 0; i < 50; ++i)
                store.replace(i, {i, QString(1000, QChar(u'a' + round % 26)), QVariant::fromValue(Money(round))});
        // Erasing from the back keeps the lower indexes valid, since an erase moves the rows
        // behind it up. The odd originals remain, so row r holds 2r + 1: row 0 is original 1 and
        // row 24 is original 49.
        for (int i = 48; i >= 0; i -= 2) store.erase(i);
        QCOMPARE(store.size(), 25);
        for (int r = 0; r < 25; ++r) {
            QCOMPARE(store.value(r, 0), QVariant(2 * r + 1));
            // The last round is number 39, and 39 % 26 = 13 gives the letter n.
            QCOMPARE(store.value(r, 1).toString(), QString(1000, QChar(u'a' + 39 % 26)));
            QCOMPARE(store.value(r, 2).value<Money>(), Money(39));
        }
        // The 25 texts left take 50,000 bytes even at two bytes a character, while the 2000
        // written would take at least 2,000,000. The bound leaves room for slack but not for
        // keeping the replaced texts.
        QVERIFY2(store.bytes() < 400 * 1000, qPrintable(QString::number(store.bytes())));
    }

    // The rows of another store taken over whole (the rest of a list read
    // behind its first page) read back in order, beside rows added, replaced
    // and erased afterwards, also once the store has packed its bytes.
    void rowsTakenOverStayReadable()
    {
        const auto text = [](int i) { return QStringLiteral("satır %1 ").arg(i).repeated(12); };
        RowStore store, rest;
        store.clear(2);
        rest.clear(2);
        for (int i = 0; i < 100; ++i) store.append({i, text(i)});
        for (int i = 100; i < 3000; ++i) rest.append({i, text(i)});
        // The rows are moved over, and the source must then count no rows.
        store.appendAll(std::move(rest));
        QCOMPARE(rest.size(), 0);
        for (int i = 3000; i < 3100; ++i) store.append({i, text(i)});
        QCOMPARE(store.size(), 3100);
        // Steps of 7 sample all three origins: rows 0 to 99 appended first, 100 to 2999 taken
        // over, 3000 to 3099 appended afterwards.
        for (int r = 0; r < store.size(); r += 7) {
            QCOMPARE(store.value(r, 0), QVariant(r));
            QCOMPARE(store.value(r, 1).toString(), text(r));
        }
        // Most rows replaced, then erased: the store packs what is left.
        const qsizetype before = store.bytes();
        for (int r = 0; r < 3000; ++r) store.replace(r, {r, QStringLiteral("kısa %1").arg(r)});
        // Of the first 3000 rows the odd ones go, from the back so that the indexes ahead stay
        // valid. That leaves 1500, and 1600 with the 100 untouched rows at the end. Row r below
        // 1500 then holds original 2r, and from 1500 on original r + 1500: row 1500 holds 3000.
        for (int r = 2999; r >= 1; r -= 2) store.erase(r);
        QVERIFY2(store.bytes() < before, qPrintable(QString::number(store.bytes())));
        QCOMPARE(store.size(), 1600);
        for (int r = 0; r < 1500; ++r) QCOMPARE(store.value(r, 1).toString(), QStringLiteral("kısa %1").arg(2 * r));
        for (int r = 1500; r < 1600; ++r) QCOMPARE(store.value(r, 1).toString(), text(r + 1500));
    }
};

// These tests use no widgets, so the main without a GUI is enough. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
