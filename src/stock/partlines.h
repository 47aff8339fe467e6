#pragma once
#include "data/linecalc.h"
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
class Dataset;
}

namespace stock {

// How the typed price is meant: the net unit price ("Birim Fiyat") or the
// gross amount of the whole line, VAT included ("Tutar").
using PriceMode = linecalc::JobPrice;

// What the user typed on the add or edit page of a part line.
struct PartLineInput {
    QString name;                          // "Stok Adı :"
    kit::Money quantity;                   // "Miktar :", must be above zero
    kit::Money price;                      // "Birim Fiyat :" or "Tutar :", never below zero
    PriceMode mode = PriceMode::UnitPrice;
};

// Whether the job of a line has been saved: a saved job has its serviskart
// row, and every write of one of its lines locks that row first (before any
// stock card), then the card of the customer the row names. When the row is
// gone (the job was cancelled on another workstation), names another
// customer than the window's (moved to another account meanwhile) or the job
// was billed meanwhile, the write is refused with kit::RecordConflict
// (removed, changed); a customer card deleted meanwhile refuses it with
// PartLineRefused (data::accountGoneText). Nothing is written then. A job
// that was never saved has no row: its lines are stored under its number and
// its customer's card alone.
enum class JobRow { Unsaved, Saved };

// The job a line belongs to and its customer (the card's job and customer buffers).
struct ServiceJob {
    QString serviceNo;    // SERVISNO: the line's SERVISNO and SERVISREFNO, the movement's REFNO
    QDate arrivalDate;    // GELIS_TARIHI: the movement's date, also for a part added days later
    QString plate;        // PLAKA_NO
    QString technician;   // TEKNISYEN: also the movement's PERSONELADI
    QString accountCode;  // HESAP_KODU of the customer
    QString accountName;  // HESAP_ADI of the customer
    JobRow row = JobRow::Unsaved;
};

// Who writes the rows (KULLANICI_ADI, HOST, IP).
struct Workstation {
    QString user;
    QString host;
    QString ip;
};

// The stock card fields a line copies.
struct PartCard {
    QString code;            // STOK_KODU
    QString name;            // STOK_ADI
    QString operationCode;   // ISLEM_KODU: "HI" labour, "UP", anything else a part
    QString group;           // STOK_GRUBU
    QString serialNo;        // SERI_NO
    QString unit;            // BIRIMI
    QString make;            // MARKA
    QString model;           // MODEL
    QString currency;        // PARA_BIRIMI
    QString barcode;         // BARKOD
    QString specialCode1;    // OZELKOD1
    QString specialCode2;    // OZELKOD2
    kit::Money vatRate;      // KDV
    kit::Money salePrice;    // BIRIMFIYAT: what the add page proposes
    kit::Money cost;         // MALIYET
    kit::Money dealerPrice;  // BAYI
    kit::Money wholesalePrice; // TOPTAN
};

// The descriptive texts a stock card passes on to each line and movement made
// from it; every struct that carries them names them alike.
template <class To, class From> void copyCardTexts(To &to, const From &from)
{
    to.serialNo = from.serialNo;
    to.unit = from.unit;
    to.make = from.make;
    to.model = from.model;
    to.currency = from.currency;
    to.barcode = from.barcode;
    to.specialCode1 = from.specialCode1;
    to.specialCode2 = from.specialCode2;
}

// The amounts of one line, as the pricing unit works them out.
using LineAmounts = linecalc::JobLineAmounts;

// One stored line as the card's line buffer holds it.
struct PartLine {
    int sn = 0;                 // SN of the parca row
    QString serviceNo;          // SERVISNO
    QString serviceRefNo;       // SERVISREFNO
    QString code;               // STOK_KODU
    QString name;               // STOK_ADI
    QString operationCode;      // ISLEM_KODU
    QString serialNo;           // SERI_NO
    QString unit;               // BIRIMI
    QString make;               // MARKA
    QString model;              // MODEL
    QString currency;           // PARA_BIRIMI
    QString barcode;            // BARKOD
    QString specialCode1;       // OZELKOD1
    QString specialCode2;       // OZELKOD2
    QString plate;              // PLAKA_NO
    QString technician;         // TEKNISYEN
    QString countMark;          // SAYIM
    kit::Money quantity;        // MIKTAR
    kit::Money unitPrice;       // SATIS_FIYATI
    kit::Money net;             // TOPLAM (buffer only: TUTAR - KDVTUTAR)
    kit::Money vatRate;         // KDV
    kit::Money vatAmount;       // KDVTUTAR
    kit::Money gross;           // TUTAR
    kit::Money discount;        // ISKONTOTUTAR
    kit::Money cost;            // MALIYET
    kit::Money dealerPrice;     // BAYI
    kit::Money wholesalePrice;  // TOPTAN
    kit::Money profit;          // KZ
};

// The stored sums of a job, all from its parca rows.
struct JobTotals {
    kit::Money total;     // TUTAR: every line, VAT included
    kit::Money labour;    // ISCILIKTOPLAM: lines with ISLEM_KODU "HI"
    kit::Money parts;     // PARCATOPLAM: lines whose code is neither "HI" nor "UP" (an empty one too)
    kit::Money up;        // UPTOPLAM: lines with ISLEM_KODU "UP"
    kit::Money discount;  // ISKONTO: sum of ISKONTOTUTARYTL
};

// A part-line operation the user must be told about (a quantity of zero, a
// negative price, a billed job, a line that is gone). Nothing was written.
// message() is the text to show, as it stands.
class PartLineRefused : public std::runtime_error {
public:
    explicit PartLineRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What the part picker needs of the form whose job it edits (the customer card).
class PartLineHost {
public:
    virtual ~PartLineHost() = default;
    // Recomputes the job total in the job buffer from the line buffer.
    virtual void hesapla() = 0;
    // Marks the job as changed since it was loaded (the card's servisdegisim = "x").
    virtual void markServiceChanged() = 0;
    // Whether the job the lines belong to has been saved.
    virtual JobRow jobRow() const = 0;
    // The customer the form shows the job under (HESAP_KODU): a saved job
    // stored under another customer since takes no line from this form.
    // Empty: the form names none.
    virtual QString jobAccount() const { return {}; }
};

// The part and labour lines of a service job. Each operation writes the parca
// row, its "Servis"/"Çıkış" movement, the stock card's stored totals and the
// job's stored sums in one transaction (joining the caller's when there is
// one): it stands whole or leaves nothing. Refusals throw PartLineRefused
// (a new line of a job never saved whose customer's card is gone among them;
// kit::RecordConflict for a saved job gone or billed meanwhile) before
// anything is written; database failures throw kit::DbError.
class PartLines {
public:
    explicit PartLines(kit::Connection &conn);

