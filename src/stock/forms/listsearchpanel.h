#pragma once
#include "data/mainsearch.h"

#include <QDate>
#include <QFrame>
#include <QStringList>

#include <functional>

class QComboBox;
namespace kit {
class DbDateEdit;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace stock {

// "Arama Kriterleri", the search panel of the movement and transfer lists: a
// kind list whose first entry searches a column for a typed text (begins
// with, ends with, contains) and whose second ("Tarih Kriterine Göre") asks
// for a month of the current year or a date range and lists it with
// "Listele". It only gathers: the list runs its query when told. The panel
// folds to its title (80 px open, 23 px folded).
class ListSearchPanel : public QFrame {
    Q_OBJECT
public:
    // `textKind` names the first kind ("Stok Kritesine Göre"); `columns` are
    // the column list's entries, `defaultColumn` the one chosen at first.
    ListSearchPanel(const QString &textKind, const QStringList &columns, int defaultColumn, QWidget *parent = nullptr);

    static constexpr int OpenHeight = 80;
    static constexpr int FoldedHeight = 23;

    QToolButton *fold;                 // opens and folds the panel
    QComboBox *aramaTuru;              // "Arama Türü"
    QComboBox *baslik;                 // "Başlık": the column searched
    QLineEdit *aranan;                 // "Aranan" ("Aranan İfade")
    QRadioButton *ileBaslayan, *ileBiten, *iceren;
    QRadioButton *ayBazinda;           // "Ay Bazında Sorgula"
    QRadioButton *tarihAraligi;        // "Tarih Aralığına Göre Sorgula"
    QComboBox *aylar;                  // "İncelemek İstediğiniz Ay'ı Seçiniz": empty, then "Ocak" to "Aralık"
    kit::DbDateEdit *ilkTarih, *sonTarih;   // "İlk Tarih", "Son Tarih": blank for no date
    QPushButton *listele;              // "Listele"

    bool isTextSearch() const;         // the first kind is chosen
    int column() const;
    mainsearch::Match match() const;
    // The range asked for; a blank editor gives an invalid date (that end open).
    QDate firstDate() const;
    QDate lastDate() const;
    // The month chosen, its first and last day of `year` in the editors;
    // the empty entry clears both.
    void chooseMonth(int index, int year);
    void setFolded(bool folded);
    bool isFolded() const;
    // Empties the search text (the list hears it as a change) and puts the cursor there.
    void clearText();

    // Up and Down in the search text: -1 or +1 (the list moves its current row).
    std::function<void(int step)> onArrow;

signals:
    void textChanged(const QString &text);   // every change of the search text
    void listRequested();                     // "Listele"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showKind(int kind);
    void showRange(bool range);

    QStackedWidget *m_pages;
    QWidget *m_body;
    QList<QWidget *> m_monthEditors, m_rangeEditors;
};

} // namespace stock
