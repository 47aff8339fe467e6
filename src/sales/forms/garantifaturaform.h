#pragma once
#include "kit/text/money.h"
#include "kit/ui/form.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kit {
class Dataset;
class DbComboBox;
class DbDateEdit;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
class Grid;
class SqlQuery;
}
namespace sales {
class SaveRefused;
struct ReopenCaller;
}

// "GARANTİ FATURASI": warranty work billed to a customer's account. It
// works on DataModule2's invoice buffers (faturaust, faturahafiza) with the
// sales invoice's line arithmetic, without withholding; its save writes the
// invoice, one "G" movement per line (no card's quantities change) and one
// debit, through the sales save's service. Made anew for each invoice,
// shown modally and freed when closed.
class Tgarantifaturafrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tgarantifaturafrm(QWidget *parent = nullptr);
    ~Tgarantifaturafrm() override;

    // ---- openers
    // "Garanti Faturası": a new invoice (today, the latest rates, "Açık
    // Fatura", "Hariç"), made ready but not shown; null after telling the
    // user when the buffers cannot be prepared.
    static Tgarantifaturafrm *createNew(QWidget *parent = nullptr);
    static void openNew();
    // A saved invoice (a stored fatura_ust row) reopened, shown modally; the
    // caller's afterClose runs when it closes. A database error is shown and
    // nothing opens.
    static void reopen(const QVariantMap &row, const QString &host, const QString &ip,
                       const sales::ReopenCaller &caller);

    // ---- public fields
    QString kayitdurum;        // "Yeni" a new invoice, "Eski" a saved one
    QString faturanokontrol;   // the number as loaded or last saved
    QString SFATURAREFNO;      // REFNO the invoice's rows are stored under
    QString sfno;              // the number otosfno built
    QString HESAP_KODU;        // the header's account, key of the account summary
    QString kasakodu, bankakodu;   // a reopened invoice's KASA_NO and BANKA_NO
    QString SERVISNO, PERAKENDE_REFNO;   // stored with the header; nothing here sets them
    QString TEKNISYEN, HOST, IP;
    QString servis;            // "0"
    int kayitno = -1;          // the line hesapla started on
    int fiyatdurdevam = 0;     // 1 when the price picker put a price on the line

    // ---- data
    kit::SqlQuery *sqlhesapbilgi;   // the account's totals (:OLD_HESAP_KODU)

    // ---- window
    QLabel *Label4;                     // "Kalem Sayısı : "
    QTabWidget *cxPageControl1;         // "Hesap Bilgileri", "Ek Bilgiler"
    QTabWidget *cxPageControl2;         // "Hesap Bilgisi", "Stok Bilgisi"
    kit::DbDateEdit *cxDBDateEdit1;     // "Fatura Tarih :"  FATURATARIH
    kit::DbTextEdit *cxDBButtonEdit1;   // "Müşteri Kodu :"  HESAP_KODU, the account picker's button
    kit::DbTextEdit *cxDBTextEdit2;     // "Müşteri Adı :"   HESAP_ADI
    kit::DbMemo *cxDBMemo1;             // "Adres :"         ADRES
    kit::DbTextEdit *cxDBTextEdit3;     // "Vergi Dairesi :" VDAIRE
    kit::DbTextEdit *cxDBTextEdit4;     // "Vergi No :"      VNO
    kit::DbMoneyEdit *cxDBCurrencyEdit1;   // "Dolar :"      DOLAR_KUR
    kit::DbMoneyEdit *cxDBCurrencyEdit2;   // "Euro :"       EURO_KUR
    kit::DbTextEdit *cxDBTextEdit1;     // "Fatura No :"     FATURANO
    kit::DbDateEdit *cxDBDateEdit2;     // "Vade Tarihi :"   VADETAR
    kit::DbComboBox *cxDBComboBox1;     // "Fatura Türü :"   ODEME
    kit::DbComboBox *cxDBComboBox2;     // "Kdv :"           KDVDH
    kit::DbMoneyEdit *cxDBCurrencyEdit3;   // "K.İsk% :"     ISKYUZDE
    kit::DbMoneyEdit *Toplamtutaredit, *iskontotutaredit, *kdvtutariedit, *geneltoplamedit;
    kit::DbMemo *cxDBMemo2;             // "Açıklama"        ACIKLAMA
    QToolButton *RzToolbarButton1;      // "Kalem İskonto Uygula"
    QToolButton *RzToolbarButton2;      // "Güncelle" beside "Dolar :"
    QToolButton *RzToolbarButton5;      // "Güncelle" beside "Euro :"
    QToolButton *RzToolbarButton6;      // "T. İsk"
    QToolButton *RzToolbarButton3;      // "Malzeme Ekle [F6]"
    QToolButton *RzToolbarButton4;      // "Malzeme Çıkar [F7]"
    kit::Grid *gfaturagrid;             // the lines (view gfaturagridayar)
    QPushButton *cxButton3;             // "Yeni [F2]"
    QPushButton *cxButton8;             // "Kaydet [F3]"
    QPushButton *cxButton10;            // "İptal Et [F4]"
    QPushButton *cxButton2;             // "Yazdır [F5]"
    QPushButton *cxButton11;            // "Çıkış [Esc]"

    // ---- methods other forms and pickers call
    // The current line's amounts and the totals, the line count and
    // "Malzeme Çıkar"; "Birim Fiyat Format Hatası" when the line cannot be computed.
    void hesapla();
    void kalemsayisi();
    // The stored totals of the account, cash box and bank the invoice shows.
    void bakiyeguncelle();
    // The number a new invoice would be given now (the sales counter, no year).
    QString otosfno();
    // The account picker's "GFATURA": the chosen account into the header.
    void hesapSecildi(kit::Dataset &account);
    // The price picker's "GFATURA": the price into the current line.
    void fiyatSecildi(kit::Money price);
    // The amount discount's "gf": the percentage as "K.İsk% :", given to every line.
    void tutarIskontoUygula(kit::Money percent);

