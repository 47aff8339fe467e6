/*
 * Turns a stock card chosen in the picker into a line of the document being edited, and builds the
 * statements that list the cards. A stok row is first copied into a PickedCard, so the writers
 * work from plain values and not from the list's cursor. For invoices, retail sales and transfers
 * a factory returns a HandOver, a callback that keeps references to the target buffers and fills
 * them when a card is chosen. Service job lines take another path: PartLines stores them in the
 * database first, and the line it returns is then applied to the form's buffer. The listing
 * functions reset the query and add their own condition and order, but leave opening it to the
 * caller.
 */
#include "stock/partpicker.h"

#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/sqlquery.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace stock {

using kit::Dataset;
using kit::Money;

namespace {

// A missing column reads as an empty text, so one reader serves buffers with different column
// sets. Writing is stricter: put() goes through fieldByName.
QString str(Dataset &ds, const char *name)
{
    const kit::Field f = ds.findField(QLatin1String(name));
    return f.isValid() ? f.asString() : QString();
}

// A missing column gives a default Money, the same value fillGroups starts its sum from.
Money money(Dataset &ds, const char *name)
{
    const kit::Field f = ds.findField(QLatin1String(name));
    return f.isValid() ? f.asMoney() : Money();
}

// A record in edit state counts as a row even when the dataset reports itself empty, so values
// still being typed can be read before they are posted.
bool hasRow(Dataset &ds) { return ds.isActive() && (ds.isEditing() || !ds.isEmpty()); }

// A field the target buffer must have: a buffer without it is a programming
// error that shows as a database error rather than a line silently short.
void put(Dataset &ds, const char *name, const QVariant &v) { ds.fieldByName(QLatin1String(name)).setValue(v); }
void put(Dataset &ds, const char *name, Money m) { put(ds, name, QVariant::fromValue(m)); }
void put(Dataset &ds, const char *name, const QString &s) { put(ds, name, QVariant(s)); }

// ---- invoice lines

// Where the four invoice codes differ (the line table of the picker).
struct InvoiceProfile {
    bool priceIsCost;      // BIRIMFIYATI from MALIYET rather than BIRIMFIYAT
    bool setsCost;         // MALIYET
    bool setsShelf;        // RAFNO
    bool setsEInvoice;     // DONUSUM_KODU and the exemption columns
};

// The flags are positional, in the field order of InvoiceProfile; inserting a field in the middle
// shifts the meaning of all four profiles.
constexpr InvoiceProfile SalesProfile{false, true, true, true};
// Differs from the sales profile in one point: RAFNO is not written.
constexpr InvoiceProfile WarrantyProfile{false, true, false, true};
// Prices the line at cost: for a card with cost 80 and sale price 120, BIRIMFIYATI and MALIYET
// both become 80, where the sales profile writes 120 and 80.
constexpr InvoiceProfile PurchaseProfile{true, true, true, false};
// Takes the cost as the unit price but leaves MALIYET, RAFNO and the e-invoice columns of the new
// line unwritten.
constexpr InvoiceProfile ServicesProfile{true, false, false, false};

bool headerIncludesVat(Dataset &header)
{
    // Without a header row the price counts as VAT excluded, as it does for any KDVDH text other
    // than the two accepted below.
    if (!hasRow(header)) return false;
    // "Dahil" or "Hariç"; headers of older invoices carry "X" for included.
    const QString kdvdh = str(header, "KDVDH");
    return kit::trEqualsCI(kdvdh, QStringLiteral("Dahil")) || kit::isXText(kdvdh);
}

// Appends and posts one line with quantity 1. No line total is written here; the caller runs its
// recalculation once the line is posted.
void appendInvoiceLine(const InvoiceProfile &p, Dataset &lines, Dataset &header, const PickedCard &c)
{
    const bool included = headerIncludesVat(header);
    lines.append();
    put(lines, "ISLEM_KODU", c.operationCode);
    put(lines, "BARKOD", c.barcode);
    put(lines, "MARKA", c.make);
    put(lines, "MODEL", c.model);
    put(lines, "BIRIMI", c.unit);
    put(lines, "RENK", c.colour);
    put(lines, "KDV", c.vatRate);
    put(lines, "PARA_BIRIMI", c.currency);
    put(lines, "OZELKOD1", c.specialCode1);
    put(lines, "OZELKOD2", c.specialCode2);
    // Invoice lines use STOKKODU, STOKCINSI and SERINO where the retail and transfer buffers have
    // STOK_KODU, STOK_ADI and SERI_NO, so the column lists cannot be shared between them.
    put(lines, "STOKKODU", c.code);
    put(lines, "STOKCINSI", c.name);
    put(lines, "SERINO", c.serialNo);
    put(lines, "MIKTAR", Money(1));
    put(lines, "BIRIMFIYATI", p.priceIsCost ? c.cost : c.salePrice);
    if (p.setsCost) put(lines, "MALIYET", c.cost);
    if (p.setsShelf) put(lines, "RAFNO", c.shelf);
    if (p.setsEInvoice) {
        put(lines, "DONUSUM_KODU", c.unitCode);
        put(lines, "ISTISNA_KODU", c.exemptionCode);
        put(lines, "ISTISNA_MADDE", c.exemptionArticle);
        put(lines, "ISTISNA_ACIKLAMA", c.exemptionText);
    }
    // The line keeps its own copy of the header's VAT choice as it stood when the card was chosen.
    put(lines, "DAHILMI", kit::xText(included));
    lines.post();
}

// The profile is copied into the callback, but both datasets are held by reference and must
// outlive it. The unnamed bool is the flag that retailHandOver uses to prepare a next line;
// invoices append on every choice and have no need of it.
HandOver invoiceHandOver(InvoiceProfile p, Dataset &lines, Dataset &header, std::function<void()> hesapla)
{
    return [p, &lines, &header, hesapla = std::move(hesapla)](const PickedCard &card, bool) {
        appendInvoiceLine(p, lines, header, card);
        if (hesapla) hesapla();
    };
}

QString retailVatSetting(kit::Connection *conn)
{
    if (!conn) return QString();
    const QVariant v = conn->scalar(QStringLiteral("SELECT BIRIMFIYATKDV FROM parametreler ORDER BY SN LIMIT 1"));
    // Reading with isXText and writing back with xText gives DAHILMI one uniform spelling,
    // whatever form the settings row holds.
    return kit::xText(kit::isXText(v.toString()));
}

// Buffers without a row leave their members empty and the date null. The row state stays Unsaved,
// because the buffers do not tell it; addServicePart sets it from the host.
ServiceJob jobFrom(Dataset &job, Dataset &customer)
{
    ServiceJob j;
    if (hasRow(job)) {
        j.serviceNo = str(job, "SERVISNO");
        const kit::Field arrival = job.findField(QStringLiteral("GELIS_TARIHI"));
        if (arrival.isValid()) j.arrivalDate = arrival.asDate();
        j.plate = str(job, "PLAKA_NO");
        j.technician = str(job, "TEKNISYEN");
    }
    if (hasRow(customer)) {
        j.accountCode = str(customer, "HESAP_KODU");
        j.accountName = str(customer, "HESAP_ADI");
    }
    return j;
}

} // namespace

