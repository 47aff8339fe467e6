/*
 * Connects menu names to functions that each make a messaging form and show it modally. Forms that
 * load their own data in formShow() share one template, while the SMS account and a preset number
 * have to be put in before the form is shown.
 */
#include "messaging/forms/messagingopeners.h"

#include "data/datamodule1.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "messaging/forms/mailayarform.h"
#include "messaging/forms/maillistform.h"
#include "messaging/forms/smsayarform.h"
#include "messaging/forms/smsform.h"
#include "messaging/forms/smsgateway.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

template <typename F>
void openModal()
{
    // Not deleted here: the mail forms ask for deletion on close, so the pointer must not be used
    // after showModal().
    auto *form = new F(QApplication::activeWindow());
    form->showModal();
}

void openSmsSettings()
{
    auto *form = new Tsmsayarfrm(QApplication::activeWindow());
    try {
        // If the reading fails, the form still opens, with its editors unfilled.
        form->fill(messaging::readSmsAccount(*DataModule1->sms));
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    form->showModal();
}

} // namespace

void registerMessagingOpeners()
{
    kit::registerOpener(QStringLiteral("Sms Ayarları"), openSmsSettings);
    kit::registerOpener(QStringLiteral("Sms Gönder"), openModal<Tsmsfrm>);
    kit::registerOpener(QStringLiteral("E-Posta Ayarları"), openModal<Tmailayarfrm>);
    kit::registerOpener(QStringLiteral("E-Posta Gönder"), openModal<Tmaillistfrm>);
}

void openSmsFormFor(const QString &gsm, const QString &name)
{
    auto *form = new Tsmsfrm(QApplication::activeWindow());
    // A customer without a mobile number holds nothing to list.
    if (gsm.contains(QRegularExpression(QStringLiteral("\\d")))) form->addNumber(gsm, name);
    form->showModal();
}
