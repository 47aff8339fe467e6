// Reading and writing templates in our XML format (docs/report-templates.md).
#include "kit/report/template.h"

#include "kit/report/reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>


namespace kit::report {

namespace {

// Written into each file and the highest version the reader takes. A file with a greater number is
// refused; a missing version passes, and so does one that is not a whole number, because toInt()
// turns it into 0.
constexpr int FormatVersion = 1;

// A new ObjectKind needs a case here and a place in the list of the overload below. toXml()
// dereferences the result without a check, so a kind that falls through to the empty pointer would
// crash saving.
std::unique_ptr<ReportObject> newObject(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return std::make_unique<TextObject>();
    case ObjectKind::Picture: return std::make_unique<PictureObject>();
    case ObjectKind::Line: return std::make_unique<LineObject>();
    case ObjectKind::Rect: return std::make_unique<RectObject>();
    case ObjectKind::Barcode: return std::make_unique<BarcodeObject>();
    }
    return {};
}

// The object an element name (<text>, <picture>, ...) stands for; null for none.
std::unique_ptr<ReportObject> newObject(QStringView elementName)
{
    // Compares with kindName(), which toXml() also uses for the element it writes, so the two
    // directions can't drift apart.
    for (ObjectKind k : {ObjectKind::Text, ObjectKind::Picture, ObjectKind::Line, ObjectKind::Rect, ObjectKind::Barcode})
        if (elementName == ReportObject::kindName(k)) return newObject(k);
    return {};
}

// Reads a template in one pass. The methods share the cursor m_xml: each read method starts with
// it on a start element and has to leave it on the matching end element, or the loop of its caller
// ends too early. The first problem throws, so a half-read template never reaches the caller.
class Reader {
public:
    Reader(const QByteArray &xml, const QString &source) : m_xml(xml), m_source(source) {}

    Template read()
    {
        Template t;
        // False for empty input as well as for text that breaks before the first element, hence
        // one message for both.
        if (!m_xml.readNextStartElement()) fail(QStringLiteral("boş ya da okunamayan dosya"));
        if (m_xml.name() != u"report") fail(QStringLiteral("kök öğe <report> olmalı"));
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (a.name() == u"title") t.title = a.value().toString();
            else if (a.name() == u"version") {
                if (a.value().toInt() > FormatVersion) fail(QStringLiteral("bu şablon daha yeni bir sürümle yazılmış"));
            } else fail(QStringLiteral("<report> için bilinmeyen özellik: %1").arg(a.name()));
        }
        // Returns false at </report> but also on malformed XML, so the loop can end early without
        // a sign. The hasError() check after it tells the two apart.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"page") {
                applyAttributes(t.page, QStringLiteral("page"));
                // Moves on to </page>. Without it the next readNextStartElement() would meet that
                // end tag, return false and drop the rest of the report.
                m_xml.skipCurrentElement();
            } else if (name == u"variables") {
                readVariables(t);
            } else if (name == u"script") {
                // An element inside <script> puts the stream into its error state; the loop then
                // stops and the check below reports it.
                const QString text = m_xml.readElementText();
                // Blank lines at both ends go, those in between stay: "\nx\n\ny\n" becomes x, an
                // empty line, y. This lets the script stand on lines of its own between the tags.
                t.script = text.split(QLatin1Char('\n'));
                while (!t.script.isEmpty() && t.script.first().trimmed().isEmpty()) t.script.removeFirst();
                while (!t.script.isEmpty() && t.script.last().trimmed().isEmpty()) t.script.removeLast();
            } else if (name == u"band") {
                readBand(t);
            } else {
                fail(QStringLiteral("bilinmeyen öğe <%1>").arg(name));
            }
        }
        if (m_xml.hasError()) fail(m_xml.errorString());
        return t;
    }

