#pragma once
// The search bar the two retail lists share ("Arama Kriterleri"): a search
// kind, a panel to search as one types ("Başlık", "Aranan", the three match
// options) and a date panel (a month or a range, "Listele"), and the list's
// tool buttons. It only gathers: the list connects its signals to its own
// queries. Collapsible: open, the bar is 80 high (more where a narrow screen
// puts its tool buttons on a second line); closed, 23.
#include "data/mainsearch.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

class QComboBox;
namespace kit {
class DbDateEdit;
class WrapRow;
}
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace sales {

class RetailListBar : public QWidget {
    Q_OBJECT
public:
    // `kinds`: the customer/stock search kind first, the date kind second;
    // `dateFirst`: which of them is chosen at first; `fields`: the "Başlık" list.
    RetailListBar(QWidget *parent, const QStringList &kinds, bool dateFirst, const QStringList &fields,
                  int initialField);

    QToolButton *cxButton1;          // "Arama Kriterleri": opens and closes the bar
    QComboBox *cxComboBox1;          // "Arama Türü"
    QComboBox *cxComboBox2;          // "Başlık"
    QLineEdit *cxTextEdit1;          // "Aranan"
    QRadioButton *cxRadioButton1;    // "ile başlayan"
    QRadioButton *cxRadioButton2;    // "ile biten"
    QRadioButton *cxRadioButton3;    // "içeren"
    QRadioButton *RadioButton4;      // "Ay Bazında Sorgula"
    QRadioButton *RadioButton5;      // "Tarih Aralığına Göre Sorgula"
    QComboBox *listem2;              // the month list
    kit::DbDateEdit *cxDateEdit6;          // "İlk Tarih"
    kit::DbDateEdit *cxDateEdit7;          // "Son Tarih"
    QToolButton *RzToolbarButton32;  // "Listele"

    // A tool button at the bar's right end.
    QToolButton *addTool(const char *name, const QString &text, const QString &hint);

    bool searchPanelShown() const;
    mainsearch::Match match() const;
    int field() const;              // index into the "Başlık" list
    QDate firstDate() const;        // null when the editor is empty
    QDate lastDate() const;
    void setDates(const QDate &first, const QDate &last);   // null dates empty the editors
    void setOpen(bool open);

signals:
    void searchChanged();   // the box's text changed (also when emptied)
    void listRequested();   // "Listele"

private:
    void kindChanged();
    void monthChanged();
    void showMonth(bool month);

    QFrame *m_content = nullptr;
    QWidget *m_searchPanel = nullptr;
    QWidget *m_datePanel = nullptr;
    QList<QWidget *> m_monthWidgets, m_rangeWidgets;
    kit::WrapRow *m_row = nullptr;
};

} // namespace sales
