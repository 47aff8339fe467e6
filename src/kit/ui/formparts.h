#pragma once
#include "kit/ui/wraprow.h"

#include <QDate>
#include <QIcon>
#include <QString>
#include <QStyle>

#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

// Pieces the small forms build alike.
namespace kit {

class DatasetModel;
class DbDateEdit;

// A button found by its object name (tests, key maps). Enter in a form moves
// on to the next field, so the button is never pressed as the dialog's default.
QPushButton *formButton(QWidget *parent, const char *name, const QString &text);

// The style's own icon `which` for `w`, read once per style: the style
// decodes its image files on every call, a millisecond a date editor.
QIcon styleIcon(const QWidget *w, QStyle::StandardPixmap which);

// A tool button showing its text only, found by its object name; `hint` is its tooltip.
QToolButton *formToolButton(QWidget *parent, const char *name, const QString &text, const QString &hint = {});

// The bold line over a form, `scale` times the form's font size.
QLabel *headingLabel(QWidget *parent, const char *name, const QString &text, qreal scale = 1.0);

// A free date editor (not bound to a field) that the user may leave blank;
// `date` at first.
DbDateEdit *blankableDateEdit(QWidget *parent, const char *name, const QDate &date = QDate::currentDate());

// A form's foot: `left` side by side, a gap, then `right` (the exit). Too
// narrow for them all (a small screen), the buttons go on to a further line.
WrapRow *buttonRow(std::initializer_list<QWidget *> left, QWidget *right);

// A plain table over `model` that shows only `columns` (field, caption), in
// that order; fields its dataset lacks are passed over.
using ShownColumn = std::pair<const char *, const char *>;
void showColumns(QTableView *view, kit::DatasetModel *model, std::initializer_list<ShownColumn> columns,
                 bool editable = false);

} // namespace kit
