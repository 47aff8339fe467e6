/*
 * Holds a report template in memory and lets its parts be read and changed by property name. A
 * template owns bands and a band owns objects through unique_ptr, so copying clones the whole
 * tree. propDefs() lists an element's keys, while prop() and setProp() try a key against the
 * fields until one accepts it. The converters at the top turn a QVariant into the field's type; a
 * bad value or unknown key throws ReportError. A new property has to be added to the list, the
 * getter and the setter together.
 */
#include "kit/report/template.h"

#include "kit/report/reporterror.h"
#include "kit/text/money.h"
#include "kit/text/quoted.h"

#include <QDate>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>

namespace kit::report {

namespace {

// Declared noreturn so that converters with a return value can end in it. Both texts go into one
// arg() call, so a "%1" inside the value is left alone.
[[noreturn]] void badValue(const QString &key, const QVariant &value)
{
    throw ReportError(QStringLiteral("\"%1\" özelliği için geçersiz değer: %2").arg(key, quotedValue(value.toString())));
}

[[noreturn]] void unknownProp(const QString &element, const QString &key)
{
    throw ReportError(QStringLiteral("%1 için bilinmeyen özellik: %2").arg(element, key));
}

// Numbers pass straight through; anything else is read as text with a comma or a dot as the
// decimal sign. "12,5" gives 12.5, while "1.234,5" becomes "1.234.5" and is refused. Empty text is
// refused too.
double numberOf(const QString &key, const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int
        || v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Float)
        return v.toDouble();
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // The C locale keeps the reading independent of the machine's regional settings.
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok) badValue(key, v);
    return d;
}

// A double goes through its text: 3.0 reads as "3" and is taken, 2.5 is refused rather than
// rounded.
int intOf(const QString &key, const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong) return v.toInt();
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    if (!ok) badValue(key, v);
    return i;
}

// Takes English and Turkish words as well as 1 and 0. Empty text means false here, although
// numberOf() and intOf() refuse it.
bool boolOf(const QString &key, const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == u"true" || s == u"1" || s == u"yes" || s == u"evet") return true;
    if (s == u"false" || s == u"0" || s == u"no" || s == u"hayır" || s.isEmpty()) return false;
    badValue(key, v);
}

// Empty text and "none" give an invalid QColor, which stands for no colour; other text must be
// something QColor can read.
QColor colorOf(const QString &key, const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QColor) return v.value<QColor>();
    const QString s = v.toString().trimmed();
    if (s.isEmpty() || s.compare(u"none", Qt::CaseInsensitive) == 0) return QColor();
    QColor c = QColor::fromString(s);
    if (!c.isValid()) badValue(key, v);
    return c;
}

