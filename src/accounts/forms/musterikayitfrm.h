#pragma once
#include "kit/ui/form.h"

#include <QHash>
#include <QString>

class QCheckBox;
class QComboBox;
namespace kit {
class DbDateEdit;
}
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace accounts {
struct AccountRecord;
}

// "Müşteri Bilgileri": registers a new current account or edits the identity,
// contact and tax data of a stored one. Made by each opener and freed when it
// closes. The form gathers and checks; the account services write.
class Tmusterikayitform : public kit::Form {
    Q_OBJECT
public:
    explicit Tmusterikayitform(QWidget *parent = nullptr);
    ~Tmusterikayitform() override;

    // ---- openers
    // A new account with `name` in the name field (the main window's or the
    // account picker's search text). Not shown yet.
    static Tmusterikayitform *createNew(const QString &name, QWidget *parent = nullptr);
    // The stored account with this reference, for editing; `formDurum` 1 when
    // the customer card opens it. Null (after telling the user) when the
    // account is gone. Not shown yet.
    static Tmusterikayitform *createEdit(const QString &accountRef, int formDurum, QWidget *parent = nullptr);
    // The main menu's "Yeni Müşteri Kartı Aç": shown modeless.
    static void openNewFromMenu();
    // The customer list's "Müşteri Bilgilerini Düzenle": its current account, modal.
    static void openEditFromCustomerList();

    // The province a new account starts with.
    static QString defaultProvince();

    // ---- public fields
    QChar kayitdurum = u'Y';   // 'Y' new account, 'E' a saved one
    int B_Durum = 1;           // 1 while a new account is entered, 2 for a saved one
    int Form_Durum = 2;        // 1 opened by the customer card, 2 by the main window or the picker
    QString HESAPREFNO;        // the saved account's reference
    qint64 accountVersion = 0; // its SURUM as read into the form or last saved from it
    QString kullanici, host_adi, ip_adi;

    // ---- controls
    QLabel *Label7;                    // mode line in the header
    QGroupBox *musteriGroup, *iletisimGroup;
    QFrame *musteriMarker, *iletisimMarker;
    QLineEdit *Edit3;                  // "Müşteri Kodu :" (read-only)
    kit::DbDateEdit *cxDateEdit1;            // "Kayıt Tarihi :"
    QComboBox *cxLookupComboBox1;      // "Müşteri Grubu :"
    QLineEdit *cxTextEdit7;            // "Tc Kimlik No :"
    QLineEdit *cxCurrencyEdit1;        // "Vade (Gün)"
    QComboBox *cxImageComboBox1;       // "Durum"
    QLineEdit *cxTextEdit1;            // "Müşteri Adı :"
    QLineEdit *cxTextEdit2;            // "Ünvanı :"
    QLineEdit *cxTextEdit8;            // "İlgili :"
    QLineEdit *cxTextEdit6;            // "Çalıştığı Yer :"
    QLineEdit *cxMaskEdit1;            // "Tel 1 :"
    QLineEdit *cxMaskEdit4;            // "Tel 2 :"
    QLineEdit *cxMaskEdit2;            // "Faks :"
    QLineEdit *cxMaskEdit3;            // "Gsm :"
    QLineEdit *cxTextEdit10;           // "Ülke :"
    QLineEdit *cxTextEdit11;           // "Pk :"
    QComboBox *cxLookupComboBox2;      // "İl :"
    QComboBox *cxLookupComboBox3;      // "İlçe :"
    QLineEdit *cxTextEdit4;            // "Vergi Dairesi :"
    QLineEdit *cxTextEdit5;            // "V.No :"
    QLineEdit *cxTextEdit12;           // "Ödeme Yapacak Harcama Birim V.No :"
    QLineEdit *cxTextEdit9;            // "Web :"
    QLineEdit *cxTextEdit3;            // "E-Posta :"
    QPlainTextEdit *cxMemo1;           // "Adres :"
    QPlainTextEdit *cxMemo2;           // "Açıklama :"
    QPlainTextEdit *cxMemo3;           // "Uyarı Meajı :"
    QCheckBox *cxCheckBox2;            // the warning's "Aktif"
    QCheckBox *cxCheckBox1;            // "Seri Müşteri Kayıt Modu"
    QPushButton *RzBitBtn3;            // "Yeni Müşteri"
    QPushButton *RzBitBtn1;            // "Kaydet"
    QPushButton *RzBitBtn4;            // "Müşteri Sil"
    QPushButton *RzBitBtn5;            // "Vazgeç"
    QPushButton *RzBitBtn2;            // "Çıkış"
    QPushButton *RzBitBtn6;            // "Servis Aç"

    // Empties the editors for a new account: first group, default province,
    // "Türkiye". The term, the status and the two tick boxes stay.
    void temizle();
    // Enables the buttons of a saved account (B_Durum 2) and names the mode.
    void ButonDurum();
    // The form as the customer card's edit shows it: only "Kaydet" and "Çıkış".
    void showSaveOnly();

    // What the editors hold, and filling them.
    accounts::AccountRecord record() const;
    void showRecord(const accounts::AccountRecord &account);

public slots:
    void RzBitBtn3Click();   // Yeni Müşteri
    void RzBitBtn1Click();   // Kaydet
    void RzBitBtn4Click();   // Müşteri Sil
    void RzBitBtn5Click();   // Vazgeç
    void RzBitBtn2Click();   // Çıkış
    void RzBitBtn6Click();   // Servis Aç

protected:
    void formShow() override;

private:
    QMetaObject::Connection m_focusWatch;   // the application's focus, for the group markers
    // A new form with its pick lists read afresh and the user's workstation.
    static Tmusterikayitform *withLists(QWidget *parent);
    void buildHeader();
    QGroupBox *buildAccountGroup();
    QGroupBox *buildContactGroup();
    void buildButtons();
    void limitLengths();
    void showPhone(QLineEdit *editor, const QString &phone);
    void loadGroups();
    void loadProvinces();
    void loadDistricts(const QString &province);
    void markGroup(QWidget *focused);
    void setProvince(const QString &province, const QString &district = {});
    // The saved account into the customer card's buffer.
    void copyToCardBuffer();
    void focusField(int field);

    QHash<const QLineEdit *, int> m_phoneWidths;   // the columns of the masked phones
};

extern Tmusterikayitform *musterikayitform;

namespace accounts {
// The delete of an account as the card and the registration form offer it:
// the delete right and the refusals, the user's question, then the delete.
// True when the account is gone; otherwise the user has been told why, or
// said No. `loadedVersion` is the account's version as the asking window read it.
bool confirmAndDeleteAccount(const QString &accountRef, qint64 loadedVersion);
} // namespace accounts

// Registers the main menu's "Yeni Müşteri Kartı Aç" and the customer list's
// "Müşteri Bilgilerini Düzenle".
void registerRegistrationOpeners();
