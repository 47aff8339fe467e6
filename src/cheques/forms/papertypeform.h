#pragma once
// What the cheque and note type choosers share: "Tamam" starts a new paper
// of the chosen side on its card, the chooser hidden meanwhile and closed
// with the card. Tceksecfrm and Tsenetsecfrm are this chooser for their table.
#include "cheques/papers.h"
#include "kit/ui/form.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace cheques {

class PaperTypeChooser : public kit::Form {
    Q_OBJECT
public:
    PaperTypeChooser(PaperTable table, QWidget *parent);
    ~PaperTypeChooser() override;

    PaperTable table() const { return m_table; }

    QGroupBox *cxGroupBox1;
    QRadioButton *cxRadioButton1;   // "Müşteri Çek Girişi" / "Müşteri Senet Girişi"
    QRadioButton *cxRadioButton2;   // "Firma Çek Girişi" / "Firma Senet Girişi"
    QPushButton *RzBitBtn1;         // "Tamam"
    QPushButton *RzBitBtn2;         // "Çıkış"

public slots:
    void RzBitBtn1Click();

private:
    PaperTable m_table;
};

} // namespace cheques
