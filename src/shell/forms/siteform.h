#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

namespace kit {
class RowAppender;
class Grid;
}

// A free list of web sites the business keeps at hand (DataModule1->sitetablo),
// edited in place.
class Tsitefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsitefrm(QWidget *parent = nullptr);
    ~Tsitefrm() override;

    QLabel *Label1;
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;   // "Sil"
    QPushButton *RzBitBtn2;   // "Çıkış [Esc]"

    kit::RowAppender *rows() const { return m_rows; }

public slots:
    void RzBitBtn1Click();

protected:
    void formClose() override;

private:
    kit::RowAppender *m_rows;
};

extern Tsitefrm *sitefrm;
