#pragma once
// Cheques and promissory notes without their windows: the four kinds of
// paper, their states, what a paper holds, and the rules the cards and the
// step service share (the lira equivalent, the account rows, which steps a
// state allows and with which message, which buttons a card shows).
#include "cashbank/postings.h"
#include "kit/db/dataset.h"
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <optional>
#include <vector>

namespace cheques {

// Cheques live in cektablo, notes in senettablo; each table holds the
// customer's papers (received) and the company's own (given to suppliers).
enum class PaperKind { CustomerCheque, CustomerNote, CompanyCheque, CompanyNote };
enum class PaperTable { Cheques, Notes };

bool isCheque(PaperKind kind);
bool isCustomer(PaperKind kind);
PaperTable tableOf(PaperKind kind);
QString tableName(PaperTable table);   // "cektablo" / "senettablo"
QString typeText(PaperKind kind);      // TIPI: "Müşteri Çek", "Müşteri Senet", "Firma Çek", "Firma Senet"
std::optional<PaperKind> kindOfType(const QString &tipi);

// DURUM
namespace state {
inline const QString Portfolio = QStringLiteral("Pörtföy");
inline const QString Endorsed = QStringLiteral("Ciro");
inline const QString AtBank = QStringLiteral("Bankaya Verildi");
inline const QString Collected = QStringLiteral("Tahsil Edildi");
inline const QString Paid = QStringLiteral("Ödendi");
inline const QString Returned = QStringLiteral("Miade");
// Any state but the five later ones counts as the portfolio (older rows may
// hold an empty state).
bool inPortfolio(const QString &state);
} // namespace state

// The currencies of a paper, in the order of the card's list.
const QStringList &currencies();   // "TL", "Dolar", "Euro"

// One paper as the card holds it and the tables store it.
struct Paper {
    PaperKind kind = PaperKind::CustomerCheque;
    QString portfolioNo;    // PORTFOYNO, empty before the first save
    QString accountCode;    // HESAP_KODU
    QString accountName;    // HESAP_ADI
    QDate date;             // TARIH
    QTime time;             // SAAT (null: none)
    QDate dueDate;          // VADE_TARIHI (null: none)
    QString serial;         // SERINO
    QString currency;       // PARA_BIRIMI
    kit::Money amount;      // TUTAR, in the paper's currency
    kit::Money lira;        // DOVIZ_TUTAR: what every posting carries
    kit::Money dollarRate;  // DOLAR_KURU
    kit::Money euroRate;    // EURO_KURU
    // Cheques
    QString branchCode;     // BANKA_KODU
    QString bankAccountNo;  // HESAP_NO (company cheques: the business's bank account)
    QString bankName;       // BANKA_ADI
    QString correspondent;  // MUHABIR_SUBE
    QString issuePlace;     // KESIDE_YERI
    QString debtor;         // BORCLUSU
    // Notes
    QString principal;      // ASIL_SAHIBI (customer notes)
    QString guarantor1;     // KEFIL1 (customer notes)
    QString guarantor2;     // KEFIL2 (customer notes)
    QString note;           // ACIKLAMA
    QString documentNo;     // BELGENO
    QString specialCode;    // OZELKOD
    // Written by the steps
    QString state;          // DURUM
    QString endorseeCode;   // CIRO_KODU: the endorsee's account or the bank account
    QString endorseeName;   // CIRO_ADI
    QString endorsementRef; // CIROREFNO
    QString collectionRef;  // TAHSILATREFNO
    QString paymentRef;     // ODEMEREFNO
    QString paymentKind;    // ODEMETURU: "Nakit" or "Banka"
    QString box;            // KASA_NO
    QString bank;           // BANKA_NO
    qint64 version = 0;     // SURUM: as the card loaded it; each save moves it on
};

// The text columns a kind's card enters, with the member that holds each.
struct TextColumn {
    const char *column;
    QString Paper::*member;
};
const std::vector<TextColumn> &enteredTexts(PaperKind kind);
// The text columns the steps write (DURUM, CIRO_KODU, ... BANKA_NO).
const std::vector<TextColumn> &stepTexts();

// The card's memory record (hafizacek / hafizasenet): the entered columns,
// DURUM, HESAPBAKIYE and the version the card loaded (SURUM).
std::vector<kit::FieldDef> recordFields(PaperKind kind);
// Between the record's current row and a paper; the record must be open
// and on a row (in edit or insert to write).
Paper paperFromRecord(kit::Dataset &record, PaperKind kind);
void paperToRecord(const Paper &paper, kit::Dataset &record);

// ---------------------------------------------------------------- rules

// The lira equivalent: "TL" the amount, "Dolar" and "Euro" the amount times
// their rate (not rounded); another or no currency leaves `unchanged`.
kit::Money dovizhesapla(const QString &currency, kit::Money amount, kit::Money dollarRate, kit::Money euroRate,
                        kit::Money unchanged);

// The account row of a paper entered (customer: credit, company: debit).
cashbank::AccountRow entryRow(const Paper &paper);
// The debit that hands a customer cheque back, dated with the paper's own
// date and time so it nets against the entry row.
cashbank::AccountRow returnRow(const Paper &paper);
// The debit on the endorsee's account.
struct Endorsement {
    QString accountCode;   // the endorsee
    QDate date;
    QTime time;
    QString note;          // ACIKLAMA
};
cashbank::AccountRow endorsementRow(const Paper &paper, const Endorsement &e, const QString &number);

// A collection of a customer paper or a payment of a company paper. Its
// amount is the paper's stored lira amount, never one a window holds.
struct MoneyStep {
    QString kind;          // cashbank::payment::Cash ("Nakit") or Bank ("Banka")
    QString box;           // KASA_NO: the chosen cash box (written whatever the kind)
    QString bank;          // BANKA_NO: the chosen bank account (likewise)
    QDate date;
    QTime time;
    QString staff;         // PERSONELADI
    QString note;          // ACIKLAMA
};
// The cash or bank row of a collection (money in) or payment (money out),
// for the paper's lira amount.
struct MoneyRow {
    bool cash = true;
    cashbank::MoneyMovement row;
};
MoneyRow moneyRow(const Paper &paper, const MoneyStep &step, const QString &number);
// ISLEMTURU of that row: "Çek - Tahsilat", "Senet - Tahsilat", "Çek - Tediye", "Senet - Tediye".
QString moneyFamily(PaperKind kind);

// Giving a customer paper to one of the business's bank accounts.
struct BankGiving {
    QString bank;          // BANKA_NO
    QDate date;
    QTime time;
    QString staff;         // PERSONELADI ("İşlemi Yapan")
    QString note;
};
cashbank::BankRow bankGivingRow(const Paper &paper, const BankGiving &g, const QString &number);

// ---------------------------------------------------------------- refusals

// What a card or a step says no with, and where the card puts the focus.
enum class Icon { Error, Information };
// Box and Bank are the cash box and bank account a step's money goes through.
enum class Focus { None, Serial, Account, Amount, DueDate, BankName, Box, Bank };
struct Refusal {
    QString text;
    Icon icon = Icon::Error;
    Focus focus = Focus::None;
    friend bool operator==(const Refusal &, const Refusal &) = default;
};

// Everything a card or a list does to a stored paper. Every step but the
// save starts from the stored paper as it is: see PaperSteps.
enum class Step { Save, Cancel, Endorse, Collect, GiveToBank, ToPortfolio, ToCustomer, Pay };
// A new step goes at the end of Step, and this follows it.
constexpr int StepCount = int(Step::Pay) + 1;

// Whether two copies of a paper hold the same entry: every field its card
// edits (the state, the steps' columns and the version aside).
bool sameEntry(const Paper &a, const Paper &b);
// A step taken from a card holding a change it has not saved.
QString unsavedText();

// "Evrakın Durumu Başka Bir İşlemle Değiştirilmiş. Lütfen Kartı Yeniden Açınız."
QString staleText();

// Whether a paper of this kind in this state may take the step, and the
// card's message when not. A step the card never offers from that state is
// refused with staleText() (a screen showing it saw another state).
std::optional<Refusal> stateRefusal(Step step, PaperKind kind, const QString &state);
// The save's checks in the card's order: the state (`state` empty for a
// new paper), then serial, account, lira amount above 0, due date, bank.
std::optional<Refusal> saveRefusal(const Paper &paper, const QString &state);
// The collection and payment dialogs' checks ("Lütfen Tediye Tutarını
// Belirtiniz." ...): the paper's lira `amount` above 0, a date, the box or
// bank of the kind.
std::optional<Refusal> moneyStepRefusal(const MoneyStep &step, kit::Money amount);
// "Lütfen Ciro Edilecek Hesabı Seçiniz": an endorsement or a giving without
// its account or bank.
QString noEndorseeText();

// ---------------------------------------------------------------- buttons

// A card's buttons; the names are the cards' own. `Collect` is "Tahsil Et"
// on a customer card and "Öde" on a company card.
enum class Button { Save, New, Endorse, Exit, Cancel, Collect, ToPortfolio, ToBank, ToCustomer };
constexpr int ButtonCount = 9;
struct ButtonState {
    bool shown = false;
    bool enabled = false;
    friend bool operator==(const ButtonState &, const ButtonState &) = default;
};
using ButtonSet = std::array<ButtonState, ButtonCount>;
// What a card shows for a new paper (`stored` false) or a stored one in `state`.
ButtonSet buttonSet(PaperKind kind, bool stored, const QString &state);

} // namespace cheques
