/*
 * Builds and runs the dialog shared by steps that hand a paper to an endorsee. A derived class
 * supplies the record fields, the picker, the step itself and the state that follows; it then
 * arranges the window with addPaperRows and layOut. Opening copies the paper's serial number and
 * lira amount into the form, and the go button confirms, checks for an endorsee and commits.
 * Everything typed or picked passes through the in-memory record hafiza, which is posted before it
 * is read.
 */
#include "cheques/forms/endorseeform.h"

#include "cheques/papersteps.h"
#include "kit/db/memtable.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cheques {

namespace {

// Appends TUTAR to the derived class's fields before StepForm gets them, because the amount editor
// here binds to that name. A list of six fields thus becomes seven.
std::vector<kit::FieldDef> withAmount(std::vector<kit::FieldDef> fields)
{
    fields.push_back({QStringLiteral("TUTAR"), kit::FieldType::Money, 0, {}});
    return fields;
}

} // namespace

EndorseeForm::EndorseeForm(PaperKind kind, QWidget *parent, std::vector<kit::FieldDef> fields, const char *code,
                           const char *name, const QString &goText)
    : StepForm(kind, parent, withAmount(std::move(fields))), m_name(QString::fromLatin1(name))
{
    cxButtonEdit1 = stepEditor<kit::DbTextEdit>("cxButtonEdit1", code, true);
    cxButtonEdit1Button = new QToolButton(this);
    cxButtonEdit1Button->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    cxTextEdit1 = stepEditor<kit::DbTextEdit>("cxTextEdit1", name, true);
    cxTextEdit3 = stepEditor<kit::DbTextEdit>("cxTextEdit3", "ACIKLAMA");
    cxCurrencyEdit4 = stepEditor<kit::DbMoneyEdit>("cxCurrencyEdit4", "TUTAR", true);
    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    QFont bold = Label11->font();
    bold.setBold(true);
    Label11->setFont(bold);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", goText);
    RzBitBtn1->setMinimumWidth(RzBitBtn1->sizeHint().width() + 16);
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &EndorseeForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(cxButtonEdit1Button, &QToolButton::clicked, this, &EndorseeForm::cxButtonEdit1PropertiesButtonClick);
}

EndorseeForm::~EndorseeForm() = default;

void EndorseeForm::addPaperRows(QGridLayout *grid, bool amountFirst)
{
    // The amount row is added at exactly one of two places. For a cheque with amountFirst the
    // order is ÇEK NO, Çek Tutarı, Tarih, Açıklama; without it the amount comes last.
    const bool cheque = isCheque(kind());
    const QString amount = cheque ? QStringLiteral("Çek Tutarı") : QStringLiteral("Senet Tutarı");
    addRow(grid, cheque ? QStringLiteral("ÇEK NO :") : QStringLiteral("SENET NO :"), Label11);
    if (amountFirst) addRow(grid, amount, cxCurrencyEdit4);
    addRow(grid, QStringLiteral("Tarih :"), dateTimeCell(), cxDateEdit1);
    addRow(grid, QStringLiteral("Açıklama :"), cxTextEdit3);
    if (!amountFirst) addRow(grid, amount, cxCurrencyEdit4);
}

void EndorseeForm::layOut(QWidget *top, QGridLayout *rows, int width, int height)
{
    // Installs the window's layout, so call it once; a widget takes no second one. A null top is
    // skipped.
    auto *lay = new QVBoxLayout(this);
    if (top) lay->addWidget(top);
    lay->addLayout(rows);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));
    resize(width, height);
}

void EndorseeForm::open(const StepOpening &o)
{
    // The base opens first, so the amount is written to the record it leaves behind.
    StepForm::open(o);
    paperAmount = o.paper.lira;
    paperSerial = o.paper.serial;
    Label11->setText(paperSerial);
    hafiza->fieldByName(QStringLiteral("TUTAR")).setValue(QVariant::fromValue(paperAmount));
    postRecord();
}

QWidget *EndorseeForm::focusOf(Focus f) const
{
    // Account and Bank share one target, since the endorsee's code sits in the same editor for
    // either kind of step.
    return f == Focus::Account || f == Focus::Bank ? cxButtonEdit1 : nullptr;
}

void EndorseeForm::RzBitBtn1Click()
{
    if (!postRecord()) return;
    if (!kit::Msg::ask(isCheque(kind()) ? QStringLiteral("Çek Ciro Edilecek. Devam Etmek İstiyor Musunuz?")
                                        : QStringLiteral("Senet Ciro Edilecek. Devam Etmek İstiyor Musunuz?")))
        return;
    // The test reads the endorsee's name, not the code, and comes after the question, so the user
    // confirms before hearing that nobody was chosen.
    if (hafiza->fieldByName(m_name).asString().isEmpty()) return refuse({noEndorseeText(), Icon::Error, Focus::Account});
    QString drawn;
    // The number lands in a local first: if commit fails, cirono keeps its old value and the
    // dialog stays open.
    if (!commit(stateAfter(), [&](PaperSteps &steps) { drawn = step(steps, paper()); })) return;
    cirono = drawn;
    kit::Msg::notice(QStringLiteral("İŞLEM TAMAMLANDI"));
    close();
}

} // namespace cheques
