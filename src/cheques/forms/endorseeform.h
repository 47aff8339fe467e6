#pragma once
// What the giving to a bank and the endorsement share: the paper's serial
// number and lira amount, the endorsee (one of the business's bank accounts,
// or a current account) chosen only through its picker, the note; "go" asks
// first, then refuses a missing endorsee, then runs the step (a CIRO number
// drawn) and ends with "İŞLEM TAMAMLANDI".
#include "cheques/forms/stepform.h"

#include "kit/text/money.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace cheques {

class EndorseeForm : public StepForm {
    Q_OBJECT
public:
    ~EndorseeForm() override;

    kit::Money paperAmount;   // CEKTOPLAM / SENETTOPLAM: the amount posted
    QString paperSerial;      // cekno / senetno
    QString cirono;           // the CIRO number the step drew

    kit::DbTextEdit *cxButtonEdit1;          // the endorsee's code, from the picker only
    QToolButton *cxButtonEdit1Button;        // its "..."
    kit::DbTextEdit *cxTextEdit1;            // the endorsee's name
    kit::DbTextEdit *cxTextEdit3;            // "Açıklama :"
    kit::DbMoneyEdit *cxCurrencyEdit4;       // "Çek Tutarı" / "Senet Tutarı"
    QLabel *Label11;                         // the paper's serial number, after "ÇEK NO :" / "SENET NO :"
    QPushButton *RzBitBtn1;                  // runs the step
    QPushButton *RzBitBtn2;                  // "Çıkış"

    void open(const StepOpening &opening) override;

public slots:
    void RzBitBtn1Click();
    void cxButtonEdit1PropertiesButtonClick() { pick(); }

protected:
    // `code` and `name` are the record's fields of the endorsee.
    EndorseeForm(PaperKind kind, QWidget *parent, std::vector<kit::FieldDef> fields, const char *code, const char *name,
                 const QString &goText);

    // The rows of the paper: its serial number, its amount, date and note.
    void addPaperRows(QGridLayout *grid, bool amountFirst);
    // The window: `top` over the rows, the buttons at the foot.
    void layOut(QWidget *top, QGridLayout *rows, int width, int height);

    virtual void pick() = 0;
    // The step with what the dialog holds; the CIRO number it drew.
    virtual QString step(PaperSteps &steps, const Paper &paper) = 0;
    virtual QString stateAfter() const = 0;
    QWidget *focusOf(Focus f) const override;

private:
    QString m_name;
};

} // namespace cheques
