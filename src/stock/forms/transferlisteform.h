#pragma once
#include "data/mainsearch.h"
#include "kit/ui/form.h"
#include "stock/forms/listtools.h"

#include <QDate>
#include <QString>

class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
}
namespace stock {
class ListSearchPanel;
}

// "TRANSFER LİSTESİ": every branch transfer voucher, each opening to its lines
// (read when it opens), narrowed in memory by a search at every keystroke and
// by a month or date range; a voucher reopens in the transfer form. Made by
// the main menu's "Transfer Listesi", shown modally (maximised), freed when closed.
class Ttransferlistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Ttransferlistefrm(QWidget *parent = nullptr);
    ~Ttransferlistefrm() override;

    // The main menu's opener.
    static void openFromMenu();

    // ---- public fields
    QString KULLANICI_ADI, HOST, IP;   // handed on to the transfer form
    QString hanegoruntu, haneedit;     // money formats of the lines' prices

    kit::SqlQuery *sqltransfer;        // the vouchers

    // ---- controls
    stock::ListSearchPanel *RzPanel1;  // "Arama Kriterleri"
    kit::Grid *cxGrid1;                // vouchers, each opening to "Transfer İçeriği"
    QPushButton *RzBitBtn1;            // "Düzenle [F2]"
    QPushButton *RzBitBtn2;            // "Çıkış [Esc]"
    stock::ListTools tools;           // the export and print buttons and the grid's pop-up menu

    // Reads the vouchers again; the search and the range stay.
    void reopen();

public slots:
    void cxTextEdit1PropertiesChange();   // the search, at every change of the text
    void RzBitBtn5Click();                // "Listele": the range, or none when both dates are blank
    void RzBitBtn1Click();                // "Düzenle [F2]"

protected:
    void formShow() override;

private:
    void buildGrid();
    void buildLayout();
    void applyFilter();
    void rowsChanged();
    void takeRest();

    QString m_text;                   // the search standing, empty for none
    int m_column = 0;
    mainsearch::Match m_match = mainsearch::Match::StartsWith;
    QDate m_first, m_last;            // the range standing, both invalid for none
};

extern Ttransferlistefrm *transferlistefrm;
