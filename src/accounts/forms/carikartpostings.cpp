// The customer card's account operations: the "İŞLEMLER" menu that starts
// collections, payments and notes on the account, "Düzenle" and "Sil" on a
// movement (and the pop-up's cancel), the date-range query and the card's
// recompute. The windows are the collection subsystem's, registered with the
// card at start-up (registerPostingWindows); the services are called directly.
#include "accounts/forms/carikartform.h"

#include "accounts/cardbuffers.h"
#include "accounts/forms/cardrefresh.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QPushButton>

using collections::Movement;
using kit::Msg;

namespace {

TCariKart_Frm::InvoiceReopener &invoiceReopener()
{
    static TCariKart_Frm::InvoiceReopener reopener;
    return reopener;
}

TCariKart_Frm::PostingWindows &postingWindows()
{
    static TCariKart_Frm::PostingWindows windows;
    return windows;
}

kit::SqlQuery *movements() { return DataModule1 ? DataModule1->sqlhesaphareket : nullptr; }

// The movement on the grid's row, made current; nothing on an empty list.
std::optional<Movement> movementAt(int row)
{
    kit::SqlQuery *moves = movements();
    if (!moves || !moves->isActive() || moves->isEmpty()) return std::nullopt;
    if (row >= 0 && row < moves->recordCount()) moves->setRow(row);
    return Movement::fromRow(*moves);
}

void reopenCards()
{
    try {
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->banka);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

} // namespace

void TCariKart_Frm::registerInvoiceReopener(InvoiceReopener reopener) { invoiceReopener() = std::move(reopener); }

void TCariKart_Frm::registerPostingWindows(PostingWindows windows) { postingWindows() = std::move(windows); }

QString TCariKart_Frm::bufferText(const char *field) const
{
    kit::Dataset *account = DataModule2 ? DataModule2->hafizahesap : nullptr;
    return accounts::holdsRow(account) ? account->fieldByName(QLatin1String(field)).asString() : QString();
}

void TCariKart_Frm::reloadHeaderTotals()
{
    accounts::copyAccountTotals(bufferText("HESAP_KODU"));
}

void TCariKart_Frm::bakiyeguncelle()
{
    const std::optional<Movement> m = movementAt(-1);
    try {
        collections::recomputeCardTotals(connection(), bufferText("HESAP_KODU"), m ? m->box : QString(),
                                         m ? m->bank : QString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// ---------------------------------------------------------------- İŞLEMLER

void TCariKart_Frm::openMoneyForm(bool collection)
{
    reopenCards();
    if (postingWindows().money) postingWindows().money(*this, collection, std::nullopt);
    reloadJob();
}

void TCariKart_Frm::ahsilatYap1Click() { openMoneyForm(true); }

void TCariKart_Frm::demeYap1Click() { openMoneyForm(false); }

void TCariKart_Frm::noteClick(int kind)
{
    if (postingWindows().note) postingWindows().note(*this, kind, std::nullopt);
    reloadJob();
}

void TCariKart_Frm::Bul1Click()
{
    if (postingWindows().query) postingWindows().query(*this);
    reloadJob();
    cxPageControl1Change();
}

// ---------------------------------------------------------------- Düzenle

void TCariKart_Frm::hesaphareketgridDblClick(int row) { editMovement(row); }

void TCariKart_Frm::hesaphareketgridColumn2PropertiesButtonClick(int row, int button)
{
    if (button == 0) editMovement(row);
    else if (button == 1) cancelMovementRow(row, false);
}

void TCariKart_Frm::editMovement(int row)
{
    const std::optional<Movement> listed = movementAt(row);
    if (!listed) return;
    // The list only names the posting: its window gets the row as stored now,
    // never the list's older copy, found by its number and kind since a save
    // elsewhere rewrites it under a new SN. One gone meanwhile leaves the list.
    std::optional<Movement> m;
    try {
        m = collections::readListedMovement(connection(), *listed);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    if (!m) {
        Msg::warn(collections::movementGoneText());
        accounts::refreshCardMovements();
        reloadHeaderTotals();
        return;
    }
    reopenCards();
    if (collections::isNoteKind(m->family)) {
        if (postingWindows().note) postingWindows().note(*this, -1, m);
    } else if (collections::isMoneyKind(m->family)) {
        const bool collection = m->family == collections::familyText(collections::Direction::Collection);
        if (postingWindows().money) postingWindows().money(*this, collection, m);
    } else if (m->family == u"Satış Faturası" || m->family == u"Alış Faturası") {
        // Only these two invoices reopen from the card; a warranty invoice's
        // or a services-bought invoice's row does nothing here.
        if (!invoiceReopener()) return;
        invoiceReopener()(*this, m->family, m->number);
        accounts::refreshCardMovements();
    } else {
        return;
    }
    // Saving an invoice again bills its jobs anew; its cancel opens them.
    reloadJob();
    reloadHeaderTotals();
}

// ---------------------------------------------------------------- Sil and the pop-up's cancel

void TCariKart_Frm::HareketiptalEt1Click()
{
    kit::SqlQuery *moves = movements();
    if (moves && moves->isActive()) cancelMovementRow(moves->row(), true);
}

void TCariKart_Frm::cancelMovementRow(int row, bool fromPopup)
{
    const std::optional<Movement> m = movementAt(row);
    if (!m) return;
    const bool note = collections::isNoteKind(m->family);
    if (fromPopup ? !collections::popupCancels(m->family) : !note && !collections::isMoneyKind(m->family)) return;
    // Both ways of taking a posting back need the delete right.
    if (const std::optional<QString> refused = deleteRefusal()) {
        Msg::error(*refused);
        return;
    }
    const QString question =
        fromPopup ? QStringLiteral("İşlem Silinecek Devam Etmek İstiyor Musunuz?")
                  : (note ? m->number : m->documentNumber()) + QStringLiteral(" Nolu ") + m->family
                        + QStringLiteral(" İptal Edilecek\rDevam Etmek İstiyormusunuz?");
    if (!Msg::ask(question, fromPopup ? QMessageBox::Information : QMessageBox::Question)) return;
    // The row as the list showed it: a posting saved or cancelled elsewhere
    // since then is refused, and the list is shown anew either way.
    kit::served<kit::RecordConflict>([&] { collections::cancelMovement(connection(), *m); });
    accounts::refreshCardMovements();
    reloadHeaderTotals();
    reloadJob();
    cxPageControl1Change();
}
