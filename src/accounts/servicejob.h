#pragma once
// The service job of the customer card without its widgets: the service
// number rule, the save, the cancel, throwing away a job that was never
// saved, the vehicle copied from the vehicle history, and the small rules the
// card shares with its prints and openers.
#include "kit/text/money.h"
#include "stock/partlines.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
class Dataset;
}

namespace accounts {

// A rule of the job said no: message() is the text to show as it stands.
// Nothing was written.
class ServiceJobRefused : public std::runtime_error {
public:
    explicit ServiceJobRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// ---------------------------------------------------------------- numbers

// Service numbers: prefix + two user letters + yymmdd + 7 upper-case
// hexadecimal digits of a new GUID. A number is free when no job has it as
// its number or its reference; nothing is reserved until the job is saved.
class ServiceNumbers {
public:
    using GuidSource = std::function<QUuid()>;
    // Candidates made for one number before giving up.
    static constexpr int MaxAttempts = 10;

    explicit ServiceNumbers(kit::Connection &conn, GuidSource guids = &QUuid::createUuid);

    // One candidate (servisnouret). Throws ServiceJobRefused with
    // "Servis referans numarası üretilemedi." when no GUID can be made.
    QString candidate(const QString &prefix, const QString &userLetters, const QDate &today) const;
    // ServisNoVarMi: some job has this number (or this reference).
    bool exists(const QString &number) const;
    // yeniservisno: the first free candidate of at most MaxAttempts. When
    // every one is taken it throws ServiceJobRefused(exhaustedText()), so a
    // taken number is never handed out.
    QString next(const QString &prefix, const QString &userLetters, const QDate &today) const;

    static QString guidFailedText();
    static QString exhaustedText();

private:
    kit::Connection &m_conn;
    GuidSource m_guids;
};

// The prefix of service numbers (parametreler.SERVISONTAKI, trimmed).
QString serviceNumberPrefix(kit::Connection &conn);

// ---------------------------------------------------------------- save

// The job as the card's job buffer holds it, one member per serviskart
// column the card edits. An empty date or time is invalid.
struct JobRecord {
    QString serviceNo;           // SERVISNO
    QString serviceType;         // SERVISTURU
    QDate arrivalDate;           // GELIS_TARIHI
    QTime startTime;             // BASLANGIC_SAATI
    QString state;               // SERVISDURUM
    QString vehicleType;         // ARAC_TIPI
    QString plate;               // PLAKA_NO
    QString chassisNo;           // SASI_NO
    QString engineNo;            // MOTOR_NO
    QString make;                // MARKA
    QString model;               // MODEL
    int modelYear = 0;           // YILI
    int km = 0;                  // KM
    QString fuel;                // YAKIT
    QString colour;              // RENK
    QDate firstRegistration;     // TRAFIK_CIKIS
    QDate lastService;           // SON_BAKIM_TARIHI
    QDate warrantyStart;         // G_BASLANGIC
    QDate warrantyEnd;           // G_BITIS
    // Accessories left in the car: "X" when left.
    QString registration;        // RUHSAT
    QString spareWheel;          // STEPNE
    QString radio;               // RADYO
    QString jack;                // KRIKO
    QString complaint;           // SIKAYET
    QString note;                // SERVIS_NOTU
    QString technician;          // TEKNISYEN
    QString inspector;           // KONTROL_USTASI
    QString deliveredBy;         // TESLIM_EDEN
    QString collectedBy;         // TESLIM_ALAN
    QString collectorGsm;        // TESLIM_ALAN_GSM
    QDate deliveryDate;          // TESLIMTARIHI
    QTime deliveryTime;          // TESLIMSAATI
    std::array<QString, 12> requests;   // ISTEK1 .. ISTEK12
    // TUTAR, ISCILIKTOPLAM, PARCATOPLAM, UPTOPLAM, ISKONTO
    stock::JobTotals totals;

