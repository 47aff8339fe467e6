#pragma once
// The template model of the report engine: a page, bands and the objects laid
// out in them, in millimetres. Templates are read from and written to our XML
// format (templatexml.cpp, described in docs/report-templates.md) and can be
// built in code:
//
//   Template t;
//   t.page.paper = Paper::A4;
//   Band &title = t.addBand(BandType::ReportTitle, "ReportTitle1", 15);
//   title.addText("Memo1", {0, 0, 190, 8}, "MÜŞTERİ LİSTESİ").setFontSize(14).setBold().setAlign(HAlign::Center);
//   Band &rows = t.addBand(BandType::MasterData, "MasterData1", 5).setDataset("musteri");
//   rows.addText("Memo2", {0, 0, 80, 5}, "[musteri.\"HESAP_ADI\"]");
//   rows.addText("Memo3", {150, 0, 40, 5}, "[musteri.\"BAKIYE\"]").setNumberFormat(",0.00").setAlign(HAlign::Right);
//
// Every element (page, band, object) also exposes its settings as named
// properties; the XML reader and writer and the designer's property editor go
// through them, so the attribute names of the file are the property keys.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QImage;

namespace kit::report {

// The font every text uses unless the template names another: it has the
// Turkish letters, and it is embedded in PDF files.
inline QString defaultFontFamily() { return QStringLiteral("DejaVu Sans"); }

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class LineStyle { Solid, Dash, Dot };
enum class BarcodeType { Auto, Ean13, Ean8, Code128 };
enum class Paper { A4, A5, A3, Letter, Custom };
enum class Orientation { Portrait, Landscape };
enum class ObjectKind { Text, Picture, Line, Rect, Barcode };
enum class BandType {
    ReportTitle,   // once, at the top of the first page
    PageHeader,    // at the top of every page
    DataHeader,    // before the rows of a data band (parent = the data band)
    GroupHeader,   // when the group condition changes (parent = the data band)
    MasterData,    // once per row of its dataset
    DetailData,    // once per row of its dataset for each row of its master (parent = master band)
    GroupFooter,   // closes a group (parent = the group header)
    DataFooter,    // after the rows of a data band (parent = the data band)
    Summary,       // once, after all data
    PageFooter,    // at the bottom of every page
    Child,         // right after its parent band, when its visibility condition holds
};

// What kind of value a property holds; the designer picks its editor by it.
enum class PropKind {
    Text,        // one line of text
    Content,     // the element's text content (several lines)
    Expression,  // an expression (conditions, visibility)
    Number,      // a decimal number (millimetres, points)
    Integer,
    Bool,
    Choice,      // one of `choices`
    Color,       // "#rrggbb", empty for none
};

struct PropDef {
    QString key;
    PropKind kind = PropKind::Text;
    QStringList choices = {};
};

// Something with named properties.
class Element {
public:
    virtual ~Element() = default;
    virtual QList<PropDef> propDefs() const = 0;
    // The value of a property (QString, double, int, bool; choices and colours as text).
    virtual QVariant prop(const QString &key) const = 0;
    // Sets a property from a value or its text; throws ReportError for an
    // unknown key or a value that does not fit the property.
    virtual void setProp(const QString &key, const QVariant &value) = 0;
    bool hasProp(const QString &key) const;
};

struct FontStyle {
    QString family = defaultFontFamily();
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontStyle &, const FontStyle &) = default;
};

// Which sides of an object's box are drawn, and how.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;   // mm
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    // "all", "none", or a comma list of left, top, right, bottom.
    static Frame parse(const QString &sides, bool *ok = nullptr);
    QString sidesText() const;
    friend bool operator==(const Frame &, const Frame &) = default;
};

class ReportObject : public Element {
public:
    QString name;
    QRectF rect;       // mm, relative to the band's top left corner
    QString visible;   // expression; empty means always visible

    virtual ObjectKind kind() const = 0;
    virtual std::unique_ptr<ReportObject> clone() const = 0;
    QString kindName() const { return kindName(kind()); }
    static QString kindName(ObjectKind k);   // the XML element name: text, picture, ...

    QList<PropDef> propDefs() const override;
    QVariant prop(const QString &key) const override;
    void setProp(const QString &key, const QVariant &value) override;

protected:
    // The properties every object has: name, left, top, width, height, visible.
    static QList<PropDef> commonPropDefs();
    bool getCommon(const QString &key, QVariant &out) const;
    bool setCommon(const QString &key, const QVariant &value);
    virtual QList<PropDef> ownPropDefs() const = 0;
    virtual bool getOwn(const QString &key, QVariant &out) const = 0;
    virtual bool setOwn(const QString &key, const QVariant &value) = 0;
};

