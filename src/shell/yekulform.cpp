/*
 * Creates or edits a user account: login name, password and the staff member it belongs to. The
 * caller sets kayitdurum, sn_no and statu and fills the boxes before showing the form; "Eski"
 * updates the row sn_no, and any other state inserts a new account with its rights row. Saving
 * trims and checks the entries, tests that the name is free, writes, and then moves the shared
 * user dataset to the saved row. The program makes one long-lived instance, so these members keep
 * their values between showings.
 */
#include "shell/yekulform.h"

#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/transaction.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using kit::Msg;

Tyekulfrm *yekulfrm = nullptr;

Tyekulfrm::Tyekulfrm(QWidget *parent) : kit::Form(parent)
{
    yekulfrm = this;
    setObjectName(QStringLiteral("yekulfrm"));
    setWindowTitle(QStringLiteral("Kullanıcı"));

    auto *heading = new QLabel(QStringLiteral("Lütfen Kullanıcı Bilgilerini Giriniz."), this);
    heading->setObjectName(QStringLiteral("Label5"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);

    const auto edit = [this](const char *name, bool secret) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    cxTextEdit1 = edit("cxTextEdit1", false);
    cxTextEdit2 = edit("cxTextEdit2", true);
    cxTextEdit3 = edit("cxTextEdit3", true);
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    // A typed name is accepted without being added to the list, so the staff name need not be one
    // of the offered ones.
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Label4 = new QLabel(QStringLiteral("Personel Adı :"), this);
    Label4->setObjectName(QStringLiteral("Label4"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Kullanıcı Adı :"), cxTextEdit1);
    fields->addRow(QStringLiteral("Parola :"), cxTextEdit2);
    fields->addRow(QStringLiteral("Parola (Tekrar) :"), cxTextEdit3);
    fields->addRow(Label4, cxComboBox1);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Vazgeç"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(fields);
    lay->addLayout(buttons);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tyekulfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tyekulfrm::~Tyekulfrm()
{
    if (yekulfrm == this) yekulfrm = nullptr;
}

// The constructor stores itself in the global pointer, so a second call returns the same form.
Tyekulfrm *Tyekulfrm::instance() { return yekulfrm ? yekulfrm : new Tyekulfrm; }

void Tyekulfrm::setStaffVisible(bool on)
{
    // Hiding the box does not lift the staff name check on saving, which depends on statu alone.
    cxComboBox1->setVisible(on);
    Label4->setVisible(on);
}

void Tyekulfrm::fillStaffNames()
{
    // The list is refilled on every showing; what the user list put in the field stays.
    const QString typed = cxComboBox1->currentText();
    cxComboBox1->clear();
    kit::Dataset *staff = DataModule1->personel_tablo;
    try {
        // Opened only if needed. If opening fails, the error is shown and the list stays empty,
        // but the form remains usable.
        if (!staff->isActive()) staff->open();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    if (staff->isActive()) {
        const int col = staff->fieldIndex(QStringLiteral("PERSONELADI"));
        // A missing column gives a negative index and no names. Rows are read by number, without
        // stepping the shared dataset's cursor.
        for (int r = 0; col >= 0 && r < staff->recordCount(); ++r) cxComboBox1->addItem(staff->valueAt(r, col).toString());
    }
    // Adding to an empty combo box selects its first item, which would put that name in the field.
    // Deselecting clears the text, so the saved text goes back afterwards.
    cxComboBox1->setCurrentIndex(-1);
    cxComboBox1->setEditText(typed);
}

void Tyekulfrm::formShow()
{
    fillStaffNames();
    cxTextEdit1->setFocus();
}

// exceptSN leaves the edited account out: account 7 may keep its own name, but not take that of
// account 8. A new account passes 0, having no number yet.
bool Tyekulfrm::nameTaken(const QString &name, int exceptSN)
{
    // The column's collation compares without letter case, Turkish rules included.
    return DataModule1->baglanti1
               .scalar(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE KULLANICI_ADI=:A AND SN<>:SN"),
                       {name, exceptSN})
               .toInt()
           > 0;
}

void Tyekulfrm::RzBitBtn1Click()
{
    const QString staff = cxComboBox1->currentText().trimmed();
    const QString name = cxTextEdit1->text().trimmed();
    const QString password = cxTextEdit2->text().trimmed();
    const QString repeat = cxTextEdit3->text().trimmed();
    // The trimmed values go back into the boxes, so the user sees exactly what is checked and
    // stored.
    cxComboBox1->setEditText(staff);
    cxTextEdit1->setText(name);
    cxTextEdit2->setText(password);
    cxTextEdit3->setText(repeat);

    // Returns nothing, which lets each check below show its message, set the focus and leave the
    // method in one statement.
    const auto refuse = [](const QString &text, QWidget *focus) {
        Msg::error(text);
        focus->setFocus();
    };
    if (name.isEmpty()) return refuse(QStringLiteral("Lütfen Kullanıcı Adını Giriniz"), cxTextEdit1);
    if (password.isEmpty()) return refuse(QStringLiteral("Lütfen Kullanıcı Parolasını Giriniz"), cxTextEdit2);
    if (repeat.isEmpty()) return refuse(QStringLiteral("Lütfen Kullanıcı Parolasını Doğrulayınız."), cxTextEdit3);
    // A mistyped repeat would lock the user out with a password nobody knows.
    if (repeat != password)
        return refuse(QStringLiteral("Parolalar Aynı Değil. Lütfen Kullanıcı Parolasını Doğrulayınız."), cxTextEdit3);
    // Only an account with the exact status "admin" may go without a staff name.
    if (statu != u"admin" && staff.isEmpty()) return refuse(QStringLiteral("Lütfen Personel Adını Yazınız."), cxComboBox1);

    kit::Connection &db = DataModule1->baglanti1;
    // For an edit this stays the known number; for a new account the insert below replaces it.
    int savedSN = sn_no;
    try {
        if (nameTaken(name, kayitdurum == u"Eski" ? sn_no : 0))
            return refuse(QStringLiteral("Lütfen Kullanıcı Adını Değiştiriniz"), cxTextEdit1);
        if (kayitdurum == u"Eski") {
            // An edit also overwrites BAYIKODU and YKONTROL, which the insert leaves to the column
            // defaults. The status is written back from statu, while a new account gets "user".
            db.exec(QStringLiteral("UPDATE kullanici SET BAYIKODU=:B, YKONTROL=:Y, KULLANICI=:K, STATU=:S, "
                                   "KULLANICI_ADI=:A, PAROLA=:P WHERE SN=:SN"),
                    {QString(), 1, staff, statu, name, password, sn_no});
        } else {
            // The account and its rights row (with the table's default rights) stand or fall together.
            kit::Transaction tx(db);
            savedSN = db.exec(QStringLiteral("INSERT INTO kullanici (KULLANICI, STATU, KULLANICI_ADI, PAROLA) "
                                             "VALUES (:K, :S, :A, :P)"),
                              {staff, QStringLiteral("user"), name, password})
                          .lastInsertId()
                          .toInt();
            // Needs the number generated by the insert above, since the rights row refers to the
            // account by it.
            db.exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU) VALUES (:SN)"), {savedSN});
            tx.commit();
            Msg::notice(name + QStringLiteral("/") + QString::number(savedSN));
        }
        kit::Dataset *users = DataModule1->kullanici;
        if (users->isActive()) {
            // Refreshed before locating, because a newly inserted account is not yet among the
            // rows loaded earlier.
            users->refresh();
            users->locate(QStringLiteral("SN"), savedSN);
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // The form stays open with its entries, so the user can correct them and save again.
        return;
    }
    close();
}
