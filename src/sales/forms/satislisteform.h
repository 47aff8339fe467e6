#pragma once
#include "kit/ui/form.h"

#include <QString>

class QPushButton;
class QToolButton;

namespace kit {
class Grid;
class SqlQuery;
}
namespace sales {
class RetailListBar;
}

// "PERAKENDE SATIŞ LİSTESİ (GENEL)": the stored retail sales, one row per
// sale with its lines one level down. Searches as the user types, lists a
// month or a range, exports, reopens a sale on the retail screen (F3) or
// starts a new one there (F2). Made anew at each opening; frees itself when
// closed, after storing the layouts of both levels.
class Tsatislistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsatislistefrm(QWidget *parent = nullptr);
    ~Tsatislistefrm() override;

    // The main menu's "Satış Listesi (Genel)": every sale, newest first, shown
    // maximised and modeless.
    static Tsatislistefrm *openList();

    QString HOST, IP, KULLANICI_ADI;
    QString hanegoruntu, haneedit;

    kit::SqlQuery *sqlsatis;    // the sales listed; an opened sale reads its lines itself
    sales::RetailListBar *bar;
    kit::Grid *cxGrid1;         // master view satiseskigrid, each sale opening to its lines
    QToolButton *RzToolbarButton1, *RzToolbarButton2, *RzToolbarButton3;   // Excel, Html, Xml
    QPushButton *RzBitBtn2;     // "Yeni Satış [F2]"
    QPushButton *RzBitBtn1;     // "Düzenle [F3]"
    QPushButton *RzBitBtn3;     // "Çıkış [Esc]"

    // Every sale, newest first.
    void listAll();
    // The list again with its current statement (after a reopened or new sale).
    void reread();

public slots:
    void cxTextEdit1PropertiesChange();   // search as typed
    void RzToolbarButton32Click();        // "Listele"
    void RzBitBtn1Click();                // "Düzenle"
    void RzBitBtn2Click();                // "Yeni Satış"

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildGrids();
    void haneDuzenle();
    template <class Build> void run(Build build);
};

extern Tsatislistefrm *satislistefrm;
