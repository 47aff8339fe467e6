#pragma once
#include "data/mainsearch.h"
#include "kit/ui/form.h"
#include "stock/forms/listtools.h"

#include <QString>

class QLabel;
class QPushButton;

namespace kit {
class Grid;
class SqlQuery;
namespace report {
class Report;
}
}
namespace stock {
class ListSearchPanel;
}

// The stock movement list: the movements of the code the finder asked for,
// a search over the whole journal (by column and pattern, at every keystroke)
// or a month or date range; only rows that still count (not superseded by a
// stock count) are listed. A manual movement ("Stok Hareketi") can be opened
// on its voucher for rewriting, or cancelled; the list goes to a file or the
// printer. The journal may hold millions of rows: the list reads a page at a
// time as it is scrolled. Made on demand, shown modally, freed when closed.
class Tcihazhareketfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tcihazhareketfrm(QWidget *parent = nullptr);
    ~Tcihazhareketfrm() override;

    // ---- public fields
    QString STOKKODU;                 // the finder's code
    QString BAKIYE;                   // quantity of the row being cancelled, as text
    QString HOST, IP;                 // handed on to the voucher
    QString hanegoruntu, haneedit;    // money formats of the settings row

    kit::SqlQuery *sqlhareket;        // the grid's rows
    kit::report::Report *frxReport1;  // the list's print

    // ---- controls
    QLabel *Label1;                   // "STOK HAREKET LİSTESİ"
    stock::ListSearchPanel *RzPanel1; // "Arama Kriterleri"
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;           // "Düzenle"
    QPushButton *RzBitBtn2;           // "İptal Et"
    QPushButton *RzBitBtn3;           // "Çıkış"
    stock::ListTools tools;           // the export and print buttons and the grid's pop-up menu

    // Lists the statement's rows (the finder's code, a search, "Listele").
    void run(const mainsearch::Statement &s);
    // The statement of the last listing, run again (after a rewrite or a cancel).
    void requery();
    // Money formats of the settings row on the amount columns and their sums.
    void haneduzenle();
    // Loads the print's template with the listed rows as "stokhareket" and the
    // company as "sirketdata" (throws kit::report::ReportError when the
    // template is missing).
    void loadListReport();
    // The current row's ISLEM, REFNO; empty on an empty list.
    QString currentOperation() const;
    QString currentRefNo() const;

public slots:
    void cxTextEdit1PropertiesChange();   // the search, at every change of the text
    void RzBitBtn5Click();                // "Listele"
    void RzBitBtn1Click();                // "Düzenle": the voucher of a manual movement
    void RzBitBtn2Click();                // "İptal Et": cancel a manual movement
    void YaziciyaGonderClick();

protected:
    void formShow() override;

private:
    void buildGrid();
    void buildLayout();
    void rowsChanged();

    mainsearch::Statement m_statement;
};

extern Tcihazhareketfrm *cihazhareketfrm;
