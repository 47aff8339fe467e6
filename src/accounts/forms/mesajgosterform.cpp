/*
 * Shows a customer's warning text in a modal window and lets the user switch that warning off on
 * the way out. showFor builds and fills the form, waits in showModal and returns what the form
 * left behind. The answer travels through a pointer to an optional local to showFor, so nothing is
 * read from the form after it has closed itself. cikisClick fills that optional, and an empty one
 * means that the warning was left on.
 */
#include "accounts/forms/mesajgosterform.h"

#include "kit/db/connection.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"
#include "shell/customerwarning.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

Tmesajgosterfrm *mesajgosterfrm = nullptr;

Tmesajgosterfrm::Tmesajgosterfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("mesajgosterfrm"));
    setWindowTitle(QStringLiteral("UYARINIZ VAR!!!"));
    setDeleteOnClose(true);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);

    mesajMemo = new QPlainTextEdit(this);
    mesajMemo->setObjectName(QStringLiteral("mesajMemo"));
    mesajMemo->setReadOnly(true);
    mesajMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    gostermeCheckBox = new QCheckBox(QStringLiteral("Uyarı Mesajını Gösterme"), this);
    gostermeCheckBox->setObjectName(QStringLiteral("gostermeCheckBox"));

    cikisButton = new QPushButton(QStringLiteral("Çıkış [Esc]"), this);
    cikisButton->setObjectName(QStringLiteral("cikisButton"));
    connect(cikisButton, &QPushButton::clicked, this, &Tmesajgosterfrm::cikisClick);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(mesajMemo, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(gostermeCheckBox);
    bottom->addStretch();
    bottom->addWidget(cikisButton);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);
    resize(460, 260);

    mesajgosterfrm = this;
}

Tmesajgosterfrm::~Tmesajgosterfrm()
{
    // A form built later may have taken over the global pointer, so a form clears it only while it
    // still points to itself.
    if (mesajgosterfrm == this) mesajgosterfrm = nullptr;
}

std::optional<shell::VersionStep> Tmesajgosterfrm::showFor(const QString &hesapKodu, const QString &message,
                                                           QWidget *parent)
{
    std::optional<shell::VersionStep> silenced;
    auto *f = new Tmesajgosterfrm(parent);
    f->hesapkodu = hesapKodu;
    f->mesajMemo->setPlainText(message);
    // Points at a local of showFor, so it must be set before showModal and is valid only until
    // that call returns.
    f->m_silenced = &silenced;
    f->showModal();
    return silenced;
}

void Tmesajgosterfrm::cikisClick()
{
    // Without the tick nothing is written. With it, a failed write returns before close(), leaving
    // the window open and the answer empty.
    if (gostermeCheckBox->isChecked()) {
        try {
            const shell::VersionStep step = shell::silenceCustomerWarning(*kit::Connection::defaultConnection(), hesapkodu);
            if (m_silenced) *m_silenced = step;
        } catch (const std::exception &e) {
            // The warning stays on; the user may try again or leave with Esc.
            kit::Msg::dbError(e);
            return;
        }
    }
    close();
}

void Tmesajgosterfrm::formShow()
{
    kit::centreOnMainWindow(this);
}
