/*
 * Asks for a user name and password on one stacked panel and, when both match the current row of
 * the users dataset, opens a second panel whose values overwrite that row. formShow settles which
 * row is current and which panel comes first: an account with neither name nor password goes
 * straight to the second. The dataset cursor carries the account from one step to the next, so it
 * must not move while the form is open. After the write, the logged-in user's query and session
 * are updated if they concern the same SN.
 */
#include "shell/forms/paroladegisform.h"

#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using kit::Msg;

Tparoladegisfrm *paroladegisfrm = nullptr;

namespace {
const QString kAdi = QStringLiteral("KULLANICI_ADI");
const QString kParola = QStringLiteral("PAROLA");
}

Tparoladegisfrm::Tparoladegisfrm(QWidget *parent) : kit::Form(parent)
{
    paroladegisfrm = this;
    setObjectName(QStringLiteral("paroladegisfrm"));
    setWindowTitle(QStringLiteral("Parola Değiş"));

    const auto edit = [](QWidget *page, const char *name, bool secret) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        if (secret) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    // Works on a copy of the label's font and sets it back; a 9 point label becomes bold 11 point.
    const auto bold = [](QLabel *l) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        l->setFont(f);
        return l;
    };

    cxPageControl1 = new QStackedWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));

    RzPanel1 = new QWidget(cxPageControl1);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *label1 = bold(new QLabel(QStringLiteral("Eski"), RzPanel1));
    auto *label2 = new QLabel(QStringLiteral("Güvenlik Bilgilerinizi Giriniz."), RzPanel1);
    cxTextEdit1 = edit(RzPanel1, "cxTextEdit1", false);
    cxTextEdit2 = edit(RzPanel1, "cxTextEdit2", true);
    cxButton1 = kit::formButton(RzPanel1, "cxButton1", QStringLiteral("Tamam"));
    cxButton2 = kit::formButton(RzPanel1, "cxButton2", QStringLiteral("Çıkış"));
    auto *oldFields = new QFormLayout;
    oldFields->addRow(QStringLiteral("Kullanıcı Adı :"), cxTextEdit1);
    oldFields->addRow(QStringLiteral("Parola :"), cxTextEdit2);
    auto *oldButtons = new QHBoxLayout;
    oldButtons->addStretch();
    oldButtons->addWidget(cxButton1);
    oldButtons->addWidget(cxButton2);
    auto *oldLay = new QVBoxLayout(RzPanel1);
    oldLay->addWidget(label1);
    oldLay->addWidget(label2);
    oldLay->addLayout(oldFields);
    oldLay->addLayout(oldButtons);

    RzPanel2 = new QWidget(cxPageControl1);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    Label5 = bold(new QLabel(QStringLiteral("Yeni"), RzPanel2));
    Label5->setObjectName(QStringLiteral("Label5"));
    cxTextEdit3 = edit(RzPanel2, "cxTextEdit3", false);
    cxTextEdit4 = edit(RzPanel2, "cxTextEdit4", true);
    cxButton3 = kit::formButton(RzPanel2, "cxButton3", QStringLiteral("Tamam"));
    cxButton4 = kit::formButton(RzPanel2, "cxButton4", QStringLiteral("Çıkış"));
    auto *newFields = new QFormLayout;
    newFields->addRow(QStringLiteral("Kullanıcı Adı :"), cxTextEdit3);
    newFields->addRow(QStringLiteral("Parola :"), cxTextEdit4);
    auto *newButtons = new QHBoxLayout;
    newButtons->addStretch();
    newButtons->addWidget(cxButton3);
    newButtons->addWidget(cxButton4);
    auto *newLay = new QVBoxLayout(RzPanel2);
    newLay->addWidget(Label5);
    newLay->addLayout(newFields);
    newLay->addLayout(newButtons);

    cxPageControl1->addWidget(RzPanel1);
    cxPageControl1->addWidget(RzPanel2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cxPageControl1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is only configured here and stays stopped until showNewPanel starts it. One colour
    // change a second gives a two-second black and green cycle.
    Timer1->setInterval(1000);

    // Enter in a password field confirms its panel.
    setEnterOptOut(cxTextEdit2);
    setEnterOptOut(cxTextEdit4);
    connect(cxTextEdit2, &QLineEdit::returnPressed, this, &Tparoladegisfrm::cxButton1Click);
    connect(cxTextEdit4, &QLineEdit::returnPressed, this, &Tparoladegisfrm::cxButton3Click);
    connect(cxButton1, &QPushButton::clicked, this, &Tparoladegisfrm::cxButton1Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tparoladegisfrm::cxButton3Click);
    // Leaving needs no undo, because the dataset is edited only inside cxButton3Click.
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
    connect(cxButton4, &QPushButton::clicked, this, &QDialog::close);
    connect(Timer1, &QTimer::timeout, this, &Tparoladegisfrm::Timer1Timer);
}

Tparoladegisfrm::~Tparoladegisfrm()
{
    // A form built later may have taken over the global pointer, so it is cleared only while it
    // still points here.
    if (paroladegisfrm == this) paroladegisfrm = nullptr;
}

