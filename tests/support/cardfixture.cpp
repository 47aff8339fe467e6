/*
 * Builds the shared state in a fixed order: home folder, DataModule1 with its connection,
 * DataModule2, then session user and settings row. finish takes the modules down in reverse.
 */
#include "support/cardfixture.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/text/money.h"
#include "kit/ui/savenotice.h"
#include "stock/stockledger.h"

namespace testsupport {

QString CardFixture::start(const QString &userName)
{
    if (!m_home.isValid()) return QStringLiteral("no temporary home folder");
    // Set before the modules are created, so that they already find the test's own folder.
    qputenv("ARVELON_HOME", m_home.path().toUtf8());
    if (!m_dataModule1.open()) return DataModule1->baglanti1.lastError();
    // The pointer is not kept here; finish deletes the module through the global DataModule2.
    new TDataModule2;
    kit::SaveNotice::setDurationMs(0);
    session().userName = userName;
    TDataModule1::reopen(DataModule1->parametreler);
    return {};
}

void CardFixture::finish()
{
    // Goes first, while the connection of DataModule1 is still open.
    delete DataModule2;
    m_dataModule1.close();
}

kit::Connection &CardFixture::db() { return m_dataModule1.db(); }

void CardFixture::empty(std::initializer_list<const char *> tables)
{
    for (const char *t : tables) db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

void addReceivedCard(kit::Connection &conn, const QString &code, const QString &name, const QString &opCode)
{
    conn.exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, ISLEM_KODU, KDV, MALIYET, BIRIMFIYAT) "
                             "VALUES (:K, :A, :I, '20', '10', '50')"),
              {code, name, opCode});
    stock::StockLedger ledger(conn);
    stock::StockMovement m;
    m.date = QDate::currentDate();
    m.refNo = QStringLiteral("GIRIS-") + code;
    m.kind = stock::kind::In;
    m.operation = stock::operation::Voucher;
    m.code = code;
    m.quantity = kit::Money(10);
    ledger.post(m);
    // Run after the post, so that the card's totals take in the 10 pieces.
    ledger.recompute(code);
}

} // namespace testsupport