// ---------------------------------------------------------------- the card

PickedCard PickedCard::fromRow(Dataset &s)
{
    // Reads the record the dataset stands on and does not move it. Columns the row lacks become
    // empty values, and a missing SN becomes 0.
    PickedCard c;
    const kit::Field sn = s.findField(QStringLiteral("SN"));
    c.sn = sn.isValid() ? sn.asInteger() : 0;
    c.code = str(s, "STOK_KODU");
    c.name = str(s, "STOK_ADI");
    c.operationCode = str(s, "ISLEM_KODU");
    c.group = str(s, "STOK_GRUBU");
    c.colour = str(s, "RENK");
    c.make = str(s, "MARKA");
    c.model = str(s, "MODEL");
    c.barcode = str(s, "BARKOD");
    c.serialNo = str(s, "SERI_NO");
    c.unit = str(s, "BIRIMI");
    c.currency = str(s, "PARA_BIRIMI");
    c.specialCode1 = str(s, "OZELKOD1");
    c.specialCode2 = str(s, "OZELKOD2");
    c.shelf = str(s, "RAFNO");
    c.cardRef = str(s, "STOKREFNO");
    c.unitCode = str(s, "DONUSUM_KODU");
    c.exemptionCode = str(s, "ISTISNA_KODU");
    c.exemptionArticle = str(s, "ISTISNA_MADDE");
    c.exemptionText = str(s, "ISTISNA_ACIKLAMA");
    c.vatRate = money(s, "KDV");
    c.salePrice = money(s, "BIRIMFIYAT");
    c.cost = money(s, "MALIYET");
    c.dealerPrice = money(s, "BAYI");
    c.wholesalePrice = money(s, "TOPTAN");
    c.balance = money(s, "BAKIYE");
    return c;
}