// The reverse of colorOf(): an invalid colour becomes empty text, and alpha is written when the
// colour is not opaque, as in "#80ff0000". colorOf() reads either form back.
QString colorText(const QColor &c)
{
    if (!c.isValid()) return {};
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// One row of a table that links an enum value to its text. nameOf(), enumOf() and namesOf() share
// the tables, so a new enum value needs a row to be written, read and offered as a choice.
template <class E>
struct EnumName {
    E value;
    const char16_t *name;
};

constexpr EnumName<HAlign> hAligns[] = {{HAlign::Left, u"left"}, {HAlign::Center, u"center"}, {HAlign::Right, u"right"}};
constexpr EnumName<VAlign> vAligns[] = {{VAlign::Top, u"top"}, {VAlign::Center, u"center"}, {VAlign::Bottom, u"bottom"}};
constexpr EnumName<LineStyle> lineStyles[] = {
    {LineStyle::Solid, u"solid"}, {LineStyle::Dash, u"dash"}, {LineStyle::Dot, u"dot"}};
constexpr EnumName<BarcodeType> barcodeTypes[] = {{BarcodeType::Auto, u"auto"},
                                                  {BarcodeType::Ean13, u"ean13"},
                                                  {BarcodeType::Ean8, u"ean8"},
                                                  {BarcodeType::Code128, u"code128"}};
constexpr EnumName<Paper> papers[] = {
    {Paper::A4, u"A4"}, {Paper::A5, u"A5"}, {Paper::A3, u"A3"}, {Paper::Letter, u"Letter"}, {Paper::Custom, u"custom"}};
constexpr EnumName<Orientation> orientations[] = {{Orientation::Portrait, u"portrait"},
                                                  {Orientation::Landscape, u"landscape"}};
constexpr EnumName<BandType> bandTypes[] = {
    {BandType::ReportTitle, u"ReportTitle"}, {BandType::PageHeader, u"PageHeader"},
    {BandType::DataHeader, u"DataHeader"},   {BandType::GroupHeader, u"GroupHeader"},
    {BandType::MasterData, u"MasterData"},   {BandType::DetailData, u"DetailData"},
    {BandType::GroupFooter, u"GroupFooter"}, {BandType::DataFooter, u"DataFooter"},
    {BandType::Summary, u"Summary"},         {BandType::PageFooter, u"PageFooter"},
    {BandType::Child, u"Child"}};

template <class E, size_t N>
QString nameOf(const EnumName<E> (&table)[N], E value)
{
    for (const auto &e : table)
        if (e.value == value) return QString::fromUtf16(e.name);
    return {};
}

template <class E, size_t N>
QStringList namesOf(const EnumName<E> (&table)[N])
{
    QStringList out;
    for (const auto &e : table) out << QString::fromUtf16(e.name);
    return out;
}

// Matches in any letter case, so "a4" finds Paper::A4; nameOf() later writes it in the table's
// spelling.
template <class E, size_t N>
E enumOf(const EnumName<E> (&table)[N], const QString &key, const QVariant &v)
{
    const QString s = v.toString().trimmed();
    for (const auto &e : table)
        if (s.compare(QString::fromUtf16(e.name), Qt::CaseInsensitive) == 0) return e.value;
    badValue(key, v);
}

// Object and band names are referred to from expressions: a letter or '_' first, then letters, digits, '_'.
QString nameFrom(const QString &key, const QVariant &v)
{
    const QString n = v.toString().trimmed();
    // \p{L} admits letters beyond ASCII such as "ş". "Memo81" passes, "81Memo" and "Memo 81" do
    // not. Whether the name is already taken is not checked here.
    static const QRegularExpression valid(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    if (!valid.match(n).hasMatch()) badValue(key, v);
    return n;
}

// The frame of texts and pictures: which sides, how wide, what colour.
QList<PropDef> framePropDefs()
{
    return {{QStringLiteral("frame")},
            {QStringLiteral("frameWidth"), PropKind::Number},
            {QStringLiteral("frameColor"), PropKind::Color}};
}

// Returns false and leaves out untouched when the key is not one of the frame's, so the caller can
// try its other keys.
bool getFrameProp(const Frame &frame, const QString &key, QVariant &out)
{
    if (key == u"frame") out = frame.sidesText();
    else if (key == u"frameWidth") out = frame.width;
    else if (key == u"frameColor") out = colorText(frame.color);
    else return false;
    return true;
}

bool setFrameProp(Frame &frame, const QString &key, const QVariant &v)
{
    if (key == u"frame") {
        bool ok = false;
        // Parsed into a separate Frame because parse() fills in the sides alone: assigning it
        // whole would reset the width and colour already set. A refused text changes nothing.
        const Frame f = Frame::parse(v.toString(), &ok);
        if (!ok) badValue(key, v);
        frame.left = f.left;
        frame.top = f.top;
        frame.right = f.right;
        frame.bottom = f.bottom;
    } else if (key == u"frameWidth") frame.width = numberOf(key, v);
    else if (key == u"frameColor") frame.color = colorOf(key, v);
    else return false;
    return true;
}

// The outline lines and rects share: width, colour and style.
QList<PropDef> strokePropDefs()
{
    // RectObject::ownPropDefs() inserts into this list by position, so a new order here moves its
    // "fill" entry.
    return {{QStringLiteral("lineWidth"), PropKind::Number},
            {QStringLiteral("color"), PropKind::Color},
            {QStringLiteral("style"), PropKind::Choice, namesOf(lineStyles)}};
}

// Works for any type with members lineWidth, color and style, which is how lines and rects share
// it.
template <class Shape>
bool getStroke(const Shape &o, const QString &key, QVariant &out)
{
    if (key == u"lineWidth") out = o.lineWidth;
    else if (key == u"color") out = colorText(o.color);
    else if (key == u"style") out = lineStyleName(o.style);
    else return false;
    return true;
}

template <class Shape>
bool setStroke(Shape &o, const QString &key, const QVariant &v)
{
    if (key == u"lineWidth") o.lineWidth = numberOf(key, v);
    else if (key == u"color") o.color = colorOf(key, v);
    else if (key == u"style") o.style = enumOf(lineStyles, key, v);
    else return false;
    return true;
}

} // namespace

QString hAlignName(HAlign a) { return nameOf(hAligns, a); }
QString vAlignName(VAlign a) { return nameOf(vAligns, a); }
QString lineStyleName(LineStyle s) { return nameOf(lineStyles, s); }
QString barcodeTypeName(BarcodeType t) { return nameOf(barcodeTypes, t); }
QString paperName(Paper p) { return nameOf(papers, p); }

// Compares keys exactly, as prop() and setProp() do: "fontsize" is not "fontSize".
bool Element::hasProp(const QString &key) const
{
    for (const PropDef &d : propDefs())
        if (d.key == key) return true;
    return false;
}

// ---------------------------------------------------------------- Frame

Frame Frame::parse(const QString &sides, bool *ok)
{
    Frame f;
    if (ok) *ok = true;
    const QString s = sides.trimmed().toLower();
    if (s.isEmpty() || s == u"none") return f;
    if (s == u"all") {
        f.left = f.top = f.right = f.bottom = true;
        return f;
    }
    // An unknown word clears ok but does not stop the loop: "left,foo,top" returns left and top
    // set and ok false. Without an ok pointer the word is passed over silently, so setFrameProp()
    // passes one.
    for (const QString &part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p == u"left") f.left = true;
        else if (p == u"top") f.top = true;
        else if (p == u"right") f.right = true;
        else if (p == u"bottom") f.bottom = true;
        else if (ok) *ok = false;
    }
    return f;
}

