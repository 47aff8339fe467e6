/*
 * Holds the rules for cheques and notes as free functions over Paper values; none of them runs a
 * query. Tables of column name and member pointer drive the copying between record and Paper and
 * the comparison in sameEntry(), which keeps the three in step. The row builders turn a paper and
 * a step into account, cash or bank rows at the paper's lira value. The refusal functions map a
 * step, a kind and a state to a message or to nothing, and buttonSet() decides from kind and state
 * what a card offers.
 */
#include "cheques/papers.h"

#include "data/linecalc.h"

#include <stdexcept>

namespace cheques {

using cashbank::AccountRow;
using kit::Money;

namespace cb = cashbank;

bool isCheque(PaperKind kind) { return kind == PaperKind::CustomerCheque || kind == PaperKind::CompanyCheque; }
bool isCustomer(PaperKind kind) { return kind == PaperKind::CustomerCheque || kind == PaperKind::CustomerNote; }
PaperTable tableOf(PaperKind kind) { return isCheque(kind) ? PaperTable::Cheques : PaperTable::Notes; }

QString tableName(PaperTable table)
{
    return table == PaperTable::Cheques ? QStringLiteral("cektablo") : QStringLiteral("senettablo");
}

// With no default label, a compiler that checks enum switches can point out a kind left out here.
// The empty text at the end is for values outside the enum.
QString typeText(PaperKind kind)
{
    switch (kind) {
    case PaperKind::CustomerCheque: return cb::ledger::family::CustomerCheque;
    case PaperKind::CustomerNote: return cb::ledger::family::CustomerNote;
    case PaperKind::CompanyCheque: return cb::ledger::family::CompanyCheque;
    case PaperKind::CompanyNote: return cb::ledger::family::CompanyNote;
    }
    return {};
}

// Reverses typeText() by trying each kind, so both directions share one set of words. The
// comparison is exact: different letter case or a trailing blank gives nothing.
std::optional<PaperKind> kindOfType(const QString &tipi)
{
    for (PaperKind k : {PaperKind::CustomerCheque, PaperKind::CustomerNote, PaperKind::CompanyCheque, PaperKind::CompanyNote})
        if (typeText(k) == tipi) return k;
    return std::nullopt;
}

bool state::inPortfolio(const QString &s)
{
    // Defined by exclusion: a state word other than these five counts as being in the portfolio,
    // even an unknown one. A new state that takes the paper out of the portfolio must be added
    // here.
    return s != Endorsed && s != AtBank && s != Collected && s != Paid && s != Returned;
}

const QStringList &currencies()
{
    static const QStringList list{QStringLiteral("TL"), QStringLiteral("Dolar"), QStringLiteral("Euro")};
    return list;
}

// ---------------------------------------------------------------- columns

const std::vector<TextColumn> &enteredTexts(PaperKind kind)
{
    // The other lists start as copies of this one, so a column added here reaches all four kinds.
    // It is then loaded, stored and compared without further code, but the record must be able to
    // supply it.
    static const std::vector<TextColumn> common{{"PORTFOYNO", &Paper::portfolioNo},
                                                {"HESAP_KODU", &Paper::accountCode},
                                                {"HESAP_ADI", &Paper::accountName},
                                                {"SERINO", &Paper::serial},
                                                {"PARA_BIRIMI", &Paper::currency}};
    // Each lambda runs once, when its static is first reached. The order of the statics matters:
    // `common` has to be filled before it is copied, and companyNote before customerNote.
    static const std::vector<TextColumn> cheque = [] {
        std::vector<TextColumn> c = common;
        c.insert(c.end(), {{"BANKA_KODU", &Paper::branchCode},
                           {"HESAP_NO", &Paper::bankAccountNo},
                           {"BANKA_ADI", &Paper::bankName},
                           {"MUHABIR_SUBE", &Paper::correspondent},
                           {"KESIDE_YERI", &Paper::issuePlace},
                           {"BORCLUSU", &Paper::debtor}});
        return c;
    }();
    static const std::vector<TextColumn> companyNote = [] {
        std::vector<TextColumn> c = common;
        c.insert(c.end(), {{"ACIKLAMA", &Paper::note}, {"BELGENO", &Paper::documentNo}, {"OZELKOD", &Paper::specialCode}});
        return c;
    }();
    // A customer note has the company note's columns and three more: 5 common, 3 of the note and 3
    // here make 11.
    static const std::vector<TextColumn> customerNote = [] {
        std::vector<TextColumn> c = companyNote;
        c.insert(c.end(), {{"ASIL_SAHIBI", &Paper::principal},
                           {"KEFIL1", &Paper::guarantor1},
                           {"KEFIL2", &Paper::guarantor2}});
        return c;
    }();
    switch (kind) {
    case PaperKind::CustomerNote: return customerNote;
    case PaperKind::CompanyNote: return companyNote;
    // Both cheque kinds share one list.
    default: return cheque;
    }
}

// Kept apart from the entered columns, so sameEntry() does not take a change of state, endorsee or
// reference for an edit of the card.
const std::vector<TextColumn> &stepTexts()
{
    static const std::vector<TextColumn> columns{{"DURUM", &Paper::state},
                                                 {"CIRO_KODU", &Paper::endorseeCode},
                                                 {"CIRO_ADI", &Paper::endorseeName},
                                                 {"CIROREFNO", &Paper::endorsementRef},
                                                 {"TAHSILATREFNO", &Paper::collectionRef},
                                                 {"ODEMEREFNO", &Paper::paymentRef},
                                                 {"ODEMETURU", &Paper::paymentKind},
                                                 {"KASA_NO", &Paper::box},
                                                 {"BANKA_NO", &Paper::bank}};
    return columns;
}

namespace {

struct MoneyColumn {
    const char *column;
    Money Paper::*member;
};
// DOVIZ_TUTAR goes to `lira`, the value the posted rows take, while TUTAR goes to `amount`, the
// figure before conversion.
const MoneyColumn MoneyColumns[] = {{"TUTAR", &Paper::amount},
                                    {"DOVIZ_TUTAR", &Paper::lira},
                                    {"DOLAR_KURU", &Paper::dollarRate},
                                    {"EURO_KURU", &Paper::euroRate}};

QString l1(const char *s) { return QString::fromLatin1(s); }

} // namespace

std::vector<kit::FieldDef> recordFields(PaperKind kind)
{
    std::vector<kit::FieldDef> defs;
    // Widths come from the paper's table when the record opens.
    for (const TextColumn &c : enteredTexts(kind)) defs.push_back({l1(c.column), kit::FieldType::String, 0, {}});
    for (const MoneyColumn &c : MoneyColumns) defs.push_back({l1(c.column), kit::FieldType::Money, 0, {}});
    defs.push_back({QStringLiteral("TARIH"), kit::FieldType::Date, 0, {}});
    defs.push_back({QStringLiteral("VADE_TARIHI"), kit::FieldType::Date, 0, {}});
    defs.push_back({QStringLiteral("SAAT"), kit::FieldType::Time, 0, {}});
    defs.push_back({QStringLiteral("DURUM"), kit::FieldType::String, 30, {}});
    // This field is in the record only: neither paperFromRecord() nor paperToRecord() touches it,
    // so it has to be filled separately.
    defs.push_back({QStringLiteral("HESAPBAKIYE"), kit::FieldType::Money, 0, {}});
    defs.push_back({QStringLiteral("SURUM"), kit::FieldType::Integer, 0, 0});
    return defs;
}

Paper paperFromRecord(kit::Dataset &record, PaperKind kind)
{
    // Starts from a default Paper. Of the step columns the record has only DURUM, so endorsee,
    // references, box and bank keep their defaults in the result and must not be read from it as
    // stored values.
    Paper p;
    p.kind = kind;
    for (const TextColumn &c : enteredTexts(kind)) p.*c.member = record.fieldByName(l1(c.column)).asString();
    for (const MoneyColumn &c : MoneyColumns) p.*c.member = record.fieldByName(l1(c.column)).asMoney();
    p.date = record.fieldByName(QStringLiteral("TARIH")).asDate();
    p.dueDate = record.fieldByName(QStringLiteral("VADE_TARIHI")).asDate();
    p.time = record.fieldByName(QStringLiteral("SAAT")).asTime();
    p.state = record.fieldByName(QStringLiteral("DURUM")).asString();
    p.version = record.fieldByName(QStringLiteral("SURUM")).asLargeInt();
    // Only the serial loses its outer blanks; the other texts are taken as they stand in the
    // record.
    p.serial = p.serial.trimmed();
    return p;
}

// The reverse copy takes the kind from the paper itself. The record must have been laid out by
// recordFields() for that same kind, or a column such as KEFIL1 is not there to be written.
void paperToRecord(const Paper &p, kit::Dataset &record)
{
    for (const TextColumn &c : enteredTexts(p.kind)) record.fieldByName(l1(c.column)).setValue(p.*c.member);
    for (const MoneyColumn &c : MoneyColumns) record.fieldByName(l1(c.column)).setValue(QVariant::fromValue(p.*c.member));
    record.fieldByName(QStringLiteral("TARIH")).setValue(p.date);
    record.fieldByName(QStringLiteral("VADE_TARIHI")).setValue(p.dueDate);
    record.fieldByName(QStringLiteral("SAAT")).setValue(p.time);
    record.fieldByName(QStringLiteral("DURUM")).setValue(p.state);
    record.fieldByName(QStringLiteral("SURUM")).setValue(p.version);
}

// ---------------------------------------------------------------- rules

Money dovizhesapla(const QString &currency, Money amount, Money dollarRate, Money euroRate, Money unchanged)
{
    // Rates are lira for one unit: an amount of 100 in dollars at a rate of 32.50 gives 3,250. A
    // zero rate gives zero, which saveRefusal() turns down once it is the paper's lira value. A
    // currency that is not recognised keeps the caller's `unchanged`.
    switch (linecalc::currencyOf(currency)) {
    case linecalc::Currency::Lira: return amount;
    case linecalc::Currency::Dollar: return amount * dollarRate;
    case linecalc::Currency::Euro: return amount * euroRate;
    case linecalc::Currency::Other: break;
    }
    return unchanged;
}

namespace {

// What the paper's own rows share: its account, lira amount, due date.
AccountRow paperRow(const Paper &p, cb::Side side)
{
    // Date and time are the paper's own, unlike in endorsementRow(), which takes those of the
    // step. The note is left to the callers, and returnRow() also replaces the payment word.
    AccountRow r;
    r.accountCode = p.accountCode;
    r.side = side;
    r.amount = p.lira;
    r.carryBalance = true;
    r.date = p.date;
    r.time = p.time;
    r.family = typeText(p.kind);
    r.payment = isCheque(p.kind) ? cb::ledger::kind::Cheque : cb::ledger::kind::Note;
    r.number = p.portfolioNo;
    r.dueDate = p.dueDate;
    return r;
}

} // namespace

AccountRow entryRow(const Paper &p)
{
    // A paper received from a customer credits that account; a paper the company gives out debits
    // the account it goes to.
    AccountRow r = paperRow(p, isCustomer(p.kind) ? cb::Side::Credit : cb::Side::Debit);
    // The note text depends on the kind: customer cheque 4512 drawn on bank ABC reads "4512 Nolu
    // Çek - ABC". A customer note is named by its portfolio number, the company's papers by their
    // serial.
    if (p.kind == PaperKind::CustomerCheque)
        r.note = p.serial + QStringLiteral(" Nolu Çek - ") + p.bankName;
    else if (p.kind == PaperKind::CustomerNote)
        r.note = p.portfolioNo + QStringLiteral(" Nolu Senet");
    else
        r.note = p.serial + (isCheque(p.kind) ? QStringLiteral(" Nolu Çek") : QStringLiteral(" Nolu Senet"));
    return r;
}

AccountRow returnRow(const Paper &p)
{
    // This throws instead of returning a refusal because stateRefusal() already turns down
    // Step::ToCustomer for the other three kinds; arriving here with one is a caller's error.
    if (p.kind != PaperKind::CustomerCheque) throw std::invalid_argument("only a customer cheque goes back to its customer");
    // The debit offsets the credit of entryRow() on the same account: 1,000 credited at entry and
    // 1,000 debited here leave nothing from this cheque. Both use p.lira, so the value must not
    // change between the two.
    AccountRow r = paperRow(p, cb::Side::Debit);
    r.payment = cb::ledger::kind::Returned;
    r.note = p.serial + QStringLiteral(" Nolu Çek İade Edildi");
    return r;
}

AccountRow endorsementRow(const Paper &p, const Endorsement &e, const QString &number)
{
    AccountRow r;
    // The debit goes to the account that receives the paper, not to the one it came from. Amount
    // and due date still come from the paper; date, time and note come from the endorsement.
    r.accountCode = e.accountCode;
    r.side = cb::Side::Debit;
    r.amount = p.lira;
    r.carryBalance = true;
    r.date = e.date;
    r.time = e.time;
    r.family = isCheque(p.kind) ? cb::ledger::family::ChequeEndorsed : cb::ledger::family::NoteEndorsed;
    r.payment = r.family;
    r.number = number;
    r.dueDate = p.dueDate;
    r.note = e.note;
    return r;
}

QString moneyFamily(PaperKind kind)
{
    const bool cheque = isCheque(kind);
    return isCustomer(kind) ? (cheque ? cb::family::ChequeCollected : cb::family::NoteCollected)
                            : (cheque ? cb::family::ChequePaid : cb::family::NotePaid);
}

MoneyRow moneyRow(const Paper &p, const MoneyStep &s, const QString &number)
{
    const bool cheque = isCheque(p.kind);
    const bool collection = isCustomer(p.kind);
    MoneyRow out;
    // Only Bank is tested, so another word would become a cash row; moneyStepRefusal() has to run
    // first to keep such words out. The flag then picks the card, the payment word and which one
    // of cashPart and bankPart gets the full amount.
    out.cash = s.kind != cb::payment::Bank;
    cb::MoneyMovement &r = out.row;
    r.card = out.cash ? s.box : s.bank;
    // The kind alone decides the direction: a customer's paper brings money in, the company's own
    // paper takes it out.
    r.direction = collection ? cb::Direction::In : cb::Direction::Out;
    r.amount = p.lira;
    r.date = s.date;
    r.time = s.time;
    r.payment = out.cash ? cb::payment::Cash : cb::payment::Bank;
    r.family = moneyFamily(p.kind);
    r.document = cheque ? cb::document::Cheque : cb::document::Note;
    r.ref = number;
    r.number = number;
    r.accountCode = p.accountCode;
    r.accountName = p.accountName;
    r.staff = s.staff;
    (out.cash ? r.cashPart : r.bankPart) = p.lira;
    r.note = s.note;
    return out;
}

cashbank::BankRow bankGivingRow(const Paper &p, const BankGiving &g, const QString &number)
{
    cb::BankRow r;
    r.card = g.bank;
    // The paper enters the bank's card at its full lira value. Unlike moneyRow(), no account code
    // or name is set, so the row does not name the customer.
    r.direction = cb::Direction::In;
    r.amount = p.lira;
    r.date = g.date;
    r.time = g.time;
    r.setOperation(isCheque(p.kind) ? cb::operation::ChequeToBank : cb::operation::NoteToBank);
    r.ref = number;
    r.number = number;
    r.staff = g.staff;
    r.bankPart = p.lira;
    r.note = g.note;
    return r;
}

// ---------------------------------------------------------------- refusals

QString staleText()
{
    return QStringLiteral("Evrakın Durumu Başka Bir İşlemle Değiştirilmiş. Lütfen Kartı Yeniden Açınız.");
}

QString noEndorseeText() { return QStringLiteral("Lütfen Ciro Edilecek Hesabı Seçiniz"); }

QString unsavedText() { return QStringLiteral("Kartta kaydedilmemiş değişiklikler var. Önce kaydediniz."); }

// Compares what is entered on the card and leaves out state, version and the step columns. A paper
// that has only moved to another state since it was loaded therefore still counts as the same
// entry.
bool sameEntry(const Paper &a, const Paper &b)
{
    // Another kind means another column list, so the comparison has to end before the tables are
    // used.
    if (a.kind != b.kind) return false;
    for (const TextColumn &c : enteredTexts(a.kind)) {
        // The card trims the serial number it saves; an older row may not be.
        const bool serial = c.member == &Paper::serial;
        const QString x = a.*c.member, y = b.*c.member;
        // As a serial, " 77" equals "77"; in another column, such as the account name, the same
        // blank makes a difference.
        if (serial ? x.trimmed() != y.trimmed() : x != y) return false;
    }
    for (const MoneyColumn &c : MoneyColumns)
        if (a.*c.member != b.*c.member) return false;
    // Two empty dates compare as equal, so a due date left open on both sides is no change.
    return a.date == b.date && a.dueDate == b.dueDate && a.time == b.time;
}

namespace {

// The messages contain Turkish letters and are decoded as UTF-8; l1(), used for plain column
// names, would garble them. The focus starts as None, and callers that know the field set it
// afterwards.
Refusal error(const char *text) { return {QString::fromUtf8(text), Icon::Error, Focus::None}; }
Refusal info(const char *text) { return {QString::fromUtf8(text), Icon::Information, Focus::None}; }
Refusal stale() { return {staleText(), Icon::Error, Focus::None}; }

std::optional<Refusal> customerRefusal(Step step, bool cheque, const QString &s)
{
    using namespace state;
    const auto pick = [cheque](Refusal c, Refusal n) { return cheque ? c : n; };
    // Each step either answers at once or breaks out to the portfolio test at the end. The checks
    // ahead of a break do not change what is allowed; they replace the general stale text with a
    // message that fits the state.
    switch (step) {
    case Step::Save:
        // The note card keeps the cheque card's words for its old checks.
        if (s == Endorsed) return error("Ciro Edilmiş Çeki Düzenleyemezsiniz.");
        if (s == Collected) return error("Tahsilatı Yapılmış Çeki Düzenleyemezsiniz");
        if (s == AtBank) return pick(error("Bankaya Verilmiş Çeki Düzenleyemezsiniz."), error("Bankaya Verilmiş Senedi Düzenleyemezsiniz."));
        if (s == Returned) return error("Müşteriye İade Edilmiş Çeki Düzenleyemezsiniz.");
        // Step::Pay is refused for customer papers, so Paid gets the stale text. With this line
        // all five states outside the portfolio block saving.
        if (s == Paid) return stale();
        return std::nullopt;
    case Step::Cancel:
        if (s == Endorsed) return pick(info("Ciro Edilmiş Çeki İptal Edemezsiniz"), info("Ciro Edilmiş Senedi İptal Edemezsiniz"));
        // What remains may be cancelled: a paper in the portfolio, at a bank or already collected.
        if (s == Returned || s == Paid) return stale();
        return std::nullopt;
    case Step::Endorse:
        if (s == Collected) return pick(info("Tahsil Edilmiş Çeki Ciro Edemezsiniz"), info("Tahsil Edilmiş Senedi Ciro Edemezsiniz"));
        if (s == Endorsed)
            return pick(error("Ciro Edilmiş Çeki Tekrar Ciro Edemezsiniz."), error("Ciro Edilmiş Senedi Tekrar Ciro Edemezsiniz."));
        // A paper at a bank has no message of its own here and ends with the stale text below.
        break;
    case Step::Collect:
        if (s == Collected)
            return pick(info("Tahsil Edilmiş Çeki Tekrar Tahsil Edemezsiniz"), info("Tahsil Edilmiş Senedi Tekrar Tahsil Edemezsiniz"));
        if (s == Endorsed) return error("Ciro Edilmiş Tahsil Edemezsiniz.");
        break;
    case Step::GiveToBank:
        if (s == Collected) return pick(info("Tahsil Edilmiş Çeki Bankaya Veremezsiniz"), info("Tahsil Edilmiş Senedi Bankaya Veremezsiniz"));
        if (s == AtBank)
            return pick(error("Bankaya Verilmiş Çeki Tekrar Bankaya Veremezsiniz."),
                        error("Bankaya Verilmiş Senedi Tekrar Bankaya Veremezsiniz."));
        break;
    case Step::ToPortfolio:
        // A cheque comes back from an endorsement or from a bank, a note from an endorsement only.
        // buttonSet() offers ToPortfolio in exactly these cases, so a change here needs the same
        // change there.
        if (s == Endorsed || (cheque && s == AtBank)) return std::nullopt;
        return stale();
    case Step::ToCustomer:
        // A cheque may go back to its customer from the portfolio, from an endorsement, from a
        // bank and even after collection.
        if (!cheque || s == Returned || s == Paid) return stale();
        return std::nullopt;
    case Step::Pay: return stale();
    }
    // Endorse, collect and give to a bank start from the portfolio only.
    return inPortfolio(s) ? std::nullopt : std::optional<Refusal>(stale());
}

std::optional<Refusal> companyRefusal(Step step, bool cheque, const QString &s)
{
    using namespace state;
    switch (step) {
    case Step::Save:
        if (s == Endorsed) return cheque ? error("Ciro Edilmiş Çeki Düzenleyemezsiniz.") : error("Ciro Edilmiş Senedi Düzenleyemezsiniz.");
        if (s == Paid)
            return cheque ? error("Ödemesi Yapılmış Çeki Düzenleyemezsiniz.") : error("Ödemesi Yapılmış Senedi Düzenleyemezsiniz.");
        // AtBank, Collected and Returned have no words of their own for a company paper and end in
        // the stale text.
        return inPortfolio(s) ? std::nullopt : std::optional<Refusal>(stale());
    case Step::Cancel: return std::nullopt;   // a company paper goes from any state
    case Step::Pay:
        if (s == Paid) return cheque ? info("Ödenmiş Çeki Tekrar Ödeyemezsiniz.") : info("Ödenmiş Senet Tekrar Ödeyemezsiniz.");
        return inPortfolio(s) ? std::nullopt : std::optional<Refusal>(stale());
    default: return stale();   // the company cards offer no other step
    }
}

} // namespace

std::optional<Refusal> stateRefusal(Step step, PaperKind kind, const QString &s)
{
    // The state comes from `s` alone; Paper::state is not consulted here or in saveRefusal(). The
    // caller thus decides whether the state as loaded or one read again just before writing is
    // tested.
    return isCustomer(kind) ? customerRefusal(step, isCheque(kind), s) : companyRefusal(step, isCheque(kind), s);
}

std::optional<Refusal> saveRefusal(const Paper &p, const QString &s)
{
    // An empty state skips the state rules and leaves only the field checks.
    if (!s.isEmpty())
        if (auto r = stateRefusal(Step::Save, p.kind, s)) return r;
    const bool cheque = isCheque(p.kind);
    const bool customer = isCustomer(p.kind);
    // The first failing check returns, so the user gets one message and one focus at a time.
    // Blanks alone count as empty.
    if (p.serial.trimmed().isEmpty()) return Refusal{QStringLiteral("Lütfen Seri No Girişi Yapınız"), Icon::Error, Focus::Serial};
    if (p.accountCode.trimmed().isEmpty())
        return Refusal{QStringLiteral("Lütfen Müşteri Seçimi Yapınız"), Icon::Error, Focus::Account};
    // A paper of no or negative value would post its credit as a debit.
    if (p.lira.sign() <= 0)
        return Refusal{cheque || customer ? QStringLiteral("Lütfen Çek Tutarını Giriniz") : QStringLiteral("Lütfen Senet Tutarını Giriniz"),
                       Icon::Error, Focus::Amount};
    // Only a customer's paper must have a due date; a company paper passes without one.
    if (customer && !p.dueDate.isValid())
        return Refusal{QStringLiteral("Lütfen Vade Tarihini Giriniz"), Icon::Error, Focus::DueDate};
    // The note kinds have no BANKA_ADI among their entered columns, so the bank name is asked of
    // cheques alone.
    if (cheque && p.bankName.trimmed().isEmpty())
        return Refusal{customer ? QStringLiteral("Lütfen Banka Adını Yazınız") : QStringLiteral("Lütfen Banka Seçimi Yapınız"),
                       Icon::Error, Focus::BankName};
    return std::nullopt;
}

std::optional<Refusal> moneyStepRefusal(const MoneyStep &s, Money amount)
{
    // info() leaves the focus at None, so this puts the right editor in before the refusal is
    // returned.
    const auto at = [](Refusal r, Focus f) {
        r.focus = f;
        return r;
    };
    if (amount.sign() <= 0) return at(info("Lütfen Tediye Tutarını Belirtiniz."), Focus::Amount);
    if (!s.date.isValid()) return info("Lütfen Tediye Tarihini Giriniz.");
    if (s.kind == cb::payment::Bank) {
        if (s.bank.trimmed().isEmpty()) return at(info("Lütfen Banka Seçimi Yapınız."), Focus::Bank);
    } else if (s.kind == cb::payment::Cash) {
        if (s.box.trimmed().isEmpty()) return at(info("Lütfen Kasa Seçimi Yapınız."), Focus::Box);
    } else {
        // The word is not one a user could correct in a field, so it throws instead of becoming a
        // message.
        throw std::invalid_argument("a paper is collected or paid in cash (\"Nakit\") or through a bank (\"Banka\")");
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- buttons

ButtonSet buttonSet(PaperKind kind, bool stored, const QString &s)
{
    // Starts with each button hidden and disabled; show() turns on the ones it is given, and a
    // later call for the same button replaces the earlier setting.
    ButtonSet set{};
    const auto show = [&set](std::initializer_list<Button> buttons, bool enabled = true) {
        for (Button b : buttons) set[size_t(b)] = {true, enabled};
    };
    if (!isCustomer(kind)) {
        // The company cards: no endorsement, no return to the portfolio.
        show({Button::Save, Button::Exit});
        // These two stay visible on an unsaved paper but are enabled only once it is stored.
        show({Button::New, Button::Cancel}, stored);
        // stateRefusal() refuses Step::Collect for company papers, so on these cards the Collect
        // button stands for the payment. It goes away once the paper is paid.
        if (stored && s != state::Paid) show({Button::Collect});
        return set;
    }
    const bool cheque = isCheque(kind);
    if (!stored) {
        show({Button::Save, Button::Exit});
        show({Button::New, Button::Cancel}, false);
    } else if (s == state::Endorsed || s == state::AtBank) {
        // Save stays visible although stateRefusal() refuses it in both states, with a message
        // that gives the reason.
        show({Button::Save, Button::Cancel, Button::Exit});
        // A note at a bank has no step back from it but its cancel.
        if (cheque || s == state::Endorsed) show({Button::ToPortfolio});
        if (cheque) show({Button::ToCustomer});
    } else if (s == state::Collected) {
        show({Button::Save, Button::Cancel, Button::Exit});
        if (cheque) show({Button::ToCustomer});
    } else if (cheque && s == state::Returned) {
        // Returned is final for a cheque: stateRefusal() turns down each step from it, so leaving
        // the card is all that is offered.
        show({Button::Exit});
    } else {
        // The remaining states get the full set. In the portfolio a customer cheque ends up with
        // eight buttons and a note with seven, since only a cheque can go back to its customer.
        show({Button::New, Button::Save, Button::Cancel, Button::Exit, Button::Endorse, Button::Collect, Button::ToBank});
        if (cheque) show({Button::ToCustomer});
    }
    return set;
}

} // namespace cheques
