#pragma once
#include "sales/forms/invoiceeditor.h"
#include "sales/purchaselines.h"
#include "sales/purchasesave.h"

#include <QString>
#include <QVariantMap>

namespace kit {
class MemTable;
}
namespace accounts {
struct PickedAccount;
}

namespace sales {

// The editor of an invoice the workshop received from a supplier, for goods
// ("ALIŞ FATURASI") or for services bought ("HİZMET FATURASI"): one window
// for both, the kind's profile saying where they differ. Its header and lines
// live in buffers of its own (faturaust, faturahafiza); every change that can
// alter an amount recomputes the line and the totals through the pricing
// unit (hesapla). F2, F3, F4, F6 and F7 press their buttons wherever the
// focus is in the window, once per key press, never while a window it
// opened is in front; F5 does nothing here. Made anew for each invoice,
// shown modally and freed when closed. The payment it holds (kasakodu,
// bankakodu, kontrol, the t_ fields) is HeldPayment's.
class PurchaseEditor : public InvoiceEditor {
    Q_OBJECT
public:
    ~PurchaseEditor() override;

    const purchase::Profile &profile() const { return m_profile; }

    // A saved invoice (a stored fatura_ust row of this editor's kind) put
    // into this editor, made for it, which is then shown modally and freed
    // when closed; the caller's afterClose runs then. The buffers hold the
    // stored rows, the totals as saved, a paid invoice its payment. A
    // database error is shown and the editor freed unshown.
    void showSaved(const QVariantMap &row, const QString &host, const QString &ip, const ReopenCaller &caller);

    // ---- buffers and queries
    kit::MemTable *faturaust;      // the header (one row)
    kit::MemTable *faturahafiza;   // the lines
    kit::SqlQuery *sqlstokbilgi;   // the current line's card (:OLD_STOK_KODU)
    kit::SqlQuery *sqlstok;        // the card a typed code or barcode names

    // ---- public fields
    QString &AFATURAREFNO = storedRef;   // REFNO the invoice's rows are stored under
    QString TEDIYEREFNO;       // kept for the openers; nothing sets it
    QString kod, barkodkodu;   // the last typed stock code and barcode
    QString hanegoruntu, haneedit;   // money display and edit formats

    // ---- window
    kit::DbTextEdit *cxDBTextEdit6;     // "Vergi No :"      VNO
    kit::DbMoneyEdit *otvtutaredit;     // "Ötv Tutar :"     OTVTUTAR
    // RzToolbarButton1 applies "K.İsk% :" to every line (hint "Execute");
    // RzToolbarButton2 and RzToolbarButton5 "Güncelle" beside "Dolar :" and "Euro :".
    kit::Grid *&afaturagrid = lineGrid;   // the lines (view afaturagridayar)

    // ---- methods other forms and pickers call
    // The money formats of HANE, ending in " TL".
    void haneduzenle();
    // The account picker's hand-over: the chosen account into the header.
    void hesapSecildi(const accounts::PickedAccount &account);
    // The grand total with every first discount at 0, for the amount discount.
    kit::Money toplamIskontosuz();

public slots:
    void cxButton8Click() override;           // "Kaydet"
    void cxButton10Click() override;          // "İptal Et"
    void RzToolbarButton4Click() override;    // "Malzeme Çıkar"
    void afaturagridayarSTOKKODUPropertiesButtonClick();
    void afaturagridayarSTOKCINSIPropertiesButtonClick();
    void afaturagridayarBIRIMFIYATIPropertiesButtonClick();

protected:
    PurchaseEditor(purchase::Kind kind, QWidget *parent);

    void formShow() override;
    void buildHeader(QWidget *page) override;
    void buildGrid() override;
    void connectKind() override;
    bool computeCurrent() override;
    bool computeAll(const std::function<void(kit::Dataset &)> &setLine) override;
    void lineEdited(const QString &field) override;
    bool openPartPickerFor() override;

private:
    // "Yeni": a new invoice with prices without VAT.
    void yeniFatura() override;
    // The menu's: today, the latest rates, "Açık Fatura", the kind's VAT choice.
    void yeniFaturaMenuden() override;
    // The opener and "Yeni": empty lines, a new header with `kdvdh`, the form's fields back to a new invoice.
    void yeniFatura(const QString &kdvdh);
    // A typed code or barcode looked up, the line filled (a new card offered for an unknown code).
    void kartGirildi(purchase::Lookup how);
    void fillLine(purchase::Lookup how);
    bool hesaplaSatir();
    void stokBilgisiOku();

    // The save's pieces (purchaseeditorsave.cpp).
    purchase::Request kayitIstegi();

    purchase::Profile m_profile;
    bool m_stockInfoDue = false;   // "Stok Bilgisi" is read again once the cursor rests
};

} // namespace sales
