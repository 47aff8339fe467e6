/*
 * Builds the small dialog that asks whether a new paper is a customer's or the company's own. The
 * table passed to the constructor picks the object name, the captions and, on confirmation, the
 * pair of kinds the answer is drawn from. The radio buttons hold the choice until "Tamam" is
 * clicked; the handler then reads them and hands the kind to openNewPaper(). "Çıkış" closes the
 * dialog without starting a paper.
 */
#include "cheques/forms/papertypeform.h"

#include "cheques/forms/chequeopeners.h"
#include "kit/ui/formparts.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cheques {

PaperTypeChooser::PaperTypeChooser(PaperTable table, QWidget *parent) : kit::Form(parent), m_table(table)
{
    const bool cheques = table == PaperTable::Cheques;
    setObjectName(cheques ? QStringLiteral("ceksecfrm") : QStringLiteral("senetsecfrm"));
    setWindowTitle(cheques ? QStringLiteral("Çek Tipi") : QStringLiteral("Senet Tipi"));
    setDeleteOnClose(true);
    // The leading blanks are the caption's own.
    cxGroupBox1 = new QGroupBox(cheques ? QStringLiteral("           Lütfen Çek Tipini Seçiniz")
                                        : QStringLiteral("           Lütfen Senet Tipini Seçiniz"),
                                this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    // Both radio buttons share the group box as parent, because Qt keeps radio buttons exclusive
    // among siblings.
    cxRadioButton1 = new QRadioButton(cheques ? QStringLiteral("Müşteri Çek Girişi") : QStringLiteral("Müşteri Senet Girişi"),
                                      cxGroupBox1);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton2 = new QRadioButton(cheques ? QStringLiteral("Firma Çek Girişi") : QStringLiteral("Firma Senet Girişi"),
                                      cxGroupBox1);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    // One side is checked from the start, so the handler can read this button alone: unchecked
    // means the company side.
    cxRadioButton1->setChecked(true);
    auto *choices = new QVBoxLayout(cxGroupBox1);
    choices->addWidget(cxRadioButton1);
    choices->addWidget(cxRadioButton2);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Tamam"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cxGroupBox1);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    setFixedSize(340, 170);

    connect(RzBitBtn1, &QPushButton::clicked, this, &PaperTypeChooser::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

PaperTypeChooser::~PaperTypeChooser() = default;

void PaperTypeChooser::RzBitBtn1Click()
{
    const bool customer = cxRadioButton1->isChecked();
    // Table and side together give the kind: the notes table with the second button checked gives
    // CompanyNote.
    const PaperKind kind = m_table == PaperTable::Cheques
                               ? (customer ? PaperKind::CustomerCheque : PaperKind::CompanyCheque)
                               : (customer ? PaperKind::CustomerNote : PaperKind::CompanyNote);
    openNewPaper(kind, parentWidget(), this);
}

} // namespace cheques