std::optional<PickedCard> PickedCard::read(kit::Connection &conn, int sn)
{
    kit::SqlQuery q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM stok WHERE SN = :SN"));
    q.setParam(QStringLiteral("SN"), sn);
    q.open();
    // The card may have been deleted since it was listed; the caller then gets no value rather
    // than a blank card.
    if (q.isEmpty()) return std::nullopt;
    q.first();
    return fromRow(q);
}

PartCard PickedCard::toPartCard() const
{
    PartCard p;
    p.code = code;
    p.name = name;
    p.operationCode = operationCode;
    p.group = group;
    // Covers the serial number, unit, make, model, currency, barcode and both special codes. It
    // relies on PickedCard and PartCard naming these members alike.
    copyCardTexts(p, *this);
    p.vatRate = vatRate;
    p.salePrice = salePrice;
    p.cost = cost;
    p.dealerPrice = dealerPrice;
    p.wholesalePrice = wholesalePrice;
    return p;
}

// ---------------------------------------------------------------- hand-overs

HandOver retailHandOver(Dataset &basket, std::function<void()> hesapla, std::function<void()> newLine)
{
    // Fills the current basket line instead of appending one. When the picker stays open, it then
    // recalculates and begins an empty line, which the next choice fills through the same edit()
    // call. The basket is held by reference and must outlive the callback.
    return [&basket, hesapla = std::move(hesapla), newLine = std::move(newLine)](const PickedCard &c, bool keepsOpen) {
        // The setting is read at each choice: it may have changed since the screen opened.
        const QString dahil = retailVatSetting(kit::Connection::defaultConnection());
        basket.edit();   // the current line; on an empty basket a new one
        // The first entry spells out std::pair to fix the element type for the bare braces that
        // follow.
        for (const auto &[field, value] : {std::pair{"STOK_KODU", c.code}, {"STOK_ADI", c.name},
                                           {"STOK_GRUBU", c.group}, {"RENK", c.colour}, {"MARKA", c.make},
                                           {"MODEL", c.model}, {"BARKOD", c.barcode}, {"SERI_NO", c.serialNo},
                                           {"BIRIMI", c.unit}, {"PARA_BIRIMI", c.currency},
                                           {"OZELKOD1", c.specialCode1}, {"OZELKOD2", c.specialCode2}})
            put(basket, field, value);
        put(basket, "KDV", c.vatRate);
        put(basket, "BAYI", c.dealerPrice);
        put(basket, "TOPTAN", c.wholesalePrice);
        put(basket, "MIKTAR", QVariant(1));
        put(basket, "BIRIMFIYATI", c.salePrice);
        put(basket, "PERAKENDE", c.salePrice);
        // Quantity is set to 1 above, so the amount equals the unit price: a card at 120 gives
        // TUTAR 120. For the same reason BIRIMMALIYET and MALIYET below both take the card's cost.
        put(basket, "TUTAR", c.salePrice * 1);
        put(basket, "DAHILMI", dahil);
        put(basket, "BIRIMMALIYET", c.cost);
        put(basket, "MALIYET", c.cost);
        put(basket, "MALIYET_PARA_BIRIMI", c.currency);
        basket.post();
        if (!keepsOpen) return;   // the screen recomputes when the picker closes
        if (hesapla) hesapla();
        // If hesapla leaves the line in edit state, its results are posted before append() moves
        // on to a new record.
        if (basket.isEditing()) basket.post();
        basket.append();
        // Runs while the appended record is still open, so the callback can fill its starting
        // values; nothing here posts that record.
        if (newLine) newLine();
    };
}

HandOver transferHandOver(Dataset &lines)
{
    return [&lines](const PickedCard &c, bool) {
        lines.append();
        put(lines, "STOK_KODU", c.code);
        put(lines, "STOK_ADI", c.name);
        put(lines, "MARKA", c.make);
        put(lines, "MODEL", c.model);
        put(lines, "BIRIMI", c.unit);
        put(lines, "RENK", c.colour);
        put(lines, "SERI_NO", c.serialNo);
        put(lines, "STOKREFNO", c.cardRef);
        put(lines, "MALIYET", c.cost);
        put(lines, "BAYI", c.dealerPrice);
        put(lines, "TOPTAN", c.wholesalePrice);
        put(lines, "MIKTAR", Money(1));
        put(lines, "BIRIM_FIYAT", c.salePrice);
        // The date is taken at each choice, so a screen left open past midnight stamps later lines
        // with the new day.
        put(lines, "TARIH", QVariant(QDate::currentDate()));
        lines.post();
    };
}

HandOver salesInvoiceHandOver(Dataset &lines, Dataset &header, std::function<void()> hesapla)
{
    return invoiceHandOver(SalesProfile, lines, header, std::move(hesapla));
}

