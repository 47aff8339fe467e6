// What templates compute: expressions, display formats, variables as the
// program passes them, and the script lines the program writes.
#include "kit/db/memtable.h"
#include "kit/report/engine.h"
#include "kit/report/expression.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/script.h"
#include "kit/text/money.h"

#include <QTest>

using namespace kit;
using namespace kit::report;
using namespace Qt::StringLiterals;

namespace {

// Takes a decimal point, as in "1234.5", while the expected printed texts use the decimal comma.
Money m(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// One text object on a title band; its printed text.
QString printed(Template t, const QString &text, const QList<DatasetBinding> &data = {},
                const std::function<void(TextObject &)> &setup = {})
{
    // The template came in by value, so the band goes onto a copy and a caller can print from the
    // same `t` again. `setup` gets the object itself and runs before rendering, so its changes
    // take effect.
    TextObject &o = t.addBand(BandType::ReportTitle, u"T"_s, 10).addText(u"Memo1"_s, {0, 0, 100, 10}, text);
    if (setup) setup(o);
    RenderOptions opt;
    // A fixed clock keeps the rows with `Date` and `Time` repeatable: 5 March 2024, 14:30:15.
    opt.now = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    const PreparedReport r = render(t, data, opt);
    // Only the first page is searched, and the first operation of Memo1 wins. An object printed
    // with empty text still has an operation, so it returns an empty string and not the marker
    // below, which tells a blank text from one that was never printed.
    for (const RenderOp &op : r.pages.front().ops)
        if (op.objectName == u"Memo1") return op.text;
    return u"<hidden>"_s;
}

} // namespace

class TestReportExpressions : public QObject {
    Q_OBJECT

private slots:
    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        // Binary floating point would give 0.30000000000000004 here, so the sum has to be worked
        // out in decimals.
        QTest::newRow("fixed-point sum") << u"0.1 + 0.2"_s << u"0,3"_s;
        QTest::newRow("precedence") << u"2 + 3 * 4"_s << u"14"_s;
        QTest::newRow("parentheses") << u"(2 + 3) * 4"_s << u"20"_s;
        QTest::newRow("division") << u"10 / 4"_s << u"2,5"_s;
        // 17 div 5 is 3 and 17 mod 5 is 2, which add up to 5.
        QTest::newRow("div and mod") << u"17 div 5 + 17 mod 5"_s << u"5"_s;
        QTest::newRow("unary minus") << u"-(3 - 5)"_s << u"2"_s;
        QTest::newRow("texts join") << u"'Ali' + ' ' + 'Veli'"_s << u"Ali Veli"_s;
        QTest::newRow("doubled quote") << u"'Ali''nin'"_s << u"Ali'nin"_s;
        // With `+`, a text that reads as a number is added, while one that does not is joined, as
        // the next row shows with `'No: ' + 7`. The text uses a decimal comma, the bare number in
        // an expression a point.
        QTest::newRow("number and numeric text add") << u"'1234,5' + 1"_s << u"1235,5"_s;
        QTest::newRow("number and plain text join") << u"'No: ' + 7"_s << u"No: 7"_s;
        QTest::newRow("comparison") << u"3 > 2"_s << u"True"_s;
        QTest::newRow("text equality") << u"'a' = 'b'"_s << u"False"_s;
        // `not` must cover just the first bracket: False or True gives True. If it covered the
        // whole line the result would be False.
        QTest::newRow("and or not") << u"not (1 = 1) or (2 = 2) and True"_s << u"True"_s;
        QTest::newRow("IIF") << u"IIF(5 > 3, 'büyük', 'küçük')"_s << u"büyük"_s;
        // Turkish casing pairs i with İ and ı with I, where the usual rules would turn i into I.
        // The next row checks the way back.
        QTest::newRow("Turkish upper case") << u"UpperCase('istanbul ışık')"_s << u"İSTANBUL IŞIK"_s;
        QTest::newRow("Turkish lower case") << u"LowerCase('IŞIK İZMİR')"_s << u"ışık izmir"_s;
        // Positions count from 1, so 2 starts at the r, and 3 is a number of characters, not an
        // end position.
        QTest::newRow("Copy") << u"Copy('Arvelon', 2, 3)"_s << u"rve"_s;
        // Four letters times 10 plus position 5 of the l. Counting UTF-8 bytes would give 8 for
        // the first part, so a wrong kind of length shows up at once.
        QTest::newRow("Length and Pos") << u"Length('çğış') * 10 + Pos('l', 'Arvelon')"_s << u"45"_s;
        // 2.345 goes to 2.35 and -0.5 to -1, leaving 1.35. Rounding halves to the even neighbour
        // would give 2.34 and 0.
        QTest::newRow("Round half away from zero") << u"Round(2.345, 2) + Round(-0.5)"_s << u"1,35"_s;
        QTest::newRow("FormatFloat") << u"FormatFloat(',0.00', 1234567.891)"_s << u"1.234.567,89"_s;
        QTest::newRow("FormatDateTime") << u"FormatDateTime('yyyy-MM-dd', Date)"_s << u"2024-03-05"_s;
        QTest::newRow("Date and Time") << u"DateToStr(Date) + ' ' + FormatDateTime('HH:mm', Time)"_s << u"05.03.2024 14:30"_s;
        // Adding a number to a date counts days: 26 of them reach 31 March and the other 4 lead to
        // 4 April.
        QTest::newRow("date arithmetic") << u"Date + 30"_s << u"04.04.2024"_s;
        QTest::newRow("variable in angle brackets") << u"<kdv1> * 2"_s << u"36"_s;
        QTest::newRow("field in angle brackets") << u"<d.\"AD\"> + '/' + d.AD"_s << u"Şule/Şule"_s;
        // The double quotes keep the dash inside the field name.
        QTest::newRow("field with a dash") << u"d.\"E-POSTA\""_s << u"a@b.c"_s;
        // The test wraps the expression in square brackets itself, so the search for the closing
        // one must pass over brackets that stand inside quotes.
        QTest::newRow("Trim") << u"'[' + Trim('  x ') + ']'"_s << u"[x]"_s;
    }
    void expressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        // The table stays owned here while the binding gets a plain pointer, so `d` must live
        // until `printed` returns. The row is opened, appended, filled and posted before rendering
        // reads it.
        auto d = std::make_unique<MemTable>(u"d"_s, std::vector<FieldDef>{{u"AD"_s, FieldType::String, 20}, {u"E-POSTA"_s, FieldType::String, 20}});
        d->open();
        d->append();
        d->fieldByName(u"AD"_s).setValue(u"Şule"_s);
        d->fieldByName(u"E-POSTA"_s).setValue(u"a@b.c"_s);
        d->post();
        Template t;
        t.setVariable(u"kdv1"_s, u"18"_s);
        // The bare expression becomes a text object of one bracketed expression, so the row passes
        // through text splitting, evaluation and display together.
        QCOMPARE(printed(t, u"["_s + expression + u"]"_s, {{u"d"_s, d.get(), {}, {}}}), text);
    }

    void expressionErrors_data()
    {
        QTest::addColumn<QString>("text");
        // A piece of the message that points at the cause: a word for the kind of error, or the
        // offending name or source text.
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unclosed quote") << u"['abc]"_s << u"tırnak"_s;
        QTest::newRow("unclosed bracket") << u"Toplam [1 + 2"_s << u"kapanmamış"_s;
        QTest::newRow("unknown function") << u"[Topla(1)]"_s << u"Topla"_s;
        QTest::newRow("missing operand") << u"[1 +]"_s << u"1 +"_s;
        QTest::newRow("wrong argument count") << u"[IIF(1, 2)]"_s << u"IIF"_s;
        QTest::newRow("text in arithmetic") << u"['abc' * 2]"_s << u"abc"_s;
    }
    void expressionErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, mentions);
        try {
            printed(Template(), text);
            // Reached when rendering raises nothing, so an expression that is quietly accepted
            // fails the test.
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
            // The object's name must be in the message too, because a template holds many texts
            // and the expression alone would not show where to look.
            QVERIFY2(e.message().contains(u"Memo1"_s), qPrintable(e.message()));
        }
    }

    void displayFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("numberFormat");
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<bool>("hideZeros");
        QTest::addColumn<QString>("text");
        const QVariant amount = QVariant::fromValue(m("1234.5"));
        // Without a format the value prints with the decimals it has, with no grouping and no
        // padding zeros.
        QTest::newRow("money plain") << amount << QString() << QString() << false << u"1234,5"_s;
        // The leading comma in the format asks for thousands grouping. The printed marks are
        // Turkish: a point between thousands and a comma before decimals.
        QTest::newRow("money two decimals") << amount << u",0.00"_s << QString() << false << u"1.234,50"_s;
        QTest::newRow("money with currency") << amount << u",0.00 TL"_s << QString() << false << u"1.234,50 TL"_s;
        // Halves round away from zero, so -0.005 becomes -0,01. The next row, -0.004, rounds to
        // zero and must then lose its minus sign.
        QTest::newRow("negative") << QVariant::fromValue(m("-0.005")) << u",0.00"_s << QString() << false << u"-0,01"_s;
        QTest::newRow("rounds to zero") << QVariant::fromValue(m("-0.004")) << u",0.00"_s << QString() << false << u"0,00"_s;
        // A hidden zero prints as empty text. The row after it shows that the smallest non-zero
        // cent is still printed.
        QTest::newRow("zero hidden") << QVariant::fromValue(Money()) << u",0.00"_s << QString() << true << QString();
        QTest::newRow("non-zero shown") << QVariant::fromValue(m("0.01")) << u",0.00"_s << QString() << true << u"0,01"_s;
        QTest::newRow("integer") << QVariant(qint64(42)) << QString() << QString() << false << u"42"_s;
        // Text counts as a number when it is written with a decimal comma, and then takes the
        // format like a real amount.
        QTest::newRow("numeric text formatted") << QVariant(u"1234,5"_s) << u",0.00"_s << QString() << false << u"1.234,50"_s;
        QTest::newRow("plain text untouched") << QVariant(u"ABC"_s) << u",0.00"_s << QString() << false << u"ABC"_s;
        QTest::newRow("account code untouched") << QVariant(u"120.01.005"_s) << u",0.00"_s << QString() << false << u"120.01.005"_s;
        // This could be read as 120001 with a thousands mark. A point alone must not turn text
        // into a number, or codes would be reprinted as amounts.
        QTest::newRow("code with a point untouched") << QVariant(u"120.001"_s) << u",0.00"_s << QString() << false << u"120.001"_s;
        QTest::newRow("negative numeric text") << QVariant(u"-250,75"_s) << u",0.00"_s << QString() << false << u"-250,75"_s;
        QTest::newRow("date default") << QVariant(QDate(2024, 3, 5)) << QString() << QString() << false << u"05.03.2024"_s;
        // The expected text comes from Qt's own `toString` with the same pattern, so the row does
        // not fix the language of the month name.
        QTest::newRow("date pattern") << QVariant(QDate(2024, 3, 5)) << QString() << u"d MMMM yyyy"_s << false
                                      << QDate(2024, 3, 5).toString(u"d MMMM yyyy"_s);
        // 30 December 1899 is day zero in OLE-style date values, so it stands for an empty date
        // and prints nothing.
        QTest::newRow("no date") << QVariant(QDate(1899, 12, 30)) << QString() << QString() << false << QString();
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 7))) << QString() << QString()
                                       << false << u"02.01.2024 09:05:07"_s;
        // A time of exactly 00:00 is left off, so a date stored as date and time looks like a
        // plain date.
        QTest::newRow("midnight is a date") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))) << QString() << QString()
                                            << false << u"02.01.2024"_s;
        QTest::newRow("bool") << QVariant(true) << QString() << QString() << false << u"True"_s;
        QTest::newRow("null") << QVariant() << u",0.00"_s << QString() << false << QString();
    }
    void displayFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, numberFormat);
        QFETCH(QString, dateFormat);
        QFETCH(bool, hideZeros);
        QFETCH(QString, text);
        Template t;
        t.setVariableValue(u"v"_s, value);
        // An invalid QVariant carries no value to pass, so the null row replaces it with the
        // expression `Null` and reaches the formatter that way.
        if (!value.isValid()) t.setVariable(u"v"_s, u"Null"_s);
        // The lambda captures by reference, which holds because `printed` calls it before
        // returning.
        QCOMPARE(printed(t, u"[v]"_s, {}, [&](TextObject &o) {
                     o.numberFormat = numberFormat;
                     o.dateFormat = dateFormat;
                     o.hideZeros = hideZeros;
                 }),
                 text);
    }

    void formatAppliesToEveryExpressionOfTheText()
    {
        Template t;
        t.setVariable(u"a"_s, u"1.5"_s);
        // With a = 1.5 the three brackets give 1.5, 3 and 4.5. Each is evaluated and formatted by
        // itself, and the characters between them stay as typed.
        QCOMPARE(printed(t, u"[a] + [a * 2] = [a * 3]"_s, {}, [](TextObject &o) { o.numberFormat = u"0.00"_s; }),
                 u"1,50 + 3,00 = 4,50"_s);
        // Without expressions the text prints as it stands.
        QCOMPARE(printed(t, u"[a] [b]"_s, {}, [](TextObject &o) { o.allowExpressions = false; }), u"[a] [b]"_s);
    }

    // Callers pass values as report expressions: text in single quotes, often
    // with a closing semicolon.
    void variablesAsCallersGiveThem_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::newRow("quoted amount in words") << u"'BİN İKİ YÜZ ELLİ TÜRK LİRASI'"_s << u"BİN İKİ YÜZ ELLİ TÜRK LİRASI"_s;
        // Quoted, the value is text and keeps its own look. The unquoted 12.5 further down is a
        // number and prints with a comma.
        QTest::newRow("carry-over as quoted text") << u"'1234,5'"_s << u"1234,5"_s;
        QTest::newRow("closing semicolon") << u"'Merkez Kasa';"_s << u"Merkez Kasa"_s;
        QTest::newRow("period with spaces") << u"'01.03.2024   -   31.03.2024';"_s << u"01.03.2024   -   31.03.2024"_s;
        // Two quotes with nothing between them are a valid empty text, and the last row accepts an
        // expression that is missing altogether.
        QTest::newRow("empty quotes") << u"'';"_s << QString();
        QTest::newRow("number") << u"12.5"_s << u"12,5"_s;
        QTest::newRow("joined texts") << u"'Ali' + ' ' + 'Usta'"_s << u"Ali Usta"_s;
        // `isim` is set on the template and holds a quoted expression of its own, so its value
        // must be worked out before it is joined.
        QTest::newRow("another variable") << u"'Sayın ' + isim"_s << u"Sayın Şener"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void variablesAsCallersGiveThem()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        Report r;
        Template t;
        t.addBand(BandType::ReportTitle, u"T"_s, 10).addText(u"Memo1"_s, {0, 0, 150, 10}, u"[devir]"_s);
        t.setVariable(u"isim"_s, u"'Şener'"_s);
        r.setTemplate(t);
        r.setVariable(u"devir"_s, expression);
        // `value(0)` gives an empty string when the page has no texts, so the empty rows pass
        // whether a blank text is listed or left out.
        QCOMPARE(r.prepare().pages.front().texts().value(0), text);
        // Reading the variable back must agree with the print, so both have to evaluate the same
        // expression.
        QCOMPARE(values::toText(r.variable(u"devir"_s)), text);
    }

    void quotedCarryOverAddsToSums()
    {
        // `devir` arrives as quoted text with a decimal comma and still adds up.
        Template t;
        t.setVariable(u"devir"_s, u"'1234,5'"_s);
        // 1234.5 + 100 = 1334.5. Plain joining would give 1234,5100, so the comma text has to be
        // taken as a number.
        QCOMPARE(printed(t, u"[devir + 100]"_s, {}, [](TextObject &o) { o.numberFormat = u",0.00"_s; }), u"1.334,50"_s);
    }

    void variableKeepsTheTemplatesValueUntilSet()
    {
        Report r;
        Template t;
        t.addBand(BandType::ReportTitle, u"T"_s, 10).addText(u"Memo1"_s, {0, 0, 150, 10}, u"[devir]"_s);
        t.setVariable(u"devir"_s, u"'0'"_s);
        r.setTemplate(t);
        // Prepared three times on one report: each call must work out the values afresh, or the
        // later settings would not show.
        QCOMPARE(r.prepare().pages.front().texts(), QStringList{u"0"_s});
        r.setVariable(u"devir"_s, u"'-250,75'"_s);
        QCOMPARE(r.prepare().pages.front().texts(), QStringList{u"-250,75"_s});
        // A typed value replaces the expression set before it and keeps its type, so it can be
        // read back as Money.
        r.setVariableValue(u"devir"_s, QVariant::fromValue(m("99.9")));
        QCOMPARE(r.prepare().pages.front().texts(), QStringList{u"99,9"_s});
        QCOMPARE(r.variable(u"devir"_s).value<Money>(), m("99.9"));
    }

    void badVariableIsReportedByName()
    {
        Report r;
        Template t;
        t.addBand(BandType::ReportTitle, u"T"_s, 10).addText(u"Memo1"_s, {0, 0, 150, 10}, u"[kasaadi]"_s);
        r.setTemplate(t);
        // The quote ends after `Ali`, which leaves the rest unreadable. This call stands outside
        // the `try`, so the error is expected from `prepare` and not from setting the value.
        r.setVariable(u"kasaadi"_s, u"'Ali'nin kasası';"_s);
        try {
            r.prepare();
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(u"kasaadi"_s), qPrintable(e.message()));
        }
    }

    void scriptParses_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("parsed");   // target|property|expression
        QTest::newRow("begin and end only") << QStringList{u"Begin"_s, u"end."_s} << QStringList();
        QTest::newRow("the job form's accessories")
            << QStringList{u"Begin"_s, u"Memo81.text:='X';"_s, u"Memo84.text:='X';"_s, u"end."_s}
            << QStringList{u"Memo81|text|'X'"_s, u"Memo84|text|'X'"_s};
        // Begin and end match in either letter case and blanks around the parts are dropped, while
        // the property keeps the case it was written in.
        QTest::newRow("visibility and spacing")
            << QStringList{u"begin"_s, u"  Memo5.Visible := False ;"_s, u"END."_s} << QStringList{u"Memo5|Visible|False"_s};
        QTest::newRow("statement on the begin line")
            << QStringList{u"Begin Memo13.Text:=''; end."_s} << QStringList{u"Memo13|Text|''"_s};
        // A semicolon ends a statement only outside quotes, so this is one assignment and not two.
        QTest::newRow("semicolon inside the value")
            << QStringList{u"Begin"_s, u"Memo27.text:='a; b';"_s, u"end."_s} << QStringList{u"Memo27|text|'a; b'"_s};
        // Text after `//` is ignored. The target stops at the first dot, which leaves the two-part
        // property `Memo.Text`.
        QTest::newRow("comment") << QStringList{u"Begin // yorum"_s, u"Memo1.Memo.Text:='x'; // sonra"_s, u"end."_s}
                                 << QStringList{u"Memo1|Memo.Text|'x'"_s};
        QTest::newRow("last statement without semicolon")
            << QStringList{u"Begin"_s, u"Memo1.text:='x'"_s, u"end."_s} << QStringList{u"Memo1|text|'x'"_s};
    }
    void scriptParses()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, parsed);
        QStringList got;
        // The fields are joined into one string for each assignment, so the comparison covers
        // their content, their number and their order.
        for (const ScriptAssignment &a : parseScript(lines)) got << a.target + u'|' + a.property + u'|' + a.expression;
        QCOMPARE(got, parsed);
    }

    void scriptErrors_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("object the template lacks") << QStringList{u"Begin"_s, u"Memo81.text:='X';"_s, u"end."_s} << u"Memo81"_s;
        QTest::newRow("quote in a value") << QStringList{u"Begin"_s, u"Memo1.text:='Ali'nin';"_s, u"end."_s} << u"satır 2"_s;
        QTest::newRow("line break in a value") << QStringList{u"Begin"_s, u"Memo1.text:='iki"_s, u"satır';"_s, u"end."_s} << u"satır 2"_s;
        QTest::newRow("not an assignment") << QStringList{u"Begin"_s, u"ShowMessage('x');"_s, u"end."_s} << u"atama"_s;
        QTest::newRow("unknown property") << QStringList{u"Begin"_s, u"Memo1.Renkli:=True;"_s, u"end."_s} << u"Renkli"_s;
        // The object exists here, but a line has no text to set, so a known name alone is not
        // enough.
        QTest::newRow("text of a line") << QStringList{u"Begin"_s, u"Line1.text:='x';"_s, u"end."_s} << u"Line1"_s;
    }
    void scriptErrors()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, mentions);
        Template t;
        auto &b = t.addBand(BandType::ReportTitle, u"T"_s, 10);
        b.addText(u"Memo1"_s, {0, 0, 50, 5}, u"a"_s);
        b.addLine(u"Line1"_s, {0, 6}, {50, 6});
        t.script = lines;
        try {
            // The script is stored on the template without a check at this point, so its errors
            // are expected from `render`.
            render(t, {});
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(u"Betik hatası"_s), qPrintable(e.message()));
        }
    }

    void scriptSetsTextsAndVisibility()
    {
        Template t;
        auto &b = t.addBand(BandType::ReportTitle, u"T"_s, 30);
        // Four boxes side by side, with left edges at 0, 10, 20 and 30 mm.
        for (int i = 81; i <= 84; ++i) b.addText(u"Memo%1"_s.arg(i), {double(i - 81) * 10, 0, 10, 5}, QString());
        b.addText(u"Memo5"_s, {0, 10, 50, 5}, u"gizlenecek"_s);
        b.addText(u"Memo27"_s, {0, 20, 80, 5}, QString());
        t.addBand(BandType::Summary, u"Ozet"_s, 5).addText(u"Memo6"_s, {0, 0, 50, 5}, u"özet"_s);
        // The script uses this variable in the value for Memo27, so script values can draw on the
        // template's variables.
        t.setVariable(u"kasa"_s, u"'Merkez'"_s);
        t.script = {u"Begin"_s,
                    u"Memo81.text:='X';"_s,
                    u"Memo83.Text:='X';"_s,
                    u"Memo5.Visible:=False;"_s,
                    u"Memo27.text:='[acil] ' + kasa + ' 1.250,50 TL';"_s,
                    u"Ozet.Visible:=False;"_s,
                    u"Memo84.Left:=55;"_s,
                    u"end."_s};
        const PreparedReport r = render(t, {});
        QMap<QString, QString> texts;
        for (const RenderOp &op : r.pages.front().ops) texts.insert(op.objectName, op.text);
        QCOMPARE(texts.value(u"Memo81"_s), u"X"_s);
        // Memo82 is not named in the script and keeps the empty text it was created with.
        QCOMPARE(texts.value(u"Memo82"_s), QString());
        QCOMPARE(texts.value(u"Memo83"_s), u"X"_s);
        // A hidden object leaves no operation behind, so it is missing from the map and not merely
        // blank. Memo6 goes the same way because its whole band is hidden.
        QVERIFY(!texts.contains(u"Memo5"_s));
        QVERIFY(!texts.contains(u"Memo6"_s));
        // What the program writes prints as it stands, brackets and all.
        QCOMPARE(texts.value(u"Memo27"_s), u"[acil] Merkez 1.250,50 TL"_s);
        for (const RenderOp &op : r.pages.front().ops)
            if (op.objectName == u"Memo84") QCOMPARE(op.rect.left(), 55.0 + 10);
    }
};

QTEST_MAIN(TestReportExpressions)
#include "tst_reportexpressions.moc"
