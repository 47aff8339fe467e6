/*
 * Asks for the sending parameters of an invoice and hands them back as stored values. The
 * constructor fills the boxes from the lists in sales/einvoice.h, prepare() sets the presets and
 * loads the payment methods, and "Tamam" checks the choices and translates positions into params.
 * The payment query belongs to DataModule1: prepare() opens it and formClose() closes it, so
 * prepare() must run before the form is shown.
 */
#include "sales/forms/efaturaonayform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gridcells.h"
#include "kit/ui/msg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tefaturaonayfrm *efaturaonayfrm = nullptr;

namespace {

// Adding items to an empty combo box selects the first one; with an empty list, as for the payment
// methods, nothing is selected until the box is filled.
QComboBox *list(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

} // namespace

Tefaturaonayfrm::Tefaturaonayfrm(QWidget *parent) : kit::Form(parent)
{
    efaturaonayfrm = this;
    setObjectName(QStringLiteral("efaturaonayfrm"));
    setWindowTitle(QStringLiteral("Fatura Gönderim Parametreleri"));
    cxComboBox1 = list(this, "cxComboBox1", sales::captions(sales::scenarioChoices()));
    cxComboBox2 = list(this, "cxComboBox2", sales::captions(sales::copyKindChoices()));
    cxComboBox3 = list(this, "cxComboBox3", sales::captions(sales::invoiceTypeChoices()));
    cxLookupComboBox1 = list(this, "cxLookupComboBox1", {});
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxComboBox4 = list(this, "cxComboBox4", sales::captions(sales::headingKindChoices()));
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Tamam"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Çıkış"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Belge Profili (Senaryo) :"), cxComboBox1);
    form->addRow(QStringLiteral("Belge Düzenlemesi :"), cxComboBox2);
    form->addRow(QStringLiteral("Belge Tipi :"), cxComboBox3);
    form->addRow(QStringLiteral("Ödeme Şekli :"), cxLookupComboBox1);
    form->addRow(QStringLiteral("Ödeme Açıklaması :"), cxTextEdit1);
    form->addRow(QStringLiteral("Gönderim Başlık Tipi"), cxComboBox4);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(kit::buttonRow({cxButton1}, cxButton2));
    resize(520, sizeHint().height());

    connect(cxButton1, &QPushButton::clicked, this, &Tefaturaonayfrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tefaturaonayfrm::cxButton2Click);
}

Tefaturaonayfrm::~Tefaturaonayfrm()
{
    // A newer form may have taken over the global pointer, so it is cleared only while it still
    // points to this one.
    if (efaturaonayfrm == this) efaturaonayfrm = nullptr;
}

void Tefaturaonayfrm::prepare(bool withholds)
{
    for (QComboBox *c : {cxComboBox1, cxComboBox2, cxComboBox3, cxComboBox4}) c->setCurrentIndex(0);
    // Set in both cases, so a form prepared again for an invoice without withholding gets its type
    // box unlocked. The index is moved after the loop above, which would otherwise put it back to
    // 0.
    cxComboBox3->setEnabled(!withholds);
    if (withholds) cxComboBox3->setCurrentIndex(sales::WithholdingTypeIndex);
    cxTextEdit1->clear();
    kit::SqlQuery *codes = DataModule1->sqlodemetur;
    TDataModule1::reopen(codes);
    kit::fillLookupCombo(cxLookupComboBox1, *codes, QStringLiteral("ODEME_KODU"), {QStringLiteral("ODEME_ACIKLAMA")});
}

void Tefaturaonayfrm::cxButton1Click()
{
    const std::pair<QComboBox *, const char *> required[] = {
        {cxComboBox1, "Lütfen Belge Profilini Belirtiniz"},
        {cxComboBox2, "Lütfen Belge Düzenini Belirtiniz"},
        {cxComboBox3, "Lütfen Belge Tipini Belirtiniz"},
        {cxLookupComboBox1, "Lütfen Ödeme Şeklini Belirtiniz"}};
    // Stops at the first box without a choice, opens its list and leaves the dialog up; the boxes
    // are checked in screen order, so the user is told of one gap at a time.
    for (const auto &[box, message] : required) {
        if (box->currentIndex() >= 0) continue;
        kit::Msg::notice(QString::fromUtf8(message));
        box->setFocus();
        box->showPopup();
        return;
    }
    // For another value of yer the dialog still closes as accepted, but params stay untouched and
    // confirmed is not set; a caller should therefore read confirmed, not just the dialog's
    // result.
    if (yer == QLatin1String("satis")) {
        params.scenario = sales::choiceValue(sales::scenarioChoices(), cxComboBox1->currentIndex());
        params.copyKind = sales::choiceValue(sales::copyKindChoices(), cxComboBox2->currentIndex());
        params.invoiceType = sales::choiceValue(sales::invoiceTypeChoices(), cxComboBox3->currentIndex());
        // The payment code is the box's visible text, unlike the other lists, whose position is
        // looked up; the box must therefore keep showing ODEME_KODU.
        params.paymentCode = cxLookupComboBox1->currentText();
        params.paymentNote = cxTextEdit1->text();
        params.headingKind = sales::choiceValue(sales::headingKindChoices(), cxComboBox4->currentIndex());
        confirmed = true;
    }
    accept();
}

void Tefaturaonayfrm::cxButton2Click() { reject(); }

void Tefaturaonayfrm::formClose()
{
    if (DataModule1) DataModule1->sqlodemetur->close();
}