HandOver warrantyInvoiceHandOver(Dataset &lines, Dataset &header, std::function<void()> hesapla)
{
    return invoiceHandOver(WarrantyProfile, lines, header, std::move(hesapla));
}

HandOver purchaseInvoiceHandOver(Dataset &lines, Dataset &header, std::function<void()> hesapla)
{
    return invoiceHandOver(PurchaseProfile, lines, header, std::move(hesapla));
}

HandOver servicesInvoiceHandOver(Dataset &lines, Dataset &header, std::function<void()> hesapla)
{
    return invoiceHandOver(ServicesProfile, lines, header, std::move(hesapla));
}

// ---------------------------------------------------------------- service job lines

PartLine addServicePart(kit::Connection &conn, const PickedCard &card, const PartLineInput &input,
                        const Workstation &ws, Dataset &job, Dataset &customer, Dataset &lineBuffer,
                        PartLineHost *host)
{
    ServiceJob of = jobFrom(job, customer);
    // Without a host the state stays Unsaved, and PartLines then treats the job as one that has no
    // serviskart row to lock.
    if (host) of.row = host->jobRow();
    // The database write comes first. If add() throws, applyToCard is not reached and the form's
    // buffer keeps showing only stored lines.
    const PartLine line = PartLines(conn).add(of, card.toPartCard(), input, ws);
    applyToCard(lineBuffer, line, host);
    return line;
}

PartLine editServicePart(kit::Connection &conn, int sn, const QString &serviceNo, const PartLineInput &input,
                         Dataset &lineBuffer, PartLineHost *host)
{
    // Without a host the job counts as unsaved and the account is empty, which PartLines takes as
    // any customer. As with an add, a refusal leaves the buffer untouched.
    const PartLine line = PartLines(conn).edit(sn, serviceNo, host ? host->jobRow() : JobRow::Unsaved, input,
                                               host ? host->jobAccount() : QString());
    applyToCard(lineBuffer, line, host);
    return line;
}

PartLine partLineFromBuffer(Dataset &b)
{
    if (!hasRow(b)) return PartLine();
    PartLine l = readPartLine([&b](const char *col) { return str(b, col); },
                              [&b](const char *col) { return money(b, col); });
    // readPartLine leaves out the SN and the net amount, so both are read here. An SN of 0 means
    // the buffer has no such column, or no row at all.
    const kit::Field sn = b.findField(QStringLiteral("SN"));
    l.sn = sn.isValid() ? sn.asInteger() : 0;
    // The net amount is read as the buffer holds it, not worked out again: with TUTAR 120 and
    // KDVTUTAR 20 it is 100.
    l.net = money(b, "TOPLAM");
    return l;
}

// ---------------------------------------------------------------- searching

QStringList searchFieldCaptions()
{
    // The captions stand in the same order as the cases of searchColumn; keep the two in step when
    // a field is added.
    return {QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı"), QStringLiteral("Seri No"),
            QStringLiteral("Marka"),     QStringLiteral("Model"),    QStringLiteral("Barkod"),
            QStringLiteral("Özel Kod 1"), QStringLiteral("Özel Kod 2")};
}

QString searchColumn(SearchField field)
{
    switch (field) {
    case SearchField::Code: return QStringLiteral("STOK_KODU");
    case SearchField::Name: return QStringLiteral("STOK_ADI");
    case SearchField::SerialNo: return QStringLiteral("SERI_NO");
    case SearchField::Make: return QStringLiteral("MARKA");
    case SearchField::Model: return QStringLiteral("MODEL");
    case SearchField::Barcode: return QStringLiteral("BARKOD");
    case SearchField::SpecialCode1: return QStringLiteral("OZELKOD1");
    case SearchField::SpecialCode2: return QStringLiteral("OZELKOD2");
    }
    // Reached only for a value outside the enumeration; the statement still gets a real column
    // name.
    return QStringLiteral("STOK_KODU");
}

// Makes typed wildcards literal and adds the wildcards of the match kind. Typing 10% gives 10!%%
// for StartsWith, %10!% for EndsWith and %10!%% for Contains.
QString likePattern(const QString &text, Match match)
{
    QString literal;
    literal.reserve(text.size() + 4);
    for (const QChar ch : text) {
        // The escape character must itself be escaped, or a typed ! would swallow the meaning of
        // the character after it.
        if (ch == u'!' || ch == u'%' || ch == u'_') literal += u'!';
        literal += ch;
    }
    switch (match) {
    case Match::StartsWith: return literal + u'%';
    case Match::EndsWith: return u'%' + literal;
    case Match::Contains: break;
    }
    return u'%' + literal + u'%';
}

