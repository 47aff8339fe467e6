#pragma once
#include "kit/ui/form.h"

#include <QTableView>

namespace kit {
class DatasetModel;
}

// The reminder list of due cheques and invoices (DataModule1's hafizauyari).
class Tuyarifrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tuyarifrm(QWidget *parent = nullptr);
    ~Tuyarifrm() override;

    QString HOST, IP;
    QTableView *cxGrid1DBTableView1;

    // Each opener makes a new instance that replaces the global one and shows it modally.
    static void open(const QString &host, const QString &ip);

private:
    kit::DatasetModel *m_model;
};

extern Tuyarifrm *uyarifrm;
