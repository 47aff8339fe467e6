#pragma once
#include "kit/ui/form.h"
#include "stock/branchtransfer.h"

#include <QString>

class QComboBox;
class QPushButton;
class QToolButton;

namespace kit {
class DbComboBox;
class DbDateEdit;
class DbMemo;
class DbTextEdit;
class Grid;
class MemTable;
}

// "TRANSFER": goods sent to ("Çıkış"), received from ("Giriş") or returned by
// ("İade") another branch. The form gathers a header and item lines (from the
// part picker) in its own buffers; "Kaydet [F3]" hands them to the transfer
// service and the form stays open on the saved voucher, "Sil [F4]" cancels a
// saved one and closes. Made on demand, shown modally, freed when closed.
class Ttransferfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Ttransferfrm(QWidget *parent = nullptr);
    ~Ttransferfrm() override;

    // ---- openers
    // The main menu's "Yeni Transfer Hazırla": a new voucher, shown modally.
    static void openNew();
    // A new voucher ("Çıkış", today), "Yeni [F2]" and "Sil [F4]" off.
    static Ttransferfrm *createNew(QWidget *parent = nullptr);
    // Stored voucher `number` for rewriting (the transfer list's opener);
    // null, after telling the user, when it is gone.
    static Ttransferfrm *createExisting(const QString &number, QWidget *parent = nullptr);

    // ---- public fields
    QString kayitdurum;      // "Yeni" or "Eski"
    QString REFNO;           // the voucher being edited
    qint64 SURUM = 0;        // its version as loaded, then as this window's last save left it
    QString KULLANICI_ADI, HOST, IP;

    kit::MemTable *hafizaust;     // the header: REFNO, TARIH, ISLEM_TURU, PERSONEL, SUBE_KODU, SUBE_ADI, EK_BILGI
    kit::MemTable *hafizaliste;   // the item lines

    // ---- controls
    kit::DbTextEdit *cxDBTextEdit1;        // "İşlem No :" (read-only)
    kit::DbComboBox *cxDBLookupComboBox1;  // "Personel :"
    kit::DbComboBox *cxDBComboBox1;        // "İşlem Türü :"
    kit::DbDateEdit *cxDBDateEdit1;        // "Tarih :"
    QComboBox *cxDBLookupComboBox2;        // "Şube :" (code and name)
    kit::DbTextEdit *cxDBTextEdit2;        // the branch's name (read-only)
    kit::DbMemo *cxDBMemo1;                // "Ek Bilgi :"
    QToolButton *RzToolButton1;            // "Malz. Ekle"
    QToolButton *RzToolButton2;            // "Malz. Çıkar"
    QToolButton *RzToolButton3;            // "Temizle"
    kit::Grid *cxGrid1;                    // "MALZEME LİSTESİ"
    QPushButton *RzBitBtn1;                // "Yeni [F2]"
    QPushButton *RzBitBtn2;                // "Kaydet [F3]"
    QPushButton *RzBitBtn3;                // "Sil [F4]"
    QPushButton *RzBitBtn4;                // "Çıkış [Esc]"

    // The lines as the service takes them.
    std::vector<stock::TransferLine> lines() const;
    stock::TransferHeader header() const;

signals:
    // After a save or a cancel: the lists re-read their vouchers.
    void transferSaved(const QString &number);
    void transferCancelled(const QString &number);

public slots:
    void RzBitBtn1Click();      // "Yeni [F2]"
    void RzBitBtn2Click();      // "Kaydet [F3]"
    void RzBitBtn3Click();      // "Sil [F4]"
    void RzToolButton1Click();  // "Malz. Ekle"
    void RzToolButton2Click();  // "Malz. Çıkar"
    void RzToolButton3Click();  // "Temizle"
    void cxDBLookupComboBox2PropertiesChange();   // the branch chosen: its name

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void fillBranches();
    void freshHeader();
    void showSaved(bool saved);
};

extern Ttransferfrm *transferfrm;
