#pragma once
#include "shell/forms/definitionform.h"

class QComboBox;

// Vehicle models, each filed under a make by name. The list shows the models
// of the make chosen in the drop-down; the narrowing of the shared model list
// lasts only while the form is open.
class Tmodelfrm : public shell::DefinitionForm {
    Q_OBJECT
public:
    explicit Tmodelfrm(QWidget *parent = nullptr);
    ~Tmodelfrm() override;

    QLabel *Label3;                  // over the make list
    QComboBox *cxLookupComboBox1;    // the makes ("Marka Listesi")

    // Narrows DataModule1->model to the models of one make (an empty make too).
    void filterByMake(const QString &make);

protected:
    void fillNewRow(kit::Dataset &t, const QString &required) override;
    void afterAdd() override;
    void formShow() override;
    void formClose() override;

private:
    void loadMakes();
};

extern Tmodelfrm *modelfrm;
