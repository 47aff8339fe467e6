/*
 * Edits one branch at a time in a one-row memory table to which the editors are bound, so typing
 * does not reach the database until a save. A branch comes in through loadBranch(), from a
 * caller's list or from the form's own query when stepping. Saving posts the buffer, validates it,
 * writes it through the definitions functions and refreshes the shared branch table. kayitdurum
 * and SUBE_KODU tell a save whether the branch is stored and under which code, so they must change
 * in step with the buffer.
 */
#include "shell/forms/subeform.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "shell/definitions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tsubefrm *subefrm = nullptr;

namespace {

const QString kKod = QStringLiteral("SUBE_KODU");
const QString kAdi = QStringLiteral("SUBE_ADI");
// Three digits, a hyphen kept with the text, seven digits; "_" marks an empty place.
const QString kPhoneMask = QStringLiteral("000\\-0000000;_");

// The columns loadBranch() copies. Each must also be defined in hafizasube, because the copy looks
// them up there by name without a check. The static list is built on the first call and then
// reused.
const QStringList &bufferFields()
{
    static const QStringList fields = {kKod,
                                       kAdi,
                                       QStringLiteral("YETKILI"),
                                       QStringLiteral("PS"),
                                       QStringLiteral("YGSM"),
                                       QStringLiteral("TEL"),
                                       QStringLiteral("FAKS"),
                                       QStringLiteral("ADRES")};
    return fields;
}

} // namespace

