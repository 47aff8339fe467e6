/*
 * Asks for the administrator's name and password before the user list opens. execute() makes a
 * form that deletes itself on close, and the OK button reopens the user and staff tables, moves
 * the user dataset to an administrator row and compares the typed values with that row. On a match
 * the form hides, runs the user list modally and then closes itself. The position of the shared
 * user dataset is therefore part of the result, since later code relies on it.
 */
#include "shell/forms/ykontrolform.h"

#include "data/datamodule1.h"
#include "kit/text/turkish.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "shell/forms/kullaniciform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using kit::Msg;

Tykontrolfrm *ykontrolfrm = nullptr;

// "admin" in any letter case: "ADMIN" as well as the Turkish "ADMİN".
static bool isAdminStatus(const QString &statu)
{
    // Both comparisons are needed: plain case folding matches "ADMIN" but not "ADMİN", while
    // Turkish rules lower "I" to "ı" and so match only the dotted form.
    const QString admin = QStringLiteral("admin");
    return statu.compare(admin, Qt::CaseInsensitive) == 0 || kit::trEqualsCI(statu, admin);
}

static bool findAdministrator(kit::Dataset &users)
{
    // One field handle serves the whole scan and reads whichever row is current. Returning early
    // leaves the cursor on the match; without a match it ends at eof.
    const kit::Field statu = users.fieldByName(QStringLiteral("STATU"));
    for (users.first(); !users.eof(); users.next())
        if (isAdminStatus(statu.asString())) return true;
    return false;
}

Tykontrolfrm::Tykontrolfrm(QWidget *parent) : kit::Form(parent)
{
    ykontrolfrm = this;
    setObjectName(QStringLiteral("ykontrolfrm"));
    setWindowTitle(QStringLiteral("Kullanıcı İşlemleri"));

    auto *heading = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("Yönetici"), this);
    auto *label2 = new QLabel(QStringLiteral("Girişi"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label2->setObjectName(QStringLiteral("Label2"));
    QFont big = label1->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    label1->setFont(big);
    label2->setFont(big);
    heading->addWidget(label1);
    heading->addWidget(label2);
    heading->addStretch();

    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit2 = new QLineEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Kullanıcı Adı :"), cxTextEdit1);
    fields->addRow(QStringLiteral("Parola :"), cxTextEdit2);

    auto *note = new QLabel(QStringLiteral("* Büyük Küçük Harf Duyarlıdır"), this);
    note->setObjectName(QStringLiteral("Label5"));

    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Tamam"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Kapat"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(heading);
    lay->addLayout(fields);
    lay->addWidget(note);
    lay->addLayout(buttons);

    connect(cxButton1, &QPushButton::clicked, this, &Tykontrolfrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
}

Tykontrolfrm::~Tykontrolfrm()
{
    // A newer instance may have taken over the global pointer, so only its current owner clears
    // it.
    if (ykontrolfrm == this) ykontrolfrm = nullptr;
}

void Tykontrolfrm::execute(QWidget *parent)
{
    auto *f = new Tykontrolfrm(parent);
    f->setDeleteOnClose(true);
    f->showModal();
}

void Tykontrolfrm::formShow()
{
    // Each showing starts with empty boxes, so no earlier entry remains.
    cxTextEdit1->clear();
    cxTextEdit2->clear();
    cxTextEdit1->setFocus();
}

void Tykontrolfrm::cxButton1Click()
{
    TDataModule1 &dm = *DataModule1;
    try {
        // Opened afresh for each attempt; a database error is reported and leaves the form open
        // for another try.
        TDataModule1::reopen(dm.kullanici);
        TDataModule1::reopen(dm.personel_tablo);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    const QString name = cxTextEdit1->text().trimmed();
    const QString password = cxTextEdit2->text().trimmed();

    // The first administrator, whatever the letter case of its status; it
    // stays the current row for the user list and the password change.
    if (!findAdministrator(*dm.kullanici)) return;
    // Both values are compared exactly, letter case included, after outer blanks are trimmed from
    // the typed text.
    if (name != dm.kullanici->fieldByName(QStringLiteral("KULLANICI_ADI")).asString()
        || password != dm.kullanici->fieldByName(QStringLiteral("PAROLA")).asString()) {
        cxTextEdit1->clear();
        cxTextEdit2->clear();
        Msg::info(QStringLiteral("Lütfen Yönetici Bilgilerinizi Kontrol Ediniz"));
        cxTextEdit1->setFocus();
        return;
    }
    hide();
    // The list gets this form's parent, not the hidden form itself, as its own parent.
    auto *list = new Tkullanicifrm(parentWidget());
    list->setDeleteOnClose(true);
    list->showModal();
    // Closing the user list ends the check as well.
    close();
}
