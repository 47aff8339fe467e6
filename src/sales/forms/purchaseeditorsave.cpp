// The supplier's invoice's "Kaydet" and "İptal Et": the slots gather the
// invoice and the user's answers, then the save and cancel services write it
// in one transaction each.
#include "collections/forms/mavufaturatediyeform.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "sales/forms/purchaseeditor.h"
#include "sales/invoicesave.h"
#include "sales/purchasesave.h"


using kit::Money;
using kit::Msg;

namespace sales {

namespace {

kit::Connection &db() { return DataModule1->baglanti1; }

} // namespace

purchase::Request PurchaseEditor::kayitIstegi()
{
    purchase::Request r = purchase::gather(m_profile.kind, *faturaust, *faturahafiza);
    fillRequest(r);
    r.payment = heldPayment();
    return r;
}

void PurchaseEditor::cxButton8Click()
{
    // A refusal, a conflict or an error rolled back whole: the buffers and the form stay as they were.
    kit::served<SaveRefused>([&] {
        postTyped();
        const purchase::Request r = kayitIstegi();
        purchase::check(db(), r);
        if (!Msg::ask(QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?"))) return;
        purchase::checkNumber(db(), r);
        if (r.closed() && !odemeAl<Tmavufaturatediyefrm>(m_profile.side, true)) return;

        const Saved saved = purchase::save(db(), kayitIstegi());
        // An invoice kept on account has no payment any more; a paid one keeps
        // its payment for a later save without the dialog, which takes no new number.
        if (!r.closed()) forgetPayment();
        kaydedildi(saved);
    }, [this](const SaveRefused &e) { kayitReddi(e); });
}

void PurchaseEditor::cxButton10Click()
{
    if (kayitdurum == QLatin1String("Yeni")) return;
    iptalEt([this](kit::Connection &db) {
        purchase::cancel(db, {m_profile.kind, AFATURAREFNO, loadedVersion, HESAP_KODU, kasakodu, bankakodu});
    });
}

} // namespace sales