    // The line arithmetic of both pages, without the database.
    static LineAmounts price(const PartLineInput &input, kit::Money vatRate, kit::Money cost, int hane);
    // Throws PartLineRefused for a quantity not above zero or a negative price.
    static void validate(const PartLineInput &input);

    // The stock card with that code, when there is one.
    std::optional<PartCard> readCard(const QString &code) const;
    // The stored line, when there is one.
    std::optional<PartLine> line(int sn) const;
    // The number of the sales invoice that bills the job, or empty.
    QString billedBy(const QString &serviceNo) const;
    // The refusal text for a billed job.
    static QString billedMessage(const QString &invoiceNo);
    // HANE of the settings row (money decimals), 2 without a row.
    int hane() const;

    // "Ekle": stores a new line for the card and returns it with its SN.
    PartLine add(const ServiceJob &job, const PartCard &card, const PartLineInput &input, const Workstation &ws);
    // "Kaydet" on the edit page: reprices line `sn` of job `serviceNo` with the
    // line's own VAT rate and cost; code, operation code and date stay.
    // `accountCode`: the customer the window shows the job under (empty: any).
    PartLine edit(int sn, const QString &serviceNo, JobRow row, const PartLineInput &input,
                  const QString &accountCode = {});
    // "Parça Çıkar": removes line `sn` of job `serviceNo` with its movement.
    void remove(int sn, const QString &serviceNo, JobRow row, const QString &accountCode = {});
    // Removes every line of a job with their movements (the job's cancel).
    void removeAll(const QString &serviceNo);

    // Rewrites the job's TUTAR, ISCILIKTOPLAM, PARCATOPLAM, UPTOPLAM and
    // ISKONTO from its lines and returns them; a job without a serviskart row
    // (not saved yet) only gets the sums returned.
    JobTotals updateJobTotals(const QString &serviceNo);

private:
    // One attempt of each write, in the caller's transaction; the public
    // entry points run them again after a deadlock.
    PartLine addOnce(const ServiceJob &job, const PartCard &card, const PartLineInput &input, const Workstation &ws);
    PartLine editOnce(int sn, const QString &serviceNo, JobRow row, const PartLineInput &input, const QString &accountCode);
    void removeOnce(int sn, const QString &serviceNo, JobRow row, const QString &accountCode);
    void removeAllOnce(const QString &serviceNo);

    void refuseIfBilled(const QString &serviceNo) const;
    // The first step of every line write: a saved job's row locked, then the
    // card of the customer it names; the write refused when the row is gone,
    // names another customer than `accountCode` (when given), the card is
    // gone or the job billed. A job never saved is only refused when billed.
    void claimJob(const QString &serviceNo, JobRow row, const QString &accountCode) const;
    // A line of a job never saved hangs on the job's customer alone: the
    // customer's card is locked before any stock card (the account delete
    // takes it before the stock cards it gives back), and a card another
    // workstation deleted refuses the line (PartLineRefused) before anything
    // is written.
    void claimCustomer(const ServiceJob &job) const;
    PartLine lockedLine(int sn, const QString &serviceNo) const;

    kit::Connection &m_conn;
};

// A line read column by column through `text` and `money` (a parca row or the
// card's line buffer): every member but the SN and the net amount, which the
// two keep differently.
PartLine readPartLine(const std::function<QString(const char *)> &text,
                      const std::function<kit::Money(const char *)> &money);

// After an add or an edit has been stored: puts the line into the card's line
// buffer (the record with its SN, or a new one), posts it, then runs the
// host's hesapla and change mark. After a remove: takes the line out and runs
// hesapla. A null host is skipped.
void applyToCard(kit::Dataset &lineBuffer, const PartLine &line, PartLineHost *host);
void removeFromCard(kit::Dataset &lineBuffer, int sn, PartLineHost *host);

} // namespace stock