// A text ("memo"): literal text with [expressions] in it.
class TextObject final : public ReportObject {
public:
    QString text;
    FontStyle font;
    QColor color = Qt::black;
    QColor fill;               // invalid: transparent
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = true;       // grows with its text when its band stretches
    bool shrinkToFit = false;  // text too long for the box prints smaller until it fits
    Frame frame;
    double padding = 0.5;      // mm between the box and the text
    QString numberFormat;      // kit::formatNumber pattern for numbers, e.g. ",0.00"
    QString dateFormat;        // Qt date pattern; empty: dd.MM.yyyy
    bool hideZeros = false;    // a number that is zero prints nothing
    bool allowExpressions = true;   // false: the text prints as it stands

    ObjectKind kind() const override { return ObjectKind::Text; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<TextObject>(*this); }

    TextObject &setFontSize(double pt) { font.size = pt; return *this; }
    TextObject &setBold(bool on = true) { font.bold = on; return *this; }
    TextObject &setItalic(bool on = true) { font.italic = on; return *this; }
    TextObject &setAlign(HAlign h, VAlign v = VAlign::Top) { hAlign = h; vAlign = v; return *this; }
    TextObject &setFrame(const QString &sides) { frame = Frame::parse(sides); return *this; }
    TextObject &setNumberFormat(const QString &pattern) { numberFormat = pattern; return *this; }
    TextObject &setDateFormat(const QString &pattern) { dateFormat = pattern; return *this; }
    TextObject &setHideZeros(bool on = true) { hideZeros = on; return *this; }
    TextObject &setWordWrap(bool on) { wordWrap = on; return *this; }
    TextObject &setShrinkToFit(bool on = true) { shrinkToFit = on; return *this; }
    TextObject &setVisible(const QString &expression) { visible = expression; return *this; }
    TextObject &setFill(const QColor &c) { fill = c; return *this; }

protected:
    QList<PropDef> ownPropDefs() const override;
    bool getOwn(const QString &key, QVariant &out) const override;
    bool setOwn(const QString &key, const QVariant &value) override;
};

// A picture from a file (the path may hold [expressions]; a relative path is
// taken from the template's folder), from a variable holding a path, or set
// by the program (Report::setPicture).
class PictureObject final : public ReportObject {
public:
    QString file;
    QString variable;
    bool keepAspect = true;
    bool center = true;
    Frame frame;
    // Set by the program at run time; not written to the file.
    std::shared_ptr<const QImage> image;

    ObjectKind kind() const override { return ObjectKind::Picture; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<PictureObject>(*this); }
    PictureObject &setVisible(const QString &expression) { visible = expression; return *this; }

protected:
    QList<PropDef> ownPropDefs() const override;
    bool getOwn(const QString &key, QVariant &out) const override;
    bool setOwn(const QString &key, const QVariant &value) override;
};

// A straight line from the top left to the bottom right corner of its box:
// height 0 draws a horizontal line, width 0 a vertical one.
class LineObject final : public ReportObject {
public:
    double lineWidth = 0.2;   // mm
    QColor color = Qt::black;
    LineStyle style = LineStyle::Solid;

    ObjectKind kind() const override { return ObjectKind::Line; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<LineObject>(*this); }

protected:
    QList<PropDef> ownPropDefs() const override;
    bool getOwn(const QString &key, QVariant &out) const override;
    bool setOwn(const QString &key, const QVariant &value) override;
};

class RectObject final : public ReportObject {
public:
    double lineWidth = 0.2;   // mm; 0 draws no outline
    QColor color = Qt::black;
    QColor fill;
    LineStyle style = LineStyle::Solid;

    ObjectKind kind() const override { return ObjectKind::Rect; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<RectObject>(*this); }

protected:
    QList<PropDef> ownPropDefs() const override;
    bool getOwn(const QString &key, QVariant &out) const override;
    bool setOwn(const QString &key, const QVariant &value) override;
};

// A barcode whose data is the text content (with [expressions]). Auto draws
// EAN-13 for 12 or 13 digits, EAN-8 for 7 or 8 digits and Code 128 otherwise.
class BarcodeObject final : public ReportObject {
public:
    QString data;
    BarcodeType type = BarcodeType::Auto;
    bool showText = true;
    double fontSize = 8;   // points, for the digits under the bars
    QColor color = Qt::black;

    ObjectKind kind() const override { return ObjectKind::Barcode; }
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<BarcodeObject>(*this); }

protected:
    QList<PropDef> ownPropDefs() const override;
    bool getOwn(const QString &key, QVariant &out) const override;
    bool setOwn(const QString &key, const QVariant &value) override;
};

class Band final : public Element {
public:
    Band(BandType type = BandType::MasterData, const QString &name = {}, double height = 5);
    Band(const Band &other);
    Band &operator=(const Band &other);
    Band(Band &&) = default;
    Band &operator=(Band &&) = default;