// Writes what parse() reads back: "all" for four sides, empty text for none, else the names in a
// fixed order, so "bottom,left" comes back as "left,bottom".
QString Frame::sidesText() const
{
    if (left && top && right && bottom) return QStringLiteral("all");
    QStringList parts;
    if (left) parts << QStringLiteral("left");
    if (top) parts << QStringLiteral("top");
    if (right) parts << QStringLiteral("right");
    if (bottom) parts << QStringLiteral("bottom");
    return parts.isEmpty() ? QString() : parts.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- objects

QString ReportObject::kindName(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Text: return QStringLiteral("text");
    case ObjectKind::Picture: return QStringLiteral("picture");
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::Rect: return QStringLiteral("rect");
    case ObjectKind::Barcode: return QStringLiteral("barcode");
    }
    return {};
}

// The keys that do not depend on the kind of object. "visible" is an expression, so it is kept as
// text and not turned into a bool when it is set.
QList<PropDef> ReportObject::commonPropDefs()
{
    return {{QStringLiteral("name")},
            {QStringLiteral("left"), PropKind::Number},
            {QStringLiteral("top"), PropKind::Number},
            {QStringLiteral("width"), PropKind::Number},
            {QStringLiteral("height"), PropKind::Number},
            {QStringLiteral("visible"), PropKind::Expression}};
}

QList<PropDef> ReportObject::propDefs() const { return commonPropDefs() + ownPropDefs(); }

bool ReportObject::getCommon(const QString &key, QVariant &out) const
{
    if (key == u"name") out = name;
    else if (key == u"left") out = rect.left();
    else if (key == u"top") out = rect.top();
    else if (key == u"width") out = rect.width();
    else if (key == u"height") out = rect.height();
    else if (key == u"visible") out = visible;
    else return false;
    return true;
}

// moveLeft() and moveTop() shift the rectangle and keep its size; setLeft() would hold the right
// edge and change the width. With left 10 and width 50, setting left to 20 gives 20 to 70.
// Negative sizes pass; addLine() also makes them for lines that run left or up.
bool ReportObject::setCommon(const QString &key, const QVariant &v)
{
    if (key == u"name") name = nameFrom(key, v);
    else if (key == u"left") rect.moveLeft(numberOf(key, v));
    else if (key == u"top") rect.moveTop(numberOf(key, v));
    else if (key == u"width") rect.setWidth(numberOf(key, v));
    else if (key == u"height") rect.setHeight(numberOf(key, v));
    else if (key == u"visible") visible = v.toString().trimmed();
    else return false;
    return true;
}

QVariant ReportObject::prop(const QString &key) const
{
    QVariant out;
    if (getCommon(key, out) || getOwn(key, out)) return out;
    unknownProp(kindName(), key);
}

// Values are converted before they are stored, so when a setter throws, the property keeps its
// former value.
void ReportObject::setProp(const QString &key, const QVariant &value)
{
    if (setCommon(key, value) || setOwn(key, value)) return;
    unknownProp(kindName(), key);
}

QList<PropDef> TextObject::ownPropDefs() const
{
    return QList<PropDef>{{QStringLiteral("text"), PropKind::Content},
                          {QStringLiteral("fontFamily")},
                          {QStringLiteral("fontSize"), PropKind::Number},
                          {QStringLiteral("bold"), PropKind::Bool},
                          {QStringLiteral("italic"), PropKind::Bool},
                          {QStringLiteral("underline"), PropKind::Bool},
                          {QStringLiteral("color"), PropKind::Color},
                          {QStringLiteral("fill"), PropKind::Color},
                          {QStringLiteral("hAlign"), PropKind::Choice, namesOf(hAligns)},
                          {QStringLiteral("vAlign"), PropKind::Choice, namesOf(vAligns)},
                          {QStringLiteral("wordWrap"), PropKind::Bool},
                          {QStringLiteral("stretch"), PropKind::Bool},
                          {QStringLiteral("shrinkToFit"), PropKind::Bool}}
         + framePropDefs()
         + QList<PropDef>{{QStringLiteral("padding"), PropKind::Number},
                          {QStringLiteral("numberFormat")},
                          {QStringLiteral("dateFormat")},
                          {QStringLiteral("hideZeros"), PropKind::Bool},
                          {QStringLiteral("allowExpressions"), PropKind::Bool}};
}

