#pragma once
#include <QColor>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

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
    QToolButton *excel = nullptr, *html = nullptr, *xml = nullptr, *print = nullptr;
    QMenu *menu = nullptr;
    QAction *excelItem = nullptr, *htmlItem = nullptr, *xmlItem = nullptr, *printItem = nullptr;
};
ListTools makeListTools(QWidget *list, kit::Grid *grid, int firstCode);

// A legend entry: the text on the colour its rows are drawn in.
QLabel *legendSwatch(QWidget *parent, const QString &text, const QColor &colour);

// The window of such a list, top to bottom: the heading with the legend of
// its row colours, the search panel, the info line with the tools, the grid,
// the buttons (`exit` alone at the right).
void layOutList(QWidget *list, QLabel *heading, const QList<std::pair<QString, QColor>> &legend, QWidget *panel,
                QLabel *info, const ListTools &tools, kit::Grid *grid, std::initializer_list<QWidget *> buttons,
                QWidget *exit);

} // namespace stock
