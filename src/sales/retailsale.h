#pragma once
// A retail sale over the counter, without widgets: the sale as the retail
// screen rings it up, the payment the payment step takes, and the one writer
// of what a sale stores: its header (perakende_ana) and lines
// (perakende_tablo), one outgoing "Doğrudan Satış" stock movement per line,
// the cash and bank rows of its payment, the customer's debit and credit
// rows, and the state of the serial numbers it sells. Money goes through the
// posting service and goods through the stock ledger; every save and cancel
// is one transaction that also rebuilds every stored total it touched.
#include "kit/text/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
class Dataset;
}

namespace sales {

// The customer types of the screen, stored as MUSTERI_TURU.
namespace customertype {
inline const QString Registered = QStringLiteral("Kayıtlı Müşteri");
inline const QString WalkIn = QStringLiteral("Standart Müşteri");
} // namespace customertype

// perakende_ana.DURUM of a sale a sales invoice carries.
inline const QString RetailSaleBilled = QStringLiteral("Faturalandırıldı");

// One basket line (a row of DataModule2's hafizaliste), amounts in lira
// unless said otherwise.
struct RetailLine {
    QString code;            // STOK_KODU
    QString name;            // STOK_ADI
    QString group;           // STOK_GRUBU
    QString serialNo;        // SERI_NO
    QString make, model;     // MARKA, MODEL
    QString unit;            // BIRIMI
    QString barcode;         // BARKOD
    QString colour;          // RENK
    QString currency;        // PARA_BIRIMI: the line's
    QString specialCode1;    // OZELKOD1
    QString specialCode2;    // OZELKOD2
    bool vatIncluded = false;   // DAHILMI "X"
    int quantity = 0;           // MIKTAR
    kit::Money vatRate;         // KDV
    kit::Money discountPercent; // ISKONTO
    kit::Money unitPrice;       // BIRIMFIYATI, in the line's currency as typed
    kit::Money discount;        // ISKONTOYTL
    kit::Money vat;             // KDVTUTARIYTL
    kit::Money gross;           // TOPLAMTUTARYTL
    kit::Money total;           // SATIRTOPLAMIYTL (stored as SATIRTOPLAMYTL)
    kit::Money amount;          // TUTAR: quantity × unit price when the card was taken
    kit::Money unitCost;        // BIRIMMALIYET, in the card's currency
    kit::Money cost;            // MALIYET: the card's cost (the movement row's)
    kit::Money dealerPrice;     // BAYI
    kit::Money wholesalePrice;  // TOPTAN
    kit::Money profit;          // KZ
};

// The basket's lines in basket order, read without moving its cursor.
QList<RetailLine> basketLines(kit::Dataset &basket);

// The sale as the screen hands it to the payment step.
struct RetailSale {
    QString number;          // REFNO of a saved sale being saved again; empty for a new sale
    qint64 loadedVersion = 0;   // SURUM of the saved sale as the screen loaded it
    QString customerType;    // MUSTERI_TURU: customertype::Registered or WalkIn
    // The account: a registered customer's code, reference and card name; a
    // walk-in customer's empty code and reference and the typed name.
    QString accountCode, accountRef, accountName;
    QString customerName;    // the screen's "Müşteri Adı" (the header's HESAP_ADI)
    QString note;            // ACIKLAMA
    QString salesPerson;     // PERSONELADI
    kit::Money dollarRate, euroRate;
    kit::Money subtotal;     // TUTAR: Σ TOPLAMTUTARYTL ("Ara Toplam")
    kit::Money discount;     // ISKTUTAR
    kit::Money vat;          // KDVTUTAR
    kit::Money grandTotal;   // TOPLAMTUTAR: Σ SATIRTOPLAMIYTL ("Genel Toplam")
    kit::Money profit;       // KZ: Σ of the lines' KZ
    QList<RetailLine> lines;
    QString user, host, ip;  // KULLANICI_ADI, HOST, IP

    bool walkIn() const { return customerType != customertype::Registered; }
};

// The payment kinds of the payment step, in its list's order; the texts are
// what the rows of the payment carry in ISLEM.
namespace paykind {
inline const QString Cash = QStringLiteral("Nakit");
inline const QString CreditCard = QStringLiteral("Kredi Kartı");
inline const QString CashAndCard = QStringLiteral("Nakit + Kredi Kartı");
inline const QString OpenAccount = QStringLiteral("Açık Hesap");
inline const QString IncomingTransfer = QStringLiteral("Gelen Havale");
const QStringList &all();
} // namespace paykind

// What the payment step gathered.
struct RetailPayment {
    QString kind;            // one of paykind
    QDate date;              // TARIH of every row (an empty date: today)
    QString staff;           // PERSONEL, and PERSONELADI of the movement rows
    QString box;             // the cash box chosen
    kit::Money cashAmount;
    bool cashPosted = false; // "Kasaya Aktar"
    QString bank;            // the bank account chosen
    QString bankName;
    kit::Money bankAmount;
    bool bankPosted = false; // "Bankaya Aktar"
    kit::Money paid;         // "Toplam Ödenen": cash + bank at the money decimals
};

// A sale the user must be told about; nothing was written.
class RetailRefused : public std::runtime_error {
public:
    explicit RetailRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// An account found by the code typed on the screen.
struct RetailCustomer {
    QString code, ref, name;   // HESAP_KODU, HESAPREFNO, HESAP_ADI
};

class RetailSales {
public:
    explicit RetailSales(kit::Connection &conn);

    // Stores the sale with its payment and returns its number. A new sale
    // draws the next SATIS number; a saved one (sale.number) is written
    // again under its number after everything its earlier save wrote is
    // removed, wherever it went (the earlier account included). Refuses
    // (RetailRefused) an empty basket, a quantity not above zero, an unknown
    // payment kind, a walk-in customer on open account, or a billed sale
    // ("Faturalandırılmış Satışı Değiştiremezsiniz"); a saved sale that is
    // gone ("Satış Bulunamadı") or that another workstation saved since the
    // screen loaded it throws kit::RecordConflict, and a gone one is never
    // stored anew. Database failures throw kit::DbError. Either way nothing
    // is written and no number is used.
    QString save(const RetailSale &sale, const RetailPayment &payment);

    // Removes sale `number` with everything it posted, puts its serial
    // numbers back in stock and rebuilds the totals it touched. Its header
    // is claimed first, as a save claims it: a sale that is gone ("Satış
    // Bulunamadı") or that another workstation saved since the screen's
    // `loadedVersion` throws kit::RecordConflict. Refuses a billed sale
    // ("Faturalandırılmış Satışı İptal Edemezsiniz"). Nothing changes then.
    void cancel(const QString &number, qint64 loadedVersion);

    // The serial numbers of `code` in stock ("Mevcut"), for the screen's list.
    QStringList availableSerials(const QString &code);
    // The account whose code is `code` (letter case ignored), if any.
    std::optional<RetailCustomer> findCustomer(const QString &code);

    static QString notFoundMessage();   // "Satış Bulunamadı"
    static QString quantityMessage();   // "Lütfen Miktarı Sıfırdan Büyük Giriniz."
    static QString walkInOnAccountMessage();

private:
    QString saveOnce(const RetailSale &sale, const RetailPayment &payment);
    void cancelOnce(const QString &number, qint64 loadedVersion);

    kit::Connection &m_conn;
};

} // namespace sales
