/*
 * Collects a transfer between two current accounts, for a new one or for one loaded by loadStored,
 * and saves it in one step. The account codes cannot be typed: each button opens an account
 * picker, and the chosen account comes back through takeSource or takeTarget. On Kaydet the
 * editors are copied into an AccountTransfer, which transferProblem checks before
 * saveAccountTransfer writes it. The kayitdurum flag decides whether the ESKI_ values go along as
 * the record being replaced. A refusal at any step leaves the form open with its contents.
 */
#include "collections/forms/carivirmanform.h"

#include "accounts/forms/hesapsecfrm.h"
#include "cashbank/postings.h"
#include "collections/forms/collectionwidgets.h"
#include "collections/transfers.h"
#include "data/datamodule1.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using kit::Msg;
using namespace collections;

Tcarivirmanfrm *carivirmanfrm = nullptr;

namespace {

// The balance under an account: its own panel, never typed into.
QWidget *balancePanel(QWidget *parent, const char *panelName, const char *editName, kit::DbMoneyEdit *&edit)
{
    // The panel owns the editor, and the editor is handed back through the reference parameter so
    // that the form can fill it later.
    auto *p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(panelName));
    edit = amountEdit(p, editName, QStringLiteral("Bakiye"));
    edit->setEnabled(false);
    auto *row = new QFormLayout(p);
    row->setContentsMargins(0, 0, 0, 0);
    row->addRow(QStringLiteral("Bakiye :"), edit);
    return p;
}

} // namespace

Tcarivirmanfrm::Tcarivirmanfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("carivirmanfrm"));
    setWindowTitle(QStringLiteral("Cari Virman"));
    setDeleteOnClose(true);
    carivirmanfrm = this;

    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1");
    cxTimeEdit1 = timeEdit(this, "cxTimeEdit1");
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // The item's index is cast straight to AccountTransferKind on saving, and loadStored selects 0
    // for Debit and 1 for Credit, so the items must keep the order of the enum's values.
    cxComboBox1->addItems({accountTransferKindText(AccountTransferKind::Debit),
                           accountTransferKindText(AccountTransferKind::Credit)});
    // No kind is preselected.
    cxComboBox1->setCurrentIndex(-1);
    cxButtonEdit1 = pickEdit(this, "cxButtonEdit1", QStringLiteral("Müşteri Listesi"));
    cxTextEdit1 = readOnlyEdit(this, "cxTextEdit1");
    k1 = balancePanel(this, "k1", "cxCurrencyEdit2", cxCurrencyEdit2);
    cxButtonEdit2 = pickEdit(this, "cxButtonEdit2", QStringLiteral("Müşteri Listesi"));
    cxTextEdit2 = readOnlyEdit(this, "cxTextEdit2");
    k2 = balancePanel(this, "k2", "cxCurrencyEdit3", cxCurrencyEdit3);
    cxCurrencyEdit1 = amountEdit(this, "cxCurrencyEdit1", QStringLiteral("İşlem Tutarı"));
    cxTextEdit3 = new QLineEdit(this);
    cxTextEdit3->setObjectName(QStringLiteral("cxTextEdit3"));
    cxTextEdit3->setMaxLength(255);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("İşlem Tarihi :"), dateTimeRow(cxDateEdit1, cxTimeEdit1));
    fields->addRow(QStringLiteral("İşlem Türü :"), cxComboBox1);
    fields->addRow(QStringLiteral("Kaynak Hesap :"), cxButtonEdit1);
    fields->addRow(QString(), cxTextEdit1);
    fields->addRow(QString(), k1);
    fields->addRow(QStringLiteral("Hedef Hesap :"), cxButtonEdit2);
    fields->addRow(QString(), cxTextEdit2);
    fields->addRow(QString(), k2);
    fields->addRow(QStringLiteral("İşlem Tutarı :"), cxCurrencyEdit1);
    fields->addRow(QStringLiteral("Açıklama :"), cxTextEdit3);

    const FormFoot foot = frameForm(this, QStringLiteral("CARİ VİRMAN İŞLEMLERİ"), fields);
    cxButton1 = foot.save;
    cxButton2 = foot.cancel;
    resize(520, 460);

    connect(cxButton1, &QPushButton::clicked, this, &Tcarivirmanfrm::cxButton1Click);
    connect(cxButtonEdit1, &kit::ButtonEdit::buttonClicked, this, &Tcarivirmanfrm::cxButtonEdit1PropertiesButtonClick);
    connect(cxButtonEdit2, &kit::ButtonEdit::buttonClicked, this, &Tcarivirmanfrm::cxButtonEdit2PropertiesButtonClick);
}

Tcarivirmanfrm::~Tcarivirmanfrm()
{
    if (carivirmanfrm == this) carivirmanfrm = nullptr;
}

