// Every template the program ships, printed with the longest values its
// columns can hold: each text column filled to its width, dates and times,
// and the figures twice: amounts in the millions with quantities in the ten
// thousands, then every amount (and so every total) 99.999.999.999,99.
// Every box the program fills with a text of its own (the code names it and
// the template leaves it empty: a day book's totals, say) gets the
// amount as the program gives it, formatted. Nothing printed may be cut off
// by its box or print over another text, a text that prints one number (an
// amount or a total with its currency, bound or set as text) prints it on one
// line, and every value must be found whole in its box: a code, a number or a
// date on one line, a text of words in its order over the box's lines.
//
// With ARVELON_PRINT_DIR set, each print is also written there as a PDF to
// look at.
#include "collections/receipt.h"
#include "data/sayioku.h"
#include "kit/db/memtable.h"
#include "kit/report/engine.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/report/textlayout.h"
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/text/numbers.h"
#include "support/testdb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <map>
#include <memory>

using namespace kit;
using namespace kit::report;

namespace {

struct Column {
    FieldType type = FieldType::String;
    int width = 0;   // characters of a text column
};

// Which table each dataset of the prints reads, where a field's name alone is
// ambiguous (the same column name has other widths in other tables).
const std::map<QString, QString> &tableOfDataset()
{
    static const std::map<QString, QString> m = {
        {"carisirketdata", "sirket"},         {"sirketdata", "sirket"},
        {"perakendesirket", "sirket"},        {"carihesapdata", "hesapkart"},
        {"musteri", "hesapkart"},             {"musterilistesi", "hesapkart"},
        {"cariservisdata", "serviskart"},     {"gelisler", "serviskart"},
        {"servis", "serviskart"},             {"performans", "serviskart"},
        {"cariparcadata", "parca"},           {"carihesaphareket", "hesaphareket"},
        {"bankahareketler", "bankahareket"},  {"sqlbankagirisler", "bankahareket"},
        {"sqlbankacikislar", "bankahareket"}, {"kasahareketler", "kasahareket"},
        {"nakitgirisler", "kasahareket"},     {"nakitcikislar", "kasahareket"},
        {"kasabilgi", "kasa"},                {"faturaustbilgiler", "fatura_ust"},
        {"faturahareketlibilgiler", "fatura_alt"}, {"satiskalem", "perakende_tablo"},
        {"perakendeliste", "perakende_tablo"}, {"perakendeust", "perakende_ana"},
        {"hareketler", "personel_odeme"},     {"personelbilgi", "personel_tablo"},
        {"barkodstok", "stok"},               {"stokliste", "stok"},
        {"stokmaliyet", "stokmaliyettablo"},  {"stokhareket", "stok_hareket"},
    };
    return m;
}

// A long text column of notes has no width; a note this long stands for it.
constexpr int NoteLength = 250;

// Codes, document numbers, phone numbers, mail and web addresses are one
// word; names, notes and the rest are words.
bool isCode(const QString &field)
{
    static const QRegularExpression code(
        QStringLiteral("KODU$|^(SERVIS|FATURA|PLAKA_|SASI_|MOTOR_|ISLEM|VERGI|V)NO$|REFNO$|TEL|GSM|FAX|BARKOD|MAIL|"
                       "POSTA|WEB"),
        QRegularExpression::CaseInsensitiveOption);
    return code.match(field).hasMatch();
}

bool isQuantity(const QString &field)
{
    return field.contains(QLatin1String("MIKTAR"), Qt::CaseInsensitive);
}

// The longest value of a text column, different for each field.
QString longText(const QString &field, int width)
{
    static const QStringList words = {
        QStringLiteral("GÜNEŞOĞLU"), QStringLiteral("OTOMOTİV"), QStringLiteral("ŞÜKRÜ"), QStringLiteral("ÇELİKBİLEK"),
        QStringLiteral("MÜHENDİSLİK"), QStringLiteral("ÖZDEMİR"), QStringLiteral("KAPORTA"), QStringLiteral("BOYA"),
        QStringLiteral("DEĞİŞİMİ"), QStringLiteral("AYDOĞAN"), QStringLiteral("İÇ"), QStringLiteral("ANADOLU"),
    };
    static const QString codeLetters = QStringLiteral("İŞAD261213521D7A0ĞÜ8K4B9C3");
    static const QString digits = QStringLiteral("8690532174");
    const int start = int(qHash(field) % 97);
    QString out;
    if (isCode(field)) {
        // A barcode is digits, as the labels' barcodes read them.
        const QString &letters = field.contains(QLatin1String("BARKOD")) ? digits : codeLetters;
        for (int i = 0; out.size() < width; ++i) out += letters[(start + i) % letters.size()];
        return out;
    }
    for (int i = 0; out.size() < width; ++i) {
        if (!out.isEmpty()) out += u' ';
        out += words[(start + i) % words.size()];
    }
    out.truncate(width);
    if (out.endsWith(u' ')) out[out.size() - 1] = u'X';
    return out;
}

// What every amount and every quantity of a print is filled with.
struct Figures {
    Money amount;
    Money quantity;
};

// How a figure may print, by the object's format.
QStringList shownAs(Money m)
{
    QStringList out;
    for (const char *pattern : {",0.00", "0.00", ",0.##", "0.##"}) out << formatNumber(m, QString::fromLatin1(pattern));
    out.removeDuplicates();
    return out;
}

struct Filled {
    FieldType type;
    QVariant value;
    QStringList printed;   // how the value may print, by the object's format
};

Filled fill(const QString &field, const Column &c, const Figures &figures)
{
    Filled f{c.type, {}, {}};
    switch (c.type) {
    case FieldType::Money:
        if (isQuantity(field)) {
            f.value = QVariant::fromValue(figures.quantity);
            f.printed = shownAs(figures.quantity);
        } else if (field == u"KDV") {
            f.value = QVariant::fromValue(Money::fromString(u"20"));
            f.printed = {QStringLiteral("20")};
        } else {
            f.value = QVariant::fromValue(figures.amount);
            f.printed = shownAs(figures.amount);
        }
        break;
    case FieldType::Integer:
        f.value = field == u"YILI" ? 2026 : 999999;
        f.printed = {f.value.toString(), QStringLiteral("999.999")};
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        f.value = QDate(2026, 12, 31);
        f.printed = {QStringLiteral("31.12.2026")};
        break;
    case FieldType::Time:
        f.value = QTime(23, 59);
        f.printed = {QStringLiteral("23:59")};
        break;
    default:
        f.value = longText(field, c.width > 0 ? c.width : NoteLength);
        f.printed = {f.value.toString()};
    }
    return f;
}

// Every line of a text inside its box: nothing of it cut off.
bool fitsBox(const RenderOp &op, QString *why)
{
    const double slack = 0.05;
    const double block = op.lines.size() * lineHeightMm(op.font);
    if (block > op.rect.height() - 2 * op.padding + slack) {
        *why = QStringLiteral("%1 lines of %2 mm in a box of %3 mm").arg(op.lines.size()).arg(lineHeightMm(op.font))
                   .arg(op.rect.height());
        return false;
    }
    for (const QString &line : op.lines) {
        if (textWidthMm(line, op.font) > op.rect.width() - 2 * op.padding + slack) {
            *why = QStringLiteral("\"%1\" wider than %2 mm").arg(line).arg(op.rect.width());
            return false;
        }
    }
    return true;
}

// Where a text's letters are: its lines as the painter places them.
QRectF inked(const RenderOp &op)
{
    double width = 0;
    for (const QString &line : op.lines) width = std::max(width, textWidthMm(line, op.font));
    const double height = op.lines.size() * lineHeightMm(op.font);
    const QRectF inner = op.rect.adjusted(op.padding, op.padding, -op.padding, -op.padding);
    double left = inner.left(), top = inner.top();
    if (op.hAlign == HAlign::Center) left += (inner.width() - width) / 2;
    else if (op.hAlign == HAlign::Right) left = inner.right() - width;
    if (op.vAlign == VAlign::Center) top += (inner.height() - height) / 2;
    else if (op.vAlign == VAlign::Bottom) top = inner.bottom() - height;
    return QRectF(left, top, width, height);
}

// The value whole in its box: a code, a number or a date on one line; a text
// of words in its order over the box's lines (a narrow column of a list may
// break a long word too).
bool foundWhole(const std::vector<RenderOp> &ops, const QString &printed)
{
    const auto bare = [](QString s) { return s.remove(u' '); };
    for (const RenderOp &op : ops) {
        for (const QString &line : op.lines)
            if (line.contains(printed)) return true;
        if (printed.contains(u' ') && bare(op.lines.join(QString())).contains(bare(printed))) return true;
    }
    return false;
}

// The text boxes the program's code fills itself: named alone in a string
// of the source ("Memo27" in a table of names and values) or given a value
// that is not a constant in a script line it writes ("Memo28.text:=makbuzTutar;").
// A box ticked with a constant ("Memo81.text:='X';") takes no amount.
const QSet<QString> &programFilledBoxes()
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        static const QRegularExpression scripted(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.text:=\\s*([^'\\s])"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QDirIterator files(QStringLiteral(ARVELON_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const auto &m : literal.globalMatch(QString::fromUtf8(f.readAll()))) {
                const QString text = m.captured(1);
                if (name.match(text).hasMatch()) out << text;
                else if (const auto s = scripted.match(text); s.hasMatch()) out << s.captured(1);
            }
        }
        return out;
    }();
    return names;
}

