/*
 * Runs the form that enters or edits a transfer between cash boxes and bank accounts. The chosen
 * kind decides whether each side is a bank or a cash box, and with it the captions and the picker
 * a side opens; applying a kind empties both sides, so cards must be filled in after it. Pickers
 * reach the open form through the global pointer and hand their card to takeSource or takeTarget.
 * Saving gathers the editors into one record, checks it, and passes it on together with the
 * identity of the stored transfer when one is being edited.
 */
#include "collections/forms/bankavirmanform.h"

#include "cashbank/forms/cardpicker.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <functional>

using kit::Msg;
using namespace collections;

// Points to the form constructed last, or is null; the constructor sets it and the destructor
// clears it.
Tbankavirmanfrm *bankavirmanfrm = nullptr;

namespace {

// The kind list also applies its kind when it closes up unchanged.
class KindList : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> closedUp;
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Runs on every close of the list, so opening it and leaving the same kind selected still
        // empties the chosen cards. The test covers a popup hidden before the callback is
        // assigned.
        if (closedUp) closedUp();
    }
};

// For example, source true with bank false gives "Kaynak Kasa", and source false with bank true
// gives "Hedef Banka".
QString sideCaption(bool source, bool bank)
{
    return (source ? QStringLiteral("Kaynak ") : QStringLiteral("Hedef "))
           + (bank ? QStringLiteral("Banka") : QStringLiteral("Kasa"));
}

} // namespace

Tbankavirmanfrm::Tbankavirmanfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("bankavirmanfrm"));
    setWindowTitle(QStringLiteral("Virman İşlemi"));
    // Closing also destroys the form, which runs the destructor and so takes the form out of the
    // pickers' reach.
    setDeleteOnClose(true);
    bankavirmanfrm = this;

    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1");
    cxTimeEdit1 = timeEdit(this, "cxTimeEdit1");
    cxTextEdit4 = new QLineEdit(this);
    cxTextEdit4->setObjectName(QStringLiteral("cxTextEdit4"));
    cxTextEdit4->setMaxLength(25);
    auto *kinds = new KindList(this);
    cxComboBox1 = kinds;
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->addItems(cashbank::family::transferKinds());
    // Selected before the signal is connected below, so virmanturu does not run here; the index
    // agrees with the initial value of virmansecim and with the two bank captions that follow.
    cxComboBox1->setCurrentIndex(2);
    sourceLabel = new QLabel(QStringLiteral("Kaynak Banka :"), this);
    sourceLabel->setObjectName(QStringLiteral("sourceLabel"));
    targetLabel = new QLabel(QStringLiteral("Hedef Banka :"), this);
    targetLabel->setObjectName(QStringLiteral("targetLabel"));
    cxButtonEdit1 = pickEdit(this, "cxButtonEdit1");
    cxTextEdit1 = readOnlyEdit(this, "cxTextEdit1");
    cxButtonEdit2 = pickEdit(this, "cxButtonEdit2");
    cxTextEdit2 = readOnlyEdit(this, "cxTextEdit2");
    cxCurrencyEdit1 = amountEdit(this, "cxCurrencyEdit1", QStringLiteral("İşlem Tutarı"));
    cxTextEdit3 = new QLineEdit(this);
    cxTextEdit3->setObjectName(QStringLiteral("cxTextEdit3"));
    cxTextEdit3->setMaxLength(255);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("İşlem Tarihi :"), dateTimeRow(cxDateEdit1, cxTimeEdit1));
    fields->addRow(QStringLiteral("Dekont :"), cxTextEdit4);
    fields->addRow(QStringLiteral("Virman Türü :"), cxComboBox1);
    fields->addRow(sourceLabel, cxButtonEdit1);
    fields->addRow(QString(), cxTextEdit1);
    fields->addRow(targetLabel, cxButtonEdit2);
    fields->addRow(QString(), cxTextEdit2);
    fields->addRow(QStringLiteral("İşlem Tutarı :"), cxCurrencyEdit1);
    fields->addRow(QStringLiteral("Açıklama :"), cxTextEdit3);

    const FormFoot foot = frameForm(this, QStringLiteral("VİRMAN İŞLEMLERİ"), fields);
    cxButton1 = foot.save;
    cxButton2 = foot.cancel;
    resize(520, 400);

    // Choosing a different kind from the popup can run virmanturu twice, once for the closing and
    // once for the index change. That does no harm, as it only clears the cards and reads the
    // current index again.
    kinds->closedUp = [this] { virmanturu(); };
    connect(cxComboBox1, &QComboBox::currentIndexChanged, this, &Tbankavirmanfrm::virmanturu);
    connect(cxButton1, &QPushButton::clicked, this, &Tbankavirmanfrm::cxButton1Click);
    connect(cxButtonEdit1, &kit::ButtonEdit::buttonClicked, this, &Tbankavirmanfrm::cxButtonEdit1PropertiesButtonClick);
    connect(cxButtonEdit2, &kit::ButtonEdit::buttonClicked, this, &Tbankavirmanfrm::cxButtonEdit2PropertiesButtonClick);
}

