/*
 * Gives a list window its export and print commands, its colour legend and its overall layout.
 * makeListTools creates one action per command, puts the actions in the grid's context menu and
 * adds tool buttons that trigger them, so both ways run the same code. layOutList then arranges
 * those buttons with the widgets the list has made itself.
 */
#include "stock/forms/listtools.h"

#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock {

// The menu and the buttons become children of `list`, which frees them. The print action is left
// unconnected here, so the caller has to connect printItem.
ListTools makeListTools(QWidget *list, kit::Grid *grid, int firstCode)
{
    ListTools t;
    t.menu = new QMenu(list);
    t.menu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [&](const char *name, const char *text) {
        QAction *a = t.menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    t.excelItem = item("ExcelGonder", "Listeyi Excel'e Gönder");
    t.htmlItem = item("HtmlGonder", "Listeyi Html'e Gönder");
    t.xmlItem = item("XmlGonder", "Listeyi Xml'e Gönder");
    t.printItem = item("YaziciyaGonder", "Yazıcıya Gönder");
    grid->setRowContextMenu(t.menu);
    const auto tool = [list](const char *name, const QString &text, QAction *action) {
        auto *b = new QToolButton(list);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(action->text());
        QObject::connect(b, &QToolButton::clicked, action, &QAction::trigger);
        return b;
    };
    t.excel = tool("RzToolButton1", QStringLiteral("Excel"), t.excelItem);
    t.html = tool("RzToolButton2", QStringLiteral("Html"), t.htmlItem);
    t.xml = tool("RzToolButton3", QStringLiteral("Xml"), t.xmlItem);
    t.print = tool("RzToolButton4", QStringLiteral("Yazdır"), t.printItem);
    int code = firstCode;
    // The init-capture gives each handler its own number: with firstCode 10, Excel sends 10, Html
    // 11 and Xml 12. The order of the actions in this list therefore decides their codes.
    for (QAction *a : {t.excelItem, t.htmlItem, t.xmlItem})
        QObject::connect(a, &QAction::triggered, list, [c = code++] { Tgonderyolfrm::gonder(c); });
    Tgonderyolfrm::registerGrid(firstCode, grid);
    return t;
}

QLabel *legendSwatch(QWidget *parent, const QString &text, const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(70);
    // Without this a label does not paint its Window colour, and the palette set below would not
    // show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}

// Installs the top-level layout of `list`, so it must be called once, on a widget that has no
// layout yet. The grid takes the spare height.
void layOutList(QWidget *list, QLabel *heading, const QList<std::pair<QString, QColor>> &legend, QWidget *panel,
                QLabel *info, const ListTools &tools, kit::Grid *grid, std::initializer_list<QWidget *> buttons,
                QWidget *exit)
{
    auto *head = new QHBoxLayout;
    head->addWidget(heading);
    head->addStretch();
    for (const auto &[text, colour] : legend) head->addWidget(legendSwatch(list, text, colour));
    auto *toolRow = new QHBoxLayout;
    toolRow->addWidget(info);
    toolRow->addStretch();
    for (QToolButton *b : {tools.excel, tools.html, tools.xml, tools.print}) toolRow->addWidget(b);
    auto *lay = new QVBoxLayout(list);
    lay->addLayout(head);
    lay->addWidget(panel);
    lay->addLayout(toolRow);
    lay->addWidget(grid, 1);
    lay->addLayout(kit::buttonRow(buttons, exit));
}

} // namespace stock
