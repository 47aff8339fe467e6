/*
 * Checks a collection or payment, composes its notes and saves it as one account row plus the cash
 * and bank rows its kind and ticks call for. saveMoneyPosting runs the save in one transaction: an
 * edit claims, locks and removes the stored rows, a new posting locks its cards and draws a
 * number, and both then check the cards, write, and recompute. usesCash and usesBank gate amounts,
 * cards and notes alike, so what is left in a panel the kind does not use has no effect. The keys
 * written here are the ones removePosting searches by later, so the two must change together.
 */
#include "collections/moneyposting.h"

#include "cashbank/cards.h"
#include "cashbank/postings.h"
#include "collections/removal.h"
#include "data/numberseries.h"
#include "kit/db/retry.h"
#include "kit/db/schema.h"

#include <vector>

namespace collections {

using namespace cashbank;
using kit::Money;

QString familyText(Direction d)
{
    return d == Direction::Collection ? ledger::family::Collection : ledger::family::Payment;
}

QString kindText(Direction d, PayKind k)
{
    switch (k) {
    case PayKind::Cash: return payment::Cash;
    case PayKind::Card: return payment::CreditCard;
    case PayKind::CashAndCard: return payment::CashAndCard;
    // A transfer leaves the switch because its name depends on the direction; the other three read
    // the same both ways.
    case PayKind::Transfer: break;
    }
    return d == Direction::Collection ? payment::IncomingTransfer : payment::OutgoingTransfer;
}

std::optional<PayKind> kindFromText(Direction d, const QString &text)
{
    // Goes through kindText, so reading and writing share one set of names. An incoming transfer's
    // text asked for with Direction::Payment matches nothing.
    for (PayKind k : {PayKind::Cash, PayKind::Card, PayKind::CashAndCard, PayKind::Transfer})
        if (kindText(d, k) == text) return k;
    return std::nullopt;
}

bool usesCash(PayKind k) { return k == PayKind::Cash || k == PayKind::CashAndCard; }
// Card, cash-and-card and transfer all move through a bank; a kind added to the enum would count
// as one too.
bool usesBank(PayKind k) { return k != PayKind::Cash; }

Money MoneyPosting::total() const
{
    // Cash 100 and bank amount 40 give 140 for cash-and-card, 100 for cash, and 40 for a card or
    // transfer.
    return (usesCash(kind) ? cash : Money()) + (usesBank(kind) ? bankAmount : Money());
}

std::optional<PostingProblem> postingProblem(const MoneyPosting &p)
{
    const bool collection = p.direction == Direction::Collection;
    const QString word = collection ? QStringLiteral("Tahsilat") : QStringLiteral("Tediye");
    if (p.accountName.isEmpty()) return PostingProblem{QStringLiteral("Lütfen Müşteri Seçimi Yapınız"), false, PostingField::Account};
    if (usesCash(p.kind)) {
        // The box is required even with toBox off, because the account row records its code either
        // way; the bank below is treated the same.
        if (p.box.isEmpty()) return PostingProblem{QStringLiteral("Lütfen Kasa Seçimi Yapınız"), true, PostingField::Box};
        // Nothing below 0 is collected or paid: a negative amount gets the zero message.
        if (p.cash <= Money())
            return PostingProblem{QStringLiteral("Lütfen %1 Tutarını Giriniz.").arg(word), false, PostingField::CashAmount};
    }
    if (usesBank(p.kind)) {
        if (p.bank.isEmpty()) return PostingProblem{QStringLiteral("Lütfen Banka Seçimi Yapınız"), true, PostingField::Bank};
        if (p.bankAmount <= Money())
            return PostingProblem{QStringLiteral("Lütfen %1 Tutarını Belirtiniz.").arg(word), false, PostingField::BankAmount};
    }
    if (!p.date.isValid())
        return PostingProblem{QStringLiteral("Lütfen %1 Tarihini Giriniz.").arg(word), false, PostingField::Date};
    return std::nullopt;
}

namespace {

// A box or bank the window listed and another workstation deleted since.
void refuseGoneCards(kit::Connection &conn, const MoneyPosting &p)
{
    // Checked whatever the ticks say, since the account row stores the codes even when no money
    // moves to the box or bank.
    if (usesCash(p.kind) && !readCashBox(conn, p.box)) throw PostingRefused(cashbank::cashBoxGoneText(p.box));
    if (usesBank(p.kind) && !readBank(conn, p.bank)) throw PostingRefused(cashbank::bankGoneText(p.bank));
}

// The bank row's note adds the bank's name (the account row's: accountNote).
QString bankNote(const MoneyPosting &p) { return p.note + QStringLiteral(" - ") + p.bankName; }

// A note that fits the editor may not fit a row that adds names to it: the
// save is refused naming the note before anything is written.
void refuseLongNotes(kit::Connection &conn, const MoneyPosting &p)
{
    const QString field = QStringLiteral("Açıklama");
    // Measures just the rows writePosting will write, each with the text it will carry, and asks
    // per table because the names added differ from row to row.
    std::vector<std::pair<QString, QString>> rows{{QStringLiteral("hesaphareket"), accountNote(p)}};
    if (usesCash(p.kind) && p.toBox) rows.emplace_back(QStringLiteral("kasahareket"), p.note);
    if (usesBank(p.kind) && p.toBank) rows.emplace_back(QStringLiteral("bankahareket"), bankNote(p));
    for (const auto &[table, text] : rows)
        if (const auto refusal = kit::schema::composedRefusal(conn, table, QStringLiteral("ACIKLAMA"), field, p.note, text))
            throw PostingRefused(*refusal);
}

// The rows of one posting under `number`; `place` is the document's name
// when the posting is a document's payment, else empty.
void writePosting(Postings &post, const MoneyPosting &p, const QString &number, const QString &place)
{
    const bool collection = p.direction == Direction::Collection;
    const Direction direction = p.direction;
    const QString kind = kindText(direction, p.kind);
    const QString family = familyText(direction);
    // The side the kind does not use is zeroed once here, so the parts in the rows and the account
    // total agree.
    const Money cash = usesCash(p.kind) ? p.cash : Money();
    const Money bank = usesBank(p.kind) ? p.bankAmount : Money();
    const auto common = [&](MoneyMovement &r) {
        r.direction = collection ? cashbank::Direction::In : cashbank::Direction::Out;
        r.date = p.date;
        r.time = p.time;
        r.payment = kind;
        r.family = family;
        // For a document's payment this is the document's number. removePosting finds the cash and
        // bank rows by this ref, so a later edit or cancel depends on it.
        r.ref = number;
        r.number = number;
        r.accountCode = p.accountCode;
        r.accountName = p.accountName;
        r.staff = p.staff;
        r.host = p.host;
        r.ip = p.ip;
    };
    if (usesCash(p.kind) && p.toBox) {
        CashRow r;
        common(r);
        r.card = p.box;
        r.amount = cash;
        // Empty for a posting of its own, and removePosting looks for its cash row with an equally
        // empty document.
        r.document = place;
        r.cashPart = cash;
        r.bankPart = p.kind == PayKind::CashAndCard ? bank : Money();
        r.note = p.note;
        post.post(r);
    }
    if (usesBank(p.kind) && p.toBank) {
        BankRow r;
        common(r);
        r.card = p.bank;
        r.amount = bank;
        // Unlike the cash row, a bank row of the form's own carries the word of its direction;
        // removePosting changes its key the same way before it removes the bank row.
        r.document = place.isEmpty() ? (collection ? document::Collection : document::Payment) : place;
        r.cashPart = cash;
        r.bankPart = bank;
        r.note = bankNote(p);
        post.post(r);
    }
    // Written whatever the ticks say: they decide whether the box and bank move, while the account
    // moves by the whole sum. A collection of cash 100 and card 50 credits 150 even with toBox
    // off.
    AccountRow a;
    a.accountCode = p.accountCode;
    a.side = collection ? Side::Credit : Side::Debit;
    a.amount = cash + bank;
    a.carryBalance = true;
    a.date = p.date;
    a.time = p.time;
    a.family = family;
    a.payment = kind;
    a.place = place;
    a.number = number;
    a.box = usesCash(p.kind) ? p.box : QString();
    a.bank = usesBank(p.kind) ? p.bank : QString();
    a.cashRef = number;
    a.bankRef = number;
    a.cashPart = cash;
    a.bankPart = bank;
    // A tick of a side the kind does not use moved nothing.
    a.cashPosted = usesCash(p.kind) && p.toBox;
    a.bankPosted = usesBank(p.kind) && p.toBank;
    a.note = accountNote(p);
    a.staff = p.staff;
    a.host = p.host;
    a.ip = p.ip;
    post.post(a);
}

} // namespace

namespace {

QString namesSuffix(PayKind k, const QString &boxName, const QString &bankName)
{
    // Both separators stay when a name is left out: a cash collection into box "Merkez" ends in "
    // - Merkez - ".
    return QStringLiteral(" - ") + (usesCash(k) ? boxName : QString()) + QStringLiteral(" - ")
           + (usesBank(k) ? bankName : QString());
}

} // namespace

QString accountNote(const MoneyPosting &p)
{
    if (p.direction != Direction::Collection) return p.note;
    return p.note + namesSuffix(p.kind, p.boxName, p.bankName);
}

QString typedNote(Direction d, PayKind k, const QString &stored, const QString &boxName, const QString &bankName)
{
    if (d != Direction::Collection) return stored;
    const QString suffix = namesSuffix(k, boxName, bankName);
    // Stored "avans - Merkez - " with the box still named "Merkez" gives back "avans". If the
    // ending does not match, for instance after the box was renamed, the stored text is returned
    // whole.
    return stored.endsWith(suffix) ? stored.chopped(suffix.size()) : stored;
}

QString saveMoneyPosting(kit::Connection &conn, const MoneyPosting &p, int editedSn)
{
    // Done before the transaction, so a note that is refused takes no lock and draws no number.
    refuseLongNotes(conn, p);
    return kit::runInTransaction(conn, [&] {
        Postings post(conn);
        // The cards of the posting as it will be; lockMovement adds those of the stored one, so
        // moving money from one box to another locks both.
        const Cards cards{{p.accountCode},
                          {usesCash(p.kind) ? p.box : QString()},
                          {usesBank(p.kind) ? p.bank : QString()}};
        QString number, place;
        qint64 version = 0;
        if (editedSn > 0) {
            // The posting's own rows first, before any card.
            version = claimMovement(conn, editedSn, p.editedNumber, p.version, isMoneyKind);
            const std::optional<Movement> old = lockMovement(post, editedSn, cards);
            if (!old || !isMoneyKind(old->family))
                throw kit::RecordConflict(kit::RecordConflict::Removed, movementGoneText());
            // Number and place come from the stored row, not from the window, so an edit stays
            // under its number and a document's payment stays with its document.
            number = old->documentNumber();
            if (old->belongsToDocument()) place = old->place;
            removePosting(post, *old);
        } else {
            // Cards before the series counter, the order writeInvoicePayment keeps as well; two
            // saves taking them in opposite orders could block each other.
            post.lock(cards);
            number = data::nextNumber(conn, p.direction == Direction::Collection ? data::Series::Tahsilat
                                                                                 : data::Series::Tediye);
        }
        // A throw here ends the transaction, so the rows removed above and the number drawn are
        // undone with it.
        refuseGoneCards(conn, p);
        writePosting(post, p, number, place);
        // An edit's rows are new ones, so the version from the claim is put on them after writing;
        // the stamp finds them by number and needs them to exist.
        if (editedSn > 0) kit::stampVersion(conn, postingKey(number), version);
        // Last, so the totals take in both the cards the old rows left and those the new rows
        // reached.
        post.recomputeTouched();
        return number;
    });
}

} // namespace collections