// Colours and alignments go out as text, in the form setOwn() takes back, while numbers and flags
// keep their own type.
bool TextObject::getOwn(const QString &key, QVariant &out) const
{
    if (key == u"text") out = text;
    else if (key == u"fontFamily") out = font.family;
    else if (key == u"fontSize") out = font.size;
    else if (key == u"bold") out = font.bold;
    else if (key == u"italic") out = font.italic;
    else if (key == u"underline") out = font.underline;
    else if (key == u"color") out = colorText(color);
    else if (key == u"fill") out = colorText(fill);
    else if (key == u"hAlign") out = hAlignName(hAlign);
    else if (key == u"vAlign") out = vAlignName(vAlign);
    else if (key == u"wordWrap") out = wordWrap;
    else if (key == u"stretch") out = stretch;
    else if (key == u"shrinkToFit") out = shrinkToFit;
    else if (getFrameProp(frame, key, out)) return true;
    else if (key == u"padding") out = padding;
    else if (key == u"numberFormat") out = numberFormat;
    else if (key == u"dateFormat") out = dateFormat;
    else if (key == u"hideZeros") out = hideZeros;
    else if (key == u"allowExpressions") out = allowExpressions;
    else return false;
    return true;
}

bool TextObject::setOwn(const QString &key, const QVariant &v)
{
    // Text and the two formats are stored with their spaces, while the font family is trimmed and
    // a blank one falls back to defaultFontFamily().
    if (key == u"text") text = v.toString();
    else if (key == u"fontFamily") font.family = v.toString().trimmed().isEmpty() ? defaultFontFamily() : v.toString().trimmed();
    else if (key == u"fontSize") {
        const double s = numberOf(key, v);
        // Checked before the assignment, so a refused size leaves the font as it was.
        if (s <= 0 || s > 400) badValue(key, v);
        font.size = s;
    } else if (key == u"bold") font.bold = boolOf(key, v);
    else if (key == u"italic") font.italic = boolOf(key, v);
    else if (key == u"underline") font.underline = boolOf(key, v);
    else if (key == u"color") color = colorOf(key, v);
    else if (key == u"fill") fill = colorOf(key, v);
    else if (key == u"hAlign") hAlign = enumOf(hAligns, key, v);
    else if (key == u"vAlign") vAlign = enumOf(vAligns, key, v);
    else if (key == u"wordWrap") wordWrap = boolOf(key, v);
    else if (key == u"stretch") stretch = boolOf(key, v);
    else if (key == u"shrinkToFit") shrinkToFit = boolOf(key, v);
    else if (setFrameProp(frame, key, v)) return true;
    else if (key == u"padding") padding = numberOf(key, v);
    else if (key == u"numberFormat") numberFormat = v.toString();
    else if (key == u"dateFormat") dateFormat = v.toString();
    else if (key == u"hideZeros") hideZeros = boolOf(key, v);
    else if (key == u"allowExpressions") allowExpressions = boolOf(key, v);
    else return false;
    return true;
}

QList<PropDef> PictureObject::ownPropDefs() const
{
    return QList<PropDef>{{QStringLiteral("file")},
                          {QStringLiteral("variable")},
                          {QStringLiteral("keepAspect"), PropKind::Bool},
                          {QStringLiteral("center"), PropKind::Bool}}
         + framePropDefs();
}

// The frame helper comes last and its false is passed on, so an unknown key ends in prop()'s
// error.
bool PictureObject::getOwn(const QString &key, QVariant &out) const
{
    if (key == u"file") out = file;
    else if (key == u"variable") out = variable;
    else if (key == u"keepAspect") out = keepAspect;
    else if (key == u"center") out = center;
    else return getFrameProp(frame, key, out);
    return true;
}

// No file is opened here: the name is trimmed and stored, so a wrong one goes unnoticed by this
// call.
bool PictureObject::setOwn(const QString &key, const QVariant &v)
{
    if (key == u"file") file = v.toString().trimmed();
    else if (key == u"variable") variable = v.toString().trimmed();
    else if (key == u"keepAspect") keepAspect = boolOf(key, v);
    else if (key == u"center") center = boolOf(key, v);
    else return setFrameProp(frame, key, v);
    return true;
}

QList<PropDef> LineObject::ownPropDefs() const { return strokePropDefs(); }

bool LineObject::getOwn(const QString &key, QVariant &out) const { return getStroke(*this, key, out); }

bool LineObject::setOwn(const QString &key, const QVariant &v) { return setStroke(*this, key, v); }

QList<PropDef> RectObject::ownPropDefs() const
{
    // The stroke list is lineWidth, color, style, so inserting at 2 gives lineWidth, color, fill,
    // style.
    QList<PropDef> defs = strokePropDefs();
    defs.insert(2, {QStringLiteral("fill"), PropKind::Color});   // after the colour of the outline
    return defs;
}

bool RectObject::getOwn(const QString &key, QVariant &out) const
{
    if (key != u"fill") return getStroke(*this, key, out);
    out = colorText(fill);
    return true;
}