    // The current row of the job buffer (hafizaservis). A column the buffer
    // lacks is an error (kit::DbError), never an empty value.
    static JobRecord fromBuffer(kit::Dataset &job);
};

// What the save needs besides the job itself.
struct JobSaveInput {
    JobRecord job;               // the job buffer (hafizaservis)
    QString accountCode;         // HESAP_KODU of the customer buffer
    QString accountName;         // HESAP_ADI of the customer buffer
    QString accountRef;          // the card's HESAPREFNO
    QString serviceRef;          // the card's SERVISREFNO (the saved job's, for a saved job)
    bool existing = false;       // servisdurum "Eski": the job has a serviskart row
    QString user, host, ip;      // KULLANICI_ADI, HOST, IP
    // The last service date the vehicle history shows (empty: no history).
    QDate historyLastService;
    // Number rule for a new job that has no number yet, or one another job took.
    QString numberPrefix, userLetters;
    // SN of the job's lines in the line buffer: when a new job has to change
    // its number, these lines (and their movements) move with it.
    QList<int> lineSns;
    // The version (SURUM) of the job row the window loaded, or took back from
    // its last save; a saved job whose row moved on since is not written over.
    qint64 loadedVersion = 0;
};

// The sums are the ones stored on the job row.
struct JobSaveResult : stock::JobTotals {
    QString serviceNo;       // the number the job was saved under (also its reference)
    bool renumbered = false; // a new number was made during the save
    qint64 version = 0;      // the job row's version now: the window's next save hands it back
};

// Saves the job in one transaction: the serviskart row (updated in place for
// a saved job, so a failure leaves the old row as it was), the vehicle row in
// aracbilgi (replaced), the plate's owner in arac_hesap (only for a plate that
// has none) and the sums of the job's lines. A saved job ("Eski") is only
// ever written over: when its row is gone (cancelled on another workstation)
// or another save moved it on since `loadedVersion`, kit::RecordConflict is
// thrown and nothing is written, so a cancelled job never comes back. A new
// job whose customer card another workstation deleted is refused
// (ServiceJobRefused, data::accountGoneText) before a number is made or a row
// written; so is a saved job, whose row is locked first and then the card:
// a row that names another customer than `accountCode` (moved to another
// account since) throws kit::RecordConflict, so the job never moves back.
// Throws kit::DbError on a database failure (then nothing was written).
JobSaveResult saveJob(kit::Connection &conn, const JobSaveInput &in, const ServiceNumbers &numbers);

// ---------------------------------------------------------------- reading

// The saved job's row as it is stored now (column -> value, SURUM and
// FATURANO with it), empty when there is none. A window that opens or
// reselects a job reads it here, never from a list queried earlier.
QVariantMap storedJob(kit::Connection &conn, const QString &serviceRef);
// "N Nolu Servis Kartı Bulunamadı."
QString jobGoneText(const QString &serviceNo);
// "N Nolu Servis Kartı Başka Bir Müşterinin Hesabına Taşınmıştır.": a card
// that holds a job another workstation moved to another customer.
QString jobMovedText(const QString &serviceNo);

// ---------------------------------------------------------------- cancel

struct CancelResult {
    QStringList stockCodes;  // stock cards recomputed
    QStringList cashBoxes;   // cash boxes whose totals were recomputed
};

// The invoice that bills the job, or empty.
QString billingInvoice(kit::Connection &conn, const QString &serviceRef);
// "Bu Servis Kartı N Nolu Fatura İle Faturalandırılmıştır." + CR LF +
// "Öncelikle Faturayı İptal Etmeniz Gerekir."
QString billedText(const QString &invoiceNo, const QString &separator = QStringLiteral("\r\n"));

// Removes a saved job whole, in one transaction: its lines with their stock
// movements (and any other movement under the job's reference) and the stock
// cards' totals, the cash rows made under the job's reference and those cash
// boxes' totals, the vehicle row and the job row. The job's row is claimed
// first, as a save claims it: gone, or moved on since `loadedVersion` (the
// version the window loaded or took back from its last save), the cancel
// throws kit::RecordConflict and writes nothing. Refuses (ServiceJobRefused)
// a billed job. The caller has already asked the delete right and the user.
CancelResult cancelJob(kit::Connection &conn, const QString &serviceRef, qint64 loadedVersion);

// The same inside the account delete's transaction, which holds the account
// and takes every job it has, whatever version: no window's copy to check.
CancelResult removeAccountJob(kit::Connection &conn, const QString &serviceRef);

// A job that was never saved is thrown away with everything its lines wrote:
// the lines, their movements and the stock totals go back, in one
// transaction. A number that a saved job holds is left alone. Returns true
// when something was removed.
bool discardUnsavedJob(kit::Connection &conn, const QString &serviceNo);

// Lines left by jobs that were never saved. A new job's lines are stored as
// they are added, so a card that did not close normally (a crash, a killed
// program) leaves lines, their "Servis" movements and lowered stock behind
// for a job that does not exist. Removes the lines of every job that has no
// serviskart row and none of whose lines was written today (such a job may
// still be open on another workstation), with their movements, and
// recomputes the stock cards they named, in one transaction. Returns the
// jobs removed.
QStringList removeAbandonedJobLines(kit::Connection &conn);

// ---------------------------------------------------------------- vehicle

// The vehicle fields that the vehicle history gives a job.
const QStringList &vehicleHistoryFields();
// Copies the vehicle of a history row (field -> value) into the job buffer
// (in edit, not posted). With onlyEmpty a field the job already holds keeps
// its value. Empty dates arrive empty.
void copyVehicle(kit::Dataset &job, const QVariantMap &historyRow, bool onlyEmpty);

// ---------------------------------------------------------------- small rules

// The script of the job and acceptance forms: "Begin", one line per ticked
// accessory (Radyo Teyp, Kriko, Ruhsat, Stepne), "end.".
QStringList accessoryScript(bool radyo, bool kriko, bool ruhsat, bool stepne);

// "Müşteri N kez gelmiştir." / "0 kez gelmiştir"
QString visitCountText(int count);

// The job and acceptance form templates: the file RAPORYOL / KABULYOL names,
// or, when the setting names a folder, servisformu.fr3 / kabulformu.fr3 in it.
QString jobFormTemplate(const QString &raporYol);
QString acceptanceFormTemplate(const QString &kabulYol);

} // namespace accounts
