#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"
#include "sales/forms/invoiceformparts.h"
#include "sales/purchaselines.h"
#include "sales/purchasesave.h"

#include <QString>
#include <QVariantMap>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kit {
class DbComboBox;
class DbDateEdit;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
class Grid;
class MemTable;
class SqlQuery;
}
namespace accounts {
struct PickedAccount;
}

namespace sales {

class SaveRefused;
struct ReopenCaller;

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
class PurchaseEditor : public kit::Form, public HeldPayment {
    Q_OBJECT
public:
    ~PurchaseEditor() override;

    const purchase::Profile &profile() const { return m_profile; }

    // The menu opener's part: today, the latest rates, "Açık Fatura", the
    // kind's VAT choice. Throws when the database cannot be read.
    void startNew();
    // A saved invoice (a stored fatura_ust row of this editor's kind) put
    // into this editor, made for it, which is then shown modally and freed
    // when closed; the caller's afterClose runs then. The buffers hold the
    // stored rows, the totals as saved, a paid invoice its payment. A
    // database error is shown and the editor freed unshown.
    void showSaved(const QVariantMap &row, const QString &host, const QString &ip, const ReopenCaller &caller);

    // ---- buffers and queries
    kit::MemTable *faturaust;      // the header (one row)
    kit::MemTable *faturahafiza;   // the lines
    kit::SqlQuery *sqlhesapbilgi;  // the account's totals (:OLD_HESAP_KODU)
    kit::SqlQuery *sqlstokbilgi;   // the current line's card (:OLD_STOK_KODU)
    kit::SqlQuery *sqlstok;        // the card a typed code or barcode names

    // ---- public fields
    QString kayitdurum;        // "Yeni" a new invoice, "Eski" a saved one
    QString faturanokontrol;   // the number as loaded or last saved; empty for a new invoice
    QString AFATURAREFNO;      // REFNO the invoice's rows are stored under
    QString HESAP_KODU;        // the account of the totals refresh and the account panel
    QString HOST, IP;
    QString TEDIYEREFNO;       // kept for the openers; nothing sets it
    int kayitno = -1;          // the line a recompute started on
    int fiyatdurdevam = 0;     // 1 when the price picker put a price on the line
    QString kod, barkodkodu;   // the last typed stock code and barcode
    QString hanegoruntu, haneedit;   // money display and edit formats

    // ---- window
    QLabel *Label1;                     // the heading
    QLabel *Label4;                     // "Kalem Sayısı : "
    QTabWidget *cxPageControl1;         // "Hesap Bilgileri", "Ek Bilgiler"
    QTabWidget *cxPageControl2;         // "Hesap Bilgisi", "Stok Bilgisi"
    kit::DbDateEdit *cxDBDateEdit1;     // "Fatura Tarih :"  FATURATARIH
    kit::DbTextEdit *cxDBButtonEdit1;   // "Müşteri Kodu :"  HESAP_KODU, the account picker's button
    kit::DbTextEdit *cxDBTextEdit2;     // "Müşteri Adı :"   HESAP_ADI
    kit::DbMemo *cxDBMemo1;             // "Adres :"         ADRES
    kit::DbTextEdit *cxDBTextEdit3;     // "Vergi Dairesi :" VDAIRE
    kit::DbTextEdit *cxDBTextEdit6;     // "Vergi No :"      VNO
    kit::DbMoneyEdit *cxDBCurrencyEdit1;   // "Dolar :"      DOLAR_KUR
    kit::DbMoneyEdit *cxDBCurrencyEdit2;   // "Euro :"       EURO_KUR
    kit::DbComboBox *cxDBComboBox1;     // "Fatura Türü :"   ODEME
    kit::DbTextEdit *cxDBTextEdit1;     // "Fatura No :"     FATURANO
    kit::DbDateEdit *cxDBDateEdit2;     // "Vade Tarihi :"   VADETAR
    kit::DbComboBox *cxDBComboBox2;     // "Kdv :"           KDVDH
    kit::DbMoneyEdit *cxDBCurrencyEdit3;   // "K.İsk% :"     ISKYUZDE
    kit::DbMoneyEdit *Toplamtutaredit, *iskontotutaredit, *otvtutaredit, *kdvtutariedit, *geneltoplamedit;
    kit::DbMemo *cxDBMemo2;             // "Açıklama"        ACIKLAMA
    QToolButton *RzToolbarButton1;      // applies "K.İsk% :" to every line (hint "Execute")
    QToolButton *RzToolbarButton2;      // "Güncelle" beside "Dolar :"
    QToolButton *RzToolbarButton5;      // "Güncelle" beside "Euro :"
    QToolButton *RzToolbarButton6;      // "T. İsk"
    QToolButton *RzToolbarButton3;      // "Malzeme Ekle [F6]"
    QToolButton *RzToolbarButton4;      // "Malzeme Çıkar [F7]"
    kit::Grid *afaturagrid;             // the lines (view afaturagridayar)
    QPushButton *cxButton3;             // "Yeni [F2]"
    QPushButton *cxButton8;             // "Kaydet [F3]"
    QPushButton *cxButton10;            // "İptal Et [F4]"
    QPushButton *cxButton11;            // "Çıkış [Esc]"

