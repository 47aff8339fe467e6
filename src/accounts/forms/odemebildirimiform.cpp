/*
 * Collects one payment notice from the user and hands it to PaymentNotices for storing. An opener
 * calls startNew or startEdit before the window is shown; either one sets the mode letter in
 * kayitdurum and the account the notice belongs to. "Kaydet" then reads the editors through
 * gathered, checks the date and saves, and a failure at one of these steps leaves the window open
 * with the input in place. BILDIRIMREFNO and SURUM carry the number and version of a stored notice
 * from the load to the save, which compares them with the row in the database.
 */
#include "accounts/forms/odemebildirimiform.h"

#include "accounts/accountservice.h"
#include "cashbank/forms/cashformparts.h"
#include "data/datamodule1.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Todemebildirimifrm::Todemebildirimifrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("odemebildirimifrm"));
    setWindowTitle(QStringLiteral("Ödeme Bildirimi"));
    setDeleteOnClose(true);
    // Only "Kaydet", "Çıkış" or the close box leave the notice.
    setEscCloses(false);

    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1");
    cxCurrencyEdit1 = new kit::DbMoneyEdit(this);
    cxCurrencyEdit1->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setFixedHeight(70);
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(cxComboBox1, kit::TypedEntry::Free);   // the two states, or a state typed
    cxComboBox1->addItems({accounts::NoticePaid, accounts::NoticeAwaited});
    // Set after addItems, because filling an empty combo box selects its first entry, here
    // NoticePaid. startNew does not touch the state, so this text is the one a new notice starts
    // with.
    cxComboBox1->setEditText(accounts::NoticeAwaited);
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Kaydet"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Çıkış"));

    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The captions are narrow literals with Turkish letters, hence fromUtf8. Making the label by
    // hand gives it the buddy link to its editor.
    const auto row = [form](const char *caption, QWidget *field) {
        auto *label = new QLabel(QString::fromUtf8(caption), field->parentWidget());
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("Ödeme Tarihi :", cxDateEdit1);
    row("Ödeme Tutarı :", cxCurrencyEdit1);
    row("Açıklama :", cxMemo1);
    row("Ödeme Durumu", cxComboBox1);
    lay->addLayout(form);
    lay->addSpacing(8);
    lay->addLayout(kit::buttonRow({cxButton1}, cxButton2));
    connect(cxButton1, &QPushButton::clicked, this, &Todemebildirimifrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Todemebildirimifrm::cxButton2Click);
    resize(420, sizeHint().height());
}

// Amount, note and state keep what the constructor gave them, so this expects a freshly made
// window: on a used one the previous notice's values would remain in those editors.
void Todemebildirimifrm::startNew(const QString &accountCode, const QString &accountName)
{
    kayitdurum = QStringLiteral("Y");
    BILDIRIMREFNO.clear();
    SURUM = 0;
    HESAP_KODU = accountCode;
    HESAP_ADI = accountName;
    cxDateEdit1->setDate(QDate::currentDate());
}

void Todemebildirimifrm::startEdit(const accounts::PaymentNotice &saved, const QString &accountCode,
                                   const QString &accountName)
{
    // Number and version have to come from the same read of the row, since the save claims that
    // number at that version.
    kayitdurum = QStringLiteral("E");
    BILDIRIMREFNO = saved.number;
    SURUM = saved.version;
    HESAP_KODU = accountCode;
    HESAP_ADI = accountName;
    cxDateEdit1->setDate(saved.dueDate);
    cxCurrencyEdit1->setValue(saved.amount);
    cxMemo1->setPlainText(saved.note);
    // Set as text and not by index, so a stored state that is neither of the two listed ones is
    // still shown and goes back unchanged at the next save.
    cxComboBox1->setEditText(saved.state);
}

std::optional<accounts::PaymentNotice> Todemebildirimifrm::gathered()
{
    const QString typed = cxCurrencyEdit1->text();
    const kit::NumberLimits limits = cashbank::typedAmountLimits(cxCurrencyEdit1);
    const kit::ParsedNumber amount = kit::parseNumber(typed, limits);
    // An empty amount is let through and only text that cannot be read as a number within the
    // limits stops the save. The same limits go into the message, so it fits the check that
    // failed.
    if (!amount.ok() && amount.status != kit::ParsedNumber::Empty) {
        Msg::info(kit::numberRefusal(amount, QStringLiteral("Ödeme Tutarı"), typed, limits));
        cxCurrencyEdit1->setFocus();
        return std::nullopt;
    }
    accounts::PaymentNotice n;
    // A new notice leaves with an empty number, and that is what makes PaymentNotices::save insert
    // a row instead of updating one.
    n.number = kayitdurum == u"E" ? BILDIRIMREFNO : QString();
    n.version = kayitdurum == u"E" ? SURUM : 0;
    n.accountCode = HESAP_KODU;
    n.accountName = HESAP_ADI;
    n.dueDate = cxDateEdit1->date();
    n.amount = cxCurrencyEdit1->value();
    // A pasted line break would split the one-line note.
    n.note = cxMemo1->toPlainText().replace(u'\n', u' ');
    n.state = cxComboBox1->currentText();
    return n;
}

void Todemebildirimifrm::cxButton1Click()
{
    const auto notice = gathered();
    if (!notice) return;
    // save makes the same check and would throw. Asking first lets the window put the focus on the
    // date, the only field problem looks at.
    if (const auto problem = accounts::PaymentNotices::problem(*notice)) {
        Msg::warn(*problem);
        cxDateEdit1->setFocus();
        return;
    }
    QString number;
    qint64 version = 0;
    // A notice deleted or saved on another workstation since this window read
    // it is refused with nothing written, and the window keeps what was typed.
    const bool saved = kit::served<accounts::AccountRefused>(
        [&] { number = accounts::PaymentNotices(DataModule1->baglanti1).save(*notice, &version); });
    // After a refusal BILDIRIMREFNO and SURUM keep their old values, so pressing "Kaydet" again
    // claims the same version as before.
    if (!saved) return;
    BILDIRIMREFNO = number;
    SURUM = version;
    close();
}

void Todemebildirimifrm::cxButton2Click() { close(); }
