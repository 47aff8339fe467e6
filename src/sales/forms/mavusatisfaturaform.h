#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"
#include "sales/forms/invoiceformparts.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kit {
class Dataset;
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
class DbTimeEdit;
class Grid;
class MemTable;
class SqlQuery;
}
namespace accounts {
struct PickedAccount;
}
namespace sales::billing {
struct JobPick;
}
namespace sales {
struct SaveRequest;
class SaveRefused;
struct SalesReopen;
struct ReopenCaller;
}
namespace collections {
struct InvoicePayment;
}

// "SATIŞ FATURASI": the sales invoice being written. Its header and lines
// live in DataModule2's buffers (faturaust, faturahafiza); every change that
// can alter an amount recomputes the line and the totals through
// DataModule2's line arithmetic (hesapla). Made anew for each invoice, shown
// modally and freed when closed. Other forms reach it only through its
// methods and public fields. The payment it holds (kasakodu, bankakodu,
// kontrol, the t_ fields) is HeldPayment's.
class Tmavusatisfaturafrm : public kit::Form, public sales::HeldPayment {
    Q_OBJECT
public:
    explicit Tmavusatisfaturafrm(QWidget *parent = nullptr);
    ~Tmavusatisfaturafrm() override;

    // ---- openers
    // "Satış Faturası": a new invoice (today, the latest rates, "Açık
    // Fatura", "Hariç"), made ready but not shown; null after telling the
    // user when the buffers cannot be prepared.
    static Tmavusatisfaturafrm *createNew(QWidget *parent = nullptr);
    // The same, shown modally and maximised.
    static void openNew();
    // A saved invoice (a stored fatura_ust row) reopened, shown modally and
    // maximised; the caller's afterClose runs when it closes. A database
    // error is shown and nothing opens.
    static void reopen(const QVariantMap &row, const QString &host, const QString &ip,
                       const sales::ReopenCaller &caller);

    // ---- public fields
    QString kayitdurum;        // "Yeni" a new invoice, "Eski" a saved one
    QString faturanokontrol;   // the number as loaded or last saved; empty for a new invoice
    QString SFATURAREFNO;      // REFNO the invoice's rows are stored under
    QString servis;            // "1" when it bills service jobs, else "0"
    QString SERVISNO, PLAKANO, TEKNISYEN, PERAKENDE_REFNO;   // last job and retail sale taken
    QString HESAP_KODU;        // the header's account, key of the account summary
    QString HOST, IP;
    // E-invoice values: the identifier and what the sending dialog handed back.
    QString E_ID, E_SENARYO, E_ODEME_KODU, E_BELGEDUZEN, E_FATURA_TIPI, E_ODEMEACIKLAMA, E_Baslik_Tipi;
    int E_Devam = 0;           // 1 when the sending dialog was confirmed
    int fiyatdurdevam = 0;     // 1 when the price picker put a price on the line
    int kayitno = -1;          // the line hesapla started on
    QString sfno;              // the number otosfno built

    // ---- data
    kit::MemTable *hafizaservis;   // part lines of the billed jobs as taken
    kit::MemTable *p_arsiv;        // retail sales taken
    kit::SqlQuery *sqlhesapbilgi;  // the account's totals (:OLD_HESAP_KODU)

