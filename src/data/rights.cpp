/*
 * Keeps the fixed lists of right columns and turns the text stored in those columns into
 * decisions. Each list is built on its first call and handed out by reference afterwards. A flag's
 * text goes from flagValue, which folds a missing row or column into empty text, to a predicate
 * with its own rule for menus or for deletions. deleteRefusal joins these steps for DataModule1's
 * row.
 */
#include "data/rights.h"

#include "data/datamodule1.h"
#include "kit/db/dataset.h"

namespace rights {

const QList<RightFlag> &menuFlags()
{
    static const QList<RightFlag> flags = {
        {QStringLiteral("MUSTERI_ISLEMLERI"), QStringLiteral("Müşteri İşlemleri")},
        {QStringLiteral("SERVIS_RAPORLARI"), QStringLiteral("Servis Raporları")},
        {QStringLiteral("FATURA"), QStringLiteral("Fatura")},
        {QStringLiteral("SATIS_ISLEMLERI"), QStringLiteral("Satış İşlemleri")},
        {QStringLiteral("STOK_ISLEMLERI"), QStringLiteral("Stok İşlemleri")},
        {QStringLiteral("CEKSENET_ISLEMLERI"), QStringLiteral("Çek-Senet İşlemleri")},
        {QStringLiteral("VIRMAN_ISLEMLERI"), QStringLiteral("Virman İşlemleri")},
        {QStringLiteral("MUHTELIF_ISLEMLER"), QStringLiteral("Muhtelif İşlemler")},
        {QStringLiteral("BANKA"), QStringLiteral("Banka")},
        {QStringLiteral("KASA"), QStringLiteral("Kasa")},
        {QStringLiteral("PERSONEL_ISLEMLERI"), QStringLiteral("Personel İşlemleri")},
        {QStringLiteral("PARAMETRELER"), QStringLiteral("Parametreler")},
    };
    return flags;
}

const QList<RightFlag> &allFlags()
{
    // Appending to a copy keeps the shared list of menuFlags at its twelve entries; the lambda
    // runs once, on the first call.
    static const QList<RightFlag> flags = [] {
        QList<RightFlag> all = menuFlags();
        all.append({deleteColumn, QStringLiteral("Silme Yetkisi")});
        return all;
    }();
    return flags;
}

const QStringList &updateOrder()
{
    // Written out because it differs from allFlags: CEKSENET_ISLEMLERI comes before STOK_ISLEMLERI
    // here, and SILME before PARAMETRELER.
    static const QStringList order = {
        QStringLiteral("MUSTERI_ISLEMLERI"),  QStringLiteral("SERVIS_RAPORLARI"), QStringLiteral("FATURA"),
        QStringLiteral("SATIS_ISLEMLERI"),    QStringLiteral("CEKSENET_ISLEMLERI"), QStringLiteral("STOK_ISLEMLERI"),
        QStringLiteral("VIRMAN_ISLEMLERI"),   QStringLiteral("MUHTELIF_ISLEMLER"), QStringLiteral("BANKA"),
        QStringLiteral("KASA"),               QStringLiteral("PERSONEL_ISLEMLERI"), QStringLiteral("SILME"),
        QStringLiteral("PARAMETRELER"),
    };
    return order;
}

bool menuFlagShows(const QString &value) { return value == u"True"; }

// Folding the case first makes "False" and "FALSE" refuse like "false", whereas menuFlagShows
// compares the text as stored.
bool deleteFlagAllows(const QString &value) { return value.toLower() != u"false"; }

QString flagValue(kit::Dataset &rightsRow, const QString &column)
{
    if (!rightsRow.isActive() || rightsRow.isEmpty()) return {};
    const kit::Field f = rightsRow.findField(column);
    return f.isValid() ? f.asString() : QString();
}

QString deleteRefusedText() { return QStringLiteral("Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."); }

} // namespace rights

std::optional<QString> deleteRefusal()
{
    const QString silme =
        DataModule1 ? rights::flagValue(*DataModule1->sqlyetki, rights::deleteColumn) : QString();
    if (rights::deleteFlagAllows(silme)) return std::nullopt;
    return rights::deleteRefusedText();
}