private:
    // Reports the line the cursor stands on now, so call it before reading on. Callers count on it
    // not returning: the code after a failed check uses the value just checked.
    [[noreturn]] void fail(const QString &what)
    {
        const QString where = m_source.isEmpty() ? QStringLiteral("Rapor şablonu") : m_source;
        throw ReportError(QStringLiteral("%1, satır %2: %3").arg(where).arg(m_xml.lineNumber()).arg(what), m_source);
    }

    // The properties of the element are the list of allowed attributes. Call it while the cursor
    // is still on the start element, as the attributes are gone once its content is read.
    void applyAttributes(Element &e, const QString &elementName, const QStringList &skip = {})
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            const QString key = a.name().toString();
            if (skip.contains(key)) continue;
            if (!e.hasProp(key)) fail(QStringLiteral("<%1> için bilinmeyen özellik: %2").arg(elementName, key));
            try {
                e.setProp(key, a.value().toString());
            } catch (const ReportError &err) {
                // setProp() knows nothing of the file, so its message is thrown again with source
                // and line.
                fail(err.message());
            }
        }
    }

    // Only name and value are looked at; a missing value is stored as empty text.
    void readVariables(Template &t)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"variable") fail(QStringLiteral("<variables> içinde yalnız <variable> olabilir"));
            const auto attrs = m_xml.attributes();
            const QString name = attrs.value(QStringLiteral("name")).toString().trimmed();
            if (name.isEmpty()) fail(QStringLiteral("<variable> öğesinin adı yok"));
            t.setVariable(name, attrs.value(QStringLiteral("value")).toString());
            m_xml.skipCurrentElement();
        }
    }

    // Type and name are settled before the band exists, because addBand() needs both. The
    // remaining attributes and the objects then go into the band already in the template.
    void readBand(Template &t)
    {
        const auto attrs = m_xml.attributes();
        BandType type;
        if (!Band::typeFromName(attrs.value(QStringLiteral("type")).toString(), type))
            fail(QStringLiteral("bilinmeyen bant türü: \"%1\"").arg(attrs.value(QStringLiteral("type"))));
        const QString name = attrs.value(QStringLiteral("name")).toString();
        if (name.isEmpty()) fail(QStringLiteral("bandın adı yok"));
        // Bands and objects share one set of names. The check has to come before addBand(), or the
        // new band would be compared with itself.
        if (t.band(name) || t.object(name)) fail(QStringLiteral("\"%1\" adı iki kez kullanılmış").arg(name));
        Band &band = t.addBand(type, name, 5);
        // The type was used above to create the band, so it is skipped; the other attributes
        // replace what addBand() set.
        applyAttributes(band, QStringLiteral("band"), {QStringLiteral("type")});
        while (m_xml.readNextStartElement()) {
            const QString kind = m_xml.name().toString();
            std::unique_ptr<ReportObject> obj = newObject(kind);
            if (!obj) fail(QStringLiteral("bilinmeyen nesne <%1>").arg(kind));
            applyAttributes(*obj, kind);
            if (obj->name.isEmpty()) fail(QStringLiteral("<%1> nesnesinin adı yok").arg(kind));
            // The object is not in a band yet, so a hit here is a different element with the same
            // name.
            if (t.object(obj->name) || t.band(obj->name))
                fail(QStringLiteral("\"%1\" adı iki kez kullanılmış").arg(obj->name));
            // Taken before the content is read, since reading moves the cursor to the end tag,
            // which may be lines further down.
            const int line = int(m_xml.lineNumber());
            const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError()) fail(m_xml.errorString());
            // Text keeps its spaces and line breaks as written, barcode data is trimmed, and the
            // other kinds may hold only white space, such as a line break before the end tag.
            if (obj->kind() == ObjectKind::Text) static_cast<TextObject &>(*obj).text = content;
            else if (obj->kind() == ObjectKind::Barcode) static_cast<BarcodeObject &>(*obj).data = content.trimmed();
            else if (!content.trimmed().isEmpty())
                throw ReportError(QStringLiteral("%1, satır %2: <%3> metin içeremez").arg(m_source).arg(line).arg(kind),
                                  m_source);
            // The band takes ownership; obj is null from here on.
            band.add(std::move(obj));
        }
    }

    QXmlStreamReader m_xml;
    QString m_source;
};

// Three decimals at most, without trailing zeros: 12.5 gives "12.500", then "12.5"; 100 gives
// "100.000", then "100", where the loop stops because the point is gone. -0.0004 ends as "-0" and
// is written as "0".
QString numberText(double d)
{
    QString s = QString::number(d, 'f', 3);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    if (s == u"-0") s = QStringLiteral("0");
    return s;
}

