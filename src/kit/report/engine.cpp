/*
 * Lays a report template out as finished pages of drawing operations. A Renderer first applies the
 * script's assignments to the template, then compiles expressions and links the bands to each
 * other, and last walks the dataset rows, building each band into operations and placing them on
 * the current page or column. Expressions call back into the same Renderer for fields, variables
 * and totals, so the current row, line number, page number and accumulators are shared state, and
 * their order of change decides what is printed. Reports that print the page count are rendered
 * twice, with a new Renderer for each pass.
 */
#include "kit/report/engine.h"

#include "kit/db/dataset.h"
#include "kit/report/barcode.h"
#include "kit/report/expression.h"
#include "kit/report/reporterror.h"
#include "kit/report/script.h"
#include "kit/report/textlayout.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/text/quoted.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <functional>
#include <limits>
#include <optional>

namespace kit::report {

namespace {

struct CBand;

// A template object with its parsed expressions. The raw pointer refers to an object owned by the
// template, so the template held by the Renderer has to outlive it.
struct CObject {
    ReportObject *object = nullptr;
    Expression visible;
    TextTemplate text;   // text: its text; barcode: its data; picture: its file
};

// Run-time side of a template band: parsed expressions, links to related bands and the state of
// the current run. The links are plain pointers into Renderer::m_bands, which holds its bands by
// unique_ptr so that their addresses stay valid while that vector grows.
struct CBand {
    Band *band = nullptr;
    Expression visible;
    Expression condition;
    std::vector<CObject> objects;

    CBand *dataBand = nullptr;      // headers, footers and groups: the data band they belong to
    CBand *header = nullptr;        // data band
    CBand *footer = nullptr;        // data band
    // The order is that of the group headers in the template; printData relies on it to decide
    // which groups close together.
    std::vector<CBand *> groups;    // data band: group headers, outermost first
    std::vector<CBand *> details;   // data band
    CBand *master = nullptr;        // detail band
    CBand *groupFooter = nullptr;   // group header
    CBand *child = nullptr;
    CBand *childOf = nullptr;

    bool inColumns = false;
    int line = 0;                   // data band: number of the row being printed
    // Rows printed since the current page or column began; startPage and breakColumnOrPage set it
    // back to zero.
    int rowsOnPage = 0;
    bool groupOpen = false;         // group header
    // Normalized condition value of the group now open; printData compares the next row's value
    // with it.
    QVariant groupValue;