Tbankavirmanfrm::~Tbankavirmanfrm()
{
    // A second form may have taken the pointer over since; clearing it unconditionally would cut
    // that form off from its pickers.
    if (bankavirmanfrm == this) bankavirmanfrm = nullptr;
}

void Tbankavirmanfrm::virmanturu()
{
    // Another kind may mean other journals: the cards are picked again.
    cxButtonEdit1->clear();
    cxTextEdit1->clear();
    cxButtonEdit2->clear();
    cxTextEdit2->clear();
    // From here on the pickers, the captions and the saved record follow virmansecim, not the list
    // itself, so it must be updated before the captions are worked out.
    virmansecim = cxComboBox1->currentIndex();
    sourceLabel->setText(sideCaption(true, sourceIsBank(virmansecim)));
    targetLabel->setText(sideCaption(false, targetIsBank(virmansecim)));
}

void Tbankavirmanfrm::takeSource(const QString &number, const QString &name)
{
    cxButtonEdit1->setText(number);
    cxTextEdit1->setText(name);
}

void Tbankavirmanfrm::takeTarget(const QString &number, const QString &name)
{
    cxButtonEdit2->setText(number);
    cxTextEdit2->setText(name);
}

void Tbankavirmanfrm::loadStored(const TransferRecord &v)
{
    // The kind first: applying it empties the card editors filled below.
    cxComboBox1->setCurrentIndex(v.kind);
    // Qt signals an index change only when the index differs: a stored kind of 2 on a fresh form,
    // which already shows 2, would signal nothing, so the kind is applied explicitly.
    virmanturu();
    virmansecim = eski_virmansecim = v.kind;
    // "E" makes the save treat the record as an edit. The ESKI_ fields keep the number, kind,
    // cards and version as loaded, so they still describe the stored transfer after the user
    // changes the editors.
    kayitdurum = QStringLiteral("E");
    ESKI_ISLEMNO = v.number;
    ESKI_SURUM = v.version;
    ESKI_KHESAPNO = v.sourceCode;
    ESKI_HHESAPNO = v.targetCode;
    cxDateEdit1->setDate(v.date);
    cxTimeEdit1->setTime(v.time);
    cxTextEdit4->setText(v.receipt);
    takeSource(ESKI_KHESAPNO, v.sourceName);
    takeTarget(ESKI_HHESAPNO, v.targetName);
    cxCurrencyEdit1->setValue(v.amount);
    cxTextEdit3->setText(v.note);
}

void Tbankavirmanfrm::cxButtonEdit1PropertiesButtonClick()
{
    // The same mode goes to either picker; it names the side to fill, while the kind only decides
    // which picker opens.
    if (sourceIsBank(virmansecim)) Tbankasecfrm::open(cashbank::pickmode::TransferSource, this);
    else Tkasasecfrm::open(cashbank::pickmode::TransferSource, this);
}

void Tbankavirmanfrm::cxButtonEdit2PropertiesButtonClick()
{
    if (targetIsBank(virmansecim)) Tbankasecfrm::open(cashbank::pickmode::TransferTarget, this);
    else Tkasasecfrm::open(cashbank::pickmode::TransferTarget, this);
}

void Tbankavirmanfrm::cxButton1Click()
{
    CashBankTransfer t;
    t.kind = virmansecim;
    t.date = cxDateEdit1->date();
    t.time = cxTimeEdit1->time();
    t.receipt = cxTextEdit4->text();
    t.sourceCode = cxButtonEdit1->text();
    t.sourceName = cxTextEdit1->text();
    t.targetCode = cxButtonEdit2->text();
    t.targetName = cxTextEdit2->text();
    t.amount = cxCurrencyEdit1->value();
    t.note = cxTextEdit3->text();
    if (const std::optional<TransferProblem> problem = transferProblem(t)) {
        // The editors are passed so that the problem can be shown at the field concerned; the form
        // stays open with its entries and nothing is saved.
        showTransferProblem(*problem, {cxDateEdit1, cxButtonEdit1->lineEdit(), cxButtonEdit2->lineEdit(), cxCurrencyEdit1, cxComboBox1});
        return;
    }
    // Stays empty for a new transfer. For an edit it carries the old cards and kind beside the new
    // ones in t, so a transfer moved from one card to another still names the card it left.
    std::optional<StoredTransfer> edited;
    if (kayitdurum == u"E") edited = StoredTransfer{ESKI_ISLEMNO, eski_virmansecim, ESKI_KHESAPNO, ESKI_HHESAPNO, ESKI_SURUM};
    // When the save does not go through, the form stays open with everything typed, and the lists
    // are not reopened.
    if (!kit::served<cashbank::PostingRefused>(
            [&] { virmanno = saveCashBankTransfer(DataModule1->baglanti1, t, edited); }, QMessageBox::Critical))
        return;
    // Comes after the save so that the lists read the rows just written.
    reopenTransferLists(false);
    close();
}
