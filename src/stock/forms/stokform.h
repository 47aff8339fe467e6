#pragma once
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "stock/stockcard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>

class QAction;
class QStandardItemModel;

namespace kit {
class MemTable;
namespace report {
class Report;
}
}

// What an opener puts into a new card.
struct StockCardPreset {
    kit::Money vatRate = 20;                // KDV
    QString currency = QStringLiteral("TL");   // PARA_BIRIMI
    QString unit = QStringLiteral("Adet");     // BIRIMI
    QString code;                           // STOK_KODU typed elsewhere (part picker, invoice line)
    int formdurum = 0;                      // 1 when the stock list opens it
};

// The stock card: creates, edits and deletes one row of stok, generates EAN
// barcodes, prints the item's label and opens the item's movement voucher.
// Made on demand by its openers, shown modally, freed when closed. The form
// edits a one-row buffer (hafizastok); the unit and the VAT exemption are
// chosen in lists of their own and kept in the form's fields.
class Tstokfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstokfrm(QWidget *parent = nullptr);
    ~Tstokfrm() override;

    // ---- openers
    // Reopens the definition lists the card offers (operation codes, makes,
    // models, units) so they are current.
    static void reopenLists();
    // A new card with the opener's presets, ready to show; the lists are reopened.
    static Tstokfrm *createNew(const StockCardPreset &preset = {}, QWidget *parent = nullptr);
    // The stored card with this code, ready to show; null (after telling the
    // user) when there is no such card.
    static Tstokfrm *createExisting(const QString &code, int formdurum = 0, QWidget *parent = nullptr);
    // The main menu's "Yeni Stok": a new card, shown modally.
    static void openNewFromMenu();

    // Whoever opens the fitment list of a part (the vehicles it fits) sets
    // this; "Parçanın Kullanıldığı Araçlar" calls it with the card's code.
    static std::function<void(const QString &code, QWidget *parent)> fitmentOpener;

    // ---- public fields
    QString kayitdurum;        // "Yeni" or "Eski"
    int formdurum = 0;         // 1 when opened from the stock list
    QString STOK_KODU;         // the form's current card
    QString STOKREFNO;
    qint64 cardVersion = 0;    // SURUM of the card as loaded or last saved here
    QString HOST, IP;
    QString DONUSUM_KODU;      // of the chosen unit
    QString ISTISNA_KODU, ISTISNA_MADDE, ISTISNA_ACIKLAMA;   // of the chosen exemption
    QString hanegoruntu, haneedit;

    kit::MemTable *hafizastok;            // the card's one-row buffer
    kit::report::Report *frxReport1;      // the label

    // ---- controls
    QLabel *Label6;                        // status line
    kit::DbTextEdit *cxDBTextEdit1;        // "Stok Kodu :"
    kit::DbComboBox *cxDBLookupComboBox1;  // "İşlem Kodu :" over islemkodu
    kit::DbTextEdit *cxDBTextEdit2;        // "Stok Adı :"
    kit::DbComboBox *cxDBLookupComboBox2;  // "Marka :" over marka
    kit::DbComboBox *cxDBLookupComboBox3;  // "Model :" over model (of the make)
    kit::DbTextEdit *cxDBTextEdit3;        // "Seri No :"
    kit::DbTextEdit *cxDBTextEdit4;        // "Açıklama 1 :"
    kit::DbTextEdit *cxDBTextEdit5;        // "Açıklama 2 :"
    QComboBox *cxLookupComboBox1;          // "Birimi :" over birim (unbound)
    kit::DbMoneyEdit *cxDBCurrencyEdit1;   // "Kdv %:"
    kit::DbTextEdit *cxDBTextEdit6;        // "Barkod :"
    QPushButton *RzBitBtn7;                // "Barkod Üret" with its menu
    QAction *BarkodUret13;                 // "Barkod Üret ( Ean 13 )"
    QAction *BarkodUret8;                  // "Barkod Üret ( Ean   8 )"
    QPushButton *RzBitBtn8;                // "Barkod Bas"
    kit::DbComboBox *cxDBComboBox1;        // "Para Birimi :" TL / Dolar / Euro
    kit::DbTextEdit *cxDBTextEdit7;        // "Raf No :"
    kit::DbTextEdit *cxDBTextEdit8;        // "Renk :"
    kit::DbTextEdit *cxDBTextEdit9;        // "Kritik Seviye :"
    kit::DbTextEdit *cxDBTextEdit10;       // "Özel Kod 1 :"
    kit::DbTextEdit *cxDBTextEdit11;       // "Özel Kod 2 :"
    QComboBox *cxLookupComboBox2;          // "İstisna Kodu :" over e_istisna (unbound)
    QGroupBox *RzGroupBox1;                // "Miktar Bilgisi"
    kit::DbMoneyEdit *cxDBCurrencyEdit2;   // "Giren Miktar :"
    kit::DbMoneyEdit *cxDBCurrencyEdit3;   // "Çıkan Miktar :"
    kit::DbMoneyEdit *cxDBCurrencyEdit4;   // "Bakiye :"
    QGroupBox *RzGroupBox2;                // "Fiyat Bilgisi"
    kit::DbMoneyEdit *cxDBCurrencyEdit5;   // "Maliyet Fiyatı :"
    kit::DbMoneyEdit *cxDBCurrencyEdit6;   // "Birim Fiyatı :"
    kit::DbMoneyEdit *cxDBCurrencyEdit7;   // "Bayi Fiyatı :"
    kit::DbMoneyEdit *cxDBCurrencyEdit8;   // "Toptan Fiyatı :"
    QCheckBox *cxCheckBox1;                // "Seri Ekleme Modu"
    QPushButton *RzBitBtn6;                // "Parçanın Kullanıldığı Araçlar"
    QPushButton *RzBitBtn3;                // "Stok Hareket Fişi [F5]"
    QPushButton *RzBitBtn2;                // "Yeni [F2]"
    QPushButton *RzBitBtn1;                // "Kaydet [F3]"
    QPushButton *RzBitBtn5;                // "Sil [F4]"
    QPushButton *RzBitBtn4;                // "Çıkış [Esc]"

    // Money display formats from the settings (HANE, PARA_BIRIMI).
    void haneduzenle();
    // Puts the unit list on `unit` (and DONUSUM_KODU on its code); empty clears it.
    void setUnit(const QString &unit);
    // Puts the exemption list on `code` and copies its article and text; empty clears it.
    void setExemption(const QString &code);
    // Loads the label template and offers the buffer as "barkodstok"
    // (throws kit::report::ReportError when the template is missing).
    void loadLabelReport();
    // Writes quantities recomputed elsewhere (the voucher) into the buffer.
    void showTotals(const stock::StockTotals &totals);

signals:
    // After a save or a delete has been stored (the stock list re-queries).
    void cardSaved(const QString &code);
    void cardDeleted(const QString &code);

public slots:
    void RzBitBtn1Click();   // save
    void RzBitBtn2Click();   // new
    void RzBitBtn3Click();   // movement voucher
    void RzBitBtn4Click();   // close
    void RzBitBtn5Click();   // delete
    void RzBitBtn6Click();   // fitment list
    void RzBitBtn8Click();   // label
    void BarkodUret13Click();
    void BarkodUret8Click();

protected:
    void formShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBuffer();
    void buildLayout();
    void fillUnitList();
    void fillExemptionList();
    void setEditState(bool existing);
    void startNew(const StockCardPreset &preset);
    void loadRecord(const stock::StockCardRecord &r);
    stock::StockCardData bufferData();
    void generateBarcode(int kind);
    // Adds a typed operation code, make or model to its list when the list lacks it.
    void addDefinition(kit::DbComboBox *combo);
    void fillModelsOfMake();

    QStandardItemModel *m_exemptions = nullptr;
};

extern Tstokfrm *stokfrm;