// The stroke helpers do not know "fill", so it is taken here and other keys go to them. Empty text
// or "none" makes the fill an invalid colour.
bool RectObject::setOwn(const QString &key, const QVariant &v)
{
    if (key != u"fill") return setStroke(*this, key, v);
    fill = colorOf(key, v);
    return true;
}

QList<PropDef> BarcodeObject::ownPropDefs() const
{
    return {{QStringLiteral("data"), PropKind::Content},
            {QStringLiteral("type"), PropKind::Choice, namesOf(barcodeTypes)},
            {QStringLiteral("showText"), PropKind::Bool},
            {QStringLiteral("fontSize"), PropKind::Number},
            {QStringLiteral("color"), PropKind::Color}};
}

bool BarcodeObject::getOwn(const QString &key, QVariant &out) const
{
    if (key == u"data") out = data;
    else if (key == u"type") out = barcodeTypeName(type);
    else if (key == u"showText") out = showText;
    else if (key == u"fontSize") out = fontSize;
    else if (key == u"color") out = colorText(color);
    else return false;
    return true;
}

// The data is stored as given, spaces included, and is not checked against the type here, so the
// two can be set in either order.
bool BarcodeObject::setOwn(const QString &key, const QVariant &v)
{
    if (key == u"data") data = v.toString();
    else if (key == u"type") type = enumOf(barcodeTypes, key, v);
    else if (key == u"showText") showText = boolOf(key, v);
    else if (key == u"fontSize") fontSize = numberOf(key, v);
    else if (key == u"color") color = colorOf(key, v);
    else return false;
    return true;
}

// ---------------------------------------------------------------- Band

Band::Band(BandType type, const QString &name, double height) : type(type), name(name), height(height) {}

// Written out because unique_ptr cannot be copied: the objects are cloned, so the two bands share
// none. A field added to Band must be added to this list as well, or copies will not carry it.
Band::Band(const Band &o)
    : Element(o), type(o.type), name(o.name), height(o.height), stretch(o.stretch), dataset(o.dataset),
      parent(o.parent), masterField(o.masterField), detailField(o.detailField), condition(o.condition),
      visible(o.visible), startNewPage(o.startNewPage), rowsPerPage(o.rowsPerPage), rowCount(o.rowCount),
      printOnFirstPage(o.printOnFirstPage), printOnLastPage(o.printOnLastPage), reprintOnNewPage(o.reprintOnNewPage)
{
    objects.reserve(o.objects.size());
    for (const auto &obj : o.objects) objects.push_back(obj->clone());
}

// Builds the copy first and then moves it in, so a clone that throws leaves this band as it was.
// Band needs a move assignment for this; without one the inner line would call this operator again
// without end. Pointers to the band's former objects are invalid afterwards.
Band &Band::operator=(const Band &o)
{
    if (this != &o) {
        Band copy(o);
        *this = std::move(copy);
    }
    return *this;
}

namespace {

// The cast holds because add() returns the very object moved in, whose type is T. The name is
// stored as given, without the check that setProp() makes through nameFrom().
template <class T>
T &addObject(Band &band, const QString &name, const QRectF &rect)
{
    auto o = std::make_unique<T>();
    o->name = name;
    o->rect = rect;
    return static_cast<T &>(band.add(std::move(o)));
}

} // namespace

// The returned reference stays good while the object is in the band, even when more are added,
// because the list holds pointers.
TextObject &Band::addText(const QString &name, const QRectF &rect, const QString &text)
{
    TextObject &o = addObject<TextObject>(*this, name, rect);
    o.text = text;
    return o;
}

PictureObject &Band::addPicture(const QString &name, const QRectF &rect, const QString &file)
{
    PictureObject &o = addObject<PictureObject>(*this, name, rect);
    o.file = file;
    return o;
}

// The line is kept as the rectangle from its start to its end. From (50, 10) to (20, 30) gives
// left 50, width -30 and height 20; normalizing that rectangle would flip the line to the other
// diagonal.
LineObject &Band::addLine(const QString &name, const QPointF &from, const QPointF &to)
{
    return addObject<LineObject>(*this, name, QRectF(from, to));
}

RectObject &Band::addRect(const QString &name, const QRectF &rect) { return addObject<RectObject>(*this, name, rect); }

BarcodeObject &Band::addBarcode(const QString &name, const QRectF &rect, BarcodeType type, const QString &data)
{
    BarcodeObject &o = addObject<BarcodeObject>(*this, name, rect);
    o.type = type;
    o.data = data;
    return o;
}

// Takes ownership and puts the object at the end. It must not be null, since the result is
// dereferenced at once.
ReportObject &Band::add(std::unique_ptr<ReportObject> object)
{
    objects.push_back(std::move(object));
    return *objects.back();
}

// Names match in any letter case and the first match wins, so a later object with the same name is
// not reachable this way. The band keeps ownership of the result; null means no such object.
ReportObject *Band::object(const QString &n) const
{
    for (const auto &o : objects)
        if (o->name.compare(n, Qt::CaseInsensitive) == 0) return o.get();
    return nullptr;
}