// Sets code, name and balance together, so the three never describe different accounts. The code
// field is read-only to the user, and this is how it gets its text.
void Tcarivirmanfrm::takeSource(const QString &code, const QString &name, const kit::Money &balance)
{
    cxButtonEdit1->setText(code);
    cxTextEdit1->setText(name);
    cxCurrencyEdit2->setValue(balance);
}

void Tcarivirmanfrm::takeTarget(const QString &code, const QString &name, const kit::Money &balance)
{
    cxButtonEdit2->setText(code);
    cxTextEdit2->setText(name);
    cxCurrencyEdit3->setValue(balance);
}

// Switches the form to editing. The number, version and both account codes are kept apart in the
// ESKI_ members, because the editors may show other accounts by the time the form is saved, and
// the save needs the old ones too.
void Tcarivirmanfrm::loadStored(const TransferRecord &v)
{
    kayitdurum = QStringLiteral("E");
    ESKI_ISLEMNO = v.number;
    ESKI_SURUM = v.version;
    ESKI_KHESAPNO = v.sourceCode;
    ESKI_HHESAPNO = v.targetCode;
    cxDateEdit1->setDate(v.date);
    cxTimeEdit1->setTime(v.time);
    // Any stored text other than the Debit one selects Credit.
    cxComboBox1->setCurrentIndex(v.accountKind == accountTransferKindText(AccountTransferKind::Debit) ? 0 : 1);
    // The stored row holds no balances: they show 0 until an account is picked.
    takeSource(ESKI_KHESAPNO, v.sourceName, {});
    takeTarget(ESKI_HHESAPNO, v.targetName, {});
    cxCurrencyEdit1->setValue(v.amount);
    cxTextEdit3->setText(v.note);
}

void Tcarivirmanfrm::cxButtonEdit1PropertiesButtonClick()
{
    // The picker gets this form as its parent, which is how the hand-over finds the right form
    // when more than one is open.
    auto *picker = new Thesapsecfrm(this);
    // The tag must match the one registered in registerCollectionOpeners, which leads the choice
    // to takeSource. The target's picker differs only in its tag, CARIVIRMAN_2, which leads to
    // takeTarget.
    picker->islemdurum = QStringLiteral("CARIVIRMAN_1");
    picker->listAll();
    picker->showModal();
}

void Tcarivirmanfrm::cxButtonEdit2PropertiesButtonClick()
{
    auto *picker = new Thesapsecfrm(this);
    picker->islemdurum = QStringLiteral("CARIVIRMAN_2");
    picker->listAll();
    picker->showModal();
}

void Tcarivirmanfrm::cxButton1Click()
{
    // No is the default button, and any answer but Yes leaves without saving, so a stray Enter
    // writes nothing.
    if (Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Virman İşlemine Devam Etmek İstiyormusunuz?"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    AccountTransfer t;
    // With nothing chosen the index is -1, which is not cast; the kind then keeps the default of
    // AccountTransfer.
    if (cxComboBox1->currentIndex() >= 0) t.kind = AccountTransferKind(cxComboBox1->currentIndex());
    t.date = cxDateEdit1->date();
    t.time = cxTimeEdit1->time();
    t.sourceCode = cxButtonEdit1->text();
    t.sourceName = cxTextEdit1->text();
    t.targetCode = cxButtonEdit2->text();
    t.targetName = cxTextEdit2->text();
    t.amount = cxCurrencyEdit1->value();
    t.note = cxTextEdit3->text();
    t.host = host;
    t.ip = ip;
    if (const std::optional<TransferProblem> problem = transferProblem(t)) {
        // The widgets follow the order of TransferField, since the problem's focus is used as an
        // index into this list. Reordering them would put the cursor on the wrong field.
        showTransferProblem(*problem, {cxDateEdit1, cxButtonEdit1->lineEdit(), cxButtonEdit2->lineEdit(), cxCurrencyEdit1, cxComboBox1});
        return;
    }
    // Left empty for a new transfer; for an edited one it names the stored record, its former
    // accounts and the version that was loaded.
    std::optional<StoredTransfer> edited;
    if (kayitdurum == u"E") edited = StoredTransfer{ESKI_ISLEMNO, 0, ESKI_KHESAPNO, ESKI_HHESAPNO, ESKI_SURUM};
    // served gives false when the save did not go through, and the form then stays open. The new
    // number is assigned inside the lambda, so virmanno changes only when the save returns.
    if (!kit::served<cashbank::PostingRefused>(
            [&] { virmanno = saveAccountTransfer(DataModule1->baglanti1, t, edited); }, QMessageBox::Critical))
        return;
    // True because this transfer is between accounts, so the account list is read again as well as
    // the transfer list.
    reopenTransferLists(true);
    close();
}
