/*
 * Edits the company's letterhead through editors bound to the current row of DataModule1->sirket.
 * formShow opens the dataset if needed, "Kaydet" posts the pending edit and closes, and formClose
 * cancels whatever was not posted. "Temizle" works on the same row but posts by itself, so its
 * effect stays even if the user then leaves without saving. DataModule1 must exist before the form
 * is built.
 */
#include "shell/forms/sirketform.h"

#include "data/datamodule1.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tsirketfrm *sirketfrm = nullptr;

namespace {

// What "Temizle" empties: the letterhead columns of the company row (the SMS
// account beside them is not this form's and stays).
const QStringList &letterheadFields()
{
    // Built once, on the first call. TELEFON3 is listed although the form has no editor for it, so
    // a number stored there is emptied too.
    static const QStringList fields = {
        QStringLiteral("SIRKET_KODU"), QStringLiteral("KISA_SIRKET_ADI"), QStringLiteral("SIRKET_UNVANI"),
        QStringLiteral("YETKILI"),     QStringLiteral("TELEFON1"),        QStringLiteral("TELEFON2"),
        QStringLiteral("TELEFON3"),    QStringLiteral("FAXNO"),           QStringLiteral("E-POSTA"),
        QStringLiteral("WEB"),         QStringLiteral("VERGIDAIRESI"),    QStringLiteral("VERGINO"),
        QStringLiteral("ADRES"),
    };
    return fields;
}

} // namespace

Tsirketfrm::Tsirketfrm(QWidget *parent) : kit::Form(parent, Qt::WindowStaysOnTopHint)
{
    sirketfrm = this;
    setObjectName(QStringLiteral("sirketfrm"));
    setWindowTitle(QStringLiteral("ŞİRKET BİLGİLERİ"));
    setDeleteOnClose(true);
    resize(520, 520);

    kit::Dataset *company = DataModule1->sirket;
    // Makes one named editor and ties it to a column. Binding needs only the dataset object: the
    // dataset may still be closed here, as formShow opens it later.
    const auto edit = [this, company](const char *name, const char *field) {
        auto *e = new kit::DbTextEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(company, QString::fromLatin1(field));
        return e;
    };
    // Editor numbers do not follow the column names: cxDBTextEdit7 holds TELEFON1 and
    // cxDBTextEdit9 holds FAXNO. The labels further down have to be matched by editor, not by
    // number.
    cxDBTextEdit1 = edit("cxDBTextEdit1", "SIRKET_KODU");
    cxDBTextEdit2 = edit("cxDBTextEdit2", "KISA_SIRKET_ADI");
    cxDBTextEdit3 = edit("cxDBTextEdit3", "SIRKET_UNVANI");
    cxDBTextEdit4 = edit("cxDBTextEdit4", "YETKILI");
    cxDBTextEdit5 = edit("cxDBTextEdit5", "VERGIDAIRESI");
    cxDBTextEdit6 = edit("cxDBTextEdit6", "VERGINO");
    cxDBTextEdit7 = edit("cxDBTextEdit7", "TELEFON1");
    cxDBTextEdit8 = edit("cxDBTextEdit8", "TELEFON2");
    cxDBTextEdit9 = edit("cxDBTextEdit9", "FAXNO");
    cxDBTextEdit10 = edit("cxDBTextEdit10", "E-POSTA");
    cxDBTextEdit11 = edit("cxDBTextEdit11", "WEB");
    cxDBMemo1 = new kit::DbMemo(this);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->bind(company, QStringLiteral("ADRES"));

    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("Şirket Bilgilerinizi Düzenleyip Silebilirsiniz."));
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Temizle"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Çıkış"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Şirket Kodu :"), cxDBTextEdit1);
    form->addRow(QStringLiteral("Kısa Şirket Adı :"), cxDBTextEdit2);
    form->addRow(QStringLiteral("Şirket Ünvanı :"), cxDBTextEdit3);
    form->addRow(QStringLiteral("Şirket Yetkilisi :"), cxDBTextEdit4);
    form->addRow(QStringLiteral("Vergi Dairesi :"), cxDBTextEdit5);
    form->addRow(QStringLiteral("Vergi No :"), cxDBTextEdit6);
    form->addRow(QStringLiteral("Telefon 1 :"), cxDBTextEdit7);
    form->addRow(QStringLiteral("Telefon 2 :"), cxDBTextEdit8);
    form->addRow(QStringLiteral("Fax :"), cxDBTextEdit9);
    form->addRow(QStringLiteral("E-Posta :"), cxDBTextEdit10);
    form->addRow(QStringLiteral("Web :"), cxDBTextEdit11);
    form->addRow(QStringLiteral("Adres :"), cxDBMemo1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(form, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2}, RzBitBtn3));

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsirketfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tsirketfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::close);
}