QString Band::typeName(BandType t) { return nameOf(bandTypes, t); }

// Returns false and leaves out alone for an unknown name, where setProp("type") throws.
bool Band::typeFromName(const QString &name, BandType &out)
{
    for (const auto &e : bandTypes) {
        if (name.compare(QString::fromUtf16(e.name), Qt::CaseInsensitive) == 0) {
            out = e.value;
            return true;
        }
    }
    return false;
}

// Captions in Turkish, apart from the names in bandTypes: typeFromName() does not accept them.
QString Band::typeCaption(BandType t)
{
    switch (t) {
    case BandType::ReportTitle: return QStringLiteral("Rapor Başlığı");
    case BandType::PageHeader: return QStringLiteral("Sayfa Başlığı");
    case BandType::DataHeader: return QStringLiteral("Veri Başlığı");
    case BandType::GroupHeader: return QStringLiteral("Grup Başlığı");
    case BandType::MasterData: return QStringLiteral("Ana Veri");
    case BandType::DetailData: return QStringLiteral("Alt Veri");
    case BandType::GroupFooter: return QStringLiteral("Grup Altlığı");
    case BandType::DataFooter: return QStringLiteral("Veri Altlığı");
    case BandType::Summary: return QStringLiteral("Rapor Özeti");
    case BandType::PageFooter: return QStringLiteral("Sayfa Altlığı");
    case BandType::Child: return QStringLiteral("Ek Bant");
    }
    return {};
}

// hasProp() answers from this list alone, so its keys must match those in prop() and setProp().
QList<PropDef> Band::propDefs() const
{
    return {{QStringLiteral("name")},
            {QStringLiteral("type"), PropKind::Choice, namesOf(bandTypes)},
            {QStringLiteral("height"), PropKind::Number},
            {QStringLiteral("stretch"), PropKind::Bool},
            {QStringLiteral("dataset")},
            {QStringLiteral("parent")},
            {QStringLiteral("masterField")},
            {QStringLiteral("detailField")},
            {QStringLiteral("condition"), PropKind::Expression},
            {QStringLiteral("visible"), PropKind::Expression},
            {QStringLiteral("startNewPage"), PropKind::Bool},
            {QStringLiteral("rowsPerPage"), PropKind::Integer},
            {QStringLiteral("rowCount"), PropKind::Integer},
            {QStringLiteral("printOnFirstPage"), PropKind::Bool},
            {QStringLiteral("printOnLastPage"), PropKind::Bool},
            {QStringLiteral("reprintOnNewPage"), PropKind::Bool}};
}

QVariant Band::prop(const QString &key) const
{
    if (key == u"name") return name;
    if (key == u"type") return typeName(type);
    if (key == u"height") return height;
    if (key == u"stretch") return stretch;
    if (key == u"dataset") return dataset;
    if (key == u"parent") return parent;
    if (key == u"masterField") return masterField;
    if (key == u"detailField") return detailField;
    if (key == u"condition") return condition;
    if (key == u"visible") return visible;
    if (key == u"startNewPage") return startNewPage;
    if (key == u"rowsPerPage") return rowsPerPage;
    if (key == u"rowCount") return rowCount;
    if (key == u"printOnFirstPage") return printOnFirstPage;
    if (key == u"printOnLastPage") return printOnLastPage;
    if (key == u"reprintOnNewPage") return reprintOnNewPage;
    unknownProp(QStringLiteral("band"), key);
}

// Negative row counts are raised to 0, so "-3" is stored as 0, while a negative height is refused.
// Dataset, parent and field names are trimmed but not looked up, so a band may name a parent that
// is added later.
void Band::setProp(const QString &key, const QVariant &v)
{
    if (key == u"name") name = nameFrom(key, v);
    else if (key == u"type") type = enumOf(bandTypes, key, v);
    else if (key == u"height") {
        const double h = numberOf(key, v);
        if (h < 0) badValue(key, v);
        height = h;
    } else if (key == u"stretch") stretch = boolOf(key, v);
    else if (key == u"dataset") dataset = v.toString().trimmed();
    else if (key == u"parent") parent = v.toString().trimmed();
    else if (key == u"masterField") masterField = v.toString().trimmed();
    else if (key == u"detailField") detailField = v.toString().trimmed();
    else if (key == u"condition") condition = v.toString().trimmed();
    else if (key == u"visible") visible = v.toString().trimmed();
    else if (key == u"startNewPage") startNewPage = boolOf(key, v);
    else if (key == u"rowsPerPage") rowsPerPage = std::max(0, intOf(key, v));
    else if (key == u"rowCount") rowCount = std::max(0, intOf(key, v));
    else if (key == u"printOnFirstPage") printOnFirstPage = boolOf(key, v);
    else if (key == u"printOnLastPage") printOnLastPage = boolOf(key, v);
    else if (key == u"reprintOnNewPage") reprintOnNewPage = boolOf(key, v);
    else unknownProp(QStringLiteral("band"), key);
}

