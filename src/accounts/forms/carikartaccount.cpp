// The customer card's account actions: editing the account through the
// registration form and deleting it with everything that hangs on it.
#include "accounts/forms/carikartform.h"
#include "accounts/forms/musterikayitfrm.h"
#include "data/datamodule2.h"

#include <QTimer>

void TCariKart_Frm::RzToolbarButton19Click()
{
    // The form writes the saved account back into the card's customer buffer.
    if (Tmusterikayitform *f = Tmusterikayitform::createEdit(HESAPREFNO, 1, this)) {
        f->host_adi = HOST;
        f->ip_adi = IP;
        f->showModal();
    }
    reloadJob();
}

void TCariKart_Frm::RzToolbarButton20Click()
{
    if (accounts::confirmAndDeleteAccount(HESAPREFNO, accountVersion)) closeAfterAccountDeleted();
}

void TCariKart_Frm::closeAfterAccountDeleted()
{
    discardUnsavedLines();
    m_job = CardJob{};
    if (DataModule2) {
        TDataModule2::emptyBuffer(DataModule2->hafizaservis);
        TDataModule2::emptyBuffer(DataModule2->hafizaparca);
    }
    // Later, so a form the card opened can finish closing first.
    QTimer::singleShot(0, this, [this] { close(); });
}
