#pragma once
// The steps of a paper's life, each one transaction: the paper changed, its
// number drawn, its cash, bank and account rows written or removed through
// the posting service and every card it touched recomputed, all or nothing
// (run again whole after a deadlock).
//
// A step takes the paper's PORTFOYNO and the state its screen showed. It
// locks the paper first and goes on only while the paper is still in that
// state; its change of state is made on that condition (…WHERE PORTFOYNO
// AND DURUM) and must touch exactly one row. Otherwise it is refused with
// staleText(), and nothing is written: two workstations running one step on
// one paper post once. Refusals are StepRefused (nothing written, no number
// used); database failures kit::DbError.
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

    // The cancel and the two undoes take the version the card loaded
    // (`loadedVersion`) and claim it as a save does: a paper another
    // workstation removed or saved since is refused (kit::RecordConflict)
    // before anything is written.

    // Removes a paper with its account rows and whatever its steps left: the
    // collection's or payment's cash or bank row, the rows of its giving to a
    // bank (the login's booking included). An endorsed customer paper is
    // refused.
    void cancel(PaperKind kind, const QString &portfolioNo, const QString &shownState, qint64 loadedVersion);

    // An endorsed paper, or a cheque at a bank, back into the portfolio: the
    // endorsement's account row or the giving's bank rows go.
    void returnToPortfolio(PaperKind kind, const QString &portfolioNo, const QString &shownState, qint64 loadedVersion);

    // A customer cheque handed back ("Miade"): a debit on the customer dated
    // as the cheque; an endorsement's row, a giving's bank rows or a
    // collection's row are removed first.
    void returnToCustomer(const QString &portfolioNo, const QString &shownState, qint64 loadedVersion);

    // The dialogs' steps; each returns the number it drew.
    // Customer paper collected (TAHSILAT) into a cash box or bank account.
    QString collect(PaperKind kind, const QString &portfolioNo, const QString &shownState, const MoneyStep &step);
    // Company paper paid (TEDIYE) from a cash box or bank account.
    QString pay(PaperKind kind, const QString &portfolioNo, const QString &shownState, const MoneyStep &step);
    // Customer paper given to one of the business's bank accounts (CIRO).
    QString giveToBank(PaperKind kind, const QString &portfolioNo, const QString &shownState, const BankGiving &giving);
    // Customer paper endorsed to an account (CIRO).
    QString endorse(PaperKind kind, const QString &portfolioNo, const QString &shownState, const Endorsement &endorsement);

private:
    kit::Connection &m_conn;
};

} // namespace cheques