    // ---- window
    QLabel *Label2;                     // "Servis Faturası" heading, hidden unless billing jobs
    QLabel *Label4;                     // "Kalem Sayısı : "
    QLabel *Label10;                    // "Vergi Dairesi :" or "Kimlik No :"
    QLabel *Label13;                    // "Vergi No :"
    QTabWidget *cxPageControl1;         // "Hesap Bilgileri", "Ek Bilgiler"
    QTabWidget *cxPageControl2;         // "Hesap Bilgisi", "Stok Bilgisi"
    kit::DbDateEdit *cxDBDateEdit1;     // FATURATARIH
    kit::DbTimeEdit *cxDBTimeEdit1;     // SAAT
    kit::DbTextEdit *cxDBTextEdit1;     // FATURANO
    kit::DbTextEdit *cxDBButtonEdit1;   // HESAP_KODU, with the account picker's button
    kit::DbTextEdit *cxDBTextEdit2;     // HESAP_ADI
    kit::DbMemo *cxDBMemo1;             // ADRES
    kit::DbTextEdit *cxDBTextEdit3;     // VDAIRE
    kit::DbTextEdit *cxDBTextEdit6;     // VNO
    kit::DbTextEdit *cxDBTextEdit4;     // F_KIMLIKNO
    kit::DbDateEdit *cxDBDateEdit2;     // VADETAR (hidden)
    kit::DbComboBox *cxDBComboBox3;     // PARA_BIRIMI
    kit::DbMoneyEdit *Toplamtutaredit, *iskontotutaredit, *kdvtutariedit, *geneltoplamedit, *tevkifatkdvtutaredit;
    kit::DbMoneyEdit *cxDBCurrencyEdit1;   // DOLAR_KUR
    kit::DbMoneyEdit *cxDBCurrencyEdit2;   // EURO_KUR
    kit::DbMoneyEdit *cxDBCurrencyEdit3;   // ISKYUZDE, "Kalem .İsk% :"
    kit::DbCheckBox *cxDBCheckBox1;        // "Tevkifatlı"
    kit::DbComboBox *cxDBComboBox2;        // "Kdv :" KDVDH
    kit::DbComboBox *cxDBComboBox1;        // "Fatura Türü :" ODEME
    kit::DbMemo *cxDBMemo2;                // ACIKLAMA
    QToolButton *RzToolbarButton1;   // "Kalem İskonto Uygula"
    QToolButton *RzToolbarButton2;   // "Kur Güncelle"
    QToolButton *RzToolbarButton3;   // "Malzeme Ekle [F6]"
    QToolButton *RzToolbarButton4;   // "Malzeme Çıkar [F7]"
    QToolButton *RzToolbarButton5;   // clears "Kalem .İsk% :"
    QToolButton *RzToolbarButton6;   // "Tutar İskonto"
    QPushButton *RzBitBtn1;          // "Servis Ara"
    QPushButton *RzBitBtn2;          // "Perakende Ekle"
    kit::Grid *sfaturagrid;          // the lines (view sfaturagridayar)
    QPushButton *cxButton3;          // "Yeni [F2]"
    QPushButton *cxButton8;          // "Kaydet [F3]"
    QPushButton *cxButton2;          // "Yazdır [F5]"
    QPushButton *cxButton10;         // "İptal Et [F4]"
    QPushButton *cxButton11;         // "Çıkış [Esc]"

    // ---- methods other forms and pickers call
    // The current line's amounts and the totals (DataModule2's arithmetic),
    // the line count and "Malzeme Çıkar". Says "Birim Fiyat Format Hatası"
    // when the line cannot be computed.
    void hesapla();
    // The line-count label.
    void kalemsayisi();
    // Sets or clears every line's withholding for the "Tevkifatlı" state.
    void tevkifatkontrol();
    // The next number of the invoice series, as the save would take it now.
    QString otosfno();
    // A new e-invoice identifier into E_ID.
    void eidolustur();
    static QString VirgulSil(const QString &text);

    // The account picker's "SFATURA": the chosen hesapkart row into the
    // header, HESAP_KODU, and the tax or the identity editors shown.
    void hesapSecildi(kit::Dataset &account);
    // The price picker's "SFATURA": the price into the current line's unit price.
    void fiyatSecildi(kit::Money price);
    // The percentage as "Kalem .İsk% :", given to every line as its first
    // discount (the amount discount's "sf", and the clear button with 0).
    void tutarIskontoUygula(kit::Money percent);
    // Shows the tax office and number (a company) or the identity number.
    void vergiAlanlari(bool taxNumber);
    // Shows or hides the four withholding columns, also in the column chooser.
    void tevkifatSutunlari(bool on);

