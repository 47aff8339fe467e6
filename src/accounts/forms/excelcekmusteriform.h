#pragma once
// "Excel Müşteri Yükle": customers with opening balances from a spreadsheet.
#include "accounts/customerimport.h"
#include "kit/ui/sheetimportform.h"

class Texcelcekmusterifrm : public kit::SheetImportForm {
    Q_OBJECT
public:
    explicit Texcelcekmusterifrm(QWidget *parent = nullptr);
    ~Texcelcekmusterifrm() override;

    // The preview's rows (as the user may have corrected them) as the service takes them.
    std::vector<accounts::CustomerImportRow> rows() const;

public slots:
    void cxButton3Click();   // "Veri Tabanına Aktar"
};

extern Texcelcekmusterifrm *excelcekmusterifrm;
