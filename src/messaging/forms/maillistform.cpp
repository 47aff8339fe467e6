/*
 * Composes one mail from the editors and sends it with the stored mail settings. takeSettings()
 * keeps those settings in m_settings and shows their user as the sender; it runs at construction,
 * at each showing and on "Yeni". Recipients are typed or come back from the picker through
 * setRecipients(). Sending checks the sender, the subject and the parsed recipients in that order,
 * and stops at the first that is missing.
 */
#include "messaging/forms/maillistform.h"

#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "messaging/forms/formfields.h"
#include "messaging/forms/kimeform.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tmaillistfrm *maillistfrm = nullptr;

Tmaillistfrm::Tmaillistfrm(QWidget *parent) : kit::Form(parent)
{
    maillistfrm = this;
    setObjectName(QStringLiteral("maillistfrm"));
    setWindowTitle(QStringLiteral("E-Posta Gönder"));
    setDeleteOnClose(true);
    resize(700, 520);

    cxTextEdit1 = messaging::lineEdit(this, "cxTextEdit1");
    // The sender follows the mail settings and cannot be typed over here.
    cxTextEdit1->setReadOnly(true);
    RzToolbarButton1 = kit::formButton(this, "RzToolbarButton1", QStringLiteral("Kime :"));
    RzToolbarButton1->setToolTip(QStringLiteral("Kişi Seçmek için Tıklayınız"));
    cxTextEdit2 = messaging::lineEdit(this, "cxTextEdit2");
    cxTextEdit3 = messaging::lineEdit(this, "cxTextEdit3");
    cxTextEdit4 = messaging::lineEdit(this, "cxTextEdit4");
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    // A letter's lines: Enter breaks a line here.
    kit::FormBehaviour::keepLineBreaks(cxMemo1);
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Yeni"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Gönder"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kapat"));

    auto *fields = new QGridLayout;
    const auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    fields->addWidget(caption(QStringLiteral("Kimden :")), 0, 0);
    fields->addWidget(cxTextEdit1, 0, 1);
    fields->addWidget(RzToolbarButton1, 1, 0);
    fields->addWidget(cxTextEdit2, 1, 1);
    fields->addWidget(caption(QStringLiteral("Diğer (BCC) :")), 2, 0);
    fields->addWidget(cxTextEdit3, 2, 1);
    fields->addWidget(caption(QStringLiteral("Konu :")), 3, 0);
    fields->addWidget(cxTextEdit4, 3, 1);
    auto *messageCaption = caption(QStringLiteral("Mesajınız :"));
    // The message box is many lines tall, so its caption stands beside the first line rather than
    // at the middle.
    messageCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    fields->addWidget(messageCaption, 4, 0);
    fields->addWidget(cxMemo1, 4, 1);
    // All spare height goes to the message row and all spare width to the editors' column.
    fields->setRowStretch(4, 1);
    fields->setColumnStretch(1, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(fields, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn3, RzBitBtn1}, RzBitBtn2));

    connect(RzToolbarButton1, &QPushButton::clicked, this, &Tmaillistfrm::RzToolbarButton1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tmaillistfrm::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tmaillistfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
    takeSettings();
}

Tmaillistfrm::~Tmaillistfrm()
{
    // Another form may have replaced this one in the global; its pointer is then left alone.
    if (maillistfrm == this) maillistfrm = nullptr;
}

void Tmaillistfrm::takeSettings()
{
    try {
        m_settings = messaging::readMailSettings(*DataModule1->parametreler);
    } catch (const std::exception &e) {
        // When the reading throws, the assignment above has not happened and m_settings would
        // still hold the earlier values. The reset keeps a mail from going out with settings that
        // could not be confirmed.
        m_settings = {};
        Msg::dbError(e);
    }
    cxTextEdit1->setText(m_settings.user);
}

void Tmaillistfrm::formShow()
{
    // Read again here, so settings changed since construction are the ones used; the other editors
    // are left as they are.
    takeSettings();
    cxTextEdit2->setFocus();
}

// Replaces the whole recipient line, including what was typed there before.
void Tmaillistfrm::setRecipients(const QString &addresses) { cxTextEdit2->setText(addresses); }

// pickFor() shows the picker modally and returns once it is closed, so this form outlasts the
// picker's use of its pointer.
void Tmaillistfrm::RzToolbarButton1Click() { Tkimefrm::instance()->pickFor(this); }

void Tmaillistfrm::RzBitBtn3Click()
{
    takeSettings();
    cxTextEdit3->clear();
    cxTextEdit4->clear();
    cxTextEdit2->clear();
    cxMemo1->clear();
    cxTextEdit2->setFocus();
}

void Tmaillistfrm::RzBitBtn1Click()
{
    // The sender cannot be edited here, so the user is sent to the mail settings and no editor
    // gets the focus.
    if (cxTextEdit1->text().trimmed().isEmpty()) {
        Msg::notice(QStringLiteral("Mail Bilgilerinizi Kontrol Ediniz"));
        return;
    }
    if (cxTextEdit4->text().trimmed().isEmpty()) {
        Msg::notice(QStringLiteral("Lütfen Mail Konusunu Yazınız"));
        cxTextEdit4->setFocus();
        return;
    }
    // The mail is built before the recipients are checked, because the test below looks at the
    // address lists composeMail() made and not at the raw text.
    const kit::MailMessage mail = messaging::composeMail(m_settings, cxTextEdit2->text(), cxTextEdit3->text(),
                                                         cxTextEdit4->text(), cxMemo1->toPlainText());
    // Either list is enough: a mail with blind copies alone is sent.
    if (mail.to.isEmpty() && mail.bcc.isEmpty()) {
        Msg::notice(QStringLiteral("Lütfen Mail Göndereceğiniz Kişileri Seçiniz"));
        cxTextEdit2->setFocus();
        return;
    }
    // send() runs in this thread and holds up the window until it returns or throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        kit::Mailer(messaging::smtpSettings(m_settings)).send(mail);
    } catch (const std::exception &e) {
        // Each override needs its own restore, on the failing path as well, and before the message
        // box, which would otherwise show the wait cursor.
        QApplication::restoreOverrideCursor();
        // The cause goes to the log only; the user gets a general text. The editors keep their
        // contents for another try.
        qWarning("mail not sent: %s", e.what());
        Msg::notice(QStringLiteral("Mail Gönderilemedi. Lütfen Sistem Yöneticinizle İletişime Geçiniz"));
        return;
    }
    QApplication::restoreOverrideCursor();
    Msg::notice(QStringLiteral("E-Posta Gönderildi"));
}
