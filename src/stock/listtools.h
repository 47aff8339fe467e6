#pragma once
#include <QColor>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace kit {
class Grid;
}

namespace stock {

// The export and print tools of the movement and transfer lists: the tool
// buttons "Excel", "Html", "Xml" and "Yazdır" and the grid's pop-up menu
// "Listeyi Excel'e Gönder", "Listeyi Html'e Gönder", "Listeyi Xml'e Gönder",
// "Yazıcıya Gönder" (each button triggers its item). The three exports go
// through the export dialog under the list's codes (`firstCode` and the two
// after it) and the grid is registered for them; what printing does is the
// list's.
struct ListTools {
    QToolButton *excel, *html, *xml, *print;
    QMenu *menu;
    QAction *excelItem, *htmlItem, *xmlItem, *printItem;
};
ListTools makeListTools(QWidget *list, kit::Grid *grid, int firstCode);

// A legend entry: the text on the colour its rows are drawn in.
QLabel *legendSwatch(QWidget *parent, const QString &text, const QColor &colour);

} // namespace stock