// ---------------------------------------------------------------- PageSetup

QSizeF PageSetup::sizeMm() const
{
    // Standard sheets are listed upright in millimetres and turned for landscape, so A4 gives 297
    // by 210. A custom sheet returns early, because its sides are already as printed and must not
    // be turned again.
    QSizeF s;
    switch (paper) {
    case Paper::A4: s = {210, 297}; break;
    case Paper::A5: s = {148, 210}; break;
    case Paper::A3: s = {297, 420}; break;
    case Paper::Letter: s = {215.9, 279.4}; break;
    case Paper::Custom: return {customWidth, customHeight};
    }
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

QRectF PageSetup::printableRect() const
{
    const QSizeF s = sizeMm();
    // Margins are not checked when they are set, so sides that leave no room are cut to 0 rather
    // than going negative. Upright A4 with 10 mm margins gives 190 by 277 at (10, 10).
    return QRectF(marginLeft, marginTop, std::max(0.0, s.width() - marginLeft - marginRight),
                  std::max(0.0, s.height() - marginTop - marginBottom));
}

// A width above 0 wins as it stands; 0 or less means an even share. With 190 mm printable, 3
// columns and a gap of 5, each gets (190 - 2 * 5) / 3 = 60. The share is at least 1 mm, and at
// least one column is assumed, which avoids a division by zero.
double PageSetup::effectiveColumnWidth() const
{
    const int n = std::max(1, columns);
    if (columnWidth > 0) return columnWidth;
    return std::max(1.0, (printableRect().width() - columnGap * (n - 1)) / n);
}

// Orientation follows the sides, to agree with what prop() derives for a custom sheet; a square
// counts as portrait. The sizes are stored unchecked, whereas setProp() refuses 0 and less.
void PageSetup::setCustomSize(double widthMm, double heightMm)
{
    paper = Paper::Custom;
    customWidth = widthMm;
    customHeight = heightMm;
    orientation = widthMm > heightMm ? Orientation::Landscape : Orientation::Portrait;
}

QList<PropDef> PageSetup::propDefs() const
{
    return {{QStringLiteral("paper"), PropKind::Choice, namesOf(papers)},
            {QStringLiteral("orientation"), PropKind::Choice, namesOf(orientations)},
            {QStringLiteral("width"), PropKind::Number},
            {QStringLiteral("height"), PropKind::Number},
            {QStringLiteral("marginLeft"), PropKind::Number},
            {QStringLiteral("marginTop"), PropKind::Number},
            {QStringLiteral("marginRight"), PropKind::Number},
            {QStringLiteral("marginBottom"), PropKind::Number},
            {QStringLiteral("columns"), PropKind::Integer},
            {QStringLiteral("columnWidth"), PropKind::Number},
            {QStringLiteral("columnGap"), PropKind::Number}};
}

QVariant PageSetup::prop(const QString &key) const
{
    if (key == u"paper") return paperName(paper);
    if (key == u"orientation") {
        // Setting "width" or "height" does not touch the stored orientation, so for a custom sheet
        // the answer comes from the sides.
        if (paper == Paper::Custom)
            return nameOf(orientations, customWidth > customHeight ? Orientation::Landscape : Orientation::Portrait);
        return nameOf(orientations, orientation);
    }
    // The size of the sheet as it lies, so landscape A4 answers 297 for the width.
    if (key == u"width") return sizeMm().width();
    if (key == u"height") return sizeMm().height();
    if (key == u"marginLeft") return marginLeft;
    if (key == u"marginTop") return marginTop;
    if (key == u"marginRight") return marginRight;
    if (key == u"marginBottom") return marginBottom;
    if (key == u"columns") return columns;
    if (key == u"columnWidth") return columnWidth;
    if (key == u"columnGap") return columnGap;
    unknownProp(QStringLiteral("page"), key);
}

void PageSetup::setProp(const QString &key, const QVariant &v)
{
    if (key == u"paper") {
        const Paper p = enumOf(papers, key, v);
        // Going from a standard sheet to custom starts with that sheet's present size, so the
        // change alone leaves the page as it is: landscape A4 becomes 297 by 210. A sheet that is
        // already custom keeps its sides.
        if (p == Paper::Custom && paper != Paper::Custom) {
            const QSizeF s = sizeMm();
            customWidth = s.width();
            customHeight = s.height();
        }
        paper = p;
    } else if (key == u"orientation") {
        const Orientation o = enumOf(orientations, key, v);
        if (paper == Paper::Custom) {
            // A custom sheet is kept as printed; turning it swaps its sides.
            const bool landscape = customWidth > customHeight;
            if ((o == Orientation::Landscape) != landscape) std::swap(customWidth, customHeight);
        }
        // Stored for a custom sheet too, where it takes effect if a standard paper is chosen
        // later.
        orientation = o;
    } else if (key == u"width" || key == u"height") {
        const double d = numberOf(key, v);
        if (d <= 0) badValue(key, v);
        // Read before paper changes, because sizeMm() depends on it. The first of the two keys
        // makes the sheet custom and keeps the other side: upright A4 with width 100 becomes 100
        // by 297, and height 50 after that gives 100 by 50.
        const QSizeF s = sizeMm();
        if (paper != Paper::Custom) {
            customWidth = s.width();
            customHeight = s.height();
            paper = Paper::Custom;
        }
        (key == u"width" ? customWidth : customHeight) = d;
    } else if (key == u"marginLeft") marginLeft = numberOf(key, v);
    else if (key == u"marginTop") marginTop = numberOf(key, v);
    else if (key == u"marginRight") marginRight = numberOf(key, v);
    else if (key == u"marginBottom") marginBottom = numberOf(key, v);
    else if (key == u"columns") {
        const int n = intOf(key, v);
        // Refused rather than clamped, unlike the row counts of a band.
        if (n < 1 || n > 50) badValue(key, v);
        columns = n;
    } else if (key == u"columnWidth") columnWidth = numberOf(key, v);
    else if (key == u"columnGap") columnGap = numberOf(key, v);
    else unknownProp(QStringLiteral("page"), key);
}

// ---------------------------------------------------------------- Template

Template::Template(const Template &o)
    : title(o.title), page(o.page), variables(o.variables), script(o.script), sourceDir(o.sourceDir)
{
    // Goes down through Band's copy constructor, so the copy shares no band or object with the
    // original. A new Template field has to be added to the initializer list above, or it is lost
    // on copying.
    bands.reserve(o.bands.size());
    for (const auto &b : o.bands) bands.push_back(std::make_unique<Band>(*b));
}

// Copies first and then moves in, as Band does; pointers to the former bands and objects are
// invalid afterwards.
Template &Template::operator=(const Template &o)
{
    if (this != &o) {
        Template copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Bands keep the order in which they are added. The reference stays valid as more are added, since
// the list holds pointers. The name is not checked for form or duplicates.
Band &Template::addBand(BandType type, const QString &name, double height)
{
    bands.push_back(std::make_unique<Band>(type, name, height));
    return *bands.back();
}

Band *Template::band(const QString &name) const
{
    for (const auto &b : bands)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

// Searches band by band, so with a name used twice the object in the earlier band wins.
ReportObject *Template::object(const QString &name) const
{
    for (const auto &b : bands)
        if (ReportObject *o = b->object(name)) return o;
    return nullptr;
}

// Compares addresses, not names, so it finds the right band even when names repeat. An object of a
// copied template is not found here and gives null.
Band *Template::bandOf(const ReportObject *object) const
{
    for (const auto &b : bands)
        for (const auto &o : b->objects)
            if (o.get() == object) return b.get();
    return nullptr;
}

// Takes the first free number from 1 up, so gaps are filled: with Memo1 and Memo3 present, "Memo"
// gives Memo2. Bands are checked along with objects because a script can name either. The name is
// not reserved: two calls with nothing added in between give the same result.
QString Template::uniqueName(const QString &prefix) const
{
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!object(candidate) && !band(candidate)) return candidate;
    }
}

namespace {

// The variable of that name (any letter case), added at the end when there is none.
Variable &variableEntry(QList<Variable> &variables, const QString &name)
{
    // The reference points into the list and is good until the next append.
    for (Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return v;
    variables.append(Variable{name, QString(), QVariant()});
    return variables.last();
}

} // namespace

// Clears the value, because expressionText() prefers a valid value and would go on returning the
// old one.
void Template::setVariable(const QString &name, const QString &expression)
{
    Variable &v = variableEntry(variables, name);
    v.expression = expression;
    v.value = QVariant();
}

// The value replaces any expression. An invalid value is stored as empty text, since
// expressionText() would otherwise fall back to the cleared expression; this way it gives a pair
// of quotes.
void Template::setVariableValue(const QString &name, const QVariant &value)
{
    Variable &v = variableEntry(variables, name);
    v.expression.clear();
    v.value = value.isValid() ? value : QVariant(QString());
}

// Gives the variable as source text for an expression: whole numbers and booleans stay bare, texts
// and dates are quoted.
QString Variable::expressionText() const
{
    if (!value.isValid()) return expression;
    // Money is the program's own type, with no QMetaType constant to switch on, so it is tested
    // first; in the default case it would come out quoted as text.
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toString(6);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return value.toString();
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return QLatin1Char('\'') + value.toDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
    default: {
        QString s = value.toString();
        // Quotes inside the text are doubled, so they do not end it early: 5'lik becomes '5''lik'.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

// The pointer leads into the variables list, so adding a variable may make it invalid. Null when
// no variable has the name in any letter case.
const Variable *Template::variable(const QString &name) const
{
    for (const Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

} // namespace kit::report