    // The stored totals of the account, cash box and bank the invoice shows
    // (HESAP_KODU, kasakodu, bankakodu), rebuilt from their journals.
    void bakiyeguncelle();

    // The state of a saved invoice whose buffers were just filled from its
    // stored rows: jobs, retail sales, payment, fields, the account summary.
    void eskiFatura(const QVariantMap &row, const sales::SalesReopen &extras, const QString &host, const QString &ip);

    // The service finder's and the retail list's hand-overs: the job (linked
    // under `faturaNo`) or the sale copied into the invoice; false, after
    // telling the user, when billing refuses it.
    bool servisAl(const sales::billing::JobPick &job, const accounts::PickedAccount &account, const QString &faturaNo);
    bool perakendeAl(const QString &refNo);

public slots:
    void cxButton3Click();    // "Yeni"
    void cxButton8Click();    // "Kaydet"
    void cxButton2Click();    // "Yazdır"
    void cxButton10Click();   // "İptal Et"
    void cxButton11Click();   // "Çıkış"
    void RzToolbarButton1Click();   // "Kalem İskonto Uygula"
    void RzToolbarButton2Click();   // "Kur Güncelle"
    void RzToolbarButton3Click();   // "Malzeme Ekle"
    void RzToolbarButton4Click();   // "Malzeme Çıkar"
    void RzToolbarButton5Click();   // clear the line discount
    void RzToolbarButton6Click();   // "Tutar İskonto"
    void cxDBComboBox2PropertiesCloseUp();
    void cxDBCheckBox1Click();
    void cxDBButtonEdit1PropertiesButtonClick();
    void cxDBButtonEdit1Exit();
    void sfaturagridayarSTOKKODUPropertiesButtonClick();
    void sfaturagridayarSTOKCINSIPropertiesButtonClick();
    void sfaturagridayarBIRIMFIYATIPropertiesButtonClick();
    void RzBitBtn1Click();   // "Servis Ara"
    void RzBitBtn2Click();   // "Perakende Ekle"

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;

private:
    void buildHeader(QWidget *page);
    QWidget *buildSideGroup();
    void buildGrid();
    QWidget *buildLowerPanel();
    void connectHandlers();

    // What the opener and "Yeni" share: empty buffers, a new header, the
    // form's fields back to a new invoice.
    void yeniFatura();
    // A typed cell's follow-up (the grid's edit has been posted).
    void lineEdited(const QString &field);
    // The header totals from the lines (kept while there is no line).
    void toplamlar();
    void afterCompute(bool ok);
    // Runs `setLine` and the line computation on every line, the totals once
    // at the end; leaves the cursor on the last line.
    void hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine);
    void setAllFirstDiscounts();
    // An empty line ready for typing (the trailing empty one when there is).
    void newLine();
    void dropBlankCurrentLine();
    void focusCell(const QString &field);
    void openPartPicker();
    void hesapBilgisiOku();
    // After a finder or the retail list closed: the totals, the line count, "Malzeme Çıkar".
    void faturalamaSonrasi();

    // The save's pieces (mavusatisfaturasave.cpp).
    // The invoice as the buffers and fields hold it now.
    sales::SaveRequest kayitIstegi();
    // The payment of a closed invoice: asks, opens the collection dialog on
    // Yes. False when the dialog was left without a payment (the save stops).
    bool odemeAl();
    // The sending parameters; false when the dialog was left with "Çıkış".
    bool efaturaParametreleri();
    // A back-dated new invoice: asked, refused or let through by the settings.
    bool tarihOnay();
    void kayitReddi(const sales::SaveRefused &e);
    void kaydedildi(const QString &number, const QString &eId);

};

extern Tmavusatisfaturafrm *mavusatisfaturafrm;
