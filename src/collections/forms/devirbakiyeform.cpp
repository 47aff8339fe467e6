/*
 * Enters or edits a note on one customer account and posts it through saveNote. The opener sets
 * the account, user and host members before showing the form, as they are not read from any
 * editor. For an edited note loadMovement fills the editors and keeps the row's key and version,
 * and kayitdurum decides on saving whether that key is used. After a successful save the account's
 * totals and the open card's movements are brought up to date before the form closes.
 */
#include "collections/forms/devirbakiyeform.h"

#include "accounts/forms/cardrefresh.h"
#include "cashbank/postings.h"
#include "collections/forms/collectionwidgets.h"
#include "collections/movements.h"
#include "collections/notes.h"
#include "data/datamodule1.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using kit::Msg;

Tdevirbakiyefrm *devirbakiyefrm = nullptr;

Tdevirbakiyefrm::Tdevirbakiyefrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("devirbakiyefrm"));
    setWindowTitle(QStringLiteral("DEKONT"));
    setDeleteOnClose(true);
    devirbakiyefrm = this;

    cxDateEdit1 = kit::blankableDateEdit(this, "cxDateEdit1");
    cxTimeEdit1 = collections::timeEdit(this, "cxTimeEdit1");
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // The selected index is saved as the note's kind, so the items stay in the order noteKinds
    // gives them.
    cxComboBox1->addItems(collections::noteKinds());
    cxLookupComboBox4 = collections::staffCombo(this, "cxLookupComboBox4");
    kit::setTypedEntry(cxLookupComboBox4, kit::TypedEntry::Free);   // a name not on the list may be typed
    cxTextEdit4 = new QLineEdit(this);
    cxTextEdit4->setObjectName(QStringLiteral("cxTextEdit4"));
    cxTextEdit4->setMaxLength(255);
    cxCurrencyEdit1 = collections::amountEdit(this, "cxCurrencyEdit1", QStringLiteral("Tutar"));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Tarih :"), collections::dateTimeRow(cxDateEdit1, cxTimeEdit1));
    fields->addRow(QStringLiteral("İşlem :"), cxComboBox1);
    fields->addRow(QStringLiteral("İşlemi Yapan :"), cxLookupComboBox4);
    fields->addRow(QStringLiteral("Açıklama :"), cxTextEdit4);
    fields->addRow(QStringLiteral("Tutar :"), cxCurrencyEdit1);

    const collections::FormFoot foot = collections::frameForm(this, QStringLiteral("DEKONT"), fields);
    cxButton1 = foot.save;
    cxButton2 = foot.cancel;
    resize(460, 300);

    // F2 is bound to the save button, so it takes the same path as a click.
    bindKey(Qt::Key_F2, cxButton1);
    connect(cxButton1, &QPushButton::clicked, this, &Tdevirbakiyefrm::cxButton1Click);
}

Tdevirbakiyefrm::~Tdevirbakiyefrm()
{
    if (devirbakiyefrm == this) devirbakiyefrm = nullptr;
}

void Tdevirbakiyefrm::loadMovement(const collections::Movement &m)
{
    // This mark makes the save replace the row in editedSn; any other value saves a new note.
    kayitdurum = QStringLiteral("Eski");
    editedSn = m.sn;
    editedVersion = m.version;
    HARICIREFNO = m.number;
    cxDateEdit1->setDate(m.date);
    cxTimeEdit1->setTime(m.time);
    // A family that is not among the note kinds gives -1, which leaves the combo without a
    // selection.
    cxComboBox1->setCurrentIndex(collections::noteKinds().indexOf(m.family));
    cxTextEdit4->setText(m.note);
    // The sum yields the amount whichever side holds it: debit 0 and credit 150 give 150.
    cxCurrencyEdit1->setValue(m.debit + m.credit);
    // Set as edit text rather than by index, so a name no longer in the staff list still appears.
    cxLookupComboBox4->setEditText(m.staff);
}

void Tdevirbakiyefrm::formShow() { cxTextEdit4->setFocus(); }

void Tdevirbakiyefrm::cxButton1Click()
{
    // A zero amount is turned away before anything is collected or sent, and the cursor goes to
    // the amount.
    if (cxCurrencyEdit1->value().isZero()) {
        Msg::info(collections::zeroNoteText());
        cxCurrencyEdit1->setFocus();
        return;
    }
    collections::NoteEntry n;
    n.kind = cxComboBox1->currentIndex();
    n.date = cxDateEdit1->date();
    n.time = cxTimeEdit1->time();
    n.accountCode = HESAP_KODU;
    n.staff = cxLookupComboBox4->currentText();
    n.note = cxTextEdit4->text();
    n.amount = cxCurrencyEdit1->value();
    n.user = KULLANICI_ADI;
    n.host = HOST;
    n.ip = IP;
    // The number and version loaded with the note travel with it.
    n.editedNumber = HARICIREFNO;
    n.version = editedVersion;
    // A key of 0 stands for a new note. If the save is refused, HARICIREFNO keeps its earlier
    // value and the form stays open with the entries.
    if (!kit::served<cashbank::PostingRefused>([&] {
            HARICIREFNO = collections::saveNote(DataModule1->baglanti1, n, kayitdurum == u"Eski" ? editedSn : 0);
        }, QMessageBox::Critical))
        return;
    // The totals and movements are refreshed only after the save, since reading them earlier would
    // bring back the old figures.
    accounts::copyAccountTotals(HESAP_KODU);
    Tkayitfrm::showNotice();
    accounts::refreshCardMovements();
    close();
}
