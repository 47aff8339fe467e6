#pragma once
// What the cheque and note lists share: every paper of the table with a
// search, opening a paper on its card, starting a new one through the type
// chooser, the export and the grid layout. Each opening makes a new window
// with its own query, shown without blocking and freed when it closes; it
// starts on the last search of the run (DataModule1's sqlcek / sqlsenet keep
// it). Tceklistefrm and Tsenetlistefrm are this list for their table.
#include "cheques/papers.h"
#include "kit/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace kit {
class Grid;
class SqlQuery;
}

namespace cheques {

class PaperListForm : public kit::Form {
    Q_OBJECT
public:
    PaperListForm(PaperTable table, QWidget *parent);
    ~PaperListForm() override;

    PaperTable table() const { return m_table; }

    QString hanegoruntu, haneedit;   // the money formats of the settings row
    QString HOST, IP;

    kit::SqlQuery *sqlliste;   // the window's own query
    QLabel *Label1;            // "ÇEK LİSTESİ" / "SENET LİSTESİ"
    QComboBox *cxComboBox1;    // the search item
    QLineEdit *cxTextEdit1;    // the search text; Enter presses "Bul"
    QPushButton *cxButton1;    // "   Bul   "
    QLabel *RzPanel1;          // "<n> Kayıt Bulundu"
    QToolButton *RzToolbarButton1, *RzToolbarButton2, *RzToolbarButton3;   // spreadsheet, HTML, XML
    kit::Grid *cxGrid1;        // view "ceklistegrid" / "senetlistegrid"
    QMenu *PopupMenu1;
    QPushButton *RzBitBtn1;    // "Düzenle [F3]"
    QPushButton *RzBitBtn2;    // "Yeni Çek [F2]" / "Yeni Senet [F2]"
    QPushButton *RzBitBtn3;    // "Çıkış [Esc]"

    // Opens the list on the last search of the run. Errors are shown.
    void reopen();

public slots:
    void cxButton1Click();   // search
    void RzBitBtn1Click();   // the current paper on its card
    void RzBitBtn2Click();   // a new paper through the type chooser
    void exportList(int code);

protected:
    void formShow() override;

private:
    kit::SqlQuery *shared() const;
    void showCount();

    PaperTable m_table;
};

} // namespace cheques
