#pragma once
// The steps of a paper's life, each one transaction: the paper changed, its
// number drawn, its cash, bank and account rows written or removed through
// the posting service and every card it touched recomputed, all or nothing
// (run again whole after a deadlock).
//
// A step is given the paper as its caller holds it (`shown`): a card's copy,
// with what has been typed on it, or a list's row. It locks the stored paper
// first and goes on only while that is the paper the caller holds:
// - still in the state shown, else it is refused with staleText(); its change
//   of state is made on that condition (…WHERE PORTFOYNO AND DURUM) and must
//   touch exactly one row, so two workstations running one step on one paper
//   post once;
// - still of the version shown (SURUM), claimed as a save claims it, else
//   kit::RecordConflict (another workstation saved or removed it since);
// - holding what the stored paper holds, else refused with unsavedText(): a
//   change typed and not saved is saved first, or not at all.
// What the step writes (the amount, the account, the due date ...) comes
// from the stored row it locked, never from the caller's copy. Refusals are
// StepRefused or kit::RecordConflict (nothing written, no number used);
// database failures kit::DbError.
#include "cheques/papers.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace kit {
class Connection;
}

namespace cheques {

class StepRefused : public std::runtime_error {
public:
    explicit StepRefused(Refusal refusal)
        : std::runtime_error(refusal.text.toStdString()), m_refusal(std::move(refusal)) {}
    const Refusal &refusal() const { return m_refusal; }
    QString message() const { return m_refusal.text; }

private:
    Refusal m_refusal;
};

// A stored paper by its portfolio number; its kind from TIPI (a row of an
// unknown TIPI is not a paper the cards open).
std::optional<Paper> readPaper(kit::Connection &conn, PaperTable table, const QString &portfolioNo);

class PaperSteps {
public:
    explicit PaperSteps(kit::Connection &conn) : m_conn(conn) {}

    // Enters a paper (empty portfolioNo: a new one takes the next CEK or
    // SENET number, returned) or saves a stored one again under its number,
    // in "Pörtföy": its account row is written again and both the account it
    // was stored under and the one it is saved under are recomputed.
    // `shownState` is ignored for a new paper. A stored paper that another
    // workstation removed, or saved since the card loaded its `version`, is
    // refused (kit::RecordConflict) before anything is written.
    QString save(const Paper &paper, const QString &shownState);

    // The stored paper when `step` may start from `shown`, read without a
    // lock: a card asks before it opens the step's dialog or its question.
    // Refused as the step itself would be.
    Paper current(Step step, const Paper &shown);

    // Removes a paper with its account rows and whatever its steps left: the
    // collection's or payment's cash or bank row, the rows of its giving to a
    // bank (the login's booking included). An endorsed customer paper is
    // refused.
    void cancel(const Paper &shown);

    // An endorsed paper, or a cheque at a bank, back into the portfolio: the
    // endorsement's account row or the giving's bank rows go.
    void returnToPortfolio(const Paper &shown);

    // A customer cheque handed back ("Miade"): a debit on the customer dated
    // as the cheque; an endorsement's row, a giving's bank rows or a
    // collection's row are removed first.
    void returnToCustomer(const Paper &shown);

    // The dialogs' steps; each returns the number it drew.
    // Customer paper collected (TAHSILAT) into a cash box or bank account.
    QString collect(const Paper &shown, const MoneyStep &step);
    // Company paper paid (TEDIYE) from a cash box or bank account.
    QString pay(const Paper &shown, const MoneyStep &step);
    // Customer paper given to one of the business's bank accounts (CIRO).
    QString giveToBank(const Paper &shown, const BankGiving &giving);
    // Customer paper endorsed to an account (CIRO).
    QString endorse(const Paper &shown, const Endorsement &endorsement);

private:
    kit::Connection &m_conn;
};

} // namespace cheques
