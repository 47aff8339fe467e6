#pragma once
// Documents the two-workstation tests write: made the same way wherever a
// test needs one, with the customer A1 "Ali Usta" and the supplier A2.
#include "cheques/papers.h"
#include "kit/text/money.h"
#include "sales/retailsale.h"

#include <QDate>
#include <QTime>

namespace testsupport {

// A registered customer's (A1) retail sale of `quantity` of `item` at 100,
// by the salesperson "Ayşe"; its payment is the caller's.
inline sales::RetailSale retailSaleToA1(int quantity, const QString &item = QStringLiteral("S1"))
{
    sales::RetailLine l;
    l.code = item;
    l.name = QStringLiteral("Yağ filtresi");
    l.currency = QStringLiteral("TL");
    l.quantity = quantity;
    l.unitPrice = l.amount = kit::Money(100);
    l.gross = l.total = kit::Money(100 * quantity);
    sales::RetailSale s;
    s.customerType = sales::customertype::Registered;
    s.accountCode = QStringLiteral("A1");
    s.accountName = s.customerName = QStringLiteral("Ali Usta");
    s.salesPerson = QStringLiteral("Ayşe");
    s.subtotal = s.grandTotal = l.total;
    s.lines = {l};
    s.user = QStringLiteral("ayşe");
    s.host = QStringLiteral("KASA-PC");
    return s;
}

// A paper of `amount` lira, serial A-1001 on the bank "Ziraat", due two
// months after `day`: a customer's from A1, a company's to A2.
inline cheques::Paper paperOfA1A2(cheques::PaperKind kind, const kit::Money &amount, const QDate &day, const QTime &time)
{
    cheques::Paper p;
    p.kind = kind;
    p.accountCode = cheques::isCustomer(kind) ? QStringLiteral("A1") : QStringLiteral("A2");
    p.date = day;
    p.time = time;
    p.dueDate = day.addMonths(2);
    p.serial = QStringLiteral("A-1001");
    p.currency = QStringLiteral("TL");
    p.amount = p.lira = amount;
    p.bankName = QStringLiteral("Ziraat");
    return p;
}

} // namespace testsupport
