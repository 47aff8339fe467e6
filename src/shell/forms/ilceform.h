#pragma once
#include "shell/forms/definitionform.h"

namespace kit {
class RowAppender;
}

// The districts of one province (DataModule1->ilce follows the province that
// is current in DataModule1->sehir). Opened from a province row of Tsehirfrm,
// which hands over the province's id in `il_id`.
class Tilcefrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tilcefrm(QWidget *parent = nullptr);
    ~Tilcefrm() override;

    int il_id = 0;

protected:
    void warnEmpty() override;
    void fillNewRow(kit::Dataset &t, const QString &required) override;
    bool formKeyDown(QKeyEvent *e) override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    kit::RowAppender *m_rows;
};

extern Tilcefrm *ilcefrm;
