#pragma once
#include "sales/forms/invoiceeditor.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kit {
class DbCheckBox;
class DbComboBox;
class DbTimeEdit;
class MemTable;
}
namespace accounts {
struct PickedAccount;
}
namespace sales::billing {
struct JobPick;
}
namespace sales {
struct SaveRequest;
struct SalesReopen;
}

// "SATIŞ FATURASI": the sales invoice being written. Its header and lines
// live in DataModule2's buffers (faturaust, faturahafiza); every change that
// can alter an amount recomputes the line and the totals through
// DataModule2's line arithmetic (hesapla). Made anew for each invoice, shown
// modally and freed when closed. Other forms reach it only through its
// methods and public fields. The payment it holds (kasakodu, bankakodu,
// kontrol, the t_ fields) is HeldPayment's.
class Tmavusatisfaturafrm : public sales::InvoiceEditor {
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
    QString &SFATURAREFNO = storedRef;   // REFNO the invoice's rows are stored under
    QString servis;            // "1" when it bills service jobs, else "0"
    QString SERVISNO, PLAKANO, TEKNISYEN, PERAKENDE_REFNO;   // last job and retail sale taken
    // E-invoice values: the identifier and what the sending dialog handed back.
    QString E_ID, E_SENARYO, E_ODEME_KODU, E_BELGEDUZEN, E_FATURA_TIPI, E_ODEMEACIKLAMA, E_Baslik_Tipi;
    int E_Devam = 0;           // 1 when the sending dialog was confirmed
    QString sfno;              // the number otosfno built

    // ---- data
    kit::MemTable *hafizaservis;   // part lines of the billed jobs as taken
    kit::MemTable *p_arsiv;        // retail sales taken

    // ---- window
    QLabel *Label2;                     // "Servis Faturası" heading, hidden unless billing jobs
    QLabel *Label10;                    // "Vergi Dairesi :" or "Kimlik No :"
    QLabel *Label13;                    // "Vergi No :"
    kit::DbTimeEdit *cxDBTimeEdit1;     // SAAT
    kit::DbTextEdit *cxDBTextEdit6;     // VNO
    kit::DbTextEdit *cxDBTextEdit4;     // F_KIMLIKNO
    kit::DbComboBox *cxDBComboBox3;     // PARA_BIRIMI
    kit::DbMoneyEdit *tevkifatkdvtutaredit;
    kit::DbCheckBox *cxDBCheckBox1;     // "Tevkifatlı"
    // RzToolbarButton1 "Kalem İskonto Uygula", RzToolbarButton2 "Kur Güncelle",
    // RzToolbarButton5 clears "Kalem .İsk% :", RzToolbarButton6 "Tutar İskonto".
    QPushButton *RzBitBtn1;          // "Servis Ara"
    QPushButton *RzBitBtn2;          // "Perakende Ekle"
    kit::Grid *&sfaturagrid = lineGrid;   // the lines (view sfaturagridayar)

    // ---- methods other forms and pickers call
    // Sets or clears every line's withholding for the "Tevkifatlı" state.
    void tevkifatkontrol();
    // The next number of the invoice series, as the save would take it now.
    QString otosfno();
    // A new e-invoice identifier into E_ID.
    void eidolustur();
    // "Kaydet" itself: the checks, the questions, the payment and the save;
    // its refusals reach cxButton8Click, which shows them.
    void kaydet();
    static QString VirgulSil(const QString &text);

    // The account picker's "SFATURA": the chosen hesapkart row into the
    // header, HESAP_KODU, and the tax or the identity editors shown.
    void hesapSecildi(kit::Dataset &account);
    // Shows the tax office and number (a company) or the identity number.
    void vergiAlanlari(bool taxNumber);
    // Shows or hides the four withholding columns, also in the column chooser.
    void tevkifatSutunlari(bool on);

    // The state of a saved invoice whose buffers were just filled from its
    // stored rows: jobs, retail sales, payment, fields, the account summary.
    void eskiFatura(const QVariantMap &row, const sales::SalesReopen &extras, const QString &host, const QString &ip);

    // The service finder's and the retail list's hand-overs: the job (linked
    // under `faturaNo`) or the sale copied into the invoice; false, after
    // telling the user, when billing refuses it.
    bool servisAl(const sales::billing::JobPick &job, const accounts::PickedAccount &account, const QString &faturaNo);
    bool perakendeAl(const QString &refNo);

public slots:
    void cxButton8Click() override;    // "Kaydet"
    void cxButton2Click() override;    // "Yazdır"
    void cxButton10Click() override;   // "İptal Et"
    void RzToolbarButton5Click();   // clear the line discount
    void cxDBCheckBox1Click();
    void sfaturagridayarSTOKKODUPropertiesButtonClick();
    void sfaturagridayarSTOKCINSIPropertiesButtonClick();
    void sfaturagridayarBIRIMFIYATIPropertiesButtonClick();
    void RzBitBtn1Click();   // "Servis Ara"
    void RzBitBtn2Click();   // "Perakende Ekle"

protected:
    QWidget *buildSideHeading() override;
    void buildHeader(QWidget *page) override;
    QWidget *buildSideGroup() override;
    void buildToolbarEnd(QHBoxLayout *toolbar) override;
    void buildGrid() override;
    void connectKind() override;

private:
    // What the opener and "Yeni" share: empty buffers, a new header, the
    // form's fields back to a new invoice.
    void yeniFatura() override;
    // The header totals from the lines (kept while there is no line).
    void toplamlar();
    // After a finder or the retail list closed: the totals, the line count, "Malzeme Çıkar".
    void faturalamaSonrasi();

    // The save's pieces (mavusatisfaturasave.cpp).
    // The invoice as the buffers and fields hold it now.
    sales::SaveRequest kayitIstegi();
    // The sending parameters; false when the dialog was left with "Çıkış".
    bool efaturaParametreleri();
    // A back-dated new invoice: asked, refused or let through by the settings.
    bool tarihOnay();
    void kaydedildi(const sales::Saved &saved);

};

extern Tmavusatisfaturafrm *mavusatisfaturafrm;
