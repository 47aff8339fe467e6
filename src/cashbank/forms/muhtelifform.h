#pragma once
#include "cashbank/miscentries.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"

#include <QString>

class QCheckBox;
class QComboBox;
namespace kit {
class DbDateEdit;
}
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Muhtelif İşlemler": one miscellaneous income or expense of a cash box or a
// bank account, new or edited. In serial mode it stays open for the next
// entry after each save; otherwise a save closes it. Frees itself when closed.
class Tmuhteliffrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tmuhteliffrm(QWidget *parent = nullptr);
    ~Tmuhteliffrm() override;

    QString kayitdurum = QStringLiteral("Y");   // "Y" new, "E" editing a saved entry
    QString HARICIREFNO;                         // the entry's number
    QString ESKI_KB_KODU, ESKI_ISLEMTURU;        // card and kind of the entry being edited
    qint64 ESKI_SURUM = 0;                       // its version as loaded, then as this window's save left it
    QString haricino;                            // the number the last save gave

    QLabel *Label4;                    // heading, red for an expense, green otherwise
    QLineEdit *cxTextEdit1;            // "Refrans No :"
    kit::DbDateEdit *cxDateEdit1;            // "Tarih :"
    QComboBox *cxComboBox2;            // "İşlem :" Gelir, Gider
    QComboBox *cxComboBox1;            // "İşlem Türü :" Nakit İşlem, Banka İşlem
    QLineEdit *cxTextEdit2;            // "Evrak No :"
    QComboBox *cxLookupComboBox4;      // "İşlemi Yapan"
    QComboBox *cxLookupComboBox1;      // "İşlem Adı :"
    QWidget *kasapanel, *bankapanel;
    QComboBox *cxLookupComboBox3;      // cash-box number
    QLineEdit *cxTextEdit5;            // its name
    QComboBox *cxLookupComboBox2;      // bank number
    QLineEdit *cxTextEdit6;            // its name
    QPlainTextEdit *cxMemo1;           // "Açıklama :"
    kit::DbMoneyEdit *cxCurrencyEdit1; // "Tutar :"
    QCheckBox *cxCheckBox1;            // "Seri Ekleme Modu"
    QPushButton *cxButton1;            // "Kaydet"
    QPushButton *cxButton2;            // "Çıkış"

    // The amount's display and edit patterns (the main window's; they carry the decimals).
    void setMoneyFormats(const QString &display, const QString &edit);
    // A new entry dated today, cash, an income or an expense.
    void prepareNew(bool income);
    // A saved entry to edit under its number, at the version its row was read with.
    void prepareEdit(const cashbank::MiscEntry &entry, const QString &number, qint64 version);

public slots:
    void secim();                        // "İşlem Türü" changed: which card panel shows
    void islemsecim();                   // "İşlem" changed: the heading's colour
    void cxLookupComboBox3PropertiesChange();   // cash-box number → name
    void cxLookupComboBox2PropertiesChange();   // bank number → name
    void nameLeft();                     // "İşlem Adı" or "İşlemi Yapan" left: a new name is kept
    void cxButton1Click();               // Kaydet

protected:
    void formShow() override;

private:
    cashbank::MiscEntry gathered(bool *amountRead);
    void focusOn(cashbank::EntryField field);
    void fillNames();
    void showAmount(const kit::Money &amount);

    QFormLayout *m_fields;
    QString m_display = QStringLiteral(",0.00"), m_edit = QStringLiteral(",0.00");
};

extern Tmuhteliffrm *muhteliffrm;

// The openers: the menu's "Muhtelif Gider Ekle" and the list's "Yeni" (an
// expense), "Muhtelif Gelir Ekle" (an income), and the list's "Düzenle".
// Each reopens the shared staff, name, box and bank lists and shows the
// form modally.
void openMiscEntry(bool income);
void openMiscEntryEdit(const cashbank::MiscEntry &entry, const QString &number, qint64 version);