    BandType type;
    QString name;
    double height;                  // mm
    bool stretch = false;           // grows to fit its word-wrapped texts
    QString dataset;                // data bands: the dataset's user name
    QString parent;                 // see BandType
    QString masterField;            // detail bands: rows whose detailField equals
    QString detailField;            //   the master row's masterField
    QString condition;              // group headers: the expression that forms groups
    QString visible;                // expression; empty means always
    bool startNewPage = false;      // begin a new page before the band
    int rowsPerPage = 0;            // data bands: at most this many rows on a page (0: no limit)
    int rowCount = 0;               // data bands without a dataset: print this many times
    bool printOnFirstPage = true;   // page header and footer
    bool printOnLastPage = true;    // page footer
    bool reprintOnNewPage = false;  // data and group headers: repeat at the top of each new page
    std::vector<std::unique_ptr<ReportObject>> objects;

    Band &setDataset(const QString &userName) { dataset = userName; return *this; }
    Band &setParent(const QString &bandName) { parent = bandName; return *this; }
    Band &setStretch(bool on = true) { stretch = on; return *this; }
    Band &setCondition(const QString &expression) { condition = expression; return *this; }
    Band &setVisible(const QString &expression) { visible = expression; return *this; }
    Band &setDetailLink(const QString &masterKey, const QString &detailKey)
    {
        masterField = masterKey;
        detailField = detailKey;
        return *this;
    }

    TextObject &addText(const QString &name, const QRectF &rect, const QString &text);
    PictureObject &addPicture(const QString &name, const QRectF &rect, const QString &file = {});
    LineObject &addLine(const QString &name, const QPointF &from, const QPointF &to);
    RectObject &addRect(const QString &name, const QRectF &rect);
    BarcodeObject &addBarcode(const QString &name, const QRectF &rect, BarcodeType type, const QString &data);
    ReportObject &add(std::unique_ptr<ReportObject> object);
    ReportObject *object(const QString &name) const;   // case-insensitive

    bool isDataBand() const { return type == BandType::MasterData || type == BandType::DetailData; }
    static QString typeName(BandType t);                 // the XML spelling
    static bool typeFromName(const QString &name, BandType &out);
    static QString typeCaption(BandType t);              // Turkish, for the designer

    QList<PropDef> propDefs() const override;
    QVariant prop(const QString &key) const override;
    void setProp(const QString &key, const QVariant &value) override;
};

class PageSetup final : public Element {
public:
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    double customWidth = 210;    // mm, used with Paper::Custom (as given, not turned)
    double customHeight = 297;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    int columns = 1;             // label sheets: data bands fill column after column
    double columnWidth = 0;      // 0: the printable width shared out
    double columnGap = 0;

    // The sheet as it is printed (turned for landscape).
    QSizeF sizeMm() const;
    QRectF printableRect() const;
    double effectiveColumnWidth() const;
    void setCustomSize(double widthMm, double heightMm);

    QList<PropDef> propDefs() const override;
    QVariant prop(const QString &key) const override;
    void setProp(const QString &key, const QVariant &value) override;
};

struct Variable {
    QString name;
    QString expression;   // as the program or the template gives it ("'text'", "12,5", ...)
    QVariant value;       // a value given as it stands; used instead of the expression when valid
    // The expression that gives the variable its value: `expression`, or for
    // a value given as it stands, that value written as an expression.
    QString expressionText() const;
};

class Template {
public:
    Template() = default;
    Template(const Template &other);
    Template &operator=(const Template &other);
    Template(Template &&) = default;
    Template &operator=(Template &&) = default;

    QString title;
    PageSetup page;
    std::vector<std::unique_ptr<Band>> bands;
    QList<Variable> variables;
    QStringList script;
    QString sourceDir;   // the folder the template was read from (for relative picture paths)

    Band &addBand(BandType type, const QString &name, double height);
    Band *band(const QString &name) const;               // case-insensitive
    ReportObject *object(const QString &name) const;     // case-insensitive, any band
    Band *bandOf(const ReportObject *object) const;
    bool isEmpty() const { return bands.empty(); }
    // "Memo" → the first free "Memo<n>" among object and band names.
    QString uniqueName(const QString &prefix) const;

    void setVariable(const QString &name, const QString &expression);
    void setVariableValue(const QString &name, const QVariant &value);
    const Variable *variable(const QString &name) const;

    // XML (templatexml.cpp). fromXml and loadFile throw ReportError naming the
    // source and the line of the fault; saveFile throws when it cannot write.
    static Template fromXml(const QByteArray &xml, const QString &sourceName = {});
    QByteArray toXml() const;
    static Template loadFile(const QString &path);
    void saveFile(const QString &path) const;
};

// Text forms of the enumerations as the XML file spells them.
QString hAlignName(HAlign a);
QString vAlignName(VAlign a);
QString lineStyleName(LineStyle s);
QString barcodeTypeName(BarcodeType t);
QString paperName(Paper p);

} // namespace kit::report
