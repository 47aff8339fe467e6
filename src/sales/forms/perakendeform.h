#pragma once
#include "data/linecalc.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "sales/retaillists.h"
#include "sales/retailsale.h"

#include <QString>

#include <functional>

class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace accounts {
struct PickedAccount;
}
namespace kit {
class Dataset;
class Grid;
namespace report {
class Report;
}
}

// "PERAKENDE SATIŞ": the retail counter. The basket lives in DataModule2's
// hafizaliste (a reopened sale's header in hafizalisteust) and every change
// that can alter an amount recomputes the line and the totals through
// DataModule2's line arithmetic (Hesapla). "Onayla" hands the basket to the
// payment step, which stores it; the screen is then ready for the next sale.
// F2 to F7 press the buttons, once per press, while this window is the
// active one. Made anew at each opening and freed when closed.
class Tperakendefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tperakendefrm(QWidget *parent = nullptr);
    ~Tperakendefrm() override;

    // ---- openers
    // "Yeni Satış Hazırla": a new sale (empty buffers, the latest rates,
    // today, a walk-in customer), made ready but not shown; null after
    // telling the user when the buffers cannot be prepared.
    static Tperakendefrm *createNew(QWidget *parent = nullptr);
    // The same, shown modally and maximised; the main window's account list
    // is read again afterwards.
    static void openNew();

    // ---- fields
    QString kayitdurum;   // "Yeni" a sale being rung up, "Eski" a saved sale reopened
    QString formdurum;    // "1" from the main menu, "2" from the sales list
    int durdevam = 0;     // 1 when the payment step stored the sale
    QString HESAP_KODU, HESAPREFNO, HESAP_ADI;   // the account found for "Müşteri Kodu :"
    QString FISREFNO;     // the sale the cancel works on
    qint64 SURUM = 0;     // the saved sale's version as it was loaded
    QString ODEMETURU;    // the sale's payment kind
    QString HOST, IP, KULLANICI_ADI;
    QString hanegoruntu, haneedit;   // money formats of the settings

    // ---- window
    QLineEdit *cxTextEdit1;           // "Fiş No :" (read only)
    kit::DbDateEdit *cxDateEdit1;           // "Tarih :"
    QComboBox *cxComboBox1;           // "Müşteri Türü :"
    QLineEdit *cxButtonEdit1;         // "Müşteri Kodu :", its button opens the account picker
    QLineEdit *cxTextEdit5;           // "Müşteri Adı :"
    QLineEdit *cxTextEdit2;           // "Açıklama :"
    QComboBox *cxLookupComboBox1;     // "Satış Personeli :"
    kit::DbMoneyEdit *cxCurrencyEdit1; // "Dolar :"
    kit::DbMoneyEdit *cxCurrencyEdit2; // "Euro :"
    QToolButton *RzToolbarButton2;    // "Güncelle" beside the dollar
    QToolButton *RzToolbarButton5;    // "Güncelle" beside the euro
    QPushButton *RzBitBtn5;           // "Listeyi Excele Gönder"
    QToolButton *RzToolbarButton6;    // "T. İsk"
    QLineEdit *Toplamtutaredit;       // "Ara Toplam :"
    QLineEdit *iskontotutaredit;      // "İskonto Toplamı :"
    QLineEdit *kdvtutariedit;         // "K.D.V Toplamı :"
    QLineEdit *geneltoplamedit;       // "Genel Toplam :"
    QToolButton *RzToolbarButton3;    // "Malzeme Ekle [F6]"
    QToolButton *RzToolbarButton4;    // "Malzeme Çıkar [F7]"
    QLabel *kalemLabel;               // "Kalem Sayısı : n"
    kit::Grid *perakendegrid;         // the basket
    QPushButton *sButton1;            // "Yeni Satış [F2]"
    QPushButton *sButton2;            // "Onayla [F3]"
    QPushButton *sButton3;            // "İptal Et [F4]"
    QPushButton *sButton4;            // "Yazdır [F5]"
    QPushButton *sButton5;            // "Çıkış [Esc]"

    // ---- what other forms and pickers call
    // The current line's amounts, the totals and the line count; "Birim
    // Fiyat Format Hatası" when the line cannot be computed.
    void Hesapla();
    void HaneDuzenle();
    void kalemsayisi();
    // The account picker's "PERAKENDE": the chosen account as the customer.
    void hesapSecildi(const accounts::PickedAccount &account);
    // The amount discount's "hs": the percentage as every line's discount.
    void tutarIskontoUygula(kit::Money percent);
    // The print with the basket and header buffers, ready to preview or
    // write out. Throws kit::report::ReportError (no template) or kit::DbError.
    kit::report::Report *preparePrint();
    // A stored sale back on the screen as it was saved (record state "Eski",
    // opened from the sales list): header and lines into the buffers, the
    // stored totals shown unchanged, the customer type set before the saved
    // code and name so that they are not replaced. No line is recomputed.
    void satisiAc(const sales::StoredSale &sale);
    // The basket's totals as the screen shows them.
    kit::Money genelToplam() const { return m_totals.grandTotal; }

public slots:
    void sButton1Click();   // "Yeni Satış"
    void sButton2Click();   // "Onayla"
    void sButton3Click();   // "İptal Et"
    void sButton4Click();   // "Yazdır"
    void sButton5Click();   // "Çıkış"
    void RzBitBtn5Click();  // "Listeyi Excele Gönder"
    void RzToolbarButton2Click();   // "Güncelle": every line again
    void RzToolbarButton3Click();   // "Malzeme Ekle"
    void RzToolbarButton4Click();   // "Malzeme Çıkar"
    void RzToolbarButton6Click();   // "T. İsk"
    void cxButtonEdit1PropertiesButtonClick();   // the account picker
    void cxButtonEdit1Exit();                    // the typed code looked up
    void cxComboBox1PropertiesChange();          // the customer type rule
    void perakendegridSTOK_KODUPropertiesButtonClick();   // the part picker
    void stokFiyatListesi();                              // Ctrl+F: the price list

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Totals {
        kit::Money subtotal, discount, vat, grandTotal, profit;
    };
    void buildHeader(QWidget *box);
    void buildGrid();
    QWidget *buildNavigator();
    void connectHandlers();

    // The screen back to a new sale (buffers, header, rates, totals).
    void yeniSatis();
    void musteriTuruKurali(bool setName);
    // The rates typed into "Dolar :" and "Euro :" for the arithmetic; false
    // when one is no number.
    bool kurlariAl();
    void showRates(const linecalc::Rates &rates);
    bool hesaplaSatir();
    void toplamlar();
    void showTotals();
    // Runs `setLine` and the line arithmetic on every line, the totals once at the end.
    void hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine = {});
    void lineEdited(const QString &field);
    void newLine(const QString &focusField);
    // Drops the empty line kept ready for typing at the end of the basket.
    void bosSatiriAt();
    void focusCell(const QString &field);
    bool hasLines() const;       // a line with anything typed into it
    bool hasRows() const;        // any line at all
    QString satisKodu() const;
    sales::RetailSale satis() const;

    Totals m_totals;
};

extern Tperakendefrm *perakendefrm;
