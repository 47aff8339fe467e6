#include "data/mainsearch.h"

#include "kit/db/sqlquery.h"

#include <QDate>

#include <utility>

namespace mainsearch {

void run(kit::SqlQuery &q, const Statement &s)
{
    q.close();
    q.setSql(s.sql);
    for (int i = 0; i < s.params.size(); ++i) q.setParam(i, s.params[i]);
    q.open();
}

QString pattern(const QString &typed, Match m)
{
    // LIKE reads a backslash as its escape character: double it so that a
    // typed backslash finds itself instead of swallowing the next letter.
    QString text = typed;
    text.replace(u'\\', QStringLiteral("\\\\"));
    switch (m) {
    case Match::StartsWith: return text + u'%';
    case Match::EndsWith: return u'%' + text;
    case Match::Contains: break;
    }
    return u'%' + text + u'%';
}

namespace {

// A job number read by a barcode scanner that types Code 128's extended
// characters (FNC4) as ISO-8859-1 instead of Windows-1254: the six Turkish
// letters that sit where those two code pages differ come as the Latin-1
// letters of the same bytes (Ş as Þ). None of those six belongs to a job
// number, so they are read back as the Turkish ones.
QString turkishFromLatin1Reading(QString text)
{
    static constexpr std::pair<char16_t, char16_t> Letters[] = {
        {u'Ð', u'Ğ'}, {u'Ý', u'İ'}, {u'Þ', u'Ş'}, {u'ð', u'ğ'}, {u'ý', u'ı'}, {u'þ', u'ş'}};
    for (const auto &[latin1, turkish] : Letters) text.replace(QChar(latin1), QChar(turkish));
    return text;
}

} // namespace

Statement customerSearch(Criterion c, Match m, const QString &text)
{
    Statement s{QStringLiteral("Select * from hesapkart"), {}};
    if (c == Criterion::CustomerName || c == Criterion::CustomerCode) {
        s.sql += c == Criterion::CustomerName ? QStringLiteral("\nwhere HESAP_ADI LIKE :P ORDER BY HESAP_ADI ASC")
                                              : QStringLiteral("\nwhere HESAP_KODU LIKE :P ORDER BY HESAP_ADI ASC");
        s.params << pattern(text, m);
    }
    return s;
}

Statement serviceSearch(Criterion c, Match m, const QString &text, const QString &sdurum)
{
    Statement s{QStringLiteral("Select * from serviskart"), {}};
    QString column;
    switch (c) {
    case Criterion::Plate: column = QStringLiteral("PLAKA_NO"); break;
    case Criterion::Chassis: column = QStringLiteral("SASI_NO"); break;
    case Criterion::Engine: column = QStringLiteral("MOTOR_NO"); break;
    case Criterion::ServiceNo: column = QStringLiteral("SERVISNO"); break;
    default: return s;
    }
    s.sql += QStringLiteral("\nwhere %1 LIKE :P").arg(column);
    s.params << pattern(c == Criterion::ServiceNo ? turkishFromLatin1Reading(text) : text, m);
    if (sdurum == u"A" || sdurum == u"K") {
        s.sql += QStringLiteral(" and SERVISDURUM=:D");
        s.params << (sdurum == u"A" ? QStringLiteral("Açık") : QStringLiteral("Kapalı"));
    }
    s.sql += QStringLiteral(" ORDER BY HESAP_ADI ASC");
    return s;
}

Statement serviceList(ServiceList l, const QDate &today)
{
    switch (l) {
    case ServiceList::Open:
    case ServiceList::Closed:
        return {QStringLiteral("select * from serviskart\nWhere SERVISDURUM=:D\nORDER BY HESAP_ADI"),
                {l == ServiceList::Open ? QStringLiteral("Açık") : QStringLiteral("Kapalı")}};
    case ServiceList::All: return {QStringLiteral("select * from serviskart\nORDER BY HESAP_ADI"), {}};
    case ServiceList::UnderWarranty:
        return {QStringLiteral("Select * from serviskart\nWHERE G_BITIS >= :T\nORDER BY HESAP_ADI ASC"), {today}};
    case ServiceList::OutOfWarranty:
        return {QStringLiteral("Select * from serviskart\nWHERE G_BITIS <= :T\nORDER BY HESAP_ADI ASC"), {today}};
    case ServiceList::ArrivedToday: return {QStringLiteral("Select * from serviskart\nWHERE GELIS_TARIHI=:T"), {today}};
    case ServiceList::DeliveredToday: return {QStringLiteral("Select * from serviskart\nWHERE TESLIMTARIHI=:T"), {today}};
    }
    return {};
}

Statement customerList(CustomerList l)
{
    switch (l) {
    case CustomerList::All: return {QStringLiteral("select * from hesapkart"), {}};
    case CustomerList::Creditors:
        return {QStringLiteral("select * from hesapkart\nWHERE BAKIYE<-1\nORDER BY HESAP_ADI ASC"), {}};
    case CustomerList::Debtors:
        return {QStringLiteral("select * from hesapkart\nWHERE BAKIYE>1\nORDER BY HESAP_ADI ASC"), {}};
    case CustomerList::Active:
    case CustomerList::Passive:
        return {QStringLiteral("select * from hesapkart\nWHERE DURUM=:D\nORDER BY HESAP_ADI ASC"),
                {l == CustomerList::Active ? QStringLiteral("Aktif") : QStringLiteral("Pasif")}};
    }
    return {};
}

} // namespace mainsearch
