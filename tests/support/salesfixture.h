#pragma once
// The sales invoice on this test binary's database: both data modules, the
// sales hand-overs registered, the grid's layout files in a folder of their
// own, the save notice closing at once; stock cards, rates and settings as a
// test needs them, and the editor opened new as the menu opens it.
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/ui/savenotice.h"
#include "sales/forms/mavusatisfaturaform.h"
#include "sales/forms/salesopeners.h"
#include "support/datamodule1fixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace testsupport {

class SalesFixture {
public:
    bool open()
    {
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        kit::SaveNotice::setDurationMs(0);
        if (!m_dm1.open()) return false;
        new TDataModule2;
        registerSalesOpeners();
        return true;
    }
    void close()
    {
        delete DataModule2;
        m_dm1.close();
    }
    kit::Connection &db() { return m_dm1.db(); }

    struct Card {
        const char *code, *name, *barcode, *currency, *price, *vat;
        const char *dealer = "0";
    };
    void addCard(const Card &c)
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, BARKOD, PARA_BIRIMI, BIRIMFIYAT, KDV, BAYI, "
                                 "MALIYET, TOPTAN, BIRIMI) VALUES (:K, :A, :B, :P, :F, :V, :BA, '60', '90', 'Adet')"),
                  {QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.barcode),
                   QString::fromUtf8(c.currency), QString::fromLatin1(c.price), QString::fromLatin1(c.vat),
                   QString::fromLatin1(c.dealer)});
    }
    // The newest rates the openers take.
    void setRates(const char *dollar, const char *euro)
    {
        db().exec(QStringLiteral("INSERT INTO kur_tablo (TARIH, DOLAR_SATIS, EURO_SATIS) VALUES (CURDATE(), :D, :E)"),
                  {QString::fromLatin1(dollar), QString::fromLatin1(euro)});
    }
    // What a retail sale is paid and made out to: customer M000001, cash box
    // K01, bank account B01 and the salesperson "Ayşe Kaya".
    void addCounterCards()
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                 "VALUES ('M000001', 'M000001', 'Ahmet Yılmaz', 'Aktif')"));
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K01', 'K01', 'Merkez Kasa')"));
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B01', 'B01', 'Ziraat')"));
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONELADI) VALUES ('Ayşe Kaya')"));
    }
    void setSetting(const char *column, const QString &value)
    {
        db().exec(QStringLiteral("UPDATE parametreler SET %1 = :V").arg(QString::fromLatin1(column)), {value});
        TDataModule1::reopen(DataModule1->parametreler);
    }

    // A new invoice as "Satış Faturası" opens it, shown (not modally).
    Tmavusatisfaturafrm *openForm()
    {
        Tmavusatisfaturafrm *f = Tmavusatisfaturafrm::createNew();
        if (f) {
            f->show();
            QCoreApplication::processEvents();
        }
        return f;
    }
    // Closes it without the unsaved-invoice question.
    static void closeForm(Tmavusatisfaturafrm *f)
    {
        if (!f) return;
        f->kayitdurum = QStringLiteral("Eski");
        f->close();
        QCoreApplication::processEvents();
    }

    // A line put into the buffer as stored values (no field rule runs).
    static void addLine(const QVariantMap &values)
    {
        kit::Dataset &l = *DataModule2->faturahafiza;
        l.append();
        for (auto it = values.begin(); it != values.end(); ++it) l.fieldByName(it.key()).setValue(it.value());
        l.post();
    }
    static kit::Field line(const char *f) { return DataModule2->faturahafiza->fieldByName(QString::fromLatin1(f)); }
    static kit::Field header(const char *f) { return DataModule2->faturaust->fieldByName(QString::fromLatin1(f)); }

private:
    QTemporaryDir m_home;
    DataModule1Fixture m_dm1;
};

} // namespace testsupport
