/*
 * Collects a user's name, password, repeated password and staff name, and creates or updates the
 * account. Showing the form refills the staff names; saving trims the input, has users::check()
 * judge it, then calls users::update() or users::create() and looks up the saved row in the user
 * list if that is open. The mode comes from kayitdurum, sn_no and statu, which this code only
 * reads, so they have to be set before a save.
 */
#include "shell/forms/yekulform.h"

#include "data/datamodule1.h"
#include "data/users.h"
#include "kit/db/connection.h"
#include "kit/ui/listsearch.h"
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
    // A typed name stays in the field without being added to the list of staff.
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(cxComboBox1, kit::TypedEntry::Free);   // a staff name, or a typed one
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

// The constructor stores the new form in yekulfrm, so later calls return the same one until it is
// destroyed.
Tyekulfrm *Tyekulfrm::instance() { return yekulfrm ? yekulfrm : new Tyekulfrm; }

void Tyekulfrm::setStaffVisible(bool on)
{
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
        if (!staff->isActive()) staff->open();
    } catch (const std::exception &e) {
        // A failure to open is reported but does not stop the form: the list stays empty and the
        // typed name is still put back below.
        kit::Msg::dbError(e);
    }
    if (staff->isActive()) {
        const int col = staff->fieldIndex(QStringLiteral("PERSONELADI"));
        // A missing column gives a negative index and so no iterations.
        for (int r = 0; col >= 0 && r < staff->recordCount(); ++r) cxComboBox1->addItem(staff->valueAt(r, col).toString());
    }
    // Adding the first item to an empty combo box selects it and puts its text in the field. The
    // selection is cleared before the old text is restored; the other way round, clearing would
    // wipe that text.
    cxComboBox1->setCurrentIndex(-1);
    cxComboBox1->setEditText(typed);
}

void Tyekulfrm::formShow()
{
    fillStaffNames();
    cxTextEdit1->setFocus();
}

void Tyekulfrm::RzBitBtn1Click()
{
    const users::Account account{cxComboBox1->currentText().trimmed(), cxTextEdit1->text().trimmed(),
                                 cxTextEdit2->text().trimmed()};
    const QString repeat = cxTextEdit3->text().trimmed();
    // The fields are set to the trimmed values, so what they hold is what gets checked and saved.
    cxComboBox1->setEditText(account.staff);
    cxTextEdit1->setText(account.name);
    cxTextEdit2->setText(account.password);
    cxTextEdit3->setText(repeat);

    // Serves both kinds of refusal, the one returned by check() and the one thrown while saving:
    // it shows the message and moves the focus to the field concerned.
    const auto refuse = [this](const users::UserRefused &r) {
        using R = users::UserRefused::Reason;
        Msg::error(r.message());
        switch (r.reason()) {
        case R::PasswordEmpty: cxTextEdit2->setFocus(); break;
        case R::RepeatEmpty:
        case R::RepeatDiffers: cxTextEdit3->setFocus(); break;
        case R::StaffEmpty: cxComboBox1->setFocus(); break;
        default: cxTextEdit1->setFocus(); break;
        }
    };
    if (const auto refusal = users::check(account, repeat, statu)) return refuse(*refusal);

    kit::Connection &db = DataModule1->baglanti1;
    // An update keeps sn_no; a create replaces it with the new number, so locate() below looks for
    // the saved row either way.
    int savedSN = sn_no;
    try {
        if (kayitdurum == u"Eski") {
            users::update(db, sn_no, account, statu);
        } else {
            savedSN = users::create(db, account);
            Msg::notice(account.name + QStringLiteral("/") + QString::number(savedSN));
        }
        kit::Dataset *list = DataModule1->kullanici;
        if (list->isActive()) {
            list->refresh();
            list->locate(QStringLiteral("SN"), savedSN);
        }
    } catch (const users::UserRefused &r) {
        return refuse(r);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    close();
}
