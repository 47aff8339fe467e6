#pragma once
#include "kit/ui/form.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kit {
class DbComboBox;
class DbDateEdit;
class DbMaskEdit;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
class Grid;
class MemTable;
class SqlQuery;
namespace report {
class Report;
}
} // namespace kit

// "PERSONEL KARTI": one employee. The first page edits the record in a
// one-row buffer that reaches the table only on "Kaydet"; the second works
// the employee's ledger (list by month or range, new transactions, the
// salary accrual, editing or deleting a row, the statement). The header
// shows the balance of the whole ledger. Made per opening, freed when closed.
class TPersonelfrm : public kit::Form {
    Q_OBJECT
public:
    explicit TPersonelfrm(QWidget *parent = nullptr);
    ~TPersonelfrm() override;

    // ---- public fields, set by the opener
    QString kayitdurum = QStringLiteral("Yeni");   // "Yeni" until the first save, then "Eski"
    QString formdurum;                            // "Liste" when the staff list opened the card
    QString PREFNO;                               // the employee's code; empty until the first save
    qint64 staffVersion = 0;                      // its SURUM as read or last saved here
    QString KULLANICI_ADI, HOST, IP;              // written into the record on save

    kit::MemTable *personelhafiza;   // the record being edited
    kit::SqlQuery *sqlbakiye;        // borctoplam, alacaktoplam, bakiye, durum
    kit::SqlQuery *sqlhareketler;    // the ledger rows listed

    // ---- header
    QLabel *Label1, *Label2;                  // code, name
    QLabel *Label3, *Label4, *Label5, *Label6;   // state, debit, credit, balance
    QTabWidget *cxPageControl1;               // 0 "Personel Bilgileri", 1 "Hesap Hareketleri    "

    // ---- page "Personel Bilgileri"
    kit::DbDateEdit *cxDBDateEdit1;     // "Kayıt Tarihi :"
    kit::DbTextEdit *cxDBTextEdit1;     // "T.C Kimlik No :"
    kit::DbTextEdit *cxDBTextEdit2;     // "Görevi :"
    kit::DbTextEdit *cxDBTextEdit3;     // "Adı Soyadı :"
    kit::DbComboBox *cxDBComboBox1;     // "Ehliyet-Sınıf :" Var / Yok
    kit::DbTextEdit *cxDBTextEdit4;     // its class
    kit::DbComboBox *cxDBComboBox2;     // "Kan Grubu :"
    kit::DbComboBox *cxDBComboBox3;     // "Öğrenim Durumu :"
    kit::DbComboBox *cxDBComboBox4;     // "Medeni Durumu :"
    kit::DbComboBox *cxDBImageComboBox1;   // "Cinsiyet :" Bay / Bayan
    kit::DbMoneyEdit *cxDBCurrencyEdit1;   // "Maaş :"
    kit::DbMemo *cxDBMemo1;             // "Ek Bilgi :"
    kit::DbMaskEdit *cxDBMaskEdit1;     // "Ev Tel :"
    kit::DbMaskEdit *cxDBMaskEdit2;     // "Gsm :"
    kit::DbMemo *cxDBMemo2;             // "Adres :"

    // ---- page "Hesap Hareketleri    "
    QRadioButton *RadioButton1;        // "Ay Bazında Sorgula"
    QRadioButton *RadioButton2;        // "Tarih Aralığına Göre Sorgula"
    QComboBox *listem2;                // the month
    kit::DbDateEdit *cxDateEdit1;      // "İlk Tarih"
    kit::DbDateEdit *cxDateEdit2;      // "Son Tarih"
    QToolButton *RzToolbarButton1;     // "Listele"
    QToolButton *RzToolbarButton2;     // "Yeni İşlem"
    QToolButton *RzToolbarButton3;     // "Maaşını Yatır"
    QToolButton *RzToolbarButton4;     // "Yazdır"
    kit::Grid *personelodemegrid;      // with the row buttons "Düzenle" and "Sil"

    // ---- bottom
    QPushButton *cxButton2;   // "Personel Ekle" [F2]
    QPushButton *Button1;     // "Kaydet" [F3]
    QPushButton *cxButton1;   // "Çıkış"
    QPushButton *cxButton3;   // "Sil" [F4]

    // A new employee: empty record dated today, no ledger.
    void startNew();
    // The saved employee of this code with all of its ledger rows; false
    // (and the message shown) when there is no such card.
    bool openEmployee(const QString &code);
    // The header's balance and "Listele" again (after a transaction).
    void refreshLedger();
    // The employee's name as the record holds it.
    QString employeeName() const;

    // The range the ledger page lists (either end invalid when left empty).
    void setRange(const QDate &first, const QDate &last);

    // The statement with the rows listed, ready to preview or write out.
    // Throws kit::report::ReportError (a missing template) or kit::DbError.
    kit::report::Report *preparePrint();

public slots:
    void Button1Click();                  // save
    void cxButton2Click();                // a new employee
    void cxButton3Click();                // delete the employee
    void RzToolbarButton1Click();         // Listele
    void RzToolbarButton2Click();         // Yeni İşlem
    void RzToolbarButton3Click();         // Maaşını Yatır
    void RzToolbarButton4Click();         // Yazdır
    void RadioButton1Click();             // the month chooser
    void RadioButton2Click();             // the range editors
    void listem2PropertiesChange();       // the month's first and last day into the range
    // The row buttons: 0 "Düzenle", 1 "Sil", on the ledger row given.
    void personelodemegridColumn1PropertiesButtonClick(int datasetRow, int button);

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildHeader();
    QWidget *buildRecordPage();
    QWidget *buildLedgerPage();
    void newRecord();
    void setSaved(bool saved);
    void showBalance();
    bool commitRecord();
    void editRow(int datasetRow);
    void deleteRow(int datasetRow);

    kit::MemTable *m_range;
    QList<QWidget *> m_monthEditors, m_rangeEditors;
    kit::report::Report *m_report = nullptr;
};

extern TPersonelfrm *Personelfrm;