namespace {

// The list with nothing typed is bounded, so opening the picker never loads the
// whole card file; a search or a group lists every match, by name.
const QString ListSelect = QStringLiteral("Select * FROM stok");
QString boundedOrder() { return QStringLiteral("ORDER BY STOK_ADI ASC LIMIT %1").arg(ListLimit); }
const QString ByName = QStringLiteral("ORDER BY STOK_ADI ASC");

// A pattern that starts with a wildcard can use no index. Ordered by the bare
// column, the server would walk the name index and fetch card after card; ordered
// by an expression of the name (same order, same collation) it reads the table
// once and sorts what matched.
const QString ScanByName = QStringLiteral("ORDER BY CONCAT(STOK_ADI, '') ASC");

// Every listing starts again from the bare statement without parameters.
void restartList(kit::SqlQuery &list)
{
    list.close();
    // A search binds ARANAN and a group ISLEM_KODU; neither may linger when the next statement has
    // no such placeholder.
    list.clearParams();
    list.setSql(ListSelect);
}

} // namespace

void setSearch(kit::SqlQuery &list, const QString &text, SearchField field, Match match)
{
    restartList(list);
    // Only a truly empty text gives the bounded list. A single space is searched for like any
    // other text, with no limit on the matches.
    if (text.isEmpty()) {
        list.addSql(boundedOrder());
        return;
    }
    if (field == SearchField::Barcode) {
        // A barcode is scanned whole: the match buttons do not apply.
        list.addSql(QStringLiteral("Where BARKOD = :ARANAN"));
        list.addSql(ByName);
        list.setParam(QStringLiteral("ARANAN"), text);
        return;
    }
    // The column comes from our own table of names, never from typed text.
    list.addSql(QStringLiteral("Where %1 LIKE :ARANAN ESCAPE '!'").arg(searchColumn(field)));
    list.addSql(match == Match::StartsWith ? ByName : ScanByName);
    // The ESCAPE character in the clause above must stay the one likePattern inserts.
    list.setParam(QStringLiteral("ARANAN"), likePattern(text, match));
}

void setGroup(kit::SqlQuery &list, const QString &operationCode)
{
    restartList(list);
    // An empty code selects both empty and NULL columns, matching the single group that sendGroups
    // makes of them; a plain comparison with '' would miss the NULL cards.
    if (operationCode.isEmpty()) {
        list.addSql(QStringLiteral("Where (ISLEM_KODU = '' OR ISLEM_KODU IS NULL)"));
    } else {
        list.addSql(QStringLiteral("Where ISLEM_KODU = :ISLEM_KODU"));
        list.setParam(QStringLiteral("ISLEM_KODU"), operationCode);
    }
    list.addSql(ByName);
}

// Lists every card without the limit of an empty search. The AllGroups row of the group list needs
// this call: its label is no operation code, and setGroup would search for cards carrying it.
void setAll(kit::SqlQuery &list)
{
    restartList(list);
    list.addSql(ByName);
}

std::shared_ptr<kit::SentSelect> sendGroups(kit::Connection &conn)
{
    // Cards without a code (NULL or empty) form one group.
    return conn.sendAhead(QStringLiteral("SELECT IFNULL(ISLEM_KODU, '') AS ISLEM_KODU, SUM(BAKIYE) AS miktar "
                                         "FROM stok GROUP BY IFNULL(ISLEM_KODU, '') ORDER BY 1"));
}

void fillGroups(kit::SentSelect &sent, Dataset &groups)
{
    // The result is fetched before the buffer is closed, so if fetching throws, the groups shown
    // so far remain. Columns are read by position: 0 is the code, 1 the summed balance, as
    // sendGroups selects them.
    const kit::RowStore &rows = sent.rows();
    groups.close();
    groups.open();
    Money total;
    for (int r = 0; r < rows.size(); ++r) {
        const Money m = kit::moneyFromVariant(rows.value(r, 1));
        total += m;
        groups.append();
        put(groups, "ISLEM_KODU", rows.value(r, 0).toString());
        put(groups, "MIKTAR", m);
        groups.post();
    }
    // The closing row carries the sum of all groups: balances of 5 and 3 give 8. It is added even
    // when there are no groups, so the list is never empty.
    groups.append();
    put(groups, "ISLEM_KODU", AllGroups);
    put(groups, "MIKTAR", total);
    groups.post();
    // Puts the cursor back on the first row, since appending left it on the total.
    groups.first();
}

} // namespace stock