void Tparoladegisfrm::execute(QWidget *parent)
{
    auto *f = new Tparoladegisfrm(parent);
    // Must be set before showModal; the form then frees itself on closing, so f is not used
    // afterwards.
    f->setDeleteOnClose(true);
    f->showModal();
}

// An open dataset with rows keeps its current row, so a row selected elsewhere is the account that
// gets changed. Otherwise the cursor is placed here. Returns false when opening or positioning
// throws, or when there are no rows.
bool Tparoladegisfrm::positionOnAccount()
{
    kit::Dataset *users = DataModule1->kullanici;
    if (users->isActive() && !users->isEmpty()) return true;
    try {
        if (!users->isActive()) users->open();
        // With userSN 7 the row with SN 7 is looked up; 0 gives nothing to look up, so the first
        // row is taken.
        const int own = session().userSN;
        if (own != 0) users->locate(QStringLiteral("SN"), own);
        else users->first();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    return !users->isEmpty();
}

void Tparoladegisfrm::formShow()
{
    for (QLineEdit *e : {cxTextEdit1, cxTextEdit2, cxTextEdit3, cxTextEdit4}) e->clear();
    kit::Dataset *users = DataModule1->kullanici;
    const bool have = positionOnAccount();
    // The order matters: fields are read only when there is a row. Both must be empty, so a name
    // with an empty password still leads to the old-values panel.
    const bool blank = !have
                       || (users->fieldByName(kAdi).asString().isEmpty()
                           && users->fieldByName(kParola).asString().isEmpty());
    if (blank) {
        cxPageControl1->setCurrentWidget(RzPanel2);
        cxTextEdit3->setFocus();
    } else {
        cxPageControl1->setCurrentWidget(RzPanel1);
        cxTextEdit1->setFocus();
    }
}

void Tparoladegisfrm::cxButton1Click()
{
    kit::Dataset *users = DataModule1->kullanici;
    if (!users->isActive() || users->isEmpty()) return;
    const QString name = cxTextEdit1->text().trimmed();
    const QString password = cxTextEdit2->text().trimmed();
    // The comparison is exact and case-sensitive: "Ali" does not match "ali". A mismatch leaves
    // the panel and the typed text as they are.
    if (name != users->fieldByName(kAdi).asString() || password != users->fieldByName(kParola).asString()) return;
    showNewPanel();
}

void Tparoladegisfrm::showNewPanel()
{
    // Starting from false makes the first tick, one second later, turn the heading green.
    m_green = false;
    Timer1->start();
    cxPageControl1->setCurrentWidget(RzPanel2);
    cxTextEdit3->setFocus();
}

void Tparoladegisfrm::Timer1Timer()
{
    m_green = !m_green;
    Label5->setStyleSheet(m_green ? QStringLiteral("color: rgb(0,185,0)") : QStringLiteral("color: black"));
}

void Tparoladegisfrm::cxButton3Click()
{
    // Only the "Yeni" panel may write; it is reached through the old values.
    if (cxPageControl1->currentWidget() != RzPanel2) return;
    const QString name = cxTextEdit3->text().trimmed();
    const QString password = cxTextEdit4->text().trimmed();
    // Input is already trimmed, so spaces alone count as empty. With both fields empty, only the
    // password message appears.
    if (password.isEmpty()) {
        Msg::notice(QStringLiteral("Lütfen Kullanıcı Parolanızı Yazınız"));
        cxTextEdit4->setFocus();
        return;
    }
    if (name.isEmpty()) {
        Msg::notice(QStringLiteral("Lütfen Kullanıcı Adını Yazınız"));
        cxTextEdit3->setFocus();
        return;
    }
    kit::Dataset *users = DataModule1->kullanici;
    if (!users->isActive() || users->isEmpty()) return;
    // Remembers which account is written, for the comparison with the logged-in user's row after
    // the post.
    const int sn = users->fieldByName(QStringLiteral("SN")).asInteger();
    try {
        users->edit();
        users->fieldByName(kAdi).setValue(name);
        users->fieldByName(kParola).setValue(password);
        users->post();
    } catch (const std::exception &e) {
        // edit() itself may have thrown, so cancel only if the row is in edit state. The form
        // stays open with the typed values for another try.
        if (users->isEditing()) users->cancel();
        Msg::dbError(e);
        return;
    }
    // The logged-in user's own account: the screen lock and the session follow the change.
    kit::SqlQuery *me = DataModule1->sqlkullanici;
    if (me->isActive() && !me->isEmpty() && me->fieldByName(QStringLiteral("SN")).asInteger() == sn) {
        try {
            // The query takes name and password as parameters 0 and 1, and the old values no
            // longer describe the changed row, so it is reopened with the new ones. The session
            // name changes only once that succeeds.
            me->close();
            me->setParam(0, name);
            me->setParam(1, password);
            me->open();
            session().userName = name;
        } catch (const std::exception &e) {
            // The new values are already posted at this point, so a failure here is reported but
            // the success notice and closing still follow.
            Msg::dbError(e);
        }
    }
    Msg::notice(QStringLiteral("Güvenlik Bilgileriniz Değiştirildi"));
    Timer1->stop();
    close();
}

// Covers closing without a save, when the heading may still be blinking; stopping an already
// stopped timer does nothing.
void Tparoladegisfrm::formClose() { Timer1->stop(); }
