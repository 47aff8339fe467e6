/*
 * Edits a single staff ledger entry held in a one-row memory table that the input boxes are bound
 * to. startNew() prepares a new entry; for an existing one the caller uses setEntry() and sets the
 * state, reference, version and staff code itself. Saving copies the row into a staff::Entry and
 * lets StaffLedger either post it or edit the existing entry. A refusal by the ledger is shown as
 * a message and keeps the form open.
 */
#include "staff/forms/paylikform.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "staff/staffledger.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tpaylikfrm *paylikfrm = nullptr;

Tpaylikfrm::Tpaylikfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("paylikfrm"));
    setWindowTitle(QStringLiteral("İŞLEM"));
    setDeleteOnClose(true);
    paylikfrm = this;

    using kit::FieldType;
    // The text lengths, 30 for the kind and 255 for the note, are limits of this buffer.
    islemhafiza = new kit::MemTable(QStringLiteral("islemhafiza"),
                                    {{QStringLiteral("TARIH"), FieldType::Date, 0, {}},
                                     {QStringLiteral("ISLEM"), FieldType::String, 30, {}},
                                     {QStringLiteral("ACIKLAMA"), FieldType::String, 255, {}},
                                     {QStringLiteral("TUTAR"), FieldType::Money, 0, {}}},
                                    this);
    islemhafiza->open();
    // The single row is created up front, because setEntry() edits the current row and never
    // appends one.
    islemhafiza->append();
    islemhafiza->post();

    cxDateEdit1 = new kit::DbDateEdit(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->bind(islemhafiza, QStringLiteral("TARIH"));
    cxTextEdit1 = new kit::DbTextEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->bind(islemhafiza, QStringLiteral("ISLEM"));
    // The kind is set by the calling code; the user can neither change it nor tab into it.
    cxTextEdit1->setReadOnly(true);
    cxTextEdit1->setFocusPolicy(Qt::NoFocus);
    cxTextEdit2 = new kit::DbTextEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->bind(islemhafiza, QStringLiteral("ACIKLAMA"));
    cxTextEdit2->setMinimumWidth(330);
    cxCurrencyEdit1 = new kit::DbMoneyEdit(this);
    cxCurrencyEdit1->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    cxCurrencyEdit1->bind(islemhafiza, QStringLiteral("TUTAR"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Tarih :"), cxDateEdit1);
    fields->addRow(QStringLiteral("İşlem Türü :"), cxTextEdit1);
    fields->addRow(QStringLiteral("Açıklama :"), cxTextEdit2);
    fields->addRow(QStringLiteral("Tutar :"), cxCurrencyEdit1);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Vazgeç"));
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    resize(480, 210);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tpaylikfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tpaylikfrm::~Tpaylikfrm()
{
    if (paylikfrm == this) paylikfrm = nullptr;
}

// Fills only the visible values. PERSONEL_KODU, SURUM, TEDIYEREFNO and kayitdurum are left as they
// are.
void Tpaylikfrm::setEntry(const QDate &date, const QString &kind, const QString &note, kit::Money amount)
{
    if (!islemhafiza->isEditing()) islemhafiza->edit();
    islemhafiza->fieldByName(QStringLiteral("TARIH")).setValue(date);
    islemhafiza->fieldByName(QStringLiteral("ISLEM")).setValue(kind);
    islemhafiza->fieldByName(QStringLiteral("ACIKLAMA")).setValue(note);
    islemhafiza->fieldByName(QStringLiteral("TUTAR")).setValue(QVariant::fromValue(amount));
    islemhafiza->post();
}

void Tpaylikfrm::startNew(const QString &kind, kit::Money amount)
{
    const staff::EntryKind *k = staff::entryKind(kind);
    kayitdurum = 'Y';
    // An empty reference together with state 'Y' makes saving post a new entry.
    TEDIYEREFNO.clear();
    // An unknown kind has no default note, so the null result is turned into an empty text.
    setEntry(QDate::currentDate(), kind, k ? k->note : QString(), amount);
}

void Tpaylikfrm::formShow() { cxCurrencyEdit1->setFocus(); }

void Tpaylikfrm::RzBitBtn1Click()
{
    staff::Entry e;
    // The first function does the saving, the second handles a LedgerRefused; the result tells
    // whether the save went through.
    const bool saved = kit::served<staff::LedgerRefused>([&] {
        // Text still being edited has to reach the row first, as the kind, note and amount are
        // read from it.
        if (islemhafiza->isEditing()) islemhafiza->post();
        e.staffCode = PERSONEL_KODU;
        e.date = cxDateEdit1->date();
        e.kind = islemhafiza->fieldByName(QStringLiteral("ISLEM")).asString();
        e.note = islemhafiza->fieldByName(QStringLiteral("ACIKLAMA")).asString();
        e.amount = islemhafiza->fieldByName(QStringLiteral("TUTAR")).asMoney();
        // Hands the ledger the version this form holds for the entry; a successful edit returns
        // the new one, which replaces SURUM.
        e.version = SURUM;
        staff::StaffLedger ledger(DataModule1->baglanti1);
        // An edit needs both state 'E' and a reference; otherwise the entry is posted as new and
        // its reference kept.
        if (kayitdurum == 'E' && !TEDIYEREFNO.isEmpty()) SURUM = ledger.edit(TEDIYEREFNO, e);
        else TEDIYEREFNO = ledger.postEntry(e);
    }, [this](const staff::LedgerRefused &r) {
        Msg::info(r.message());
        // Only a refusal about the date moves the focus.
        if (r.field() == staff::LedgerRefused::Date) cxDateEdit1->setFocus();
    });
    if (!saved) return;
    // Set only after success, so a refused new entry is still treated as new on the next attempt.
    kayitdurum = 'E';
    close();
}
