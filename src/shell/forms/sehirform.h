#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

namespace kit {
class ButtonColumn;
class RowAppender;
class Grid;
}

// Provinces (DataModule1->sehir), edited in place; each row has a button that
// opens the province's districts (Tilcefrm).
class Tsehirfrm : public kit::Form {
    Q_OBJECT
public:
    static constexpr int DistrictFormOffset = 410;   // the district form opens this far to the right

    explicit Tsehirfrm(QWidget *parent = nullptr);
    ~Tsehirfrm() override;

    QLabel *Label1;
    kit::Grid *cxGrid1;          // "Şehir" and the "İlçe Ekle" buttons
    QPushButton *RzBitBtn1;      // "Yeni"
    QPushButton *RzBitBtn2;      // "Sil"
    QPushButton *RzBitBtn3;      // "Çıkış [Esc]"

public slots:
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    // The "İlçe" button of a province row.
    void ilceButtonClick(int datasetRow);

protected:
    bool formKeyDown(QKeyEvent *e) override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveToNextCell();

    kit::RowAppender *m_rows;
    kit::ButtonColumn *m_districtButtons;
};

extern Tsehirfrm *sehirfrm;
