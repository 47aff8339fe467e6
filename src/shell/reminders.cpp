/*
 * Builds the reminder rows for cheques and invoices and books the cheques whose bank collection is
 * due. The two add functions each build a query and pass it to addRows, which maps both tables
 * onto one buffer layout; the fill functions empty the buffer first and then add cheques before
 * invoices. hide() sets a flag that only the visible variants of the queries filter on.
 * bookBankedCheques() is separate from the lists and does its reading, posting and status changes
 * in one transaction.
 */
#include "shell/reminders.h"

#include "cashbank/postings.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/text/money.h"

#include <QSqlQuery>
#include <QVariant>

namespace reminders {

// With today at 10 March, a due date of 10 March gives "Geldi", 9 March gives "Geçti" and 12 March
// gives "Yaklaşıyor".
QString dueText(bool cheque, const QDate &due, const QDate &today)
{
    const QString who = cheque ? QStringLiteral("Çekin") : QStringLiteral("Faturanın");
    if (due == today) return who + QStringLiteral(" Vadesi Geldi.");
    if (today > due) return who + QStringLiteral(" Vadesi Geçti.");
    return who + QStringLiteral(" Vadesi Yaklaşıyor.");
}

bool isChequeRow(const QString &islem) { return islem == u"Müşteri Çek" || islem == u"Firma Çek"; }

const QStringList &listedInvoiceKinds()
{
    // Built once on first use. The position in this list is also the parameter number in
    // addInvoices, :T0 for the first kind.
    static const QStringList kinds{QStringLiteral("Satış Faturası"), QStringLiteral("Alış Faturası"),
                                   QStringLiteral("Hizmet Faturası"), QStringLiteral("Alış Hizmet Faturası"),
                                   QStringLiteral("Satış Hizmet Faturası")};
    return kinds;
}

static void addRows(kit::SqlQuery &q, kit::MemTable &buffer, const QDate &today, bool cheque)
{
    q.open();
    // Rows are added to whatever the buffer already holds, so a caller wanting a fresh list
    // empties it first.
    if (!buffer.isActive()) buffer.open();
    for (q.first(); !q.eof(); q.next()) {
        const QDate due = q[cheque ? QStringLiteral("VADE_TARIHI") : QStringLiteral("VADETAR")].asDate();
        buffer.append();
        buffer["REFNO"].setValue(q[cheque ? QStringLiteral("PORTFOYNO") : QStringLiteral("FATURANO")].asString());
        buffer["DURUM"].setValue(q[cheque ? QStringLiteral("DURUM") : QStringLiteral("ODEME")].asString());
        buffer["ISLEM"].setValue(q[cheque ? QStringLiteral("TIPI") : QStringLiteral("TURU")].asString());
        buffer["ACIKLAMA"].setValue(dueText(cheque, due, today));
        buffer["VADE_TARIH"].setValue(due);
        buffer["TUTAR"].setValue(QVariant::fromValue(q[cheque ? QStringLiteral("DOVIZ_TUTAR") : QStringLiteral("GENELTOPLAM")].asMoney()));
        buffer.post();
    }
}

void addCheques(kit::Connection &c, kit::MemTable &buffer, const QDate &today, bool onlyVisible)
{
    kit::SqlQuery q(&c);
    q.setObjectName(QStringLiteral("cekkontrol"));
    // There is no lower date bound, so overdue cheques stay listed. A NULL DURUM fails the <>
    // tests and drops the row, whereas COALESCE lets a NULL GIZLE count as not hidden.
    q.setSql(QStringLiteral("Select * from cektablo\n"
                            "Where VADE_TARIHI<=:C and DURUM<>'Ödendi' and DURUM<>'Tahsil Edildi' and DURUM<>'Ciro' "
                            "and DURUM<>'Miade'")
             + (onlyVisible ? QStringLiteral(" AND COALESCE(GIZLE,'')<>'X'") : QString()));
    // The tenth day is included: on 1 March, cheques due up to 11 March are listed.
    q.setParam(QStringLiteral("C"), today.addDays(10));
    addRows(q, buffer, today, true);
}

void addInvoices(kit::Connection &c, kit::MemTable &buffer, const QDate &today, InvoiceScope scope)
{
    QString sql = QStringLiteral("Select * from fatura_ust\n"
                                 "Where VADETAR<=:C and ODEME='Açık Fatura' AND VADETAR>'1899-12-30'");
    QStringList kinds;
    if (scope != InvoiceScope::Login) {
        // Produces ":T0", ":T1" and so on for the IN list. For the Login scope the list stays
        // empty, so no kind filter is added and nothing is bound below.
        for (int i = 0; i < listedInvoiceKinds().size(); ++i) kinds << QStringLiteral(":T%1").arg(i);
        sql += QStringLiteral(" and TURU IN (%1)").arg(kinds.join(u','));
    }
    if (scope == InvoiceScope::Menu) sql += QStringLiteral(" and VADETAR>'2019-12-30'");
    if (scope == InvoiceScope::Visible) sql += QStringLiteral(" AND COALESCE(GIZLE,'')<>'X'");
    kit::SqlQuery q(&c);
    q.setObjectName(QStringLiteral("faturakontrol"));
    q.setSql(sql);
    q.setParam(QStringLiteral("C"), today.addDays(10));
    // mid(1) strips the colon, because parameters are set by bare name: ":T0" is bound as "T0".
    for (int i = 0; i < kinds.size(); ++i) q.setParam(kinds[i].mid(1), listedInvoiceKinds()[i]);
    addRows(q, buffer, today, false);
}

void fillMenuList(kit::Connection &c, kit::MemTable &buffer, const QDate &today)
{
    buffer.emptyTable();
    addCheques(c, buffer, today);
    addInvoices(c, buffer, today, InvoiceScope::Menu);
}

void fillVisibleList(kit::Connection &c, kit::MemTable &buffer, const QDate &today)
{
    buffer.emptyTable();
    addCheques(c, buffer, today, true);
    addInvoices(c, buffer, today, InvoiceScope::Visible);
}

void hide(kit::Connection &c, const QString &refNo, const QString &islem)
{
    // The kind decides the table. For an invoice it is also part of the match, so an equal number
    // under another kind stays unmarked.
    if (isChequeRow(islem))
        c.exec(QStringLiteral("UPDATE cektablo SET GIZLE='X' WHERE PORTFOYNO=:R"), {refNo});
    else
        c.exec(QStringLiteral("UPDATE fatura_ust SET GIZLE='X' WHERE FATURANO=:R AND TURU=:T"), {refNo, islem});
}

int bookBankedCheques(kit::Connection &c, const QString &userName, const QString &staffName, const QString &host,
                      const QString &ip)
{
    kit::Transaction tx(c);
    // Lock the due cheques: a second workstation waits here and then finds them collected.
    QSqlQuery due = c.exec(QStringLiteral("Select SN, CIRO_KODU, CIROREFNO, DOVIZ_TUTAR, SERINO from cektablo "
                                          "Where VADE_TARIHI <=CURDATE() AND DURUM='Bankaya Verildi' "
                                          "ORDER BY SN FOR UPDATE"));
    struct Row { qint64 sn; QString bank, ref, serial; kit::Money amount; };
    QList<Row> rows;
    cashbank::Cards banks;
    while (due.next()) {
        // The values follow the order of Row, not of the query: column 4 (SERINO) comes before
        // column 3 (DOVIZ_TUTAR).
        rows.append({due.value(0).toLongLong(), due.value(1).toString(), due.value(2).toString(),
                     due.value(4).toString(), kit::moneyFromVariant(due.value(3))});
        banks.banks << rows.last().bank;
    }
    cashbank::Postings postings(c);
    // The cards of all the banks involved are locked before the first posting.
    postings.lock(banks);
    for (const Row &r : rows) {
        // The deposit already counted the cheque into the bank (BANKABORC on CIRO_KODU):
        // the collection row records the event and its amount without counting it again.
        cashbank::BankRow row;
        row.card = r.bank;
        row.setOperation(cashbank::operation::BankedChequeCollected);
        row.ref = r.ref;
        row.number = r.ref;
        row.bankPart = r.amount;
        row.note = r.serial + QStringLiteral(" Nolu Çek Tahsilatı");
        row.staff = staffName;
        row.user = userName;
        row.host = host;
        row.ip = ip;
        postings.post(row);
        // The new status takes the cheque out of the query above, so a later login does not book
        // it again.
        c.exec(QStringLiteral("UPDATE cektablo SET DURUM='Tahsil Edildi' WHERE SN=:SN"), {r.sn});
        // A card holding the cheque as it stood at the bank must not write that state back.
        kit::bumpVersions(c, QStringLiteral("cektablo"), QStringLiteral("SN=:SN"), {{QStringLiteral("SN"), r.sn}});
    }
    // Runs once after all rows are posted, and before the commit so that it belongs to the same
    // transaction.
    postings.recomputeTouched();
    tx.commit();
    return int(rows.size());
}

} // namespace reminders
