#pragma once
#include "kit/ui/form.h"

#include <QString>

class QPushButton;
class QToolButton;

namespace kit {
class Grid;
class SqlQuery;
namespace report {
class Report;
}
}
namespace sales {
class RetailListBar;
}

// "PERAKENDE SATIŞ LİSTESİ (KALEM)": the items retail sales sold, one row per
// line, for a day, a month, a range or a search on stock code, name or exact
// barcode; exported and printed with their total. Stays on top; made anew at
// each opening and freed when closed, after storing its layout.
class Tkalemsatislistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tkalemsatislistefrm(QWidget *parent = nullptr);
    ~Tkalemsatislistefrm() override;

    // The main menu's "Satış Listesi (Kalem Bazında)": today's lines, both
    // date editors on today, shown maximised and modeless.
    static Tkalemsatislistefrm *openList();

    QString HOST, IP, KULLANICI_ADI;

    kit::SqlQuery *sqlkalemicerik;   // this window's lines
    sales::RetailListBar *bar;
    kit::Grid *cxGrid1;              // view kalemsatiseskigrid
    QToolButton *RzToolbarButton1, *RzToolbarButton2, *RzToolbarButton3;   // the exports
    QToolButton *RzToolbarButton4;   // "Yazdır"
    QPushButton *RzBitBtn1;          // "Çıkış [Esc]"

    // The print of the rows listed, ready to preview or write out. Throws
    // kit::report::ReportError when the template is missing.
    kit::report::Report *preparePrint();

public slots:
    void cxTextEdit1PropertiesChange();   // search as typed
    void RzToolbarButton32Click();        // "Listele"
    void RzToolbarButton4Click();         // print preview

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildGrid();
};

extern Tkalemsatislistefrm *kalemsatislistefrm;
