/*
 * Shows the stored mail settings in four editors and writes them back after a check. formShow()
 * loads the editors at each showing, so whoever opens the form need not fill them. Saving goes the
 * other way: the raw texts pass through mailSettingsProblem(), which either names the field at
 * fault or leaves a settings value to store.
 */
#include "messaging/forms/mailayarform.h"

#include "data/datamodule1.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "messaging/forms/formfields.h"
#include "messaging/mailservice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tmailayarfrm *mailayarfrm = nullptr;

Tmailayarfrm::Tmailayarfrm(QWidget *parent) : kit::Form(parent)
{
    mailayarfrm = this;
    setObjectName(QStringLiteral("mailayarfrm"));
    setWindowTitle(QStringLiteral("E-Posta Ayarları"));
    setDeleteOnClose(true);
    resize(460, 280);

    // As wide as their columns.
    cxTextEdit1 = messaging::lineEdit(this, "cxTextEdit1", 50);
    // Five characters are enough for the highest TCP port, 65535.
    cxTextEdit2 = messaging::lineEdit(this, "cxTextEdit2", 5);
    cxTextEdit3 = messaging::lineEdit(this, "cxTextEdit3", 50);
    cxTextEdit4 = messaging::lineEdit(this, "cxTextEdit4", 30);
    messaging::showAsStars(cxTextEdit4);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kapat"));

    auto *heading = new QHBoxLayout;
    heading->addWidget(kit::headingLabel(this, "Label1", QStringLiteral("E-Posta"), 1.6));
    heading->addWidget(kit::headingLabel(this, "Label2", QStringLiteral("Bilgileri"), 1.6));
    heading->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Mail Host :"), cxTextEdit1);
    form->addRow(QStringLiteral("Mail Port :"), cxTextEdit2);
    form->addRow(QStringLiteral("Mail Adresiniz :"), cxTextEdit3);
    form->addRow(QStringLiteral("Parolanız :"), cxTextEdit4);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(heading);
    lay->addLayout(form);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    // Saving does not close the form; only "Kapat" is connected to close().
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tmailayarfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tmailayarfrm::~Tmailayarfrm()
{
    // A newer form may have taken over the global, so it is cleared only while it still points to
    // this one.
    if (mailayarfrm == this) mailayarfrm = nullptr;
}

void Tmailayarfrm::formShow()
{
    // If the reading fails, s keeps its default values, and the form still opens with those in its
    // editors.
    messaging::MailSettings s;
    try {
        s = messaging::readMailSettings(*DataModule1->parametreler);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    cxTextEdit1->setText(s.host);
    cxTextEdit2->setText(QString::number(s.port));
    cxTextEdit3->setText(s.user);
    cxTextEdit4->setText(s.password);
    cxTextEdit1->setFocus();
}

void Tmailayarfrm::RzBitBtn1Click()
{
    messaging::MailSettings settings;
    // The texts go in as typed, the port included; the struct saved below is the one passed here
    // by pointer.
    if (const auto problem = messaging::mailSettingsProblem(cxTextEdit1->text(), cxTextEdit2->text(),
                                                            cxTextEdit3->text(), cxTextEdit4->text(), &settings)) {
        Msg::notice(problem->text);
        // The order of this array must follow the values of problem->field, which serves as the
        // index: a value of 1 puts the focus in cxTextEdit2, the port.
        QLineEdit *const editors[] = {cxTextEdit1, cxTextEdit2, cxTextEdit3, cxTextEdit4};
        editors[int(problem->field)]->setFocus();
        return;
    }
    try {
        messaging::saveMailSettings(*DataModule1->parametreler, settings);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // Leaving here skips the saved notice and keeps what was typed, so the user can try again.
        return;
    }
    Tkayitfrm::showNotice();
}