public slots:
    void cxButton3Click();    // "Yeni"
    void cxButton8Click();    // "Kaydet"
    void cxButton2Click();    // "Yazdır"
    void cxButton10Click();   // "İptal Et"
    void cxButton11Click();   // "Çıkış"
    void RzToolbarButton1Click();   // "Kalem İskonto Uygula"
    void RzToolbarButton2Click();   // "Güncelle"
    void RzToolbarButton3Click();   // "Malzeme Ekle"
    void RzToolbarButton4Click();   // "Malzeme Çıkar"
    void RzToolbarButton6Click();   // "T. İsk"
    void cxDBComboBox2PropertiesCloseUp();
    void cxDBButtonEdit1PropertiesButtonClick();
    void cxDBButtonEdit1Exit();
    void gfaturagridayarSTOKKODUPropertiesButtonClick();
    void gfaturagridayarSTOKCINSIPropertiesButtonClick();
    void gfaturagridayarBIRIMFIYATIPropertiesButtonClick();

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;

private:
    void buildHeader(QWidget *page);
    void buildGrid();
    void connectHandlers();

    void yeniFatura();
    // The state of a saved invoice whose buffers were just filled.
    void eskiFatura(const QVariantMap &row, const QString &host, const QString &ip);
    void lineEdited(const QString &field);
    void afterCompute(bool ok);
    // Runs `setLine` and the line computation on every line, the totals once.
    void hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine);
    void setAllFirstDiscounts();
    void newLine();
    void focusCell(const QString &field);
    void openPartPicker();
    void hesapBilgisiOku();
    void kayitReddi(const sales::SaveRefused &e);
    void kaydedildi(const QString &number);
};

extern Tgarantifaturafrm *garantifaturafrm;
