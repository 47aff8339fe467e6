#pragma once
#include "kit/ui/form.h"
#include "stock/stocklistsearch.h"

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class Tstokfrm;

namespace kit {
class Grid;
class SqlQuery;
namespace report {
class Report;
}
}

// The stock list: the browser of the stock cards. One long-lived window made
// at start-up; the main menu shows it (maximised) with the rows of its last
// search, closing only hides it. From it the user searches the cards, opens a
// new or a stored stock card, opens the movement voucher of a card, sends the
// list to a file and prints it.
class Tstoklistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tstoklistefrm(QWidget *parent = nullptr);
    ~Tstoklistefrm() override;

    // The main menu's "Stok Listesi": the one list (made now if start-up has
    // not), its last search run again, shown.
    static void openFromMenu();

    // ---- public fields
    QString HOST, IP;                 // handed on to the stock card and the voucher
    QString hanegoruntu, haneedit;    // money formats of the settings row

    kit::SqlQuery *sqlstok;           // the grid's rows
    kit::report::Report *frxReport1;  // the list's print

    // ---- controls
    kit::Grid *cxGrid1;
    QComboBox *cxComboBox1;           // the column searched
    QLineEdit *cxTextEdit1;           // the text searched for
    QPushButton *cxButton1;           // "Bul"
    QLabel *Label2;                   // "N Kayıt Bulundu"
    QPushButton *RzBitBtn1;           // "Yeni [F2]"
    QPushButton *RzBitBtn2;           // "Düzenle [F3]"
    QPushButton *RzBitBtn3;           // "Stok H. Fişi"
    QPushButton *RzBitBtn4;           // "Çıkış [Esc]"
    QToolButton *RzToolButton1, *RzToolButton2, *RzToolButton3;   // to Excel, Html, Xml
    QMenu *PopupMenu1;
    QAction *YeniStok, *Duzenle, *AracListesi, *ExcelGonder, *HtmlGonder, *XmlGonder, *YaziciyaGonder;

    // Runs the grid's statement again (after a card or a voucher changed a row),
    // keeping the cursor on the same card where it is still listed.
    void reopen();
    // Money formats of the settings row (HANE, PARA_BIRIMI) on "Birim Fiyat".
    void haneduzenle();
    // Loads the print's template and offers the rows shown as "stokliste" and
    // the company as "sirketdata" (throws kit::report::ReportError when the
    // template is missing).
    void loadListReport();
    // The code of the current row; empty on an empty list.
    QString currentCode() const;

public slots:
    void cxButton1Click();   // "Bul"
    void RzBitBtn1Click();   // new card
    void RzBitBtn2Click();   // edit the current card
    void RzBitBtn3Click();   // movement voucher of the current card
    void YaziciyaGonderClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildLayout();
    void buildGrid();
    void run(const stocklist::Statement &s);
    // Shows a stock card opened from the list, modally; what it saves or
    // deletes re-queries the list.
    void showCard(Tstokfrm *card);
    void rowsChanged();
};

extern Tstoklistefrm *stoklistefrm;