// The boxes a report's script gives a text (it runs last, over any other).
QSet<QString> scriptedBoxes(const QStringList &script)
{
    static const QRegularExpression target(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\.(memo\\.|lines\\.)?text\\s*:="),
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> out;
    for (const QString &line : script)
        if (const auto m = target.match(line); m.hasMatch()) out << m.captured(1).toLower();
    return out;
}

QStringList shippedTemplates()
{
    QStringList files = QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        files = QDir(resolveTemplate(QString(), QString())).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    return files;
}

} // namespace

class TestShippedTemplates : public QObject {
    Q_OBJECT

    QHash<QString, QHash<QString, Column>> m_columns;   // table → column → type and width
    QHash<QString, Column> m_anyTable;                   // column → the widest of that name
    int m_programFilled = 0;                             // boxes the program fills, over every print

    Column columnOf(const QString &dataset, const QString &field) const
    {
        const auto t = tableOfDataset().find(dataset);
        if (t != tableOfDataset().end()) {
            const auto &cols = m_columns.value(t->second);
            for (auto it = cols.begin(); it != cols.end(); ++it)
                if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
        }
        for (auto it = m_anyTable.begin(); it != m_anyTable.end(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
        // A figure the print's query works out (a balance, a cost, a total).
        static const QRegularExpression figure(QStringLiteral("TUTAR|TOPLAM|FIYAT|BAKIYE|BORC|ALACAK|MALIYET|DEGER|MIKTAR"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (figure.match(field).hasMatch()) return {FieldType::Money, 0};
        return {FieldType::String, 50};
    }

private slots:
    void initTestCase()
    {
        QSqlQuery q = Connection::defaultConnection()->select(QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COALESCE(CHARACTER_MAXIMUM_LENGTH, 0) "
            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"));
        while (q.next()) {
            const QString type = q.value(2).toString().toLower();
            Column c;
            if (type == u"decimal" || type == u"double" || type == u"float") c.type = FieldType::Money;
            else if (type.endsWith(u"int")) c.type = FieldType::Integer;
            else if (type == u"date") c.type = FieldType::Date;
            else if (type == u"datetime" || type == u"timestamp") c.type = FieldType::DateTime;
            else if (type == u"time") c.type = FieldType::Time;
            else c.width = type.endsWith(u"text") ? NoteLength : int(q.value(3).toLongLong());
            m_columns[q.value(0).toString()].insert(q.value(1).toString(), c);
            Column &any = m_anyTable[q.value(1).toString()];
            if (any.width <= c.width) any = c;
        }
        QVERIFY(m_columns.contains(QStringLiteral("serviskart")));
        QVERIFY(!shippedTemplates().isEmpty());
    }

    void longestValuesPrintWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("quantity");
        for (const QString &f : shippedTemplates()) {
            QTest::addRow("%s, amounts in millions", qPrintable(f)) << f << "1234567.89" << "12345.67";
            // One of each line, so a total is as large as its lines.
            QTest::addRow("%s, amounts of 99 billion", qPrintable(f)) << f << "99999999999.99" << "1";
            QTest::addRow("%s, amounts of 199 billion", qPrintable(f)) << f << "199999999999.98" << "1";
        }
    }
    void longestValuesPrintWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, amount);
        QFETCH(QString, quantity);
        const Figures figures{Money::fromString(amount), Money::fromString(quantity)};
        Report report;
        report.loadFromFile(resolveTemplate(QString(), file), Report::MissingFile::Throw);
        if (file == u"tahsilat.fr3" || file == u"kasatediye.fr3") {
            collections::ReceiptValues v;
            v.accountCode = longText(QStringLiteral("HESAP_KODU"), columnOf("carihesapdata", "HESAP_KODU").width);
            v.accountName = longText(QStringLiteral("HESAP_ADI"), columnOf("carihesapdata", "HESAP_ADI").width);
            v.date = QStringLiteral("31.12.2026");
            v.number = longText(QStringLiteral("ISLEMNO"), columnOf("kasahareketler", "ISLEMNO").width);
            v.note = longText(QStringLiteral("ACIKLAMA"), columnOf("kasahareketler", "ACIKLAMA").width);
            v.total = figures.amount;
            v.amountShown = formatNumber(figures.amount, QStringLiteral(",0.00"));
            v.totalShown = v.amountShown + QStringLiteral(" TL");
            collections::loadReceipt(report, resolveTemplate(QString(), file), v);
        }

        // An invoice's amount in words; every amount the program hands over in
        // a variable (VAT bases and amounts, foreign currency totals, a balance
        // carried over) as large, each of the four VAT rates shown.
        static const QRegularExpression rate(QStringLiteral("^kdv[0-9]$")), count(QStringLiteral("sayisi$"));
        for (const Variable &v : report.templ().variables) {
            if (v.name == u"yazi")
                report.setVariableValue(v.name, sayioku::TutarYazi(sayioku::Upper, figures.amount));
            else if (count.match(v.name).hasMatch())
                report.setVariableValue(v.name, 4);
            else if (rate.match(v.name).hasMatch())
                report.setVariableValue(v.name, 20);
            else if (parseNumber(v.expression.trimmed()).ok())
                report.setVariableValue(v.name, QVariant::fromValue(figures.amount));
        }

        // Every field the template names, by dataset, with its longest value.
        static const QRegularExpression ref(QStringLiteral("([A-Za-z0-9_]+)\\.\"([^\"]+)\""));
        std::map<QString, std::map<QString, Filled>> fields;
        QHash<QString, QStringList> objectsOf;   // "dataset.field" → the objects that print it alone
        for (const auto &band : report.templ().bands) {
            QStringList texts{band->visible, band->condition};
            if (!band->dataset.isEmpty()) fields[band->dataset];
            for (const auto &o : band->objects) {
                QString text;
                if (auto *t = dynamic_cast<const TextObject *>(o.get())) text = t->text;
                if (auto *b = dynamic_cast<const BarcodeObject *>(o.get())) texts << b->data;
                texts << text << o->visible;
                for (const auto &m : ref.globalMatch(text)) {
                    const QString key = m.captured(1) + u'.' + m.captured(2);
                    if (text.contains(u'[' + m.captured(0) + u']') || text.contains(QStringLiteral("[<%1>]").arg(m.captured(0))))
                        objectsOf[key] << o->name;
                }
            }
            for (const QString &text : texts)
                for (const auto &m : ref.globalMatch(text)) {
                    const QString ds = m.captured(1), f = m.captured(2);
                    if (!fields[ds].count(f)) fields[ds].emplace(f, fill(f, columnOf(ds, f), figures));
                }
        }
        std::vector<std::unique_ptr<MemTable>> tables;
        for (const auto &[ds, byName] : fields) {
            std::vector<FieldDef> defs;
            for (const auto &[name, f] : byName) defs.push_back({name, f.type});
            auto t = std::make_unique<MemTable>(ds, defs);
            t->open();
            t->append();
            for (const auto &[name, f] : byName) t->fieldByName(name).setValue(f.value);
            t->post();
            t->first();
            report.setDataset(ds, t.get());
            tables.push_back(std::move(t));
        }

        // The boxes the program fills with a text of its own (named by the code,
        // left empty by the template), each given the amount as the program
        // formats one.
        const QString amountText = formatNumber(figures.amount, QStringLiteral(",0.00"));
        const QSet<QString> scripted = scriptedBoxes(report.scriptLines());
        QStringList programFilled;
        for (const auto &band : report.templ().bands)
            for (const auto &o : band->objects) {
                const auto *t = dynamic_cast<const TextObject *>(o.get());
                if (t && t->text.trimmed().isEmpty() && !scripted.contains(o->name.toLower())
                    && programFilledBoxes().contains(o->name))
                    programFilled << o->name;
            }
        for (const QString &name : programFilled) report.setText(name, amountText);
        m_programFilled += int(programFilled.size());

        PreparedReport printed;
        try {
            printed = report.prepare();
        } catch (const ReportError &e) {
            QFAIL(qPrintable(e.message()));
        }
        if (const QByteArray dir = qgetenv("ARVELON_PRINT_DIR"); !dir.isEmpty())
            report.exportPdf(QDir(QString::fromLocal8Bit(dir)).filePath(QFileInfo(file).completeBaseName() + u'-' + amount + QStringLiteral(".pdf")));
        QVERIFY(printed.pageCount() > 0);
        std::vector<RenderOp> texts;
        QStringList faults;
        for (const RenderedPage &page : printed.pages) {
            std::vector<std::pair<QString, QRectF>> ink;
            for (const RenderOp &op : page.ops) {
                if (op.kind != RenderOp::Kind::Text) continue;
                QString why;
                if (!fitsBox(op, &why)) faults << QStringLiteral("%1 cut off: %2").arg(op.objectName, why);
                // A number, with its currency, reads only on one line.
                if ((op.value.isValid() || programFilled.contains(op.objectName)) && op.lines.size() > 1)
                    faults << QStringLiteral("%1 breaks its number: %2").arg(op.objectName, op.lines.join(u'|'));
                texts.push_back(op);
                if (op.text.trimmed().isEmpty()) continue;
                // No text prints over another.
                const QRectF mine = inked(op);
                for (const auto &[name, other] : ink) {
                    const QRectF both = mine.intersected(other);
                    if (both.width() > 0.2 && both.height() > 0.2)
                        faults << QStringLiteral("%1 prints over %2").arg(op.objectName, name);
                }
                ink.emplace_back(op.objectName, mine);
            }
        }
        for (const QString &name : programFilled) {
            std::vector<RenderOp> own;
            std::copy_if(texts.begin(), texts.end(), std::back_inserter(own),
                         [&](const RenderOp &op) { return op.objectName == name; });
            if (own.empty()) faults << QStringLiteral("%1 (filled by the program) printed nowhere").arg(name);
            else if (!foundWhole(own, amountText)) faults << QStringLiteral("%1 (filled by the program) not whole: %2").arg(name, amountText);
        }
        for (const auto &[ds, byName] : fields) {
            for (const auto &[name, f] : byName) {
                const QStringList objects = objectsOf.value(ds + u'.' + name);
                // A value that stands alone in a text is looked for in that text
                // wherever it printed.
                std::vector<RenderOp> own;
                std::copy_if(texts.begin(), texts.end(), std::back_inserter(own),
                             [&](const RenderOp &op) { return objects.contains(op.objectName); });
                if (own.empty()) continue;
                const bool whole = std::any_of(f.printed.begin(), f.printed.end(),
                                               [&](const QString &p) { return foundWhole(own, p); });
                if (!whole) faults << QStringLiteral("%1.\"%2\" not whole: %3").arg(ds, name, f.printed.front());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
    // The scan of the code found the boxes it fills (the day book's at least).
    void programFilledBoxesFound() { QVERIFY2(m_programFilled >= 11, qPrintable(QString::number(m_programFilled))); }
};

ARVELON_DB_TEST_MAIN(TestShippedTemplates)
#include "tst_shippedtemplates.moc"
