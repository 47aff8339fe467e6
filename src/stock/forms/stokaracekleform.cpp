/*
 * Edits one vehicle row of a part in four text boxes and stores it through stock::Fitments. The
 * two static makers fill in the part code and the mode, and the caller then shows the form they
 * return. The save button gathers the boxes into a Fitment and adds or updates by DURUM, and
 * closes the form only when the service accepted the row.
 */
#include "stock/forms/stokaracekleform.h"

#include "data/datamodule1.h"
#include "kit/ui/served.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tstokaraceklefrm *stokaraceklefrm = nullptr;

Tstokaraceklefrm::Tstokaraceklefrm(QWidget *parent) : kit::Form(parent)
{
    stokaraceklefrm = this;
    setObjectName(QStringLiteral("stokaraceklefrm"));
    setWindowTitle(QStringLiteral("Araç Bilgileri"));
    setDeleteOnClose(true);

    const auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(width);   // the column's width: nothing typed is cut by the server
        return e;
    };
    // The limits 50, 50, 10 and 200 match the sizes of MARKA, MODEL, YILI and OZELLIK in
    // stock::fitmentTable; change them together.
    cxTextEdit1 = edit("cxTextEdit1", 50);
    cxTextEdit2 = edit("cxTextEdit2", 50);
    cxTextEdit3 = edit("cxTextEdit3", 10);
    cxTextEdit4 = edit("cxTextEdit4", 200);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Marka"), cxTextEdit1);
    fields->addRow(QStringLiteral("Model"), cxTextEdit2);
    fields->addRow(QStringLiteral("Yılı"), cxTextEdit3);
    fields->addRow(QStringLiteral("Özellik"), cxTextEdit4);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    resize(440, 190);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tstokaraceklefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tstokaraceklefrm::~Tstokaraceklefrm()
{
    // Cleared only when it still points here: a form made later has already put itself in the
    // pointer.
    if (stokaraceklefrm == this) stokaraceklefrm = nullptr;
}

Tstokaraceklefrm *Tstokaraceklefrm::createNew(const QString &code, QWidget *parent)
{
    auto *f = new Tstokaraceklefrm(parent);
    f->STOK_KODU = code;
    f->DURUM = QStringLiteral("Y");
    return f;
}

Tstokaraceklefrm *Tstokaraceklefrm::createExisting(const stock::Fitment &row, QWidget *parent)
{
    auto *f = new Tstokaraceklefrm(parent);
    f->STOK_KODU = row.code;
    f->DURUM = QStringLiteral("E");
    f->SIRANO = row.sn;
    f->cxTextEdit1->setText(row.make);
    f->cxTextEdit2->setText(row.model);
    f->cxTextEdit3->setText(row.year);
    f->cxTextEdit4->setText(row.feature);
    return f;
}

void Tstokaraceklefrm::RzBitBtn1Click()
{
    stock::Fitment f;
    // Stays 0 for a new vehicle, since only createExisting sets SIRANO.
    f.sn = SIRANO;
    f.code = STOK_KODU;
    f.make = cxTextEdit1->text();
    f.model = cxTextEdit2->text();
    f.year = cxTextEdit3->text();
    f.feature = cxTextEdit4->text();
    stock::Fitments fitments(DataModule1->baglanti1);
    // served reports whether the lambda went through. A FitmentRefused lands in the second lambda,
    // which shows the message and puts the cursor in the make box or, for another field, in the
    // model box.
    const bool saved = kit::served<stock::FitmentRefused>(
        [&] {
            if (DURUM == QStringLiteral("E")) fitments.update(f);
            else fitments.add(f);
        },
        [&](const stock::FitmentRefused &r) {
            kit::Msg::notice(r.message());
            (r.field() == stock::FitmentRefused::Field::Make ? cxTextEdit1 : cxTextEdit2)->setFocus();
        });
    // After a refusal or an error the form stays open with the typed texts, so the user can
    // correct them and save again.
    if (!saved) return;
    m_saved = true;
    close();
}