    // ---- methods other forms and pickers call
    // The current line's amounts, the totals, the line count and "Malzeme
    // Çıkar". Says "Birim Fiyat Format Hatası" when the line cannot be computed.
    void hesapla();
    void kalemsayisi();
    // The stored totals of the account, cash box and bank the editor shows.
    void bakiyeguncelle();
    // The money formats of HANE, ending in " TL".
    void haneduzenle();
    // The account picker's hand-over: the chosen account into the header.
    void hesapSecildi(const accounts::PickedAccount &account);
    // The price picker's hand-over: the price into the current line.
    void fiyatSecildi(kit::Money price);
    // The amount discount's hand-over: the percentage as "K.İsk% :", given to every line.
    void tutarIskontoUygula(kit::Money percent);
    // The grand total with every first discount at 0, for the amount discount.
    kit::Money toplamIskontosuz();

public slots:
    void cxButton3Click();           // "Yeni"
    void cxButton8Click();           // "Kaydet"
    void cxButton10Click();          // "İptal Et"
    void cxButton11Click();          // "Çıkış"
    void RzToolbarButton1Click();    // apply "K.İsk% :"
    void RzToolbarButton2Click();    // "Güncelle": every line at the rates now
    void RzToolbarButton3Click();    // "Malzeme Ekle"
    void RzToolbarButton4Click();    // "Malzeme Çıkar"
    void RzToolbarButton6Click();    // "T. İsk"
    void cxDBComboBox2PropertiesCloseUp();   // "Kdv :" chosen
    void cxDBButtonEdit1PropertiesButtonClick();
    void cxDBButtonEdit1Exit();
    void afaturagridayarSTOKKODUPropertiesButtonClick();
    void afaturagridayarSTOKCINSIPropertiesButtonClick();
    void afaturagridayarBIRIMFIYATIPropertiesButtonClick();

protected:
    PurchaseEditor(purchase::Kind kind, const QString &objectName, QWidget *parent);

    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;

private:
    void buildHeader(QWidget *page);
    void buildGrid();
    void connectHandlers();

    // The opener and "Yeni": empty lines, a new header with `kdvdh`, the form's fields back to a new invoice.
    void yeniFatura(const QString &kdvdh);
    void lineEdited(const QString &field);
    // A typed code or barcode looked up, the line filled (a new card offered for an unknown code).
    void kartGirildi(purchase::Lookup how);
    void fillLine(purchase::Lookup how);
    // Runs `setLine` and the computation on every line, the totals once at the end.
    template <class SetLine>
    void hepsiniHesapla(SetLine setLine);
    bool hesaplaSatir();
    void afterCompute(bool ok);
    void newLine();
    void focusCell(const QString &field);
    void openPartPicker();
    void hesapBilgisiOku();
    void stokBilgisiOku();
    QString setting(const char *column) const;

    // The save's pieces (purchaseeditorsave.cpp).
    purchase::Request kayitIstegi();
    bool odemeAl();
    void kayitReddi(const SaveRefused &e);
    void kaydedildi(const QString &number);

    purchase::Profile m_profile;
    bool m_stockInfoDue = false;   // "Stok Bilgisi" is read again once the cursor rests
};

} // namespace sales