Tsubefrm::Tsubefrm(QWidget *parent) : kit::Form(parent)
{
    subefrm = this;
    setObjectName(QStringLiteral("subefrm"));
    setWindowTitle(QStringLiteral("ŞUBE BİLGİLERİ"));
    setDeleteOnClose(true);
    resize(520, 440);

    hafizasube = new kit::MemTable(QStringLiteral("hafizasube"),
                                   {{kKod, kit::FieldType::String, 15, {}},
                                    {kAdi, kit::FieldType::String, 50, {}},
                                    {QStringLiteral("YETKILI"), kit::FieldType::String, 50, {}},
                                    {QStringLiteral("PS"), kit::FieldType::Integer, 0, {}},
                                    {QStringLiteral("YGSM"), kit::FieldType::String, 16, {}},
                                    {QStringLiteral("TEL"), kit::FieldType::String, 16, {}},
                                    {QStringLiteral("FAKS"), kit::FieldType::String, 16, {}},
                                    {QStringLiteral("ADRES"), kit::FieldType::String, 250, {}}},
                                   this);
    hafizasube->open();
    sqlliste = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlliste"),
                                 QStringLiteral("Select * from sube_tablo"), this);

    const auto text = [this](const char *name, const QString &field) {
        auto *e = new kit::DbTextEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(hafizasube, field);
        return e;
    };
    // The phone editors share one mask, whose hyphen takes a place: a full number is 3 + 1 + 7 =
    // 11 characters, within the 16 of its field.
    const auto phone = [this](const char *name, const char *field) {
        auto *e = new kit::DbMaskEdit(kPhoneMask, this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(hafizasube, QString::fromLatin1(field));
        return e;
    };
    cxTextEdit1 = text("cxTextEdit1", kKod);
    cxTextEdit2 = text("cxTextEdit2", kAdi);
    cxTextEdit3 = text("cxTextEdit3", QStringLiteral("YETKILI"));
    cxMaskEdit1 = phone("cxMaskEdit1", "TEL");
    cxMaskEdit2 = phone("cxMaskEdit2", "FAKS");
    cxMaskEdit3 = phone("cxMaskEdit3", "YGSM");
    cxMemo1 = new kit::DbMemo(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->bind(hafizasube, QStringLiteral("ADRES"));
    // Bound to a whole-number field it refuses "1,5" naming the field; a validator would drop the comma and take 15.
    cxSpinEdit1 = text("cxSpinEdit1", QStringLiteral("PS"));

    Label9 = kit::headingLabel(this, "Label9", QString(), 1.3);
    RzBitBtn6 = kit::formButton(this, "RzBitBtn6", QStringLiteral("Önceki Şube"));
    RzBitBtn7 = kit::formButton(this, "RzBitBtn7", QStringLiteral("Sonraki Şube"));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Yeni [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Kaydet [F3]"));
    RzBitBtn5 = kit::formButton(this, "RzBitBtn5", QStringLiteral("Sil [F4]"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Çıkış [Esc]"));

    auto *head = new QHBoxLayout;
    head->addWidget(Label9, 1);
    head->addWidget(RzBitBtn6);
    head->addWidget(RzBitBtn7);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Şube Kodu :"), cxTextEdit1);
    form->addRow(QStringLiteral("Şube Adı :"), cxTextEdit2);
    form->addRow(QStringLiteral("Yetkilisi :"), cxTextEdit3);
    form->addRow(QStringLiteral("Tel :"), cxMaskEdit1);
    form->addRow(QStringLiteral("Faks :"), cxMaskEdit2);
    form->addRow(QStringLiteral("Yetkili Gsm :"), cxMaskEdit3);
    form->addRow(QStringLiteral("Adres :"), cxMemo1);
    form->addRow(QStringLiteral("Personel Sayısı :"), cxSpinEdit1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addLayout(form, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2, RzBitBtn5}, RzBitBtn4));
    setTabOrder(cxTextEdit1, cxTextEdit2);
    setTabOrder(cxTextEdit2, cxTextEdit3);
    setTabOrder(cxTextEdit3, cxMaskEdit1);
    setTabOrder(cxMaskEdit1, cxMaskEdit2);
    setTabOrder(cxMaskEdit2, cxMaskEdit3);
    setTabOrder(cxMaskEdit3, cxMemo1);
    setTabOrder(cxMemo1, cxSpinEdit1);

    bindKey(Qt::Key_F2, RzBitBtn1);
    bindKey(Qt::Key_F3, RzBitBtn2);
    bindKey(Qt::Key_F4, RzBitBtn5);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsubefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tsubefrm::RzBitBtn2Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tsubefrm::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &Tsubefrm::RzBitBtn6Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &Tsubefrm::RzBitBtn7Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);

    connect(hafizasube, &kit::Dataset::fieldChanged, this, &Tsubefrm::showName);
    connect(hafizasube, &kit::Dataset::reset, this, &Tsubefrm::showName);
}

Tsubefrm::~Tsubefrm()
{
    if (subefrm == this) subefrm = nullptr;
}

void Tsubefrm::formShow() { cxTextEdit1->setFocus(); }

void Tsubefrm::showName() { Label9->setText(buffered(kAdi)); }

QString Tsubefrm::buffered(const QString &field) const
{
    return hafizasube->isActive() ? hafizasube->fieldByName(field).asString() : QString();
}

// Empties the buffer before appending, so it holds only this branch, and posts the row so it
// starts with no edit pending. Setting "Eski" makes a later save treat the row as stored, even if
// the card was in the middle of a new branch.
void Tsubefrm::loadBranch(kit::Dataset &from)
{
    hafizasube->emptyTable();
    hafizasube->append();
    // A column the source lacks is skipped, leaving the buffer's field as append() made it.
    for (const QString &f : bufferFields())
        if (from.fieldIndex(f) >= 0) hafizasube->fieldByName(f).setValue(from.fieldByName(f).value());
    hafizasube->post();
    SUBE_KODU = buffered(kKod);
    RzBitBtn5->setEnabled(true);
    kayitdurum = QStringLiteral("Eski");
}

// Each button is usable exactly when there is a branch that way. (Applying
// the previous button's rule and then the next button's in turn would leave
// "Önceki Şube" enabled on the first branch.)
void Tsubefrm::setNavigation(bool isFirst, bool isLast)
{
    RzBitBtn6->setEnabled(!isFirst);
    RzBitBtn7->setEnabled(!isLast);
}

// An edit in progress is cancelled before the table is emptied. SUBE_KODU keeps the previous
// branch's code, but a save ignores it while kayitdurum is "Yeni", and the delete button stays
// disabled until a save or loadBranch() sets the code again.
void Tsubefrm::RzBitBtn1Click()
{
    if (hafizasube->isEditing()) hafizasube->cancel();
    hafizasube->emptyTable();
    RzBitBtn5->setEnabled(false);
    kayitdurum = QStringLiteral("Yeni");
    cxTextEdit1->setFocus();
}

// The order is fixed: post, validate, check the code, write, then update the card's own state. A
// failure up to and including the write returns early with SUBE_KODU and kayitdurum unchanged, so
// the user can correct the field and save again.
void Tsubefrm::RzBitBtn2Click()
{
    try {
        hafizasube->post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    definitions::Branch b;
    // Only the code is trimmed for storage. The name is trimmed just for the emptiness test, so a
    // name of spaces is refused but " Merkez" is passed on as typed.
    b.kod = buffered(kKod).trimmed();
    b.adi = buffered(kAdi);
    if (b.kod.isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Şube Kodunu Giriniz"));
        cxTextEdit1->setFocus();
        return;
    }
    if (b.adi.trimmed().isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Şube Adını Giriniz"));
        cxTextEdit2->setFocus();
        return;
    }
    b.yetkili = buffered(QStringLiteral("YETKILI"));
    b.ps = hafizasube->fieldByName(QStringLiteral("PS")).asInteger();
    if (b.ps < 0) {
        Msg::error(QStringLiteral("Personel Sayısı eksi olamaz."));
        cxSpinEdit1->setFocus();
        return;
    }
    b.ygsm = buffered(QStringLiteral("YGSM"));
    b.tel = buffered(QStringLiteral("TEL"));
    b.faks = buffered(QStringLiteral("FAKS"));
    b.adres = buffered(QStringLiteral("ADRES"));

    // The code must stay unique whether the branch is new or stored (a stored
    // one may keep its own code); the database's unique index would refuse it
    // anyway, but with its own text.
    const QString stored = kayitdurum == u"Eski" ? SUBE_KODU : QString();
    try {
        // When stored branch "01" is recoded to "02", b.kod is "02" and stored is "01", so both
        // calls get the new code and the old one. For a new branch stored is empty.
        if (definitions::branchCodeTaken(DataModule1->baglanti1, b.kod, stored)) {
            Msg::info(QStringLiteral("Lütfen şube kodunu değiştiriniz.\rBu kod başka bir şube tarafından kullanılmaktadır"));
            cxTextEdit1->setFocus();
            return;
        }
        definitions::saveBranch(DataModule1->baglanti1, b, stored);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // The trimmed code goes back into the buffer, so the field shows what was saved: " 05 "
    // becomes "05".
    if (buffered(kKod) != b.kod) {
        hafizasube->edit();
        hafizasube->fieldByName(kKod).setValue(b.kod);
        hafizasube->post();
    }
    // The branch now lives under the new code; a later save or delete has to start from this one,
    // not from the code it was loaded with.
    SUBE_KODU = b.kod;
    try {
        // The branch is already saved at this point, so a failed refresh is only reported and the
        // card still goes on to its stored state.
        DataModule1->sube_tablo->refresh();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    Tkayitfrm::showNotice();
    RzBitBtn5->setEnabled(true);
    kayitdurum = QStringLiteral("Eski");
}

// The card closes afterwards whatever the answer.
void Tsubefrm::RzBitBtn5Click()
{
    if (Msg::ask(QStringLiteral("Şube Silinecek Devem Etmek İstiyormusunuz?"))) {
        try {
            // Deletes by the stored code, not by the text in the field, so a code that was changed
            // but not saved does not redirect the delete.
            definitions::deleteBranch(DataModule1->baglanti1, SUBE_KODU);
            DataModule1->sube_tablo->refresh();
        } catch (const std::exception &e) {
            Msg::dbError(e);
        }
    }
    close();
}

void Tsubefrm::RzBitBtn6Click() { step(false); }
void Tsubefrm::RzBitBtn7Click() { step(true); }

// Moves one place in the branch list, starting from the row whose code matches the buffer. The
// query is closed and reopened for each move, so branches saved or deleted since the last one are
// taken into account. A failed post or query returns without loading another branch.
void Tsubefrm::step(bool forward)
{
    try {
        if (hafizasube->isEditing()) hafizasube->post();
        sqlliste->close();
        sqlliste->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    if (sqlliste->isEmpty()) return;
    // Unmatched, the first row stays current.
    sqlliste->locate(kKod, buffered(kKod), kit::LocateOption::CaseInsensitive);
    if (forward) sqlliste->next();
    else sqlliste->prior();
    // Rows count from 0: in a list of three, moving on from row 1 gives row 2, which equals 3 - 1,
    // so "Sonraki Şube" is disabled. A list of one row disables both buttons.
    setNavigation(sqlliste->row() == 0, sqlliste->row() == sqlliste->recordCount() - 1);
    loadBranch(*sqlliste);
}