QString valueText(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double: return numberText(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return v.toString();
    }
}

// The writer puts down every property that differs from a fresh element's.
void writeAttributes(QXmlStreamWriter &w, const Element &e, const Element &fresh, const QStringList &always,
                     const QStringList &skip = {})
{
    // Values are compared as the text they would be written as, so 10.0004 equals a default of 10
    // and is left out. Content properties are skipped because toXml() writes them as the text of
    // the element. Keys in `always` are written even at their default.
    for (const PropDef &d : e.propDefs()) {
        if (d.kind == PropKind::Content || skip.contains(d.key)) continue;
        const QVariant v = e.prop(d.key);
        if (!always.contains(d.key) && valueText(v) == valueText(fresh.prop(d.key))) continue;
        w.writeAttribute(d.key, valueText(v));
    }
}

} // namespace

Template Template::fromXml(const QByteArray &xml, const QString &sourceName)
{
    return Reader(xml, sourceName).read();
}

// The counterpart of Reader: an element or attribute added here must be known there too, as
// unknown ones are mostly refused.
QByteArray Template::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(FormatVersion));
    if (!title.isEmpty()) w.writeAttribute(QStringLiteral("title"), title);

    w.writeStartElement(QStringLiteral("page"));
    {
        const PageSetup fresh;
        QStringList always{QStringLiteral("paper"), QStringLiteral("orientation")};
        QStringList skip;
        // Width and height are written only for custom paper, and then always; for other papers
        // they are left out even if they differ from the default.
        if (page.paper == Paper::Custom) always << QStringLiteral("width") << QStringLiteral("height");
        else skip << QStringLiteral("width") << QStringLiteral("height");
        writeAttributes(w, page, fresh, always, skip);
    }
    w.writeEndElement();

    if (!variables.isEmpty()) {
        w.writeStartElement(QStringLiteral("variables"));
        for (const Variable &v : variables) {
            w.writeStartElement(QStringLiteral("variable"));
            w.writeAttribute(QStringLiteral("name"), v.name);
            w.writeAttribute(QStringLiteral("value"), v.expressionText());
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // Blank lines at the start or end of the script are written but don't survive reading back.
    if (!script.isEmpty()) w.writeTextElement(QStringLiteral("script"), script.join(QLatin1Char('\n')));

    for (const auto &b : bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), Band::typeName(b->type));
        // The fresh band has the same type, so the comparison is with the defaults of that type.
        // `type` is skipped because it was just written, and an attribute may appear only once in
        // an element.
        writeAttributes(w, *b, Band(b->type), {QStringLiteral("name"), QStringLiteral("height")},
                        {QStringLiteral("type")});
        for (const auto &o : b->objects) {
            w.writeStartElement(o->kindName());
            writeAttributes(w, *o, *newObject(o->kind()),
                            {QStringLiteral("name"), QStringLiteral("left"), QStringLiteral("top"),
                             QStringLiteral("width"), QStringLiteral("height")});
            if (o->kind() == ObjectKind::Text) w.writeCharacters(static_cast<const TextObject &>(*o).text);
            else if (o->kind() == ObjectKind::Barcode) w.writeCharacters(static_cast<const BarcodeObject &>(*o).data);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Template Template::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Rapor şablonu açılamadı: %1 (%2)").arg(path, f.errorString()), path);
    Template t = fromXml(f.readAll(), path);
    // Set after parsing, since fromXml() gets the path only as a name for messages.
    t.sourceDir = QFileInfo(path).absolutePath();
    return t;
}

void Template::saveFile(const QString &path) const
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
        throw ReportError(QStringLiteral("Rapor şablonu yazılamadı: %1 (klasör oluşturulamadı)").arg(path), path);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure at
    // any of the three steps leaves an existing template as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toXml()) < 0 || !f.commit())
        throw ReportError(QStringLiteral("Rapor şablonu yazılamadı: %1 (%2)").arg(path, f.errorString()), path);
}

} // namespace kit::report