    bool is(BandType t) const { return band->type == t; }
    bool isData() const { return band->isDataBand(); }
    // The band that decides where a child band belongs.
    const CBand *root() const
    {
        const CBand *b = this;
        while (b->childOf) b = b->childOf;
        return b;
    }
};

// Running result of one aggregate call. The source is the data band whose rows feed it, while the
// scope and scopeBand say when it starts again: scopeBand is the data band for DataRun, the group
// header for Group, and null for the Report and Page scopes.
struct Accumulator {
    enum class Scope { Report, Page, DataRun, Group };
    AggregateCall *call = nullptr;
    CBand *source = nullptr;
    Scope scope = Scope::Report;
    CBand *scopeBand = nullptr;
    Money sum;
    // Rows taken in so far; Avg divides by it, so it rises just for rows whose value went into the
    // sum.
    qint64 count = 0;
    QVariant min, max;
    void reset()
    {
        sum = Money();
        count = 0;
        min = max = QVariant();
    }
};

// A built band whose coordinates still count from the band's own top left corner; placeAt moves
// them to the page. The two vectors run in parallel, one flag for each op, so both must be filled
// together.
struct BandOutput {
    std::vector<RenderOp> ops;
    std::vector<bool> followsBand;   // the op reaches the band's bottom edge and grows with it
    double height = 0;
};

bool containsCI(const QStringList &list, const QString &s)
{
    for (const QString &x : list)
        if (x.compare(s, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Text that is a plain decimal number as the program writes one into a
// variable ("1234,5", "-250", "0"). Codes with points or leading text are not.
bool isPlainNumberText(const QString &s)
{
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    return plain.match(s.trimmed()).hasMatch();
}

// Text that reads as one number as the program shows one: an amount with its
// group and decimal marks ("199.999.999.999,98", "-1.234,50"), a count, a
// rate, with its currency or per cent sign or without. However the box got it
// (bound to a field, set by the program, written by a script), it is printed
// as the number it is.
bool showsOneNumber(const QString &s)
{
    // The lookbehind makes the numeric part end in a digit, so "12," is not a number while
    // "1.234,50 TL" is. The positions of the group marks are not checked.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?\\d[\\d.,]*(?<=\\d)\\s*(TL|YTL|TRY|USD|EUR|\\$|€|%)?\\s*$"));
    return number.match(s).hasMatch();
}

// Callers give values as report expressions, often closed with ";".
QString withoutClosingSemicolons(const QString &expression)
{
    QString text = expression.trimmed();
    while (text.endsWith(QLatin1Char(';'))) text.chop(1);
    return text;
}

// A value the text prints as a number: a number, or with a number format a
// text that is a plain decimal number.
bool printsAsNumber(const QVariant &v, const TextObject &t)
{
    return v.metaType() == QMetaType::fromType<Money>()
           || (v.metaType().id() == QMetaType::QString && !t.numberFormat.isEmpty() && isPlainNumberText(v.toString()));
}

// Turns one expression result into the text of a box. Numbers are tried first, then dates, then
// times; whatever matches none of these, or fails to convert, ends as plain text. An invalid value
// gives an empty string.
QString formatValue(const QVariant &raw, const TextObject &t)
{
    const QVariant v = values::normalize(raw);
    if (!v.isValid()) return {};
    const int id = v.metaType().id();
    if (printsAsNumber(v, t)) {
        bool ok = true;
        const Money m = values::toNumber(v, &ok);
        if (ok) {
            // Tested before the format is applied, so a zero disappears even when the format would
            // print it as "0,00".
            if (t.hideZeros && m.isZero()) return {};
            if (!t.numberFormat.isEmpty()) return kit::formatNumber(m, t.numberFormat);
            return values::toText(v);
        }
    }
    if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
        const QDate d = id == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        // A date that is invalid or that the program regards as empty prints as nothing, with or
        // without a date format.
        if (!d.isValid() || kit::isEmptyDate(d)) return {};
        if (t.dateFormat.isEmpty()) return values::toText(v);
        return id == QMetaType::QDate ? d.toString(t.dateFormat) : v.toDateTime().toString(t.dateFormat);
    }
    if (id == QMetaType::QTime && !t.dateFormat.isEmpty()) return v.toTime().toString(t.dateFormat);
    return values::toText(v);
}

// Holds the template, the bindings and all layout state for one pass. The calls go applyScript,
// compile, run: compile parses the strings that the script may just have changed, and run needs
// the bands that compile linked. Report totals are not reset between runs, so another pass needs
// another Renderer.
class Renderer final : public EvalContext {
public:
    Renderer(const Template &t, const QList<DatasetBinding> &datasets, const RenderOptions &options)
        : m_t(t), m_now(options.now.isValid() ? options.now : QDateTime::currentDateTime())
    {
        for (const DatasetBinding &b : datasets) m_bindings.insert(b.userName.toLower(), b);
        for (const Variable &v : m_t.variables) m_variables.insert(v.name.toLower(), v);
        // Gives expressions evaluated outside a run, by the script or by evaluate(), a page number
        // of 1; run sets the counter to 0 and startPage raises it before anything is printed.
        m_pageNo = 1;
    }

    Template &templ() { return m_t; }

    void applyScript()
    {
        for (const ScriptAssignment &a : parseScript(m_t.script)) assign(a);
    }

    void compile();
    bool usesTotalPages() const { return m_usesTotalPages; }
    // Renders every page, handing each to `done` when it is finished; the
    // page count is what TotalPages# prints. Returns the number of pages.
    int run(int totalPages, const std::function<void(RenderedPage &&)> &done);

    // EvalContext
    QVariant fieldValue(const QString &dataset, const QString &field) override;
    QVariant nameValue(const QString &name) override;
    QVariant aggregateValue(int slot) override;

private:
    void assign(const ScriptAssignment &a);
    Expression parseIn(const QString &owner, const QString &text);
    TextTemplate textIn(const QString &owner, const QString &text, bool expressions);
    void link();
    CBand *byName(const QString &name, const Band &from);
    void bindAggregates(CBand &owner, const Expression &e);

    // Flow
    void startPage(bool first);
    void endPage(bool last);
    void printPageFooter(bool last);
    void newPage();
    void breakColumnOrPage(bool inColumns);
    // The small tolerance absorbs rounding in the summed heights. A band that comes first in its
    // page or column is accepted whatever its height, because a break would not give it more room
    // and would leave an empty page behind.
    bool fits(double height) const { return m_y + height <= m_bottom + 1e-6 || !m_placedInColumn; }
    void place(const BandOutput &out, bool inColumns);
    void placeAt(const BandOutput &out, double x, double y);
    void printBand(CBand &b);
    void printFixed(CBand *b, bool inColumns);
    void printData(CBand &d);
    void printRow(CBand &d);
    std::vector<int> rowsOf(CBand &d);
    void setRow(CBand &d, int row);
    void accumulate(CBand &d);
    void resetScope(Accumulator::Scope scope, CBand *band);
    std::optional<BandOutput> build(CBand &b);
    void buildObject(CBand &b, CObject &co, BandOutput &out, double &height);
    std::shared_ptr<const QImage> loadPicture(const QString &path);
    int lineOf(const CBand &b) const;

    Template m_t;
    QDateTime m_now;
    QHash<QString, DatasetBinding> m_bindings;
    QHash<QString, Variable> m_variables;
    QHash<QString, Expression> m_variableExpressions;
    int m_variableDepth = 0;
    // An entry stays after its run has ended, so a footer or the summary that reads a field gets
    // the last row printed from that dataset.
    QHash<QString, int> m_rows;   // dataset user name (lower) → visible row being printed

    std::vector<std::unique_ptr<CBand>> m_bands;
    CBand *m_title = nullptr, *m_pageHeader = nullptr, *m_pageFooter = nullptr, *m_summary = nullptr;
    std::vector<CBand *> m_masters;
    // AggregateCall::slot is an index into this vector, so its entries must keep their places once
    // compile has finished.
    std::vector<Accumulator> m_acc;
    bool m_usesTotalPages = false;

    std::function<void(RenderedPage &&)> m_pageDone;
    RenderedPage m_page;   // the page being filled
    int m_pageNo = 0;
    int m_totalPages = 0;
    int m_line = 0;
    // m_y is the top of the next band and m_bottom the limit above the page footer. m_colTop is
    // where each column of the current section starts, and m_colMaxY the lowest point reached by
    // any of them.
    double m_y = 0, m_bottom = 0, m_colTop = 0, m_colMaxY = 0;
    int m_col = 0;
    // False at the head of a page or column until a band other than page furniture is placed. It
    // keeps startNewPage from producing empty pages and lets an oversized band through in fits().
    bool m_placedInColumn = false;
    const CBand *m_printing = nullptr;   // the band printBand is placing
    // Data bands whose rows are being printed, master before detail, so startPage repeats their
    // headers in the same nesting order.
    std::vector<CBand *> m_activeRuns;
    // Keyed by the resolved path. A file that did not load is kept as a null entry, so it is not
    // read again for each row.
    QHash<QString, std::shared_ptr<const QImage>> m_pictures;
};

// ---------------------------------------------------------------- script

void Renderer::assign(const ScriptAssignment &a)
{
    ReportObject *obj = m_t.object(a.target);
    Band *band = obj ? nullptr : m_t.band(a.target);
    // The code below depends on fail not returning: after the next check exactly one of obj and
    // band is set, and later lines dereference it without asking again.
    const auto fail = [&](const QString &what) { throwScriptError(a.line, what); };
    if (!obj && !band) fail(QStringLiteral("raporda \"%1\" adlı nesne yok").arg(a.target));
    QVariant value;
    try {
        value = Expression::parse(a.expression).evaluate(*this);
    } catch (const ReportError &e) {
        fail(e.message());
    }
    const QString prop = a.property.toLower();
    // The spellings of the text property are handled here and not by the property table below; on
    // an object that is neither text nor barcode, or on a band, they end in an error.
    if (prop == u"text" || prop == u"memo.text" || prop == u"memo" || prop == u"lines.text") {
        if (obj && obj->kind() == ObjectKind::Text) {
            auto *t = static_cast<TextObject *>(obj);
            // What the program puts in prints as it stands: a note with a
            // bracket in it must not be taken for an expression.
            t->text = values::toText(value);
            t->allowExpressions = false;
            return;
        }
        if (obj && obj->kind() == ObjectKind::Barcode) {
            static_cast<BarcodeObject *>(obj)->data = values::toText(value);
            return;
        }
        fail(QStringLiteral("\"%1\" nesnesinin Text özelliği yok").arg(a.target));
    }
    // Visibility is itself an expression in the template. An empty one counts as visible, so true
    // is stored as an empty string and false as the expression "False".
    if (prop == u"visible") {
        const QString v = values::toBool(value) ? QString() : QStringLiteral("False");
        (obj ? obj->visible : band->visible) = v;
        return;
    }
    Element *e = obj ? static_cast<Element *>(obj) : static_cast<Element *>(band);
    QString key = a.property;
    if (prop == u"font.size") key = QStringLiteral("fontSize");
    else if (prop == u"font.name") key = QStringLiteral("fontFamily");
    else if (prop == u"font.color") key = QStringLiteral("color");
    // Other properties go through the element's own property table, which also validates the
    // value. The name is left out, so an assignment to it reaches the error at the end.
    for (const PropDef &d : e->propDefs()) {
        if (d.key.compare(key, Qt::CaseInsensitive) == 0 && d.key != u"name") {
            try {
                e->setProp(d.key, values::toText(value));
            } catch (const ReportError &err) {
                fail(err.message());
            }
            return;
        }
    }
    fail(QStringLiteral("\"%1\" nesnesinin %2 özelliği yok").arg(a.target, a.property));
}

// ---------------------------------------------------------------- compile

Expression Renderer::parseIn(const QString &owner, const QString &text)
{
    try {
        return Expression::parse(text);
    } catch (const ReportError &e) {
        throw ReportError(QStringLiteral("%1: %2").arg(owner, e.message()));
    }
}

// With expressions turned off the text is taken literally, which keeps the brackets of a
// script-assigned note from being parsed.
TextTemplate Renderer::textIn(const QString &owner, const QString &text, bool expressions)
{
    if (!expressions) return TextTemplate::literal(text);
    try {
        return TextTemplate::parse(text);
    } catch (const ReportError &e) {
        throw ReportError(QStringLiteral("%1: %2").arg(owner, e.message()));
    }
}

// Works in three steps that cannot change places: parse each band and object, link the bands, then
// bind the aggregates. Binding looks up bands by name and follows the dataBand and childOf links,
// so all bands must exist and be linked by then.
void Renderer::compile()
{
    for (const auto &bp : m_t.bands) {
        auto cb = std::make_unique<CBand>();
        Band &b = *bp;
        cb->band = &b;
        cb->visible = parseIn(b.name, b.visible);
        cb->condition = parseIn(b.name, b.condition);
        for (const auto &op : b.objects) {
            CObject co;
            co.object = op.get();
            co.visible = parseIn(op->name, op->visible);
            switch (op->kind()) {
            case ObjectKind::Text: {
                const auto &t = static_cast<const TextObject &>(*op);
                co.text = textIn(op->name, t.text, t.allowExpressions);
                break;
            }
            case ObjectKind::Barcode: co.text = textIn(op->name, static_cast<const BarcodeObject &>(*op).data, true); break;
            case ObjectKind::Picture: co.text = textIn(op->name, static_cast<const PictureObject &>(*op).file, true); break;
            default: break;
            }
            cb->objects.push_back(std::move(co));
        }
        m_bands.push_back(std::move(cb));
    }
    link();
    // Variable expressions are parsed when they are first read, too late to choose the number of
    // passes, so their text is searched instead. A match that turns out not to be the name costs
    // one extra pass and nothing else.
    for (const Variable &v : m_t.variables)
        if (v.expression.contains(QStringLiteral("totalpages"), Qt::CaseInsensitive)) m_usesTotalPages = true;
    for (auto &cb : m_bands) {
        bindAggregates(*cb, cb->visible);
        bindAggregates(*cb, cb->condition);
        for (CObject &co : cb->objects) {
            bindAggregates(*cb, co.visible);
            for (const auto &part : co.text.parts)
                if (part.expression) bindAggregates(*cb, *part.expression);
        }
    }
}

// Finds the first band of that name, ignoring case, and throws when there is none, so callers need
// no null check. The second band only supplies the name for the message.
CBand *Renderer::byName(const QString &name, const Band &from)
{
    for (auto &cb : m_bands)
        if (cb->band->name.compare(name, Qt::CaseInsensitive) == 0) return cb.get();
    throw ReportError(QStringLiteral("%1: \"%2\" adlı bant yok").arg(from.name, name));
}

// Connects the bands by their parent name or, when that is empty, by their position: data headers
// and group headers belong to the next data band, data footers to the previous one, and details to
// the previous master.
void Renderer::link()
{
    const auto dataAfter = [&](size_t i) -> CBand * {
        for (size_t k = i + 1; k < m_bands.size(); ++k)
            if (m_bands[k]->isData()) return m_bands[k].get();
        return nullptr;
    };
    const auto dataBefore = [&](size_t i, bool masterOnly) -> CBand * {
        for (size_t k = i; k-- > 0;)
            if (masterOnly ? m_bands[k]->is(BandType::MasterData) : m_bands[k]->isData()) return m_bands[k].get();
        return nullptr;
    };
    for (size_t i = 0; i < m_bands.size(); ++i) {
        CBand &cb = *m_bands[i];
        const Band &b = *cb.band;
        CBand *parent = b.parent.isEmpty() ? nullptr : byName(b.parent, b);
        // Stops compilation for a band that depends on rows but has no data band, so the later
        // code can follow these links unchecked.
        const auto needData = [&](CBand *p) {
            if (!p || !p->isData())
                throw ReportError(QStringLiteral("%1: bağlı olduğu veri bandı bulunamadı").arg(b.name));
            return p;
        };
        switch (b.type) {
        // Of several bands of the same page-level type the first in the template is used; the same
        // holds for the header and footer of a data band further down.
        case BandType::ReportTitle: if (!m_title) m_title = &cb; break;
        case BandType::PageHeader: if (!m_pageHeader) m_pageHeader = &cb; break;
        case BandType::PageFooter: if (!m_pageFooter) m_pageFooter = &cb; break;
        case BandType::Summary: if (!m_summary) m_summary = &cb; break;
        case BandType::MasterData:
            if (parent) throw ReportError(QStringLiteral("%1: ana veri bandının üst bandı olamaz").arg(b.name));
            m_masters.push_back(&cb);
            break;
        // By position a detail goes to a master band. Only an explicit parent can make it the
        // detail of another detail band.
        case BandType::DetailData: {
            CBand *m = needData(parent ? parent : dataBefore(i, true));
            cb.master = m;
            m->details.push_back(&cb);
            break;
        }
        case BandType::DataHeader: {
            CBand *d = needData(parent ? parent : dataAfter(i));
            cb.dataBand = d;
            if (!d->header) d->header = &cb;
            break;
        }
        case BandType::DataFooter: {
            CBand *d = needData(parent ? parent : dataBefore(i, false));
            cb.dataBand = d;
            if (!d->footer) d->footer = &cb;
            break;
        }
        case BandType::GroupHeader: {
            CBand *d = needData(parent ? parent : dataAfter(i));
            cb.dataBand = d;
            d->groups.push_back(&cb);
            break;
        }
        // Without a parent name, the footer takes the nearest earlier group header that still has
        // no footer, so footers pair from the inside out. For headers A, B followed by footers X,
        // Y, X closes B and Y closes A.
        case BandType::GroupFooter: {
            CBand *g = parent;
            if (!g) {
                for (size_t k = i; k-- > 0;) {
                    if (m_bands[k]->is(BandType::GroupHeader) && !m_bands[k]->groupFooter) {
                        g = m_bands[k].get();
                        break;
                    }
                }
            }
            if (!g || !g->is(BandType::GroupHeader))
                throw ReportError(QStringLiteral("%1: bağlı olduğu grup başlığı bulunamadı").arg(b.name));
            g->groupFooter = &cb;
            cb.dataBand = g->dataBand;
            break;
        }
        // Without a parent name the child joins the band just before it. That may be a child too,
        // so consecutive child bands form a chain that prints in order; a second child on the same
        // band is refused.
        case BandType::Child: {
            CBand *p = parent ? parent : (i > 0 ? m_bands[i - 1].get() : nullptr);
            if (!p || p == &cb) throw ReportError(QStringLiteral("%1: ek bandın üst bandı yok").arg(b.name));
            if (p->child) throw ReportError(QStringLiteral("%1: \"%2\" bandının zaten bir ek bandı var").arg(b.name, p->band->name));
            p->child = &cb;
            cb.childOf = p;
            break;
        }
        }
    }
    // Group footers of groups whose header came after them get their data band now.
    for (auto &cb : m_bands)
        if (cb->is(BandType::GroupFooter) && !cb->dataBand)
            for (auto &g : m_bands)
                if (g->groupFooter == cb.get()) cb->dataBand = g->dataBand;

    // Title, page header, page footer and summary, with their children, take the full width; the
    // remaining bands flow through the columns. With a single column the flag is false for each
    // band.
    const bool columns = m_t.page.columns > 1;
    for (auto &cb : m_bands) {
        const CBand *r = cb->root();
        const BandType t = r->band->type;
        cb->inColumns = columns && t != BandType::ReportTitle && t != BandType::PageHeader && t != BandType::PageFooter
                        && t != BandType::Summary;
    }
}

// Gives each aggregate call of an expression its own accumulator and writes the index into the
// call. The source is the band named in the call, else the owner's data band, else the first
// master. The scope follows from the type of the owner's root band.
void Renderer::bindAggregates(CBand &owner, const Expression &e)
{
    for (AggregateCall *call : e.aggregates()) {
        const CBand *home = owner.root();
        CBand *source = nullptr;
        if (!call->band.isEmpty()) {
            source = byName(call->band, *owner.band);
            if (!source->isData())
                throw ReportError(QStringLiteral("%1: toplam için \"%2\" bir veri bandı değil").arg(owner.band->name, call->band));
        } else if (home->isData()) {
            source = const_cast<CBand *>(home);
        } else if (home->dataBand) {
            source = home->dataBand;
        } else if (!m_masters.empty()) {
            source = m_masters.front();
        } else {
            throw ReportError(QStringLiteral("%1: toplam için veri bandı yok").arg(owner.band->name));
        }
        Accumulator acc;
        acc.call = call;
        acc.source = source;
        const BandType t = home->band->type;
        if (call->flags & 2) {
            acc.scope = Accumulator::Scope::Report;
        } else if (t == BandType::PageFooter) {
            acc.scope = Accumulator::Scope::Page;
        } else if (t == BandType::DataHeader || t == BandType::DataFooter) {
            acc.scope = Accumulator::Scope::DataRun;
            acc.scopeBand = home->dataBand;
        } else if (t == BandType::GroupHeader) {
            acc.scope = Accumulator::Scope::Group;
            acc.scopeBand = const_cast<CBand *>(home);
        } else if (t == BandType::GroupFooter) {
            acc.scope = Accumulator::Scope::Group;
            for (auto &g : m_bands)
                if (g->groupFooter == home) acc.scopeBand = g.get();
        } else {
            acc.scope = Accumulator::Scope::Report;
        }
        call->slot = int(m_acc.size());
        m_acc.push_back(acc);
    }
    if (e.usesTotalPages()) m_usesTotalPages = true;
}

// ---------------------------------------------------------------- context

QVariant Renderer::fieldValue(const QString &dataset, const QString &field)
{
    const QString key = dataset.toLower();
    auto it = m_bindings.constFind(key);
    if (it == m_bindings.constEnd())
        throw ReportError(QStringLiteral("Raporda \"%1\" adlı veri kümesi yok").arg(dataset));
    const DatasetBinding &b = *it;
    const bool recId = field.compare(u"RecId", Qt::CaseInsensitive) == 0;
    if ((!b.fields.isEmpty() && !containsCI(b.fields, field) && !recId) || containsCI(b.excluded, field))
        throw ReportError(QStringLiteral("\"%1\" veri kümesinde \"%2\" alanı yok").arg(dataset, field));
    kit::Dataset *ds = b.dataset.data();
    if (!ds) return {};
    const int iterated = m_rows.value(key, -1);
    const int col = ds->fieldIndex(field);
    // Applies only when the dataset has no field of this name of its own. The fifth row, index 4,
    // gives 5.
    if (col < 0 && recId) {
        // The position of the row, counted from 1, as the memory tables number their records.
        if (iterated >= 0) return QVariant::fromValue(Money::fromInt(iterated + 1));
        if (ds->row() >= 0) return QVariant::fromValue(Money::fromInt(ds->row() + 1));
        return ds->recordCount() > 0 ? QVariant::fromValue(Money(1)) : QVariant();
    }
    if (col < 0) throw ReportError(QStringLiteral("\"%1\" veri kümesinde \"%2\" alanı yok").arg(dataset, field));
    if (iterated >= 0) return iterated < ds->recordCount() ? ds->valueAt(iterated, col) : QVariant();
    // Not being printed row by row: the row the program is on (with its edits).
    if (ds->isEditing() || (ds->row() >= 0 && ds->row() < ds->recordCount())) return ds->field(col).value();
    return ds->recordCount() > 0 ? ds->valueAt(0, col) : QVariant();
}

// Built-in names are compared before the report's variables, so a variable called "date" or "page"
// cannot replace them. For a variable, a value set by the program wins over its expression, which
// is parsed on first use and then kept.
QVariant Renderer::nameValue(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"page#" || n == u"page") return QVariant::fromValue(Money::fromInt(m_pageNo));
    if (n == u"totalpages#" || n == u"totalpages") return QVariant::fromValue(Money::fromInt(m_totalPages));
    if (n == u"line#" || n == u"line") return QVariant::fromValue(Money::fromInt(m_line));
    if (n == u"date") return m_now.date();
    if (n == u"time") return m_now.time();
    if (n == u"now") return m_now;
    auto it = m_variables.constFind(n);
    if (it == m_variables.constEnd()) throw ReportError(QStringLiteral("İfade hatası: bilinmeyen ad \"%1\"").arg(name));
    if (it->value.isValid()) return it->value;
    auto ex = m_variableExpressions.find(n);
    if (ex == m_variableExpressions.end()) {
        try {
            ex = m_variableExpressions.insert(n, Expression::parse(withoutClosingSemicolons(it->expression)));
        } catch (const ReportError &e) {
            throw ReportError(QStringLiteral("\"%1\" değişkeninin değeri okunamadı: %2").arg(it->name, e.message()));
        }
    }
    if (ex->isNull()) return QString();
    // Variables may refer to other variables, so a cycle such as A using B and B using A would
    // recurse without end. The 21st nested evaluation is reported as a self reference.
    if (++m_variableDepth > 20) {
        m_variableDepth = 0;
        throw ReportError(QStringLiteral("\"%1\" değişkeni kendi kendine başvuruyor").arg(it->name));
    }
    const QVariant v = ex->evaluate(*this);
    --m_variableDepth;
    return v;
}

// Reads the accumulator as it stands at this moment, so the result depends on how many rows were
// counted before the band was built. With no rows yet, Avg gives zero instead of dividing by zero,
// while Min and Max are invalid and print as nothing.
QVariant Renderer::aggregateValue(int slot)
{
    const Accumulator &a = m_acc.at(size_t(slot));
    switch (a.call->function) {
    case AggregateCall::Function::Sum: return QVariant::fromValue(a.sum);
    case AggregateCall::Function::Count: return QVariant::fromValue(Money::fromInt(a.count));
    case AggregateCall::Function::Avg: return QVariant::fromValue(a.count ? a.sum / a.count : Money());
    case AggregateCall::Function::Min: return a.min;
    case AggregateCall::Function::Max: return a.max;
    }
    return {};
}

// ---------------------------------------------------------------- building bands

int Renderer::lineOf(const CBand &b) const
{
    const CBand *r = b.root();
    if (r->isData()) return r->line;
    if (r->dataBand) return r->dataBand->line;
    return m_line;
}

// Accepts backslashes as separators and resolves a relative path against the template's folder
// when that is known. An empty path or an unreadable file gives null, and the picture is left
// without an image.
std::shared_ptr<const QImage> Renderer::loadPicture(const QString &rawPath)
{
    QString path = rawPath.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) return {};
    if (QFileInfo(path).isRelative() && !m_t.sourceDir.isEmpty()) path = QDir(m_t.sourceDir).filePath(path);
    auto it = m_pictures.find(path);
    if (it == m_pictures.end()) {
        auto img = std::make_shared<QImage>(path);
        it = m_pictures.insert(path, img->isNull() ? nullptr : std::shared_ptr<const QImage>(img));
    }
    return *it;
}

// Adds the drawing operation of one object and raises height to the object's lower edge. A hidden
// object returns before anything is added, so ops and followsBand stay the same length and the
// object does not stretch the band.
void Renderer::buildObject(CBand &b, CObject &co, BandOutput &out, double &height)
{
    ReportObject &o = *co.object;
    if (!co.visible.isNull() && !values::toBool(co.visible.evaluate(*this))) return;
    // Joins literal parts and evaluated expressions. When the whole text is a single expression,
    // its normalized value is also handed out, so that the caller can keep the number beside the
    // printed text.
    const auto expand = [&](const TextObject *t, QVariant *single) {
        QString s;
        for (const auto &part : co.text.parts) {
            if (!part.expression) {
                s += part.literal;
                continue;
            }
            const QVariant v = part.expression->evaluate(*this);
            if (single && co.text.isSingleExpression()) *single = values::normalize(v);
            s += t ? formatValue(v, *t) : values::toText(v);
        }
        return s;
    };
    RenderOp op;
    op.objectName = o.name;
    op.rect = o.rect;
    switch (o.kind()) {
    case ObjectKind::Text: {
        const auto &t = static_cast<const TextObject &>(o);
        QVariant single;
        const QString shown = expand(&t, &single);
        op.setFrom(t, shown, co.text.isSingleExpression() && printsAsNumber(single, t));
        if (values::isNumber(single)) op.value = single;
        op.numberFormat = t.numberFormat;
        // Both the band and the box must allow stretching. Three lines of 4 mm with 1 mm padding
        // need 3 * 4 + 2 * 1 = 14 mm, so a box of 8 mm grows to 14 while one of 20 stays as it is.
        if (b.band->stretch && t.stretch) {
            const double needed = op.lines.size() * lineHeightMm(op.font) + 2 * t.padding;
            if (needed > op.rect.height()) op.rect.setHeight(needed);
        }
        break;
    }
    case ObjectKind::Picture: {
        const auto &p = static_cast<const PictureObject &>(o);
        op.kind = RenderOp::Kind::Image;
        op.keepAspect = p.keepAspect;
        op.center = p.center;
        op.frame = p.frame;
        // An embedded image comes first, then the path held in a variable, then the object's own
        // file text.
        if (p.image) op.image = p.image;
        else if (!p.variable.isEmpty()) op.image = loadPicture(values::toText(nameValue(p.variable)));
        else op.image = loadPicture(expand(nullptr, nullptr));
        break;
    }
    case ObjectKind::Line: op.setFrom(static_cast<const LineObject &>(o)); break;
    case ObjectKind::Rect: op.setFrom(static_cast<const RectObject &>(o)); break;
    case ObjectKind::Barcode: {
        const auto &bc = static_cast<const BarcodeObject &>(o);
        op.kind = RenderOp::Kind::Barcode;
        const barcode::Encoded enc = barcode::encode(bc.type, expand(nullptr, nullptr));
        op.modules = enc.modules;
        // Data that cannot be encoded leaves the modules empty and puts the reason in the text, so
        // printing goes on.
        op.text = enc.ok() ? enc.text : enc.error;
        op.showText = bc.showText;
        op.color = bc.color;
        op.font.size = bc.fontSize;
        break;
    }
    }
    height = std::max(height, op.rect.bottom());
    // Boxes that reach down to the band's bottom edge keep doing so when a
    // neighbour stretches the band, so the frames of a row line up.
    bool follows = o.rect.bottom() >= b.band->height - 0.01;
    // The tolerance above lets a box ending at 7.995 in a band of 8 count as reaching the edge.
    // Text must be allowed to stretch, a line must be vertical, and rectangles need no more than
    // the edge; pictures and barcodes keep their size.
    if (o.kind() == ObjectKind::Text) follows = follows && static_cast<const TextObject &>(o).stretch;
    else if (o.kind() == ObjectKind::Line) follows = follows && o.rect.width() == 0;
    else if (o.kind() != ObjectKind::Rect) follows = false;
    out.followsBand.push_back(follows);
    out.ops.push_back(std::move(op));
}

// Evaluates a band against the current row, totals and page, without placing it. It returns
// nullopt for a hidden band, which callers treat differently from a band with no objects, since
// the latter still takes up its height. Building again after a page break is required because page
// number and totals have changed.
std::optional<BandOutput> Renderer::build(CBand &b)
{
    // Set anew for each build, because headers and footers built during a page break leave their
    // own number here.
    m_line = lineOf(b);
    if (!b.visible.isNull() && !values::toBool(b.visible.evaluate(*this))) return std::nullopt;
    BandOutput out;
    double grown = b.band->height;
    for (CObject &co : b.objects) {
        try {
            buildObject(b, co, out, grown);
        } catch (const ReportError &e) {
            throw ReportError(QStringLiteral("%1: %2").arg(co.object->name, e.message()));
        }
    }
    // A band that may not stretch keeps its template height even when an object reaches below it.
    out.height = b.band->stretch ? std::max(b.band->height, grown) : b.band->height;
    // Runs after all objects are built, since only then is the final height known. In a band of 8
    // mm that grew to 14, a vertical line ending at 8 is drawn on to 14.
    if (out.height > b.band->height) {
        for (size_t i = 0; i < out.ops.size(); ++i) {
            if (!out.followsBand[i]) continue;
            RenderOp &op = out.ops[i];
            if (op.kind == RenderOp::Kind::Line) op.line.setP2(QPointF(op.line.x2(), out.height));
            op.rect.setBottom(out.height);
        }
    }
    return out;
}

// ---------------------------------------------------------------- flow

void Renderer::placeAt(const BandOutput &out, double x, double y)
{
    for (RenderOp op : out.ops) {
        op.rect.translate(x, y);
        op.line.translate(x, y);
        m_page.ops.push_back(std::move(op));
    }
}

// Puts a built band at the current position and moves m_y below it; room is not checked here. With
// columns 60 mm wide and a gap of 5, the second column (m_col 1) starts 65 mm right of the
// printable area.
void Renderer::place(const BandOutput &out, bool inColumns)
{
    const QRectF area = m_t.page.printableRect();
    if (!inColumns && m_t.page.columns > 1) {
        // A full-width band goes below every column printed so far.
        m_y = std::max(m_y, m_colMaxY);
        m_col = 0;
    }
    const double x = inColumns ? area.left() + m_col * (m_t.page.effectiveColumnWidth() + m_t.page.columnGap) : area.left();
    placeAt(out, x, m_y);
    m_y += out.height;
    m_colMaxY = std::max(m_colMaxY, m_y);
    // Columns that follow a full-width band start below it, not at the top of the page.
    if (!inColumns) m_colTop = m_y;
    m_placedInColumn = true;
}

// Prints a band and its chain of children without asking whether they fit. Page breaks therefore
// cannot start another break while they set up the new page. A hidden band ends the chain, so its
// children are left out too.
void Renderer::printFixed(CBand *b, bool inColumns)
{
    for (; b; b = b->child) {
        if (auto out = build(*b)) {
            const bool keep = m_placedInColumn;
            place(*out, inColumns);
            // If furniture counted, a row taller than the page would be sent on again from a page
            // holding just the header.
            m_placedInColumn = keep;   // page furniture does not count as content
        } else {
            return;
        }
    }
}

// Begins an empty page and prints, in order, the title (first page only), the page header, and the
// headers of the data runs and open groups that ask to be repeated. Page totals are cleared first,
// so these bands already see them empty.
void Renderer::startPage(bool first)
{
    m_page = RenderedPage{m_t.page.sizeMm(), {}};
    ++m_pageNo;
    const QRectF area = m_t.page.printableRect();
    m_y = m_colTop = m_colMaxY = area.top();
    m_col = 0;
    m_placedInColumn = false;
    for (auto &cb : m_bands) cb->rowsOnPage = 0;
    resetScope(Accumulator::Scope::Page, nullptr);
    if (first && m_title) printFixed(m_title, false);
    if (m_pageHeader && (!first || m_pageHeader->band->printOnFirstPage)) printFixed(m_pageHeader, false);
    // Marks the end of the page header as the top of the columns, before repeated headers that may
    // themselves sit in a column.
    m_colTop = m_colMaxY = m_y;
    // A header that is itself the band being printed when the page breaks
    // is printed by its own caller on the new page, not twice.
    for (CBand *run : m_activeRuns) {
        if (run->header && run->header != m_printing && run->header->band->reprintOnNewPage)
            printFixed(run->header, run->header->inColumns);
        for (CBand *g : run->groups)
            if (g != m_printing && g->groupOpen && g->band->reprintOnNewPage) printFixed(g, g->inColumns);
    }
}

// Completes the page with its footer and hands it over by move; m_page has no usable content until
// startPage assigns a new one.
void Renderer::endPage(bool last)
{
    printPageFooter(last);
    m_pageDone(std::move(m_page));
}

// Places the footer at a fixed height, without touching m_y or the fit test. On a page of 297 mm
// with a bottom margin of 10 and a footer of 8 it starts at 279, which is the m_bottom computed in
// run. On a one-page report both the first-page and the last-page setting apply.
void Renderer::printPageFooter(bool last)
{
    if (!m_pageFooter) return;
    const Band &f = *m_pageFooter->band;
    if ((m_pageNo == 1 && !f.printOnFirstPage) || (last && !f.printOnLastPage)) return;
    double y = m_t.page.sizeMm().height() - m_t.page.marginBottom - f.height;
    for (CBand *b = m_pageFooter; b; b = b->child) {
        auto out = build(*b);
        if (!out) break;
        placeAt(*out, m_t.page.printableRect().left(), y);
        y += out->height;
    }
}

// The old page has to be closed first: startPage clears the page totals that the footer still has
// to print.
void Renderer::newPage()
{
    endPage(false);
    startPage(false);
}

// Moves to the next column if the band uses columns and one is left, otherwise to a new page. With
// two columns, the first break goes from column 0 to 1 and the second starts a page. Headers are
// not repeated at the top of a further column.
void Renderer::breakColumnOrPage(bool inColumns)
{
    if (inColumns && m_col + 1 < std::max(1, m_t.page.columns)) {
        m_colMaxY = std::max(m_colMaxY, m_y);
        ++m_col;
        m_y = m_colTop;
        m_placedInColumn = false;
        for (auto &cb : m_bands) cb->rowsOnPage = 0;
        return;
    }
    newPage();
}

// Prints a band with its children, breaking the column or page when it does not fit. The break
// happens once; after it the band is placed even if it is still too tall. A hidden band prints
// neither itself nor its children.
void Renderer::printBand(CBand &b)
{
    // Tells startPage which header is being printed now. The rollback restores the previous band
    // on each way out, exceptions included, which matters because children nest their own calls
    // inside this one.
    const QScopedValueRollback<const CBand *> printing(m_printing, &b);
    if (b.band->startNewPage && m_placedInColumn) newPage();
    auto out = build(b);
    if (!out) return;
    if (!fits(out->height)) {
        breakColumnOrPage(b.inColumns);
        out = build(b);
        if (!out) return;
    }
    place(*out, b.inColumns);
    if (b.child) printBand(*b.child);
}

// Clears the accumulators of one scope; a null band means all of that scope. Totals with Report
// scope are not passed here and so keep adding up to the end.
void Renderer::resetScope(Accumulator::Scope scope, CBand *band)
{
    for (Accumulator &a : m_acc)
        if (a.scope == scope && (band == nullptr || a.scopeBand == band)) a.reset();
}

// Adds the current row of a data band to the totals it feeds. The row must have been made current
// with setRow, since the arguments are evaluated against it.
void Renderer::accumulate(CBand &d)
{
    for (Accumulator &a : m_acc) {
        if (a.source != &d) continue;
        // Count does not look at its argument, so rows with an empty value are counted as well.
        if (a.call->function == AggregateCall::Function::Count) {
            ++a.count;
            continue;
        }
        const QVariant v = values::normalize(a.call->argument(*this));
        // Empty values are passed over by the other functions: for 10, empty and 20, Avg gives 30
        // / 2 = 15.
        if (!v.isValid()) continue;
        switch (a.call->function) {
        case AggregateCall::Function::Sum:
        case AggregateCall::Function::Avg: {
            bool ok = true;
            const Money m = values::toNumber(v, &ok);
            if (!ok) throw ReportError(QStringLiteral("Toplam için sayı bekleniyordu: '%1'").arg(quotedValue(values::toText(v))));
            a.sum += m;
            ++a.count;
            break;
        }
        case AggregateCall::Function::Min:
            if (!a.min.isValid() || values::compare(v, a.min) < 0) a.min = v;
            ++a.count;
            break;
        case AggregateCall::Function::Max:
            if (!a.max.isValid() || values::compare(v, a.max) > 0) a.max = v;
            ++a.count;
            break;
        case AggregateCall::Function::Count: break;
        }
    }
}

// Lists the row indexes a data band will print. Without a dataset the band repeats rowCount times;
// a dataset object that is gone gives no rows.
std::vector<int> Renderer::rowsOf(CBand &d)
{
    std::vector<int> rows;
    const Band &b = *d.band;
    if (b.dataset.isEmpty()) {
        for (int i = 0; i < b.rowCount; ++i) rows.push_back(i);
        return rows;
    }
    auto it = m_bindings.constFind(b.dataset.toLower());
    if (it == m_bindings.constEnd())
        throw ReportError(QStringLiteral("%1: raporda \"%2\" adlı veri kümesi yok").arg(b.name, b.dataset));
    kit::Dataset *ds = it->dataset.data();
    if (!ds) return rows;
    if (ds->canFetchMore()) ds->fetchAll();   // a print shows every row, not the part a list has read
    const int n = ds->recordCount();
    // The master's field is read through fieldValue, so the master row must be current when a
    // detail run starts. If either of the two field names is empty, the detail prints all its rows
    // for each master row.
    if (d.master && !b.masterField.isEmpty() && !b.detailField.isEmpty()) {
        const QVariant key = values::normalize(fieldValue(d.master->band->dataset, b.masterField));
        const int col = ds->fieldIndex(b.detailField);
        if (col < 0)
            throw ReportError(QStringLiteral("%1: \"%2\" veri kümesinde \"%3\" alanı yok").arg(b.name, b.dataset, b.detailField));
        for (int r = 0; r < n; ++r)
            if (values::compare(ds->valueAt(r, col), key) == 0) rows.push_back(r);
        return rows;
    }
    for (int r = 0; r < n; ++r) rows.push_back(r);
    return rows;
}

// The row is kept by dataset name, not by band. Two bands on the same dataset share it, and a
// nested run overwrites the row of the outer one.
void Renderer::setRow(CBand &d, int row)
{
    if (!d.band->dataset.isEmpty()) m_rows.insert(d.band->dataset.toLower(), row);
}

// Prints one row, counting it into the totals before it is built so that a running total includes
// it. A hidden row is still counted, but it does not use up a place in rowsPerPage and its
// children are not printed.
void Renderer::printRow(CBand &d)
{
    if (d.band->startNewPage && m_placedInColumn) newPage();
    if (d.band->rowsPerPage > 0 && d.rowsOnPage >= d.band->rowsPerPage) breakColumnOrPage(d.inColumns);
    // Keeps the totals as they were without this row. If the page total is 900 and a row of 100
    // does not fit, the footer must print 900, and the new page starts from zero and counts the
    // 100.
    const std::vector<Accumulator> before = m_acc;
    accumulate(d);
    auto out = build(d);
    if (out && !fits(out->height)) {
        // The row goes to the next page: the totals printed at the foot of
        // this page and the head of the next must not count it yet.
        m_acc = before;
        breakColumnOrPage(d.inColumns);
        accumulate(d);
        out = build(d);
    }
    if (!out) return;
    place(*out, d.inColumns);
    ++d.rowsOnPage;
    if (d.child) printBand(*d.child);
}

// Runs a data band from header to footer, opening and closing groups as their values change and
// running the details after each row. With no rows it returns before anything is printed, header
// and footer included. It calls itself for details, so nested levels work alike.
void Renderer::printData(CBand &d)
{
    const std::vector<int> rows = rowsOf(d);
    if (rows.empty()) return;
    resetScope(Accumulator::Scope::DataRun, &d);
    for (CBand *g : d.groups) g->groupOpen = false;
    m_activeRuns.push_back(&d);
    // The header is printed before the loop, so the first row is made current for fields it may
    // show.
    setRow(d, rows.front());
    d.line = 1;
    if (d.header) printBand(*d.header);
    const size_t levels = d.groups.size();
    for (size_t i = 0; i < rows.size(); ++i) {
        setRow(d, rows[i]);
        d.line = int(i) + 1;
        // Index of the outermost group whose value changed; equal to levels when none did. If city
        // and street are the groups, a new street gives 1 and closes the street alone, while a new
        // city gives 0 and closes both, even if the street has the same name.
        size_t changed = levels;
        std::vector<QVariant> keys(levels);
        for (size_t k = 0; k < levels; ++k) {
            CBand *g = d.groups[k];
            m_line = d.line;
            // Evaluated for each level, also after a change was found, because the inner groups
            // that open again need their new values below.
            keys[k] = values::normalize(g->condition.evaluate(*this));
            if (changed == levels
                && (!g->groupOpen || keys[k].metaType() != g->groupValue.metaType()
                    || values::compare(keys[k], g->groupValue) != 0))
                changed = k;
        }
        if (changed < levels) {
            // On the first row there is no previous group to close. For later rows the footers
            // print before the group totals are reset, otherwise they would show totals of an
            // empty group.
            if (i > 0) {
                // Close the inner groups first, with the last row of the group current.
                setRow(d, rows[i - 1]);
                // The previous row has index i - 1, so its line number, counted from 1, is i.
                d.line = int(i);
                for (size_t k = levels; k-- > changed;)
                    if (d.groups[k]->groupOpen && d.groups[k]->groupFooter) printBand(*d.groups[k]->groupFooter);
                setRow(d, rows[i]);
                d.line = int(i) + 1;
            }
            // Opens from the changed level inwards. The value is stored and the totals cleared
            // before the header is printed, so the header belongs entirely to the new group.
            for (size_t k = changed; k < levels; ++k) {
                CBand *g = d.groups[k];
                g->groupValue = keys[k];
                g->groupOpen = true;
                resetScope(Accumulator::Scope::Group, g);
                printBand(*g);
            }
        }
        printRow(d);
        for (CBand *detail : d.details) printData(*detail);
        // A detail run leaves its own rows current; put ours back for the footers.
        setRow(d, rows[i]);
        d.line = int(i) + 1;
    }
    // Closes what is still open after the last row, innermost first. A group stays marked as open
    // while its own footer prints, so a page break there can repeat the group's header.
    for (size_t k = levels; k-- > 0;) {
        if (d.groups[k]->groupOpen && d.groups[k]->groupFooter) printBand(*d.groups[k]->groupFooter);
        d.groups[k]->groupOpen = false;
    }
    // The run is taken off the list before its footer prints, so a new page opened by the footer
    // does not repeat this run's header.
    m_activeRuns.pop_back();
    if (d.footer) printBand(*d.footer);
}

// Prints the whole report and returns the number of pages. Even with no rows there is one page,
// since the first is opened and the last closed regardless of the data.
int Renderer::run(int totalPages, const std::function<void(RenderedPage &&)> &done)
{
    m_totalPages = totalPages;
    m_pageDone = done;
    m_pageNo = 0;
    // Room for the page footer is kept free on each page, also on those where its settings
    // suppress it.
    m_bottom = m_t.page.sizeMm().height() - m_t.page.marginBottom - (m_pageFooter ? m_pageFooter->band->height : 0);
    startPage(true);
    for (CBand *m : m_masters) printData(*m);
    if (m_summary) printBand(*m_summary);
    endPage(true);
    return m_pageNo;
}

} // namespace

// Fills in a text operation and breaks its text into lines. The rect must be set beforehand,
// because the available width and height are taken from it.
void RenderOp::setFrom(const TextObject &t, const QString &shownText, bool oneNumber)
{
    kind = Kind::Text;
    text = shownText;
    font = t.font;
    hAlign = t.hAlign;
    vAlign = t.vAlign;
    padding = t.padding;
    color = t.color;
    fill = t.fill;
    frame = t.frame;
    const double width = rect.width() - 2 * t.padding;
    // A number broken between its digits, or parted from its currency, is
    // misread, and cut off by its box it reads as a smaller one: a number
    // stays on one line and prints smaller when its box is too narrow for it.
    oneNumber = oneNumber || showsOneNumber(shownText);
    const bool wrap = t.wordWrap && !oneNumber;
    // With shrinkToFit the font is fitted to both width and height. A single number without that
    // setting is fitted to the width alone, hence the unlimited height, and only when it is too
    // wide.
    if (t.shrinkToFit)
        font.size = fittingFontSize(text, t.font, width, rect.height() - 2 * t.padding, wrap);
    else if (oneNumber && width > 0 && textWidthMm(text, font) > width)
        font.size = fittingFontSize(text, t.font, width, std::numeric_limits<double>::max(), false);
    // Comes last, as the line breaks depend on the font size chosen above.
    lines = wrapText(text, font, width, wrap);
}

void RenderOp::setFrom(const LineObject &l)
{
    kind = Kind::Line;
    // The end points are taken before the rect is normalized. Normalizing swaps the edges of a
    // rect with negative width or height, after which a rising line could not be told from a
    // falling one.
    line = QLineF(rect.topLeft(), rect.bottomRight());
    rect = rect.normalized();
    lineWidth = l.lineWidth;
    color = l.color;
    lineStyle = l.style;
}

void RenderOp::setFrom(const RectObject &r)
{
    kind = Kind::Rect;
    lineWidth = r.lineWidth;
    color = r.color;
    fill = r.fill;
    lineStyle = r.style;
}

// Renders in one pass, or in two when the page count is printed somewhere. The first pass then
// runs with a total of 0 and drops its pages, and the second gets the count found. The script is
// applied in both, since each Renderer starts from the template passed in.
PreparedReport render(const Template &t, const QList<DatasetBinding> &datasets, const RenderOptions &options)
{
    ensureFonts();
    // Both passes print the same date and time.
    RenderOptions fixed = options;
    if (!fixed.now.isValid()) fixed.now = QDateTime::currentDateTime();
    PreparedReport out;
    out.title = t.title;
    const auto keep = [&out](RenderedPage &&page) { out.pages.append(page); };
    Renderer first(t, datasets, fixed);
    first.applyScript();
    first.compile();
    if (!first.usesTotalPages()) {
        first.run(0, keep);
        return out;
    }
    // The page count is known after a first pass that keeps nothing; the second prints it.
    const int pages = first.run(0, [](RenderedPage &&) {});
    Renderer second(t, datasets, fixed);
    second.applyScript();
    second.compile();
    second.run(pages, keep);
    return out;
}

// Evaluates one expression against the datasets and variables without producing pages. Neither the
// script nor compile is run, so the result comes from the template as given.
QVariant evaluate(const Template &t, const QList<DatasetBinding> &datasets, const QString &expression)
{
    Renderer r(t, datasets, {});
    return values::normalize(Expression::parse(withoutClosingSemicolons(expression)).evaluate(r));
}

// Writes the script's assignments into the caller's template. The template is assigned back after
// the last one has run; an error in the script leaves by exception before that point.
void applyScript(Template &t, const QList<DatasetBinding> &datasets)
{
    Renderer r(t, datasets, {});
    r.applyScript();
    t = r.templ();
}

} // namespace kit::report
