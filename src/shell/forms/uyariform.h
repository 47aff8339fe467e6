#pragma once
#include "kit/ui/form.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace kit {
class Grid;
}

// The reminder list of due cheques and invoices (DataModule1's hafizauyari),
// coloured by how near the due date is. A click on a row's "Ref No" opens
// its cheque card or its invoice; "Gizle" takes a row out of this list for
// good and lists the rest again. Stays above the other windows.
class Tuyarifrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tuyarifrm(QWidget *parent = nullptr);
    ~Tuyarifrm() override;

    QString HOST, IP;   // handed on to the invoice editors
    QLabel *Label1;     // "UYARINIZ VAR!"
    kit::Grid *cxGrid1DBTableView1;
    QPushButton *RzBitBtn1;   // "Çıkış [Esc]"

    // Each opener makes a new instance that replaces the global one and shows it modally.
    static void open(const QString &host, const QString &ip);

    // How a sales or purchase invoice row ("Satış Faturası", "Alış Faturası")
    // opens its invoice: the invoice subsystem registers it. Until then such
    // a click opens nothing.
    using InvoiceReopener = std::function<void(Tuyarifrm &form, const QString &invoiceKind, const QString &number)>;
    static void registerInvoiceReopener(InvoiceReopener reopener);

public slots:
    void refNoClick(int datasetRow);   // a click in the "Ref No" cell of that row
    void gizleClick(int datasetRow);   // its "Gizle"

private:
    void rebuild();
};

extern Tuyarifrm *uyarifrm;
