/*
 * Edits the SMS account: user, password and originator. The form does not read the stored row
 * itself; its opener passes the account to fill() before showing it, and formShow() only sets the
 * focus. "Kaydet" stores the three texts as typed and closes the form, while a failed save leaves
 * it open.
 */
#include "messaging/forms/smsayarform.h"

#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "messaging/forms/formfields.h"
#include "messaging/forms/smsgateway.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tsmsayarfrm *smsayarfrm = nullptr;

Tsmsayarfrm::Tsmsayarfrm(QWidget *parent) : kit::Form(parent)
{
    smsayarfrm = this;
    setObjectName(QStringLiteral("smsayarfrm"));
    setWindowTitle(QStringLiteral("SMS Ayarları"));
    setDeleteOnClose(true);
    resize(500, 380);

    // As wide as their columns.
    cxTextEdit1 = messaging::lineEdit(this, "cxTextEdit1", 50);
    // The limits apply to setText() as well, so fill() cannot put in more characters than typing
    // could.
    cxTextEdit2 = messaging::lineEdit(this, "cxTextEdit2", 50);
    messaging::showAsStars(cxTextEdit2);
    cxTextEdit3 = messaging::lineEdit(this, "cxTextEdit3", 30);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış [Esc]"));

    auto *account = new QFormLayout;
    account->addRow(QStringLiteral("Kullanıcı Adı :"), cxTextEdit1);
    account->addRow(QStringLiteral("Şifre :"), cxTextEdit2);
    account->addRow(QStringLiteral("Originator :"), cxTextEdit3);

    auto *notice = new QGroupBox(QStringLiteral("Lütfen Okuyun!!"), this);
    notice->setObjectName(QStringLiteral("noticePanel"));
    auto *provider = kit::headingLabel(notice, "providerLabel", QStringLiteral("Servis Sağlayıcı :"));
    noticeLabel = new QLabel(QStringLiteral("Mesajlar, anlaşmalı olduğunuz SMS servis sağlayıcısı üzerinden "
                                            "gönderilir. Kullanıcı adı ve şifre, sağlayıcının size verdiği hesap "
                                            "bilgileridir; gönderilen her mesaj hesabınızdaki kontörden düşülür. "
                                            "Sağlayıcının adresi program ayarlarında (INI\\Ayar.ini, [Sms] "
                                            "bölümünde Adres) tanımlanır."),
                             notice);
    noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    // The text is one long paragraph; without word wrap the label would ask for its full width on
    // a single line and widen the form.
    noticeLabel->setWordWrap(true);
    auto *noticeLayout = new QVBoxLayout(notice);
    noticeLayout->addWidget(provider);
    // The stretch gives the panel's spare height to the text, so the provider heading keeps its
    // place at the top.
    noticeLayout->addWidget(noticeLabel, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(account);
    lay->addWidget(notice, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    // F2 is tied to the button, so key and click share one save path.
    bindKey(Qt::Key_F2, RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsmsayarfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tsmsayarfrm::~Tsmsayarfrm()
{
    // Only the form the global points to may clear it; a later one has already replaced the
    // pointer.
    if (smsayarfrm == this) smsayarfrm = nullptr;
}

// Overwrites all three editors, so it belongs before the user starts typing.
void Tsmsayarfrm::fill(const messaging::SmsAccount &a)
{
    cxTextEdit1->setText(a.user);
    cxTextEdit2->setText(a.password);
    cxTextEdit3->setText(a.originator);
}

void Tsmsayarfrm::formShow() { cxTextEdit1->setFocus(); }

void Tsmsayarfrm::RzBitBtn1Click()
{
    // The values are given by position, so their order must match the members of SmsAccount: user,
    // password, originator. Nothing is trimmed or checked for being empty here.
    const messaging::SmsAccount account{cxTextEdit1->text(), cxTextEdit2->text(), cxTextEdit3->text()};
    try {
        messaging::saveSmsAccount(*DataModule1->sms, account);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // Returning before the notice and close() keeps the typed values on screen after a failed
        // save.
        return;
    }
    Msg::notice(QStringLiteral("Kayıt Tamamlandı."));
    // Comes last because the form is set to be deleted on close.
    close();
}