Tsirketfrm::~Tsirketfrm()
{
    // If another instance has registered itself since, its pointer must survive this one's end.
    if (sirketfrm == this) sirketfrm = nullptr;
}

void Tsirketfrm::formShow()
{
    try {
        // An already open dataset is used as it stands, not reopened. If opening fails, the form
        // still appears after the message, and "Temizle" then returns at once because the dataset
        // is inactive.
        if (!DataModule1->sirket->isActive()) DataModule1->sirket->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    cxDBTextEdit1->setFocus();
}

// Leaving without "Kaydet" keeps the stored row as it was.
void Tsirketfrm::formClose()
{
    // After a successful "Kaydet" the dataset is no longer editing, so the close it triggers
    // cancels nothing.
    if (DataModule1->sirket->isEditing()) DataModule1->sirket->cancel();
}

void Tsirketfrm::RzBitBtn1Click()
{
    // Looks at the text in the editor, not at the stored field, and a code made only of spaces
    // counts as missing.
    if (cxDBTextEdit1->text().trimmed().isEmpty()) {
        Msg::notice(QStringLiteral("Lütfen Şirket Kodunu Giriniz"));
        cxDBTextEdit1->setFocus();
        return;
    }
    try {
        DataModule1->sirket->post();
    } catch (const std::exception &e) {
        Msg::dbError(e);
        // Returning here keeps the form open after a failed save, so the user can correct the
        // entry and try again.
        return;
    }
    // Reached only after the post went through, so the notice never appears for a row that was not
    // saved.
    Tkayitfrm::showNotice();
    close();
}

// Every print takes its letterhead from this row, so "Temizle" empties its
// letterhead fields (after a question) instead of removing it; the SMS
// account kept beside them stays.
void Tsirketfrm::RzBitBtn2Click()
{
    kit::Dataset *company = DataModule1->sirket;
    // With no company row there is nothing to empty, so the question is not asked either.
    if (!company->isActive() || company->isEmpty()) return;
    if (!Msg::ask(QStringLiteral("Şirket Bilgileri Temizlenecek!\rDevam Etmek İstiyor musunuz?"))) return;
    try {
        // Unsaved typing is dropped first, so what gets posted is the stored row with only its
        // letterhead columns emptied.
        if (company->isEditing()) company->cancel();
        company->edit();
        // A column the dataset does not have is skipped, so one missing field does not stop the
        // others from being emptied.
        for (const QString &f : letterheadFields())
            if (company->fieldIndex(f) >= 0) company->fieldByName(f).setValue(QString());
        company->post();
    } catch (const std::exception &e) {
        // If a step fails midway, the row is left partly emptied in memory; cancelling brings the
        // stored values back before the error is shown.
        if (company->isEditing()) company->cancel();
        Msg::dbError(e);
    }
    // The company code is the one field "Kaydet" insists on, and it has just been emptied, so the
    // cursor goes there.
    cxDBTextEdit1->setFocus();
}
