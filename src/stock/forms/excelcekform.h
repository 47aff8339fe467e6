#pragma once
// "Excel Stok Yükle": stock cards from a spreadsheet, as new cards or as a
// count load that replaces every stock balance.
#include "kit/ui/sheetimportform.h"
#include "stock/stockimport.h"

class Texcelcekfrm : public kit::SheetImportForm {
    Q_OBJECT
public:
    explicit Texcelcekfrm(QWidget *parent = nullptr);
    ~Texcelcekfrm() override;

    QPushButton *cxButton5;   // "Sayım Güncelle"

    // The preview's rows as the services take them.
    std::vector<stock::StockImportRow> rows() const;

public slots:
    void cxButton3Click();   // "Veri Tabanına Aktar": new cards
    void cxButton5Click();   // "Sayım Güncelle": count load
};

extern Texcelcekfrm *excelcekfrm;
