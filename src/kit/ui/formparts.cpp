/*
 * Builders that give forms widgets of one kind, plus one function that arranges an existing table.
 * Each named builder creates the widget with the parent it is given and sets the object name from
 * Latin-1 text. The icons are shared through the style object, while showColumns changes both the
 * view and its model.
 */
#include "kit/ui/formparts.h"

#include "kit/db/dataset.h"
#include "kit/db/datasetmodel.h"
#include "kit/ui/editors.h"
#include "kit/ui/wraprow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace kit {

QIcon styleIcon(const QWidget *w, QStyle::StandardPixmap which)
{
    // Kept on the style object itself, so a new style (or the application's
    // end) takes the icons with it.
    QStyle *style = w->style();
    // One property per pixmap: value 5 is kept as "arvelonIcon5".
    const QByteArray key = "arvelonIcon" + QByteArray::number(int(which));
    const QVariant kept = style->property(key.constData());
    // An empty icon is stored as a valid variant too, so a pixmap the style lacks is not asked for
    // again.
    if (kept.isValid()) return kept.value<QIcon>();
    const QIcon icon = style->standardIcon(which);
    style->setProperty(key.constData(), QVariant::fromValue(icon));
    return icon;
}

QPushButton *formButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

DbDateEdit *blankableDateEdit(QWidget *parent, const char *name, const QDate &date)
{
    auto *e = new DbDateEdit(date, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QToolButton *formToolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLabel *headingLabel(QWidget *parent, const char *name, const QString &text, qreal scale)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    // A 10 point font at scale 1.2 becomes 12. At 1.0 the size is left alone, so a font sized in
    // pixels, whose point size reads -1, keeps it.
    if (scale != 1.0) f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}

WrapRow *buttonRow(std::initializer_list<QWidget *> left, QWidget *right)
{
    auto *row = new WrapRow;
    for (QWidget *w : left) row->addWidget(w);
    row->addStretch();
    row->addWidget(right);
    return row;
}

void showColumns(QTableView *view, kit::DatasetModel *model, std::initializer_list<ShownColumn> columns,
                 bool editable)
{
    const kit::Dataset *ds = model->dataset();
    // Everything is hidden first, so a field not listed stays out of sight.
    for (int c = 0; c < ds->fieldCount(); ++c) view->setColumnHidden(c, true);
    QHeaderView *header = view->horizontalHeader();
    int visual = 0;
    for (const auto &[field, caption] : columns) {
        const int c = ds->fieldIndex(QString::fromLatin1(field));
        // Skipped before `visual` advances, so a missing field leaves no gap.
        if (c < 0) continue;
        model->setCaption(c, QString::fromUtf8(caption));
        if (editable) model->setEditable(c, true);
        view->setColumnHidden(c, false);
        // The visual index is read afresh because earlier moves shift the sections. With fields A,
        // B, C and the list C, A: C moves from 2 to 0, which puts A at 1, where it stays.
        header->moveSection(header->visualIndex(c), visual++);
    }
}

} // namespace kit
