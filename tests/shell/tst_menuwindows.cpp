// Every window the main menu opens, on a small period whose amounts run into
// millions and whose codes and names are as long as their columns take, on a
// 1280x800 screen and on a 1024x768 one: no window is larger than the screen,
// each stands inside it centred (on the screen or over the window that opened
// it) unless it opens maximised, every button whole and in reach (also the
// windows a list or a document opens), no number in a grid cell or footer is
// narrower than its text (on any page of the window), and the export dialog
// a window opens stands in front of it. The customer card
// after a job's sales invoice and its collection shows every amount of its
// movements whole and in view. In every window with a save key (and the
// customer card's posting windows), a value typed into an amount, quantity or
// date editor and saved with the key at once is the value the save reads; a
// number with more decimals than an editor or a document line's cell shows
// is refused naming its field, or taken and shown exactly.
#include "accounts/forms/carikartform.h"
#include "accounts/forms/hesapsecfrm.h"
#include "accounts/forms/mesajgosterform.h"
#include "accounts/forms/odemebildirimiform.h"
#include "cheques/forms/chequeopeners.h"
#include "cheques/forms/papercard.h"
#include "collections/forms/devirbakiyeform.h"
#include "collections/forms/mavufaturatahsilatform.h"
#include "collections/forms/mavufaturatediyeform.h"
#include "collections/forms/mavutahsilatform.h"
#include "collections/forms/mavutediyeform.h"
#include "collections/forms/moneyform.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/ui/codefield.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "kit/db/dataset.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/savenotice.h"
#include "kit/ui/wraprow.h"
#include "messaging/forms/kimeform.h"
#include "support/mainwindowfixture.h"
#include "support/testdb.h"
#include "sales/forms/mavufaturalisteform.h"
#include "sales/forms/satislisteform.h"
#include "sales/forms/serviscagirform.h"
#include "staff/forms/pislemform.h"
#include "stock/forms/stokform.h"
#include "stock/forms/stoklisteform.h"
#include "support/uitest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QMainWindow>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

// The screen the windows stand on: 1280x800, the workstations' own, or the
// one ARVELON_TEST_SCREEN names ("1024x768", the smallest the program is
// made for). ctest runs the walk on both.
QSize testScreen()
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch m = re.match(qEnvironmentVariable("ARVELON_TEST_SCREEN"));
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize(1280, 800);
}
const int ScreenWidth = testScreen().width();
const int ScreenHeight = testScreen().height();
// The workstations' screen, where every row of buttons stands on one line.
bool onWorkstationScreen() { return ScreenWidth >= 1280 && ScreenHeight >= 800; }

// A number as the lists show it: an amount with its currency, a count, a
// date; "34 AB 1" or "STK001" are not.
bool isNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d[\\d.,]*( ?(TL|YTL|USD|EUR|TRY|\\$|€|%))?\\s*$"));
    return re.match(text).hasMatch();
}

QString nameOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() + u'"';
}

// Menu items that leave the program or lock it: not windows of the program.
bool outsideTheProgram(const QString &caption)
{
    return caption == u"Fatura Gönder" || caption == u"Kur Güncelle" || caption == u"Ekran Kilidi"
           || caption.startsWith(QStringLiteral("https://"));
}

void collectItems(const QString &prefix, QMenu *menu, QList<QPair<QString, QAction *>> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString caption = a->text().simplified();
        if (a->menu()) collectItems(prefix + caption + QStringLiteral(" > "), a->menu(), out);
        else if (!outsideTheProgram(caption)) out.append({prefix + caption, a});
    }
}

QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> out;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && !qobject_cast<QMenu *>(t)) out << t;
    return out;
}

void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A list that runs its query only on the user's word shows its design text's rows.
void openIdleList(kit::Grid *g)
{
    if (g->rowCount() == 0 && g->dataset() && !g->dataset()->isActive()) {
        try {
            g->dataset()->open();
        } catch (const std::exception &) {
        }
        settle();
    }
}

// Cells on screen and footer sums that hold a number and are cut.
void checkGrid(const QString &where, kit::Grid *g, QStringList &problems)
{
    openIdleList(g);
    QTableView *v = g->view();
    const QAbstractItemView *items = v;
    QAbstractItemModel *m = v->model();
    const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    const int first = qMax(0, v->rowAt(0));
    int last = v->rowAt(v->viewport()->height() - 1);
    if (last < 0) last = m->rowCount() - 1;
    last = qMin(last, first + 40);
    const QFontMetrics footerFm(g->font());
    for (const QString &field : g->visibleColumns()) {
        const int col = g->model()->columnOf(field);
        const int width = g->columnWidth(field);
        const QString column = QStringLiteral("%1: grid %2, column \"%3\" (%4)")
                                   .arg(where, g->objectName(), g->caption(field), field);
        for (int line = first; line <= last; ++line) {
            const QModelIndex idx = m->index(line, col);
            if (idx.data(kit::GridModel::DatasetRowRole).toInt() < 0) continue;
            const QString text = idx.data(Qt::DisplayRole).toString();
            if (!isNumber(text)) continue;
            const QVariant font = idx.data(Qt::FontRole);
            int need = QFontMetrics(font.isValid() ? font.value<QFont>() : v->font()).horizontalAdvance(text) + margin;
            if (v->itemDelegateForColumn(col)) need = qMax(need, items->sizeHintForIndex(idx).width());
            if (need > width) {
                problems << QStringLiteral("%1: cell \"%2\" needs %3 px, has %4").arg(column, text).arg(need).arg(width);
                break;
            }
        }
        const QString sum = g->summaryText(field);
        const int need = footerFm.horizontalAdvance(sum) + 8;
        if (g->isFooterVisible() && isNumber(sum) && need > width)
            problems << QStringLiteral("%1: footer \"%2\" needs %3 px, has %4").arg(column, sum).arg(need).arg(width);
    }
}

// Runs `check` on every grid of the window, on every page of its tab controls.
void forEachGrid(QWidget *win, const std::function<void(kit::Grid *)> &check)
{
    QSet<kit::Grid *> done;
    const auto visibleGrids = [&] {
        settle();
        for (kit::Grid *g : win->findChildren<kit::Grid *>())
            if (g->isVisible() && !done.contains(g)) {
                done << g;
                check(g);
            }
    };
    visibleGrids();
    for (QTabWidget *tabs : win->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible()) continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            visibleGrids();
        }
        tabs->setCurrentIndex(shown);
    }
}

void checkGrids(QWidget *win, QStringList &problems)
{
    const QString where = nameOf(win);
    forEachGrid(win, [&](kit::Grid *g) { checkGrid(where, g, problems); });
}

// On a display the window manager frames a window a moment after it is
// shown; ARVELON_TEST_SHOTS names a folder for a picture of the screen then.
void waitForFrame(QWidget *win, const QString &shot)
{
    if (!qEnvironmentVariableIsSet("ARVELON_TEST_ON_DISPLAY")) return;
    QTest::qWait(1500);
    const QString dir = qEnvironmentVariable("ARVELON_TEST_SHOTS");
    if (!dir.isEmpty() && !shot.isEmpty())
        win->screen()->grabWindow(0).save(dir + u'/' + QString(shot).replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("-")) + QStringLiteral(".png"));
}

// How far a window's centre may stand from where it belongs: a window
// manager may frame a window a little otherwise than the one before it.
constexpr int CentreSlack = 4;

bool near(const QPoint &a, const QPoint &b) { return qAbs(a.x() - b.x()) <= CentreSlack && qAbs(a.y() - b.y()) <= CentreSlack; }

// On a display, once the window manager has framed the window (off one, at once).
bool framed(QWidget *win)
{
    if (!qEnvironmentVariableIsSet("ARVELON_TEST_ON_DISPLAY")) return true;
    const bool ok = QTest::qWaitFor([win] { return win->frameGeometry() != win->geometry(); }, 3000);
    settle();
    return ok;
}

// The window's frame (its title bar and borders included) inside the
// screen's available area, where it stands; unless it opens maximised,
// centred on the screen or over the window that opened it (as far as the
// area lets it be).
void checkFrame(QWidget *win, QStringList &problems)
{
    const QRect area = win->screen()->availableGeometry();
    const QRect frame = win->frameGeometry();
    if (!area.contains(frame))
        problems << QStringLiteral("%1: frame %2,%3 %4x%5 outside the screen's area %6x%7")
                        .arg(nameOf(win)).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                        .arg(area.width()).arg(area.height());
    if (win->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QRect overOwner(QPoint(), frame.size());
    const QWidget *owner = win->parentWidget() ? win->parentWidget()->window() : nullptr;
    overOwner.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
    overOwner.moveLeft(qBound(area.left(), overOwner.left(), qMax(area.left(), area.right() + 1 - overOwner.width())));
    overOwner.moveTop(qBound(area.top(), overOwner.top(), qMax(area.top(), area.bottom() + 1 - overOwner.height())));
    if (!near(frame.center(), area.center()) && !near(frame.center(), overOwner.center()))
        problems << QStringLiteral("%1: frame %2,%3 %4x%5 not centred: its centre %6,%7, the screen's %8,%9%10")
                        .arg(nameOf(win)).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                        .arg(frame.center().x()).arg(frame.center().y()).arg(area.center().x()).arg(area.center().y())
                        .arg(owner ? QStringLiteral(", over %1 %2,%3").arg(nameOf(owner)).arg(overOwner.center().x())
                                         .arg(overOwner.center().y())
                                   : QString());
}

void checkSize(QWidget *win, QStringList &problems)
{
    settle();
    checkFrame(win, problems);
    const QSize size = win->frameGeometry().size().expandedTo(win->size());
    const QSize least = win->minimumSizeHint().expandedTo(win->minimumSize());
    if (size.width() > ScreenWidth || size.height() > ScreenHeight)
        problems << QStringLiteral("%1: %2x%3 px, larger than the screen").arg(nameOf(win)).arg(size.width()).arg(size.height());
    else if (least.width() > ScreenWidth || least.height() > ScreenHeight)
        problems << QStringLiteral("%1: needs at least %2x%3 px, more than the screen")
                        .arg(nameOf(win)).arg(least.width()).arg(least.height());
}

// A button of the form itself, not a part of a list, an editor or a tab bar.
bool formButtonOf(const QAbstractButton *b)
{
    if (b->text().isEmpty()) return false;
    for (const QWidget *p = b->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p) || qobject_cast<const QLineEdit *>(p)
            || qobject_cast<const QCalendarWidget *>(p))
            return false;
    return true;
}

// Every button the window shows lies whole within the screen and within
// what holds it (a list that scrolls holds it wherever it is scrolled to),
// as wide as its text asks: none is cut or pushed out of reach. On the
// workstations' screen every row of buttons that may wrap stands on one line.
void checkButtons(QWidget *win, QStringList &problems)
{
    settle();
    const QRect area = win->screen()->availableGeometry();
    for (QAbstractButton *b : win->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !formButtonOf(b)) continue;
        const QString button = QStringLiteral("%1: button \"%2\" (%3)").arg(nameOf(win), b->text().simplified(), b->objectName());
        const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        bool scrolled = false;   // in a band that scrolls to it (its scroll area is checked as the window's part)
        for (const QWidget *p = b->parentWidget(); p && !scrolled; p = p->parentWidget())
            scrolled = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()) != nullptr;
        if (!scrolled && !area.contains(global))
            problems << QStringLiteral("%1 at %2,%3 %4x%5, outside the screen")
                            .arg(button).arg(global.x()).arg(global.y()).arg(global.width()).arg(global.height());
        for (const QWidget *holder = b->parentWidget(); holder; holder = holder->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea *>(holder->parentWidget())) break;   // scrolled to
            const QRect inHolder(b->mapTo(holder, QPoint(0, 0)), b->size());
            if (!holder->rect().contains(inHolder)) {
                problems << QStringLiteral("%1 at %2,%3 %4x%5 cut by %6 \"%7\" of %8x%9")
                                .arg(button).arg(inHolder.x()).arg(inHolder.y()).arg(inHolder.width()).arg(inHolder.height())
                                .arg(QString::fromLatin1(holder->metaObject()->className()), holder->objectName())
                                .arg(holder->width()).arg(holder->height());
                break;
            }
            if (holder == win) break;
        }
        if (b->sizeHint().width() > b->width())
            problems << QStringLiteral("%1 %2 px wide, its text needs %3").arg(button).arg(b->width()).arg(b->sizeHint().width());
    }
    if (!onWorkstationScreen()) return;
    for (const QLayout *layout : win->findChildren<QLayout *>())
        if (const auto *row = dynamic_cast<const kit::WrapRow *>(layout);
            row && row->parentWidget() && row->parentWidget()->isVisible() && row->lineCount() > 1)
            problems << QStringLiteral("%1: a row of buttons under %2 takes %3 lines at %4 px")
                            .arg(nameOf(win), row->parentWidget()->objectName()).arg(row->lineCount()).arg(row->geometry().width());
}

// Every amount editor the window shows holds an amount of 1.234.567,89 whole,
// with its sign and its currency (a rate of four decimals 12.345,6789): no
// layout, however tight the screen, squeezes a total to its last digits.
void checkAmountEditors(QWidget *win, QStringList &problems)
{
    settle();
    for (kit::DbMoneyEdit *e : win->findChildren<kit::DbMoneyEdit *>()) {
        if (!e->isVisible()) continue;
        const Money amount = e->decimals() <= 2 ? Money::fromString(u"-1234567.89") : Money::fromString(u"-12345.6789");
        const QString text = kit::formatMoney(amount, e->decimals(), e->currency());
        QStyleOptionFrame option;
        option.initFrom(e);
        option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
        const QMargins margins = e->textMargins();
        // QLineEdit draws its text 2 px inside the contents on each side.
        const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).width() - margins.left()
                         - margins.right() - 4;
        const int need = e->fontMetrics().horizontalAdvance(text);
        if (need > room)
            problems << QStringLiteral("%1: amount editor %2 shows %3 px of the %4 \"%5\" needs")
                            .arg(nameOf(win), e->objectName()).arg(room).arg(need).arg(text);
    }
}

// The fields Tab stops at in the window, in its tab order.
QList<QWidget *> tabStops(QWidget *win)
{
    QList<QWidget *> out;
    for (QWidget *w = win->nextInFocusChain(); w && w != win; w = w->nextInFocusChain())
        if (w->window() == win && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            out << w;
    return out;
}

// The focused field, whole inside the viewport of `area` that holds it.
void checkFocusInView(const QString &how, QScrollArea *area, QWidget *from, QStringList &problems)
{
    QWidget *focus = QApplication::focusWidget();
    const QString what = QStringLiteral("%1 from %2 \"%3\"").arg(how, QString::fromLatin1(from->metaObject()->className()),
                                                                  from->objectName());
    if (!focus || !area->widget()->isAncestorOf(focus)) {
        problems << QStringLiteral("%1 does not enter the scroll area %2 (focus on %3)")
                        .arg(what, area->objectName(), focus ? focus->objectName() : QStringLiteral("nothing"));
        return;
    }
    const QRect field(focus->mapTo(area->viewport(), QPoint(0, 0)), focus->size());
    if (!area->viewport()->rect().contains(field))
        problems << QStringLiteral("%1 lands on %2 \"%3\" at %4,%5 %6x%7, outside the area's view of %8x%9")
                        .arg(what, QString::fromLatin1(focus->metaObject()->className()), focus->objectName())
                        .arg(field.x()).arg(field.y()).arg(field.width()).arg(field.height())
                        .arg(area->viewport()->width()).arg(area->viewport()->height());
}

// Every scroll area of the window that holds fields (the invoice header's
// band beside its discount group) is entered from outside: by Tab from the
// field before its first one while it shows its far end, by Shift+Tab from
// the field after its last one while it shows its start. The field the focus
// lands on stands whole in the area's view. On the workstations' screen a
// band that scrolls sideways stands whole, unscrolled.
void checkFocusInSight(QWidget *win, QStringList &problems, int &entered)
{
    settle();
    win->activateWindow();
    if (!QTest::qWaitForWindowActive(win, 3000)) return;
    for (QScrollArea *area : win->findChildren<QScrollArea *>()) {
        if (!area->isVisible() || !area->widget()) continue;
        if (onWorkstationScreen() && dynamic_cast<kit::SideScroll *>(area) && area->horizontalScrollBar()->maximum() > 0)
            problems << QStringLiteral("%1: the band %2 scrolls on the workstations' screen").arg(nameOf(win), area->objectName());
        const QList<QWidget *> stops = tabStops(win);
        QList<int> inside;
        for (int i = 0; i < stops.size(); ++i)
            if (area->widget()->isAncestorOf(stops[i])) inside << i;
        if (inside.isEmpty() || inside.size() == stops.size()) continue;
        const auto enter = [&](int outside, bool forward, int far) {
            QWidget *from = stops[(outside + stops.size()) % stops.size()];
            if (area->widget()->isAncestorOf(from)) return;
            from->setFocus(Qt::OtherFocusReason);
            settle();
            area->horizontalScrollBar()->setValue(far ? area->horizontalScrollBar()->maximum() : 0);
            area->verticalScrollBar()->setValue(far ? area->verticalScrollBar()->maximum() : 0);
            QTest::keyClick(from, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            settle();
            checkFocusInView(QStringLiteral("%1: %2").arg(nameOf(win), forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab")),
                             area, from, problems);
            ++entered;
        };
        enter(inside.first() - 1, true, true);
        enter(inside.last() + 1, false, false);
        if (onWorkstationScreen() && dynamic_cast<kit::SideScroll *>(area) && area->horizontalScrollBar()->value() != 0)
            problems << QStringLiteral("%1: the band %2 scrolled to %3 on the workstations' screen")
                            .arg(nameOf(win), area->objectName()).arg(area->horizontalScrollBar()->value());
    }
}

// Every menu of the window's menu bar whole on the bar, within the screen;
// or, where the bar is too narrow for them all, behind the bar's extension
// button, which then stands whole on the bar within the screen.
void checkMenuBar(QMainWindow *win, QStringList &problems)
{
    settle();
    QMenuBar *bar = win->menuBar();
    const QRect area = win->screen()->availableGeometry();
    const QRect shown = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).intersected(area);
    const auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    const bool extended = more && more->isVisible();
    const QRect moreAt = extended ? QRect(more->mapToGlobal(QPoint(0, 0)), more->size()) : QRect();
    if (extended && !shown.contains(moreAt))
        problems << QStringLiteral("%1: the menu bar's extension at %2,%3 is off the screen").arg(nameOf(win)).arg(moreAt.x()).arg(moreAt.y());
    for (QAction *a : bar->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        const QRect item(bar->mapToGlobal(bar->actionGeometry(a).topLeft()), bar->actionGeometry(a).size());
        const bool whole = shown.contains(item) && !item.intersects(moreAt);
        const bool behindExtension = extended && (item.intersects(moreAt) || item.right() > moreAt.left());
        if (!whole && !behindExtension)
            problems << QStringLiteral("%1: menu \"%2\" at %3,%4 %5x%6 is not whole on the screen's %7x%8")
                            .arg(nameOf(win), a->text()).arg(item.x()).arg(item.y()).arg(item.width()).arg(item.height())
                            .arg(area.width()).arg(area.height());
    }
}

// The longest identifiers of the period's lists, each as long as its column
// takes: account, invoice, movement, cheque, note, retail sale, stock,
// barcode, job, stock voucher, cash and bank numbers, and a plate.
const QString LongAccount = QStringLiteral("M000000000000000000000077");             // 25
const QString LongInvoice = QStringLiteral("SFT202600000000000000000000077");        // 30
const QString LongMovement = QStringLiteral("THS000000000000000000000000077");       // 30
const QString LongCheque = QStringLiteral("CEKS000000000000000000077");             // 25
const QString LongNote = QStringLiteral("SNT0000000000000000000077");               // 25
const QString LongSale = QStringLiteral("STS000000000077");                         // 15
const QString LongStock = QStringLiteral("STK0000000000000000000077");              // 25
const QString LongBarcode = QStringLiteral("869ABC000000000000000000000077");       // 30
const QString LongJob = QStringLiteral("SRVŞÜ0000000000000000000000077");           // 30
const QString LongVoucher = QStringLiteral("STH000000000000000000000000077");       // 30
const QString LongCash = QStringLiteral("KSH0000000000000000000077");               // 25
const QString LongBank = QStringLiteral("BNK0000000000000000000077");               // 25
const QString LongPlate = QStringLiteral("34 ABC 1234");
const QSet<QString> LongIdentifiers{LongAccount, LongInvoice, LongMovement, LongCheque, LongNote, LongSale, LongStock,
                                    LongBarcode, LongJob, LongVoucher, LongCash, LongBank, LongPlate};

// Cells of any line of the window's grids that hold one of the long
// identifiers and are narrower than it: cut, whether in view or scrolled to.
// Gives the number of such cells seen.
int checkIdentifiers(QWidget *win, QStringList &problems)
{
    int seen = 0;
    const QString where = nameOf(win);
    forEachGrid(win, [&](kit::Grid *g) {
        openIdleList(g);
        QTableView *v = g->view();
        const QAbstractItemView *items = v;
        QAbstractItemModel *m = v->model();
        const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        for (const QString &field : g->visibleColumns()) {
            const int col = g->model()->columnOf(field);
            const int width = g->columnWidth(field);
            for (int line = 0; line < qMin(m->rowCount(), 500); ++line) {
                const QModelIndex idx = m->index(line, col);
                const QString text = idx.data(Qt::DisplayRole).toString();
                if (idx.data(kit::GridModel::DatasetRowRole).toInt() < 0 || !LongIdentifiers.contains(text)) continue;
                ++seen;
                const QVariant font = idx.data(Qt::FontRole);
                int need = QFontMetrics(font.isValid() ? font.value<QFont>() : v->font()).horizontalAdvance(text) + margin;
                if (v->itemDelegateForColumn(col)) need = qMax(need, items->sizeHintForIndex(idx).width());
                if (need > width) {
                    problems << QStringLiteral("%1: grid %2, column \"%3\" (%4): \"%5\" needs %6 px, has %7")
                                    .arg(where, g->objectName(), g->caption(field), field, text)
                                    .arg(need).arg(width);
                    break;
                }
            }
        }
    });
    return seen;
}

// The window's first list export, by its button or its menu item.
std::function<void()> exportTrigger(QWidget *win)
{
    for (QAbstractButton *b : win->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled()
            && (b->text() == u"Excel" || b->toolTip() == u"Liste Excel'e Gönderilecek" || b->toolTip() == u"Listeyi Excel'e Gönder"))
            return [b] { b->click(); };
    for (QAction *a : win->findChildren<QAction *>())
        if (a->isEnabled() && a->text() == u"Listeyi Excel'e Gönder") return [a] { a->trigger(); };
    return {};
}

void checkExport(QWidget *win, QStringList &problems)
{
    const auto trigger = exportTrigger(win);
    if (!trigger) return;
    const QString where = nameOf(win);
    const bool ok = testsupport::withModal(trigger, [&](QWidget *dialog) {
        settle();
        if (!qobject_cast<Tgonderyolfrm *>(dialog)) {
            problems << where + QStringLiteral(": its export opened ") + nameOf(dialog);
        } else {
            QWidget *over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            if (over != win) problems << where + QStringLiteral(": the export dialog is not shown over it");
            if (dialog->windowHandle() && win->windowHandle() && dialog->windowHandle()->transientParent() != win->windowHandle())
                problems << where + QStringLiteral(": the export dialog does not belong to its window");
            if (win->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                problems << where + QStringLiteral(": stays on top, its export dialog does not");
            // A window manager activates a new window a moment after it maps.
            if (!QTest::qWaitForWindowActive(dialog, 3000) || QApplication::activeWindow() != dialog)
                problems << where + QStringLiteral(": the export dialog is not the active window (%1 is)")
                                        .arg(QApplication::activeWindow() ? nameOf(QApplication::activeWindow()) : QStringLiteral("none"));
            else if (framed(dialog))
                checkFrame(dialog, problems);
            else
                problems << where + QStringLiteral(": the window manager did not frame the export dialog");
        }
        testsupport::closeWindow(dialog);
    });
    if (!ok) problems << where + QStringLiteral(": its export showed no dialog");
}

// An editor the save reads an amount, a quantity or a date from, with a value
// to type into it and what the save should then read.
struct KeyProbe {
    QLineEdit *editor;
    QString typed;
    QString expected;
    std::function<QString()> read;
};

bool boundToNumber(const kit::DataEditor *e)
{
    const kit::Field f = e->field();
    return f.isValid() && (f.type() == kit::FieldType::Integer || f.type() == kit::FieldType::Money);
}

QList<KeyProbe> keyProbes(QWidget *win)
{
    QList<KeyProbe> out;
    for (QLineEdit *e : win->findChildren<QLineEdit *>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || e->focusPolicy() == Qt::NoFocus) continue;
        if (auto *m = qobject_cast<kit::DbMoneyEdit *>(e)) {
            const bool whole = m->decimals() == 0 || (m->field().isValid() && m->field().type() == kit::FieldType::Integer);
            const QString typed = whole ? QStringLiteral("123") : m->decimals() == 1 ? QStringLiteral("123,4") : QStringLiteral("123,45");
            const QString value = whole ? QStringLiteral("123") : m->decimals() == 1 ? QStringLiteral("123.4") : QStringLiteral("123.45");
            out.append({m, typed, kit::Money::fromString(value).toString(6), [m] { return m->value().toString(6); }});
        } else if (auto *d = qobject_cast<kit::DbDateEdit *>(e)) {
            const QDate want = d->date() == QDate(2026, 6, 15) ? QDate(2026, 6, 16) : QDate(2026, 6, 15);
            const QString text = want.toString(QStringLiteral("dd.MM.yyyy"));
            out.append({d, text, text, [d] { return d->date().toString(QStringLiteral("dd.MM.yyyy")); }});
        } else if (auto *t = qobject_cast<kit::DbTextEdit *>(e); t && boundToNumber(t)) {
            out.append({t, QStringLiteral("7"), kit::Money::fromInt(7).toString(6),
                        [t] { return t->field().isNull() ? QString() : t->field().asMoney().toString(6); }});
        }
    }
    return out;
}

// A window that typing opens over `win` (a picker, a question) is closed
// again while `stray` runs.
void closeStrayWindows(QTimer &stray, QWidget *win)
{
    stray.setInterval(20);
    QObject::connect(&stray, &QTimer::timeout, win, [win] {
        QWidget *m = QApplication::activeModalWidget();
        if (m && m != win && !m->isAncestorOf(win)) testsupport::closeWindow(m);
    });
    stray.start();
}

// Types into every probed editor of a window with a save key (F2 on a
// button) and presses the key at once: what each editor holds when the
// button goes down, before the save runs, is what was typed. The save itself
// is held back (the button's signals blocked while it is pressed).
void checkKeySave(QWidget *win, QStringList &problems, int &probed)
{
    auto *behaviour = win->findChild<kit::FormBehaviour *>(QString(), Qt::FindDirectChildrenOnly);
    QAbstractButton *save = behaviour ? behaviour->boundButton(QKeySequence(Qt::Key_F2)) : nullptr;
    if (!save || !save->isEnabled() || !save->isVisibleTo(win)) return;
    const QString where = nameOf(win);
    QTimer stray;
    closeStrayWindows(stray, win);
    for (const KeyProbe &p : keyProbes(win)) {
        if (!p.editor->isVisible() || !p.editor->isEnabled()) continue;
        ++probed;
        QApplication::setActiveWindow(win);
        p.editor->setFocus();
        p.editor->selectAll();
        QTest::keyClicks(p.editor, p.typed);
        QString seen;
        bool pressed = false;
        const auto probe = QObject::connect(save, &QAbstractButton::pressed, save, [&] {
            seen = p.read();
            pressed = true;
            save->blockSignals(true);
        });
        QTest::keyClick(p.editor, Qt::Key_F2);
        QObject::disconnect(probe);
        save->blockSignals(false);
        const QString editor = QStringLiteral("%1: editor %2 (%3)")
                                   .arg(where, p.editor->objectName(), QString::fromLatin1(p.editor->metaObject()->className()));
        if (!pressed) problems << editor + QStringLiteral(": \"%1\" typed, F2 did not press \"%2\"").arg(p.typed, save->text());
        else if (seen != p.expected)
            problems << editor + QStringLiteral(": \"%1\" typed, the save read %2 instead of %3").arg(p.typed, seen, p.expected);
    }
}

// A number with more decimals than an editor shows ("1,2345", "1,005"),
// typed and saved with the window's key at once: either refused, with a
// message naming the field (or the list's column), and the key does nothing;
// or taken whole, the value read exactly the number typed and shown so.
struct ExactProbe {
    QWidget *editor;                       // the line edit, or the grid's view
    QString where;
    QString caption;                       // the name the refusal must give; empty: any name
    std::function<QLineEdit *()> open;     // focuses the editor to type into
    std::function<QString()> read;         // the value taken, as Money::toString(6)
    std::function<QString()> shown;        // what the editor or cell shows afterwards
};

QList<ExactProbe> exactProbes(QWidget *win)
{
    QList<ExactProbe> out;
    const QString where = nameOf(win);
    for (QLineEdit *e : win->findChildren<QLineEdit *>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || e->focusPolicy() == Qt::NoFocus) continue;
        auto *m = qobject_cast<kit::DbMoneyEdit *>(e);
        auto *t = qobject_cast<kit::DbTextEdit *>(e);
        if (!m && !(t && boundToNumber(t))) continue;
        const auto read = m ? std::function<QString()>([m] { return m->value().toString(6); })
                            : std::function<QString()>([t] { return t->field().asMoney().toString(6); });
        out.append({e, where + QStringLiteral(": editor ") + e->objectName(), kit::fieldCaption(e),
                    [e] {
                        e->setFocus();
                        return e;
                    },
                    read, [e] { return e->text(); }});
    }
    for (kit::Grid *g : win->findChildren<kit::Grid *>()) {
        kit::GridModel *model = g->model();
        auto *lines = dynamic_cast<kit::MemTable *>(g->dataset());
        if (!g->isVisible() || !lines || model->isReadOnly()) continue;
        for (int col = 0; col < lines->fieldCount(); ++col) {
            const kit::FieldType type = lines->fieldDefs()[size_t(col)].type;
            if ((type != kit::FieldType::Money && type != kit::FieldType::Integer) || g->view()->isColumnHidden(col)) continue;
            if (!(model->settings(lines->fieldDefs()[size_t(col)].name).editable)) continue;
            QTableView *view = g->view();
            const auto cell = [model, lines, col] {
                if (model->rowCount() == 0) {   // a new document's first line
                    lines->append();
                    lines->post();
                }
                return model->index(model->lineOfDatasetRow(0), col);
            };
            out.append({view, where + QStringLiteral(": list ") + g->objectName() + QStringLiteral(" column ") + model->caption(col),
                        model->caption(col),
                        [view, cell]() -> QLineEdit * {
                            const QModelIndex at = cell();
                            view->setFocus();
                            view->setCurrentIndex(at);
                            view->edit(at);
                            return qobject_cast<QLineEdit *>(QApplication::focusWidget());
                        },
                        [lines, col] { return kit::moneyFromVariant(lines->valueAt(0, col)).toString(6); },
                        [model, col] { return model->displayText(0, col); }});
        }
    }
    return out;
}

// The key that saves and its button: the first F-key bound to a "Kaydet"
// button, else F2 (no button when the window binds neither).
std::pair<int, QAbstractButton *> saveKey(QWidget *win)
{
    auto *behaviour = win->findChild<kit::FormBehaviour *>(QString(), Qt::FindDirectChildrenOnly);
    if (!behaviour) return {Qt::Key_F2, nullptr};
    for (int k = Qt::Key_F2; k <= Qt::Key_F12; ++k)
        if (QAbstractButton *b = behaviour->boundButton(QKeySequence(k)); b && b->text().startsWith(QStringLiteral("Kaydet")))
            return {k, b};
    return {Qt::Key_F2, behaviour->boundButton(QKeySequence(Qt::Key_F2))};
}

void checkExactNumbers(QWidget *win, QStringList &problems, int &probed)
{
    const auto [key, save] = saveKey(win);
    if (!save || !save->isEnabled() || !save->isVisibleTo(win)) return;
    QTimer stray;
    closeStrayWindows(stray, win);
    for (const QString &typed : {QStringLiteral("1,2345"), QStringLiteral("1,005")}) {
        const kit::Money exact = kit::parseNumber(typed).value;
        for (const ExactProbe &p : exactProbes(win)) {
            if (!p.editor->isVisible() || !p.editor->isEnabled()) continue;
            QApplication::setActiveWindow(win);
            QLineEdit *editor = p.open();
            const QString what = QStringLiteral("%1: \"%2\" typed").arg(p.where, typed);
            if (!editor) {
                problems << what + QStringLiteral(": no editor opened");
                continue;
            }
            ++probed;
            MessageRecorder told(QMessageBox::No);
            editor->selectAll();
            QTest::keyClicks(editor, typed);
            bool pressed = false;
            QString seen;
            const auto probe = QObject::connect(save, &QAbstractButton::pressed, save, [&] {
                seen = p.read();
                pressed = true;
                save->blockSignals(true);
            });
            const QPointer<QLineEdit> typedInto(editor);
            QTest::keyClick(editor, Qt::Key(key));
            QObject::disconnect(probe);
            save->blockSignals(false);
            // A list's cell editor left open would tell its refusal again when the next editor takes the focus.
            if (auto *view = qobject_cast<QAbstractItemView *>(p.editor); view && typedInto)
                QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, typedInto.data()),
                                          Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
            const QString refusal = QStringLiteral(" alanına yazılan \"%1\" ").arg(typed);
            QString named;
            for (const QString &t : told.texts())
                if (t.contains(refusal)) named = t.left(t.indexOf(refusal));
            if (!named.isEmpty()) {
                if (!p.caption.isEmpty() && named != p.caption)
                    problems << what + QStringLiteral(": refused naming \"%1\", not \"%2\"").arg(named, p.caption);
                if (pressed) problems << what + QStringLiteral(": refused, yet the key pressed \"%1\"").arg(save->text());
            } else if (!pressed) {
                problems << what + QStringLiteral(": neither refused nor saved (%1)").arg(told.texts().join(u'|'));
            } else if (seen != exact.toString(6)) {
                problems << what + QStringLiteral(": taken as %1").arg(seen);
            } else if (kit::parseNumber(p.shown()).value != exact) {
                problems << what + QStringLiteral(": taken whole but shown \"%1\"").arg(p.shown());
            }
        }
    }
}

} // namespace

class TestMenuWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    testsupport::MainWindowFixture program;
    TAnaMenu_Frm *w = nullptr;
    QList<QPair<QString, QAction *>> m_items;
    int m_probed = 0;   // editors the key-save walk typed into
    int m_exactProbed = 0;   // editors and cells typed a number with more decimals than shown
    int m_entered = 0;   // scroll areas entered from outside by the focus walk

private slots:
    void initTestCase()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen.size(), QSize(ScreenWidth, ScreenHeight));
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        qputenv("ARVELON_MAKER_URL", "https://www.example.com.tr");
        // A small period whose amounts run into millions.
        QVERIFY2(program.open(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, CEPTEL, BORC_TOPLAM, ALACAK_TOPLAM, BAKIYE)"
            " VALUES ('M1','M1','Ali Can','Aktif','532-1112233',2461234.20,1234567.89,1226666.31);"
            "INSERT INTO hesaphareket (TARIH, ISLEMTURU, ISLEM, ISLEMNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, BORC, ALACAK,"
            " BAKIYE, DURUM, ACIKLAMA) VALUES"
            " (CURDATE(),'Satış Faturası','Açık','SF1','M1','M1','Ali Can',2461234.20,0,2461234.20,'B','Fatura'),"
            " (CURDATE(),'Tahsilat','Nakit','T1','M1','M1','Ali Can',0,1234567.89,-1234567.89,'A','Tahsilat');"
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM,"
            " GELIS_TARIHI, TESLIMTARIHI, G_BITIS, ISCILIKTOPLAM, PARCATOPLAM, UPTOPLAM, TUTAR) VALUES"
            " ('S1','S1','M1','M1','Ali Can','34 AB 1','Açık', CURDATE(), CURDATE(), CURDATE(),"
            " 1234567.89,1234567.89,1234567.89,2469135.78);"
            "INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, MIKTAR, SATIS_FIYATI, KDV, KDVTUTAR, TUTAR,"
            " ISLEM_KODU, TARIH) VALUES ('S1','S1','STK00001','Fren Balatası',1,1234567.89,20,246913.58,1234567.89,'P',CURDATE());"
            "INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI, PARA_BIRIMI, GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE,"
            " KDV, BIRIMFIYAT, MALIYET, BAYI, TOPTAN, KDVLIFIYAT) VALUES ('STK00001','STK00001','Fren Balatası','Adet','TL',"
            " 1234567,1,1234566,20,1234567.89,1234567.89,1234567.89,1234567.89,1481481.47);"
            "INSERT INTO stok_hareket (TARIH, REFNO, GC, ISLEM, STOK_KODU, STOK_ADI, MIKTAR, BIRIM_FIYAT, TUTAR, MALIYET,"
            " HESAP_KODU, HESAP_ADI) VALUES (CURDATE(),'A1','G','Alış Faturası','STK00001','Fren Balatası',1234567,"
            " 1234567.89,1234567.89,1234567.89,'M1','Ali Can');"
            "INSERT INTO fatura_ust (FATURANO, REFNO, FATURATARIH, VADETAR, HESAP_KODU, HESAP_ADI, ODEME, TURU, ADRES,"
            " TOPLAMTUTAR, ISKTUTAR, KDVTUTAR, GENELTOPLAM) VALUES"
            " ('SF1','SF1',CURDATE(),CURDATE(),'M1','Ali Can','Açık Fatura','Satış Faturası','Atatürk Cad. No 1',"
            " 2051028.50,1234567.89,410205.70,2461234.20),"
            " ('AF1','AF1',CURDATE(),CURDATE(),'M1','Ali Can','Açık Fatura','Alış Faturası','Atatürk Cad. No 1',"
            " 2345678.90,1234567.89,469135.78,2814814.68);"
            "INSERT INTO fatura_alt (FATURANO, REFNO, TURU, FATURATARIH, HESAPKODU, STOKKODU, STOKCINSI, MIKTAR, KDV,"
            " BIRIMFIYATI, SATIRTOPLAMIYTL) VALUES ('SF1','SF1','Satış Faturası',CURDATE(),'M1','STK00001','Fren Balatası',"
            " 1,20,2051028.50,2461234.20);"
            "INSERT INTO perakende_tablo (REFNO, TARIH, STOK_KODU, STOK_ADI, MIKTAR, BIRIMFIYATI, KDV, KDVTUTARIYTL,"
            " SATIRTOPLAMYTL, TUTAR, MALIYET, MALIYETI, BIRIMMALIYET, KARTUTARI, BAYI, TOPTAN, KZ, ISKONTOYTL, PARA_BIRIMI,"
            " ODEMESEKLI) VALUES ('P1',CURDATE(),'STK00001','Fren Balatası',1,1234567.89,20,246913.58,1481481.47,1481481.47,"
            " 1234567.89,1234567.89,1234567.89,1234567.89,1234567.89,1234567.89,1234567.89,1234567.89,'TL','Nakit');"
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI, GIRENTUTAR, CIKANTUTAR, BAKIYE)"
            " VALUES ('K1','K1','Merkez Kasa',2469135.78,1234567.89,1234567.89);"
            "INSERT INTO kasahareket (KASAKODU, HESAP_KODU, HESAP_ADI, TARIH, SAAT, ISLEM, ISLEMADI, ISLEMTURU, KASABORC,"
            " KASAALACAK, KZ, ACIKLAMA) VALUES ('K1','M1','Ali Can',CURDATE(),'10:00:00','Tahsilat','Tahsilat','Nakit',"
            " 2469135.78,1234567.89,1234567.89,'Tahsilat');"
            "INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI, HESAP_NO, GIRENTUTAR, CIKANTUTAR, BAKIYE)"
            " VALUES ('B1','B1','Merkez Bank','123',2469135.78,1234567.89,1234567.89);"
            "INSERT INTO bankahareket (BANKAKODU, ISLEMNO, HESAP_KODU, HESAP_ADI, TARIH, SAAT, ISLEM, ISLEMTURU, ISLEMADI,"
            " BANKABORC, BANKAALACAK, BAKIYE, ACIKLAMA) VALUES ('B1','H1','M1','Ali Can',CURDATE(),'10:00:00','Havale',"
            " 'Havale','Tahsilat',2469135.78,1234567.89,1234567.89,'Havale');"
            "INSERT INTO cektablo (PORTFOYNO, HESAP_KODU, HESAP_ADI, TARIH, TIPI, VADE_TARIHI, SERINO, TUTAR, DOVIZ_TUTAR,"
            " PARA_BIRIMI, DURUM, BANKA_ADI, BORCLUSU) VALUES ('C1','M1','Ali Can',CURDATE(),'Müşteri Çek',CURDATE(),'1234567',"
            " 1234567.89,1234567.89,'TL','Pörtföyde','Merkez Bank','Ali Can');"
            // The longest codes their columns take, on a cheque of the list fitted to its width.
            "INSERT INTO cektablo (PORTFOYNO, HESAP_KODU, HESAP_ADI, TARIH, SAAT, TIPI, VADE_TARIHI, SERINO, BANKA_KODU,"
            " HESAP_NO, TUTAR, DOVIZ_TUTAR, PARA_BIRIMI, DURUM, BANKA_ADI, MUHABIR_SUBE, KESIDE_YERI, BORCLUSU, DOLAR_KURU,"
            " EURO_KURU, CIRO_KODU, CIRO_ADI) VALUES ('CEad261213521D7A012345678','M00000000000000000000001',"
            " 'Kırşehir Oto Yedek Parça Sanayi ve Ticaret Limited Şirketi',CURDATE(),'10:00:00','Müşteri Çek',CURDATE(),"
            " '12345678','B000000000000000000000001','TR3300061005197864578413',9876543.21,9876543.21,'TL','Pörtföyde',"
            " 'Türkiye Cumhuriyeti Ziraat Bankası','Kadıköy Şubesi','İstanbul','Kırşehir Oto Yedek Parça',38.1234,41.5678,"
            " 'M00000000000000000000002','Ankara Otomotiv Ticaret A.Ş.');"
            // A retail sale of the list fitted to its window.
            "INSERT INTO perakende_ana (REFNO, DURUM, TARIH, KULLANICI_ADI, HOST, IP, ODEME_TURU, MUSTERI_TURU, HESAP_KODU,"
            " HESAP_ADI, ACIKLAMA, PERSONELADI, ISKTUTAR, KDVTUTAR, TOPLAMTUTAR, TUTAR, KZ) VALUES ('PS2612131234567',"
            " 'Faturalandı',CURDATE(),'kasiyer','MAGAZA-KASA-01','192.168.100.200','Nakit + Kredi Kartı','Kayıtlı Müşteri',"
            " 'M00000000000000000000001','Kırşehir Oto Yedek Parça Sanayi ve Ticaret Limited Şirketi',"
            " 'Perakende Satış - Fren Balatası ve Motor Yağı','Veli Usta',1234567.89,2469135.78,12345678.90,14814814.68,"
            " 1234567.89);"
            "INSERT INTO senettablo (PORTFOYNO, HESAP_KODU, HESAP_ADI, TARIH, TIPI, VADE_TARIHI, SERINO, TUTAR, DOVIZ_TUTAR,"
            " PARA_BIRIMI, DURUM) VALUES ('N1','M1','Ali Can',CURDATE(),'Müşteri Senet',CURDATE(),'7654321',1234567.89,"
            " 1234567.89,'TL','Pörtföyde');"
            "INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI, GOREVI, MAAS) VALUES ('P1','Veli Usta','Usta',1234567.89);"
            "INSERT INTO personel_odeme (TARIH, PERSONEL_KODU, PERSONELADI, ISLEMNO, ISLEM, ISLEMADI, BORC, ALACAK)"
            " VALUES (CURDATE(),'P1','Veli Usta','PO1','Maaş','Maaş',1234567.89,1234567.89);"
            "INSERT INTO virman (ISLEMNO, ISLEM_TARIH, ISLEM_TURU, K_HESAPKODU, K_HESAPADI, H_HESAPKODU, H_HESAPADI, TUTAR)"
            " VALUES ('V1',CURDATE(),'Virman','M1','Ali Can','M1','Ali Can',1234567.89);")),
                 qPrintable(program.db().lastError()));
        w = program.window();
        for (QAction *top : w->menuBar()->actions())
            if (top->menu()) collectItems(top->text().simplified() + QStringLiteral(" > "), top->menu(), m_items);
        collectItems(QStringLiteral("PopupMenu1 > "), w->PopupMenu1, m_items);
        collectItems(QStringLiteral("PopupMenu4 > "), w->PopupMenu4, m_items);
        QVERIFY(m_items.size() > 80);
    }
    void cleanupTestCase() { program.close(); }

    void windows_data()
    {
        QTest::addColumn<int>("item");
        for (int i = 0; i < m_items.size(); ++i) QTest::newRow(qPrintable(m_items[i].first)) << i;
    }
private:
    // Triggers the menu item and runs `check` on every window it opens (modal
    // ones while they are shown), then closes it.
    void walkItem(int item, const std::function<void(QWidget *, QStringList &)> &check)
    {
        QAction *a = m_items[item].second;
        if (!a->isEnabled()) return;   // "Şube Listesi" waits for a branch
        MessageRecorder rec(QMessageBox::No);
        // The lists on their first rows, as the pop-up items need a row.
        kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
        kit::runOpener(QStringLiteral("Tüm Servis Listesi"));

        const QSet<QWidget *> before = shownWindows();
        QSet<QWidget *> seen;
        QStringList problems;
        bool busy = false;
        const auto inspect = [&](QWidget *win) {
            if (busy || seen.contains(win)) return;
            busy = true;
            seen << win;
            check(win, problems);
            testsupport::closeWindow(win);
            busy = false;
        };
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (m && !before.contains(m)) inspect(m);
        });
        poll.start();
        a->trigger();
        poll.stop();
        for (QWidget *t : shownWindows())
            if (!before.contains(t)) inspect(t);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

private slots:
    void windows()
    {
        QFETCH(int, item);
        walkItem(item, [](QWidget *win, QStringList &problems) {
            waitForFrame(win, QString::fromUtf8(QTest::currentDataTag()) + u' ' + win->windowTitle());
            checkSize(win, problems);
            checkButtons(win, problems);
            checkAmountEditors(win, problems);
            checkGrids(win, problems);
            checkExport(win, problems);
        });
    }

    // Every window's scroll areas entered from outside show the field the
    // focus lands on (a window of the menu, or one it opens).
    void focusInSight_data() { windows_data(); }
    void focusInSight()
    {
        QFETCH(int, item);
        walkItem(item, [this](QWidget *win, QStringList &problems) {
            waitForFrame(win, QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(" focus ") + win->windowTitle());
            checkFocusInSight(win, problems, m_entered);
        });
    }
    // The walk entered some area (the sales invoice's band at least).
    void focusInSightEnteredAreas() { QVERIFY2(m_entered >= 2, qPrintable(QString::number(m_entered))); }

    // The main window itself: no larger than the screen, every menu of its
    // bar in reach, the buttons of each of its pages whole and in reach.
    void mainWindowOnScreen()
    {
        MessageRecorder rec(QMessageBox::No);
        waitForFrame(w, QStringLiteral("main window"));
        QStringList problems;
        checkSize(w, problems);
        checkMenuBar(w, problems);
        const int shown = w->cxPageControl1->currentIndex();
        for (int page = 0; page < w->cxPageControl1->count(); ++page) {
            w->cxPageControl1->setCurrentIndex(page);
            checkButtons(w, problems);
        }
        w->cxPageControl1->setCurrentIndex(shown);
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void keySaves_data() { windows_data(); }
    void keySaves()
    {
        QFETCH(int, item);
        walkItem(item, [this](QWidget *win, QStringList &problems) { checkKeySave(win, problems, m_probed); });
    }

    // The customer card's posting windows, as its menu opens them.
    void keySavesOnTheCardsPostings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("TAHSİLAT") << 0;
        QTest::newRow("TEDİYE") << 1;
        QTest::newRow("DEKONT") << 2;
    }
    void keySavesOnTheCardsPostings()
    {
        QFETCH(int, kind);
        MessageRecorder rec(QMessageBox::No);
        kit::Form *f = nullptr;
        if (kind == 2) {
            f = new Tdevirbakiyefrm(w);
        } else {
            auto *money = kind == 0 ? static_cast<collections::MoneyForm *>(new Tmavutahsilatfrm(w)) : new Tmavutediyefrm(w);
            money->prepare(QStringLiteral(",0.00 TL"));
            // Both panels, so both amounts are typed into.
            money->RzBitBtn7->click();
            f = money;
        }
        QStringList problems;
        int probed = 0;
        QVERIFY(testsupport::withModal([&] { f->showModal(); },
                                       [&](QWidget *win) {
                                           checkKeySave(win, problems, probed);
                                           testsupport::closeWindow(win);
                                       }));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // The amounts and the date at least.
        QVERIFY2(probed >= (kind == 2 ? 2 : 3), qPrintable(QString::number(probed)));
    }

    // Every amount and quantity editor and list cell of the windows with a
    // save key, typed "1,2345" and "1,005" and saved at once: refused naming
    // the field, or taken and shown exactly.
    void keySavesTakeNumbersWholeOrRefuse_data() { windows_data(); }
    void keySavesTakeNumbersWholeOrRefuse()
    {
        QFETCH(int, item);
        walkItem(item, [this](QWidget *win, QStringList &problems) { checkExactNumbers(win, problems, m_exactProbed); });
    }

    void keySavesProbedManyEditors()
    {
        // The walk over the menu did type into the forms' editors.
        QVERIFY2(m_probed >= 30, qPrintable(QString::number(m_probed)));
    }

    void keySavesTakeNumbersProbedEditorsAndCells()
    {
        // Both numbers into the forms' amount editors and the document lines' cells.
        QVERIFY2(m_exactProbed >= 40, qPrintable(QString::number(m_exactProbed)));
    }

    // The customer card of an account with the longest name, after a job's
    // sales invoice and its collection with long numbers and texts: on
    // "Hesap Hareketleri" every amount (debit, credit, balance) is whole and
    // within the list's view without scrolling sideways.
    void customerCardMovements()
    {
        const QString name = QStringLiteral("Kırşehir Oto Yedek Parça Sanayi ve Ticaret Ltd.Şti");   // 50 letters
        const QString text = QStringLiteral("Servis İşçiliği ve Yedek Parça Bedeli: Fren Balatası, Disk, Yağ ve Filtre Değişimi, "
                                            "Motor Bakımı, Rot Balans Ayarı ile Klima Gazı Dolumu Yapılmıştır");
        kit::Connection &db = program.db();
        db.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, BORC_TOPLAM, ALACAK_TOPLAM,"
                               " BAKIYE) VALUES ('M00000000000000000000009','M00000000000000000000009',:A,'Aktif',"
                               "9876543.21,3300000,6576543.21)"),
                {name});
        db.exec(QStringLiteral(
                    "INSERT INTO hesaphareket (TARIH, SAAT, VADETARIHI, ISLEMTURU, ISLEM, ISLEMNO, YER, HESAP_KODU, HESAPREFNO,"
                    " HESAP_ADI, PLAKA_NO, BORC, ALACAK, BAKIYE, DURUM, ACIKLAMA) VALUES"
                    " (CURDATE(),'10:00:00',CURDATE() + INTERVAL 30 DAY,'Satış Faturası','Açık Fatura','İŞad261213521D7A01234567',"
                    " 'Satış Faturası','M00000000000000000000009','M00000000000000000000009',:A,'34 ABC 1234 ŞĞÜİ',"
                    " 9876543.21,0,9876543.21,'B',:T),"
                    " (CURDATE(),'10:05:00','1899-12-30','Tahsilat','Nakit + Kredi Kartı','TAad261213521D7A01234567','',"
                    " 'M00000000000000000000009','M00000000000000000000009',:A2,'34 ABC 1234 ŞĞÜİ',0,3300000,-3300000,'A',:T2)"),
                {name, text, name, text});
        MessageRecorder rec(QMessageBox::No);
        kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
        QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), QStringLiteral("M00000000000000000000009")));
        QStringList problems;
        QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Müşteri Kartını Aç")); }, [&](QWidget *win) {
            auto *card = qobject_cast<TCariKart_Frm *>(win);
            QVERIFY(card);
            card->cxPageControl1->setCurrentIndex(3);
            settle();
            checkSize(card, problems);
            checkGrids(card, problems);
            kit::Grid *g = card->hesaphareketgrid;
            QVERIFY(g->isVisible());
            QCOMPARE(g->rowCount(), 2);
            const int room = g->view()->viewport()->width();
            // On a 1024x768 screen the list is narrower than what its columns
            // keep at least (kit::Grid): it scrolls sideways there.
            for (const QString &field : {QStringLiteral("BORC"), QStringLiteral("ALACAK"), QStringLiteral("TotalBakiye")}) {
                if (!onWorkstationScreen()) break;
                const int l = g->model()->columnOf(field);
                const int left = g->header()->sectionViewportPosition(l);
                const int right = left + g->header()->sectionSize(l);
                if (left < 0 || right > room)
                    problems << QStringLiteral("card: column %1 spans %2..%3 px, the view %4 px").arg(field).arg(left).arg(right).arg(room);
            }
            testsupport::closeWindow(win);
        }));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        db.exec(QStringLiteral("DELETE FROM hesaphareket WHERE HESAP_KODU = 'M00000000000000000000009'"));
        db.exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = 'M00000000000000000000009'"));
    }

    // The account picker every money form opens (and the service list's "Servis Taşı").
    void accountPicker()
    {
        MessageRecorder rec(QMessageBox::No);
        auto *picker = new Thesapsecfrm(w);
        picker->setDeleteOnClose(true);
        picker->listAll();
        QStringList problems;
        QVERIFY(testsupport::withModal([&] { picker->showModal(); },
                                       [&](QWidget *win) {
                                           checkSize(win, problems);
                                           checkGrids(win, problems);
                                           testsupport::closeWindow(win);
                                       }));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // With the longest identifiers in every list, no window the menu opens
    // shows one cut: a list too narrow for them scrolls sideways instead.
    void identifiersWhole_data() { windows_data(); }
    void identifiersWhole()
    {
        QFETCH(int, item);
        seedLongestIdentifiers();
        walkItem(item, [](QWidget *win, QStringList &problems) { checkIdentifiers(win, problems); });
    }

    // The same in the windows a list or a document opens: the main window's
    // lists, the customer card, the job card with its parts, the invoice
    // editor and the retail sale with their lines, and the service finder.
    void identifiersWholeInDocuments_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"main window", "customer card", "job card", "invoice editor", "retail sale", "service finder"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void identifiersWholeInDocuments()
    {
        QFETCH(QString, window);
        seedLongestIdentifiers();
        MessageRecorder rec(QMessageBox::No);
        QStringList problems;
        // Each window shows the seeded identifiers somewhere, and stands
        // within the screen as its list or document opens it.
        const auto inspect = [&](QWidget *win) {
            settle();
            waitForFrame(win, QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(" window"));
            checkFrame(win, problems);
            checkButtons(win, problems);
            checkAmountEditors(win, problems);
            if (checkIdentifiers(win, problems) == 0) problems << nameOf(win) + QStringLiteral(": no long identifier shown");
            testsupport::closeWindow(win);
        };
        kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
        kit::runOpener(QStringLiteral("Tüm Servis Listesi"));
        settle();
        if (window == u"main window") {
            QVERIFY(checkIdentifiers(w, problems) > 0);
        } else if (window == u"customer card") {
            QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), LongAccount));
            QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Müşteri Kartını Aç")); }, inspect));
        } else if (window == u"job card") {
            QVERIFY(DataModule1->sqltumservisler->locate(QStringLiteral("SERVISNO"), LongJob));
            QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Servis Kartını Aç")); }, inspect));
        } else if (window == u"invoice editor") {
            Tmavufaturalistefrm *list = Tmavufaturalistefrm::openFromMenu();
            settle();
            QVERIFY(checkIdentifiers(list, problems) > 0);
            QVERIFY(list->sqlfatura->locate(QStringLiteral("FATURANO"), LongInvoice));
            waitForFrame(list, QStringLiteral("invoice list"));
            QVERIFY(testsupport::withModal([list] { list->RzBitBtn1->click(); }, inspect));
            testsupport::closeWindow(list);
        } else if (window == u"retail sale") {
            Tsatislistefrm *list = Tsatislistefrm::openList();
            settle();
            QVERIFY(list->sqlsatis->locate(QStringLiteral("REFNO"), LongSale));
            QVERIFY(testsupport::withModal([list] { list->RzBitBtn1->click(); }, inspect));
            testsupport::closeWindow(list);
        } else {
            auto *finder = new Tserviscagirfrm(w);
            QVERIFY(testsupport::withModal([finder] { finder->showModal(); }, [&](QWidget *win) {
                finder->cxButton3->click();   // every job
                inspect(win);
            }));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Each invoice editor through each of its openers (the main menu, the
    // invoice list's "Düzenle", the customer card's movement): the window,
    // frame and title bar included, inside the screen's available area, and
    // its button row with it.
    void invoiceFramesOnScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("opener");
        for (const char *kind : {"Satış Faturası", "Garanti Faturası", "Alış Faturası", "Hizmet Faturası"}) {
            for (const char *opener : {"menu", "list", "card"}) {
                const QString k = QString::fromUtf8(kind);
                // The card reopens only sales and purchase invoices.
                if (QByteArray(opener) == "card" && k != u"Satış Faturası" && k != u"Alış Faturası") continue;
                QTest::newRow(qPrintable(k + QStringLiteral(" / ") + QString::fromLatin1(opener))) << k << QString::fromLatin1(opener);
            }
        }
    }
    void invoiceFramesOnScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, opener);
        seedInvoiceKinds();
        MessageRecorder rec(QMessageBox::No);
        const QString number = invoiceNumberOf(kind);
        QStringList problems;
        bool seen = false;
        const auto inspect = [&](QWidget *win) {
            settle();
            waitForFrame(win, QString::fromUtf8(QTest::currentDataTag()));
            seen = true;
            checkFrame(win, problems);
            checkButtons(win, problems);
            // The button row within the area, its exit button last.
            const QRect area = win->screen()->availableGeometry();
            for (QAbstractButton *b : win->findChildren<QAbstractButton *>(QStringLiteral("cxButton11"))) {
                const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
                if (!b->isVisible() || !area.contains(button) || !win->geometry().contains(button))
                    problems << QStringLiteral("%1: \"%2\" at %3,%4 not in view").arg(nameOf(win), b->text().simplified())
                                    .arg(button.x()).arg(button.y());
            }
            testsupport::closeWindow(win);
        };
        if (opener == u"menu") {
            QVERIFY(testsupport::withModal([kind] { kit::runOpener(kind); }, inspect));
        } else if (opener == u"list") {
            Tmavufaturalistefrm *list = Tmavufaturalistefrm::openFromMenu();
            settle();
            list->sqlfatura->close();
            list->sqlfatura->open();
            QVERIFY(list->sqlfatura->locate(QStringLiteral("FATURANO"), number));
            QVERIFY(testsupport::withModal([list] { list->RzBitBtn1->click(); }, inspect));
            testsupport::closeWindow(list);
        } else {
            kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
            QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), QStringLiteral("M1")));
            QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Müşteri Kartını Aç")); }, [&](QWidget *win) {
                auto *card = qobject_cast<TCariKart_Frm *>(win);
                QVERIFY(card);
                card->cxPageControl1->setCurrentIndex(3);
                settle();
                kit::Dataset *moves = card->hesaphareketgrid->dataset();
                QVERIFY(moves && moves->locate(QStringLiteral("ISLEMNO"), number));
                const int row = moves->row();
                QVERIFY(testsupport::withModal([card, row] { card->hesaphareketgridDblClick(row); }, inspect));
                testsupport::closeWindow(win);
            }));
        }
        QVERIFY(seen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The stock card as the stock list's "Düzenle" opens it (the menu's new
    // card is among the menu's windows).
    void stockCardFromTheListOnScreen()
    {
        MessageRecorder rec(QMessageBox::No);
        kit::runOpener(QStringLiteral("Stok Listesi"));
        settle();
        Tstoklistefrm *list = stoklistefrm;
        QVERIFY(list && list->isVisible());
        QVERIFY(list->sqlstok->locate(QStringLiteral("STOK_KODU"), QStringLiteral("STK00001")));
        QStringList problems;
        QVERIFY(testsupport::withModal([list] { list->RzBitBtn2->click(); }, [&](QWidget *win) {
            settle();
            waitForFrame(win, QStringLiteral("stock card from the list"));
            checkFrame(win, problems);
            testsupport::closeWindow(win);
        }));
        testsupport::closeWindow(list);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Fields that show a code or a number, holding the longest value their
    // column takes in the widest letters: the value is shown whole, or
    // elided with the whole value in the field's tooltip.
    void codeFieldsWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("card header: Müşteri Kodu") << QStringLiteral("customer card") << QStringLiteral("hesapKoduEdit") << LongestAccount;
        QTest::newRow("job: Servis No") << QStringLiteral("job card") << QStringLiteral("servisNoEdit") << LongestJob;
        QTest::newRow("job: Şasi No") << QStringLiteral("job card") << QStringLiteral("sasiNoEdit") << LongestChassis;
        QTest::newRow("job: Motor No") << QStringLiteral("job card") << QStringLiteral("motorNoEdit") << LongestEngine;
        QTest::newRow("stock card: Barkod") << QStringLiteral("stock card") << QStringLiteral("cxDBTextEdit6") << LongestBarcode;
    }
    void codeFieldsWhole()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, value);
        seedLongestCodes();
        MessageRecorder rec(QMessageBox::No);
        QStringList problems;
        const auto inspect = [&](QWidget *win) {
            settle();
            auto *e = win->findChild<QLineEdit *>(field);
            if (e) e->clearFocus();
            waitForFrame(win, QString::fromUtf8(QTest::currentDataTag()));
            if (!e) {
                problems << nameOf(win) + QStringLiteral(": no field ") + field;
            } else if (e->text() != value) {
                problems << QStringLiteral("%1: holds \"%2\"").arg(field, e->text());
            } else if (!e->isVisible()) {
                problems << field + QStringLiteral(": not in view");
            } else {
                const int need = e->fontMetrics().horizontalAdvance(value);
                const int room = kit::codeRoom(e);
                const QString shown = kit::shownCode(e);
                if (need > room && !(shown.endsWith(QChar(0x2026)) && value.startsWith(shown.chopped(1))))
                    problems << QStringLiteral("%1: needs %2 px, has %3, shows \"%4\"").arg(field).arg(need).arg(room).arg(shown);
                else if (need > room && e->toolTip() != value)
                    problems << QStringLiteral("%1: elided, its tooltip \"%2\"").arg(field, e->toolTip());
                else if (need <= room && shown != value)
                    problems << QStringLiteral("%1: fits, yet shows \"%2\"").arg(field, shown);
            }
            testsupport::closeWindow(win);
        };
        if (window == u"stock card") {
            Tstokfrm *card = Tstokfrm::createExisting(LongestStock, 1, w);
            QVERIFY(card);
            QVERIFY(testsupport::withModal([card] { card->showModal(); }, inspect));
        } else if (window == u"customer card") {
            kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
            QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), LongestAccount));
            QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Müşteri Kartını Aç")); }, inspect));
        } else {
            kit::runOpener(QStringLiteral("Tüm Servis Listesi"));
            QVERIFY(DataModule1->sqltumservisler->locate(QStringLiteral("SERVISNO"), LongestJob));
            QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Servis Kartını Aç")); }, inspect));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The line's "Barkod" of each invoice editor holding the longest barcode
    // its column takes, in the widest letters: opened new and given such a
    // line, and reopened from the invoice list with one: the barcode whole.
    void invoiceLineBarcodeWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reopened");
        for (const char *kind : {"Satış Faturası", "Garanti Faturası", "Alış Faturası", "Hizmet Faturası"}) {
            QTest::addRow("%s / new", kind) << QString::fromUtf8(kind) << false;
            QTest::addRow("%s / reopened", kind) << QString::fromUtf8(kind) << true;
        }
    }
    void invoiceLineBarcodeWhole()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reopened);
        seedLongestCodes();
        seedInvoiceKinds();
        MessageRecorder rec(QMessageBox::No);
        QStringList problems;
        const auto inspect = [&](QWidget *win) {
            settle();
            kit::Grid *grid = nullptr;
            for (kit::Grid *g : win->findChildren<kit::Grid *>())
                if (g->isVisible() && g->model()->columnOf(QStringLiteral("BARKOD")) >= 0) grid = g;
            QVERIFY(grid);
            if (!reopened) {
                kit::Dataset *lines = grid->dataset();
                if (lines->recordCount() == 0) lines->append();
                else lines->edit();
                lines->fieldByName(QStringLiteral("STOKKODU")).setValue(LongestStock);
                lines->fieldByName(QStringLiteral("STOKCINSI")).setValue(QStringLiteral("Fren Balatası"));
                lines->fieldByName(QStringLiteral("BARKOD")).setValue(LongestBarcode);
                lines->post();
                settle();
            }
            waitForFrame(win, QStringLiteral("barcode ") + QString::fromUtf8(QTest::currentDataTag()));
            QTableView *v = grid->view();
            const int column = grid->model()->columnOf(QStringLiteral("BARKOD"));
            int line = 0;
            while (line < v->model()->rowCount() && v->model()->index(line, column).data().toString() != LongestBarcode) ++line;
            QVERIFY2(line < v->model()->rowCount(), "the barcode not on any line");
            const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
            const int need = v->fontMetrics().horizontalAdvance(LongestBarcode) + margin;
            if (need > grid->columnWidth(QStringLiteral("BARKOD")))
                problems << QStringLiteral("%1: \"Barkod\" needs %2 px, has %3").arg(nameOf(win)).arg(need)
                                .arg(grid->columnWidth(QStringLiteral("BARKOD")));
            testsupport::closeWindow(win);
        };
        if (reopened) {
            Tmavufaturalistefrm *list = Tmavufaturalistefrm::openFromMenu();
            settle();
            list->sqlfatura->close();
            list->sqlfatura->open();
            QVERIFY(list->sqlfatura->locate(QStringLiteral("FATURANO"), invoiceNumberOf(kind)));
            QVERIFY(testsupport::withModal([list] { list->RzBitBtn1->click(); }, inspect));
            testsupport::closeWindow(list);
        } else {
            QVERIFY(testsupport::withModal([kind] { kit::runOpener(kind); }, inspect));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

private:
    // Memos whose line breaks are what they hold: Enter breaks a line there,
    // each for its reason; Tab leaves them too, but where it indents a line
    // of code. Every other memo is a field Enter and Tab leave.
    struct LineBreakMemo {
        const char *window;
        const char *editor;
        const char *reason;
        bool tabIndents;
    };
    static constexpr LineBreakMemo LineBreakMemos[] = {
        {"Tsmsfrm", "cxMemo1", "the SMS text: the message goes out line by line as typed", false},
        {"Tmaillistfrm", "cxMemo1", "the mail body: a letter's lines", false},
        {"kit::report::DesignerWindow", "scriptEdit", "a report's script: a statement a line, indented", true},
    };
    QStringList m_memosSeen;           // every memo met, with what Enter and Tab did there
    QSet<QString> m_lineBreakMemosSeen;

    static const LineBreakMemo *lineBreakMemo(const QWidget *win, const QWidget *memo)
    {
        for (const LineBreakMemo &m : LineBreakMemos)
            if (win->metaObject()->className() == QByteArray(m.window) && memo->objectName() == QLatin1String(m.editor))
                return &m;
        return nullptr;
    }
    static QString memoText(const QWidget *e)
    {
        if (auto *p = qobject_cast<const QPlainTextEdit *>(e)) return p->toPlainText();
        return static_cast<const QTextEdit *>(e)->toPlainText();
    }
    static void setMemoText(QWidget *e, const QString &text)
    {
        if (auto *p = qobject_cast<QPlainTextEdit *>(e)) p->setPlainText(text);
        else static_cast<QTextEdit *>(e)->setPlainText(text);
    }
    // The caret before the memo's first character, where a key typed would
    // go in front of a text the opener filled in.
    static void caretToStart(QWidget *e)
    {
        if (auto *p = qobject_cast<QPlainTextEdit *>(e)) p->moveCursor(QTextCursor::Start);
        else static_cast<QTextEdit *>(e)->moveCursor(QTextCursor::Start);
    }
    // Shows the page that holds `w` in every tab control and stack above it.
    static void showPageOf(QWidget *w, QWidget *win)
    {
        for (QWidget *p = w; p && p != win; p = p->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
            if (!stack) continue;
            auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
            if (tabs && tabs->indexOf(p) >= 0) tabs->setCurrentIndex(tabs->indexOf(p));
            else if (!tabs) stack->setCurrentWidget(p);
        }
        settle();
    }

    // Every multi-line editor of the window, on whatever page it stands,
    // given Enter and then Tab with the caret at its start: each key leaves
    // it for the next field and types nothing, but Enter in a memo whose
    // line breaks are its content. A memo in a list's cell belongs to the
    // list.
    void checkMemos(QWidget *win, QStringList &problems)
    {
        QTimer stray;
        closeStrayWindows(stray, win);
        QHash<QStackedWidget *, QPointer<QWidget>> shownPages;
        for (QStackedWidget *s : win->findChildren<QStackedWidget *>()) shownPages.insert(s, s->currentWidget());
        QList<QPointer<QWidget>> memos;
        for (QAbstractScrollArea *a : win->findChildren<QAbstractScrollArea *>()) {
            if ((!qobject_cast<QPlainTextEdit *>(a) && !qobject_cast<QTextEdit *>(a)) || a->window() != win) continue;
            bool inList = false;
            for (QWidget *p = a->parentWidget(); p && p != win; p = p->parentWidget())
                inList = inList || qobject_cast<QAbstractItemView *>(p);
            if (!inList) memos << a;
        }
        for (const QPointer<QWidget> &memo : memos) {
            if (!memo) continue;
            QWidget *e = memo;
            showPageOf(e, win);
            const QString name = QStringLiteral("%1 \"%2\" (%3)")
                                     .arg(QString::fromLatin1(win->metaObject()->className()), win->windowTitle(),
                                          kit::fieldCaption(e).isEmpty() ? e->objectName()
                                                                         : kit::fieldCaption(e) + u' ' + e->objectName());
            if (!e->isVisible() || !e->isEnabled() || e->focusPolicy() == Qt::NoFocus) {
                m_memosSeen << name + QStringLiteral(": not shown");
                continue;
            }
            const LineBreakMemo *lineBreaks = lineBreakMemo(win, e);
            if (lineBreaks) m_lineBreakMemosSeen << QString::fromLatin1(lineBreaks->window);
            QStringList kept;
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
                const QString keyName = key == Qt::Key_Return ? QStringLiteral("Enter") : QStringLiteral("Tab");
                QApplication::setActiveWindow(win);
                e->setFocus(Qt::TabFocusReason);
                settle();
                if (QApplication::focusWidget() != e) {
                    problems << name + QStringLiteral(": takes no focus");
                    break;
                }
                caretToStart(e);
                const QString before = memoText(e);
                QTest::keyClick(e, key);
                settle();
                if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
                const bool typed = memoText(e) != before;
                const bool stayed = QApplication::focusWidget() == e;
                if (typed) setMemoText(e, before);
                if (!typed && !stayed) continue;
                kept << keyName + (typed ? QStringLiteral(" typed into it") : QStringLiteral(" left the focus in it"));
                if (!(lineBreaks && (key == Qt::Key_Return || lineBreaks->tabIndents)))
                    problems << name + QStringLiteral(": ") + kept.last();
            }
            const QString readOnly = e->property("readOnly").toBool() ? QStringLiteral(" (read-only)") : QString();
            m_memosSeen << name + readOnly + QStringLiteral(": ")
                               + (kept.isEmpty() ? QStringLiteral("Enter and Tab leave it") : kept.join(QStringLiteral(", ")))
                               + (lineBreaks ? QStringLiteral(" [kept: %1]").arg(QString::fromLatin1(lineBreaks->reason))
                                             : QString());
        }
        if (!memos.isEmpty()) waitForFrame(win, QStringLiteral("memos ") + win->windowTitle());
        for (auto it = shownPages.cbegin(); it != shownPages.cend(); ++it)
            if (it.value()) it.key()->setCurrentWidget(it.value());
    }

private slots:
    // In every window the menu opens, every memo passes Enter and Tab on to
    // the next field and keeps its text, but a memo whose line breaks are
    // its content.
    void memosLeaveOnEnterAndTab_data() { windows_data(); }
    void memosLeaveOnEnterAndTab()
    {
        QFETCH(int, item);
        walkItem(item, [this](QWidget *win, QStringList &problems) { checkMemos(win, problems); });
    }

    // The same in the windows other windows open: the customer card's
    // "Müşteri Düzenle" and postings, the invoice payment dialogs, every
    // choice of the staff ledger, a paper's collection, and the main
    // window's own pages.
    void memosLeaveOnEnterAndTabInDialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *d : {"Müşteri Düzenle", "TAHSİLAT", "TEDİYE", "DEKONT", "FATURA TAHSİLAT", "FATURA TEDİYE",
                              "staff ledger", "ÇEK TAHSİLAT", "SENET TAHSİLAT", "Kime", "UYARINIZ VAR", "Ödeme Bildirimi",
                              "main window"})
            QTest::newRow(d) << QString::fromUtf8(d);
    }
    void memosLeaveOnEnterAndTabInDialogs()
    {
        QFETCH(QString, dialog);
        QStringList problems;
        walkDialog(dialog, [&](QWidget *win) { checkMemos(win, problems); });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

private:
    // Opens the window `dialog` names (one of memosLeaveOnEnterAndTabInDialogs'
    // rows) as the program opens it, runs `check` on it and closes it.
    void walkDialog(const QString &dialog, const std::function<void(QWidget *)> &check)
    {
        MessageRecorder rec(QMessageBox::No);
        QStringList problems;
        int inspected = 0;
        const auto inspect = [&](QWidget *win) {
            settle();
            ++inspected;
            check(win);
            testsupport::closeWindow(win);
        };
        if (dialog == u"Müşteri Düzenle") {
            kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
            QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), QStringLiteral("M1")));
            QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Müşteri Kartını Aç")); }, [&](QWidget *win) {
                auto *card = qobject_cast<TCariKart_Frm *>(win);
                QVERIFY(card);
                QVERIFY(testsupport::withModal([card] { card->RzToolbarButton19->click(); }, inspect));
                testsupport::closeWindow(win);
            }));
        } else if (dialog == u"TAHSİLAT" || dialog == u"TEDİYE") {
            auto *money = dialog == u"TAHSİLAT" ? static_cast<collections::MoneyForm *>(new Tmavutahsilatfrm(w))
                                                : new Tmavutediyefrm(w);
            money->prepare(QStringLiteral(",0.00 TL"));
            QVERIFY(testsupport::withModal([money] { money->showModal(); }, inspect));
        } else if (dialog == u"DEKONT" || dialog == u"Kime" || dialog == u"UYARINIZ VAR" || dialog == u"Ödeme Bildirimi") {
            kit::Form *f = dialog == u"DEKONT"         ? static_cast<kit::Form *>(new Tdevirbakiyefrm(w))
                           : dialog == u"Kime"         ? Tkimefrm::instance()
                           : dialog == u"UYARINIZ VAR" ? static_cast<kit::Form *>(new Tmesajgosterfrm(w))
                                                       : new Todemebildirimifrm(w);
            QVERIFY(testsupport::withModal([f] { f->showModal(); }, inspect));
        } else if (dialog.startsWith(u"FATURA")) {
            collections::InvoicePaymentDialog *d = dialog == u"FATURA TAHSİLAT"
                                                       ? static_cast<collections::InvoicePaymentDialog *>(new Tmavufaturatahsilatfrm(w))
                                                       : new Tmavufaturatediyefrm(w);
            const auto side = dialog == u"FATURA TAHSİLAT" ? collections::InvoiceSide::Sale : collections::InvoiceSide::Purchase;
            d->prepare({{side, QStringLiteral("SF1"), QStringLiteral("M1"), QStringLiteral("Ali Can"), QStringLiteral("PC"),
                         QStringLiteral("10.0.0.2")},
                        kit::Money::fromInt(1180), QStringLiteral("1.180,00"), QStringLiteral("0,00 TL"),
                        QStringLiteral("0,00 TL"), QStringLiteral("0,00 TL")});
            QVERIFY(testsupport::withModal([d] { d->showModal(); }, inspect));
        } else if (dialog == u"staff ledger") {
            // Each choice of the ledger's chooser opens its own window; the
            // chooser closes itself after one.
            qsizetype choices = 0;
            {
                Tpislemfrm probe(w);
                choices = probe.buttons.size();
            }
            QVERIFY(choices > 0);
            for (qsizetype choice = 0; choice < choices; ++choice) {
                QPointer<Tpislemfrm> chooser = new Tpislemfrm(w);
                chooser->PERSONEL_KODU = QStringLiteral("P1");
                QVERIFY(testsupport::withModal([chooser] { chooser->showModal(); }, [&](QWidget *) {
                    QPushButton *b = chooser->buttons.at(choice);
                    const QString caption = b->text();
                    if (!testsupport::withModal([b] { b->click(); }, inspect))
                        problems << QStringLiteral("staff ledger: \"%1\" opened no window").arg(caption);
                    if (chooser && chooser->isVisible()) testsupport::closeWindow(chooser);
                }));
            }
        } else if (dialog.endsWith(u"TAHSİLAT")) {
            const bool cheque = dialog.startsWith(u"ÇEK");
            QVERIFY(testsupport::withModal(
                [&] {
                    cheques::openStoredPaper(cheque ? cheques::PaperTable::Cheques : cheques::PaperTable::Notes,
                                             cheque ? QStringLiteral("C1") : QStringLiteral("N1"), w);
                },
                [&](QWidget *win) {
                    auto *card = qobject_cast<cheques::PaperCard *>(win);
                    QVERIFY(card);
                    QVERIFY(card->RzBitBtn6->isVisible() && card->RzBitBtn6->isEnabled());
                    QVERIFY(testsupport::withModal([card] { card->RzBitBtn6->click(); }, inspect));
                    if (card->isVisible()) testsupport::closeWindow(card);
                }));
        } else {
            ++inspected;
            check(w);
        }
        QVERIFY(inspected > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Every list of a window that takes typing, given the rows İstanbul,
    // Isparta, Iğdır and İzmir after Ankara (chosen before each typing):
    // letters typed and Tab complete and settle by the lists' rule in
    // Turkish case, i/İ apart from ı/I; letters that find no row leave a
    // choice over a table on Ankara and a free text as typed. A list bound
    // to a field holds what it shows there. Each such list says which it is.
    void checkTypedLists(QWidget *win, QStringList &problems)
    {
        QTimer stray;
        closeStrayWindows(stray, win);
        QHash<QStackedWidget *, QPointer<QWidget>> shownPages;
        for (QStackedWidget *st : win->findChildren<QStackedWidget *>()) shownPages.insert(st, st->currentWidget());
        QList<QPointer<QComboBox>> combos;
        for (QComboBox *c : win->findChildren<QComboBox *>())
            if (c->isEditable() && c->lineEdit() && c->window() == win) combos << c;
        static const QStringList Rows{QStringLiteral("Ankara"), QStringLiteral("Isparta"), QStringLiteral("Iğdır"),
                                      QStringLiteral("İstanbul"), QStringLiteral("İzmir")};
        const struct {
            const char *typed, *listOnly, *free;
        } cases[] = {
            {"i", "İstanbul", "İstanbul"}, {"ı", "Isparta", "Isparta"}, {"İ", "İstanbul", "İstanbul"},
            {"I", "Isparta", "Isparta"},   {"İz", "İzmir", "İzmir"},    {"ığ", "Iğdır", "Iğdır"},
            {"iğ", "Ankara", "iğ"},        {"xq", "Ankara", "xq"},
        };
        for (const QPointer<QComboBox> &combo : combos) {
            if (!combo) continue;
            QComboBox *c = combo;
            showPageOf(c, win);
            const QString name = QStringLiteral("%1 \"%2\" (%3)")
                                     .arg(QString::fromLatin1(win->metaObject()->className()), win->windowTitle(),
                                          kit::fieldCaption(c).isEmpty() ? c->objectName()
                                                                         : kit::fieldCaption(c) + u' ' + c->objectName());
            const std::optional<kit::TypedEntry> entry = kit::typedEntry(c);
            if (!entry) {
                problems << name + QStringLiteral(": says neither that only a listed value is taken nor that any text is");
                continue;
            }
            const bool listOnly = *entry == kit::TypedEntry::ListOnly;
            if (!c->isVisible() || !c->isEnabled()) {
                m_typedListsSeen << name + QStringLiteral(": not shown");
                continue;
            }
            auto *rows = new QStandardItemModel(c);
            for (const QString &r : Rows) rows->appendRow(new QStandardItem(r));
            c->setModel(rows);
            c->setModelColumn(0);
            auto *bound = dynamic_cast<kit::DataEditor *>(c);
            QStringList wrong;
            for (const auto &k : cases) {
                const QString typed = QString::fromUtf8(k.typed);
                QString want = QString::fromUtf8(listOnly ? k.listOnly : k.free);
                QApplication::setActiveWindow(win);
                if (QWidget *f = QApplication::focusWidget(); f == c || (f && c->isAncestorOf(f))) c->clearFocus();
                c->setCurrentIndex(0);
                c->setFocus(Qt::TabFocusReason);
                settle();
                // A list that drops down on entry is closed: the letters go to the box.
                if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
                settle();
                if (QApplication::focusWidget() != c && !c->isAncestorOf(QApplication::focusWidget())) {
                    wrong << QStringLiteral("takes no focus");
                    break;
                }
                // A list its form fills afresh on entry (the models of a make)
                // is given the rows again; the choice to fall back to is the
                // one it was entered with.
                const QString entered = c->currentText();
                QStringList items;
                for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
                if (items != Rows) {
                    c->clear();
                    c->addItems(Rows);
                    c->setCurrentIndex(0);
                }
                if (listOnly && want == u"Ankara") want = entered;
                testsupport::typeText(c, typed);
                QTest::keyClick(c, Qt::Key_Tab);
                settle();
                if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
                const QString shown = c->currentText();
                if (shown != want) wrong << QStringLiteral("\"%1\" gives \"%2\", not \"%3\"").arg(typed, shown, want);
                else if (bound && bound->dataset() && bound->field().asString() != shown)
                    wrong << QStringLiteral("\"%1\" shows \"%2\" but holds \"%3\"").arg(typed, shown, bound->field().asString());
            }
            m_typedListsSeen << name + (listOnly ? QStringLiteral(": only a listed value") : QStringLiteral(": any text"))
                                     + (wrong.isEmpty() ? QString() : QStringLiteral(" - WRONG"));
            for (const QString &wr : wrong) problems << name + QStringLiteral(": ") + wr;
        }
        for (auto it = shownPages.cbegin(); it != shownPages.cend(); ++it)
            if (it.value()) it.key()->setCurrentWidget(it.value());
    }
    QStringList m_typedListsSeen;   // every list that takes typing, with what it keeps

private slots:
    void typedListsSettleInTurkishCase_data() { windows_data(); }
    void typedListsSettleInTurkishCase()
    {
        QFETCH(int, item);
        walkItem(item, [this](QWidget *win, QStringList &problems) { checkTypedLists(win, problems); });
    }
    void typedListsSettleInTurkishCaseInDialogs_data() { memosLeaveOnEnterAndTabInDialogs_data(); }
    void typedListsSettleInTurkishCaseInDialogs()
    {
        QFETCH(QString, dialog);
        QStringList problems;
        walkDialog(dialog, [&](QWidget *win) { checkTypedLists(win, problems); });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
    // The walks met the program's lists that take typing, both kinds.
    void typedListsFoundAcrossTheProgram()
    {
        qInfo().noquote() << QStringLiteral("Lists that take typing:\n  ") + m_typedListsSeen.join(QStringLiteral("\n  "));
        QVERIFY(m_typedListsSeen.filter(QStringLiteral("only a listed value")).size() >= 8);
        QVERIFY(m_typedListsSeen.filter(QStringLiteral("any text")).size() >= 3);
    }

private slots:

    // The walks met the program's memos, the ones whose line breaks are
    // their content among them.
    void memosFoundAcrossTheProgram()
    {
        qInfo().noquote() << QStringLiteral("Memos met:\n  ") + m_memosSeen.join(QStringLiteral("\n  "));
        for (const LineBreakMemo &m : LineBreakMemos)
            QVERIFY2(m_lineBreakMemosSeen.contains(QString::fromLatin1(m.window)), m.window);
        QVERIFY2(m_memosSeen.size() >= 20, qPrintable(QString::number(m_memosSeen.size())));
    }

    // Line breaks stored in an account's memos are shown as stored; Enter
    // and Tab in each memo add nothing, and the save keeps them.
    void storedLineBreaksShownAndKept()
    {
        kit::SaveNotice::setDurationMs(0);
        const QString address = QStringLiteral("Bağdat Cad. No 5\nKadıköy"), note = QStringLiteral("Kapıda\nödeme"),
                      warning = QStringLiteral("Borcu var\nönce tahsilat");
        program.db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, VNO, ADRES,"
                                         " ACIKLAMA, UYARIMESAJ) VALUES ('M7','M7','Satır Sonu','Aktif','1234567890',:A,:N,:W)"),
                          {address, note, warning});
        // The account's other fields as the save asks them without e-invoicing.
        const QString eInvoice = std::exchange(DataModule1->M_EFATURA, QString());
        const qint64 version = program.db().scalar(QStringLiteral("SELECT SURUM FROM hesapkart WHERE HESAP_KODU = 'M7'")).toLongLong();
        MessageRecorder rec(QMessageBox::No);
        kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
        DataModule1->sqlhesap->refresh();
        QVERIFY(DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), QStringLiteral("M7")));
        QStringList shown;
        QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Müşteri Listesi: Müşteri Bilgilerini Düzenle")); },
                                       [&](QWidget *win) {
                                           settle();
                                           for (QPlainTextEdit *m : win->findChildren<QPlainTextEdit *>()) {
                                               shown << m->toPlainText();
                                               for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
                                                   QApplication::setActiveWindow(win);
                                                   m->setFocus(Qt::TabFocusReason);
                                                   m->moveCursor(QTextCursor::Start);
                                                   QTest::keyClick(m, key);
                                               }
                                           }
                                           QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : win,
                                                           Qt::Key_F3);
                                           settle();
                                           testsupport::closeWindow(win);
                                       }));
        QCOMPARE(shown, (QStringList{address, note, warning}));
        // Saved: the row written afresh, nothing refused.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
        QVERIFY(program.db().scalar(QStringLiteral("SELECT SURUM FROM hesapkart WHERE HESAP_KODU = 'M7'")).toLongLong() != version);
        const QString stored = program.db()
                                   .scalar(QStringLiteral("SELECT CONCAT_WS('|', ADRES, ACIKLAMA, UYARIMESAJ) FROM hesapkart"
                                                          " WHERE HESAP_KODU = 'M7'"))
                                   .toString();
        QCOMPARE(stored, QStringList({address, note, warning}).join(u'|'));
        program.db().exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = 'M7'"));
        DataModule1->M_EFATURA = eInvoice;
    }

private:
    // The longest codes their columns take, in the widest letters.
    const QString LongestAccount = QString(25, u'W');
    const QString LongestJob = QString(30, u'W');
    const QString LongestChassis = QString(50, u'W');
    const QString LongestEngine = QString(49, u'W') + u'9';
    const QString LongestStock = QString(24, u'W') + u'S';
    const QString LongestBarcode = QString(30, u'W');
    bool m_longestCodes = false;
    void seedLongestCodes()
    {
        if (m_longestCodes) return;
        m_longestCodes = true;
        program.db().execNamed(
            QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES (:A,:A,'Uzun Kod','Aktif')"),
            {{QStringLiteral("A"), LongestAccount}});
        program.db().execNamed(
            QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO,"
                           " SASI_NO, MOTOR_NO, SERVISDURUM, GELIS_TARIHI) VALUES (:J,:J,:A,:A,'Uzun Kod','06 ZZ 99',"
                           " :S,:M,'Açık',CURDATE())"),
            {{QStringLiteral("J"), LongestJob}, {QStringLiteral("A"), LongestAccount},
             {QStringLiteral("S"), LongestChassis}, {QStringLiteral("M"), LongestEngine}});
        program.db().execNamed(
            QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, BARKOD, STOK_ADI, BIRIMI, PARA_BIRIMI, KDV)"
                           " VALUES (:S,:S,:B,'Uzun Barkod','Adet','TL',20)"),
            {{QStringLiteral("S"), LongestStock}, {QStringLiteral("B"), LongestBarcode}});
    }

    // A saved invoice of each kind for M1, the sales and purchase ones on the
    // customer's movements too.
    static QString invoiceNumberOf(const QString &kind)
    {
        if (kind == u"Satış Faturası") return QStringLiteral("SF1");
        if (kind == u"Alış Faturası") return QStringLiteral("AF1");
        if (kind == u"Garanti Faturası") return QStringLiteral("GF1");
        return QStringLiteral("HF1");
    }
    bool m_invoiceKinds = false;
    void seedInvoiceKinds()
    {
        if (m_invoiceKinds) return;
        m_invoiceKinds = true;
        program.db().exec(QStringLiteral(
            "INSERT INTO fatura_ust (FATURANO, REFNO, FATURATARIH, VADETAR, HESAP_KODU, HESAP_ADI, ODEME, TURU, ADRES,"
            " TOPLAMTUTAR, ISKTUTAR, KDVTUTAR, GENELTOPLAM) VALUES"
            " ('GF1','GF1',CURDATE(),CURDATE(),'M1','Ali Can','Açık Fatura','Garanti Faturası','Atatürk Cad. No 1',100,0,20,120),"
            " ('HF1','HF1',CURDATE(),CURDATE(),'M1','Ali Can','Açık Fatura','Hizmet Faturası','Atatürk Cad. No 1',100,0,20,120)"));
        program.db().exec(QStringLiteral(
            "INSERT INTO hesaphareket (TARIH, ISLEMTURU, ISLEM, ISLEMNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, BORC, ALACAK,"
            " BAKIYE, DURUM, ACIKLAMA) VALUES"
            " (CURDATE(),'Alış Faturası','Açık','AF1','M1','M1','Ali Can',0,2814814.68,-2814814.68,'A','Fatura')"));
        // A line of each with the longest barcode.
        for (const char *kind : {"Satış Faturası", "Garanti Faturası", "Alış Faturası", "Hizmet Faturası"}) {
            const QString k = QString::fromUtf8(kind);
            program.db().execNamed(
                QStringLiteral("INSERT INTO fatura_alt (FATURANO, REFNO, TURU, FATURA_CINSI, FATURATARIH, HESAPKODU, STOKKODU,"
                               " BARKOD, STOKCINSI, MIKTAR, KDV, BIRIMFIYATI, SATIRTOPLAMIYTL) VALUES (:F,:F,:K,:K,CURDATE(),"
                               " 'M1','STK00001',:B,'Fren Balatası',1,20,100,120)"),
                {{QStringLiteral("F"), invoiceNumberOf(k)}, {QStringLiteral("K"), k}, {QStringLiteral("B"), LongestBarcode}});
        }
    }

    bool m_longIdentifiers = false;
    // One row of each list with the longest identifiers, once.
    void seedLongestIdentifiers()
    {
        if (m_longIdentifiers) return;
        m_longIdentifiers = true;
        const QString name = QStringLiteral("Kırşehir Oto Yedek Parça Sanayi ve Ticaret Ltd.Şti");
        const QString part = QStringLiteral("Fren Balatası Ön Takım Seramik Sessiz Tip");
        const QStringList statements{
            QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, PLAKA_NO, BORC_TOPLAM, ALACAK_TOPLAM,"
                           " BAKIYE) VALUES (:A,:A,:N,'Aktif',:P,9876543.21,0,9876543.21)"),
            QStringLiteral("INSERT INTO hesaphareket (TARIH, SAAT, ISLEMTURU, ISLEM, ISLEMNO, YER, HESAP_KODU, HESAPREFNO, HESAP_ADI,"
                           " PLAKA_NO, BORC, ALACAK, BAKIYE, DURUM, ACIKLAMA) VALUES (CURDATE(),'10:00:00','Satış Faturası',"
                           " 'Açık Fatura',:M,'Satış Faturası',:A,:A,:N,:P,9876543.21,0,9876543.21,'B','Fatura')"),
            QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, FATURATARIH, VADETAR, HESAP_KODU, HESAP_ADI, ODEME, TURU,"
                           " ADRES, PLAKA_NO, TOPLAMTUTAR, ISKTUTAR, KDVTUTAR, GENELTOPLAM) VALUES (:I,:I,CURDATE(),CURDATE(),"
                           " :A,:N,'Açık Fatura','Satış Faturası','Atatürk Cad. No 1',:P,8230452.68,0,1646090.53,9876543.21)"),
            QStringLiteral("INSERT INTO fatura_alt (FATURANO, REFNO, TURU, FATURA_CINSI, FATURATARIH, HESAPKODU, STOKKODU, BARKOD,"
                           " STOKCINSI, MIKTAR, KDV, BIRIMFIYATI, SATIRTOPLAMIYTL) VALUES (:I,:I,'Satış Faturası',"
                           " 'Satış Faturası',CURDATE(),:A,:S,:B,:T,1,20,8230452.68,9876543.21)"),
            QStringLiteral("INSERT INTO cektablo (PORTFOYNO, HESAP_KODU, HESAP_ADI, TARIH, TIPI, VADE_TARIHI, SERINO, TUTAR,"
                           " DOVIZ_TUTAR, PARA_BIRIMI, DURUM, BANKA_ADI, BORCLUSU) VALUES (:C,:A,:N,CURDATE(),'Müşteri Çek',"
                           " CURDATE(),'1234567',9876543.21,9876543.21,'TL','Pörtföyde','Merkez Bank',:N)"),
            QStringLiteral("INSERT INTO senettablo (PORTFOYNO, HESAP_KODU, HESAP_ADI, TARIH, TIPI, VADE_TARIHI, SERINO, TUTAR,"
                           " DOVIZ_TUTAR, PARA_BIRIMI, DURUM) VALUES (:E,:A,:N,CURDATE(),'Müşteri Senet',CURDATE(),'7654321',"
                           " 9876543.21,9876543.21,'TL','Pörtföyde')"),
            QStringLiteral("INSERT INTO perakende_ana (REFNO, DURUM, TARIH, KULLANICI_ADI, ODEME_TURU, MUSTERI_TURU, HESAP_KODU,"
                           " HESAP_ADI, TOPLAMTUTAR, TUTAR) VALUES (:R,'',CURDATE(),'admin','Nakit','Kayıtlı Müşteri',:A,:N,"
                           " 9876543.21,9876543.21)"),
            QStringLiteral("INSERT INTO perakende_tablo (REFNO, TARIH, STOK_KODU, BARKOD, STOK_ADI, MIKTAR, BIRIMFIYATI, KDV,"
                           " KDVTUTARIYTL, SATIRTOPLAMYTL, TUTAR, PARA_BIRIMI, ODEMESEKLI) VALUES (:R,CURDATE(),:S,:B,:T,1,"
                           " 8230452.68,20,1646090.53,9876543.21,9876543.21,'TL','Nakit')"),
            QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM,"
                           " GELIS_TARIHI, TESLIMTARIHI, G_BITIS, PARCATOPLAM, TUTAR) VALUES (:J,:J,:A,:A,:N,:P,'Açık',"
                           " CURDATE(),CURDATE(),CURDATE(),9876543.21,9876543.21)"),
            QStringLiteral("INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, BARKOD, STOK_ADI, PLAKA_NO, MIKTAR, SATIS_FIYATI,"
                           " KDV, KDVTUTAR, TUTAR, ISLEM_KODU, TARIH) VALUES (:J,:J,:S,:B,:T,:P,1,8230452.68,20,1646090.53,"
                           " 9876543.21,'P',CURDATE())"),
            QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, BARKOD, STOK_ADI, BIRIMI, PARA_BIRIMI, GIREN_MIKTAR, BAKIYE, KDV,"
                           " BIRIMFIYAT) VALUES (:S,:S,:B,:T,'Adet','TL',1,1,20,8230452.68)"),
            QStringLiteral("INSERT INTO stok_hareket (TARIH, REFNO, GC, ISLEM, STOK_KODU, BARKOD, STOK_ADI, MIKTAR, BIRIM_FIYAT,"
                           " TUTAR, HESAP_KODU, HESAP_ADI) VALUES (CURDATE(),:V,'G','Alış Faturası',:S,:B,:T,1,8230452.68,"
                           " 8230452.68,:A,:N)"),
            QStringLiteral("INSERT INTO kasahareket (KASAKODU, ISLEMNO, HESAP_KODU, HESAP_ADI, TARIH, SAAT, ISLEM, ISLEMADI,"
                           " ISLEMTURU, KASABORC, KASAALACAK, ACIKLAMA) VALUES ('K1',:K,:A,:N,CURDATE(),'10:00:00','Tahsilat',"
                           " 'Tahsilat','Nakit',9876543.21,0,'Tahsilat')"),
            QStringLiteral("INSERT INTO bankahareket (BANKAKODU, ISLEMNO, HESAP_KODU, HESAP_ADI, TARIH, SAAT, ISLEM, ISLEMTURU,"
                           " ISLEMADI, BANKABORC, BANKAALACAK, BAKIYE, ACIKLAMA) VALUES ('B1',:Y,:A,:N,CURDATE(),'10:00:00',"
                           " 'Havale','Havale','Tahsilat',9876543.21,0,9876543.21,'Havale')"),
        };
        const QVariantMap values{{QStringLiteral("A"), LongAccount}, {QStringLiteral("N"), name},
                                 {QStringLiteral("P"), LongPlate},   {QStringLiteral("M"), LongMovement},
                                 {QStringLiteral("I"), LongInvoice}, {QStringLiteral("S"), LongStock},
                                 {QStringLiteral("B"), LongBarcode}, {QStringLiteral("T"), part},
                                 {QStringLiteral("C"), LongCheque},  {QStringLiteral("E"), LongNote},
                                 {QStringLiteral("R"), LongSale},    {QStringLiteral("J"), LongJob},
                                 {QStringLiteral("V"), LongVoucher}, {QStringLiteral("K"), LongCash},
                                 {QStringLiteral("Y"), LongBank}};
        for (const QString &sql : statements) program.db().execNamed(sql, values);
    }
};

// The screen of the workstations the program is made for, 1280x800, or the
// one ARVELON_TEST_SCREEN names.
int main(int argc, char **argv)
{
    QTemporaryFile screen(QDir::tempPath() + QStringLiteral("/arvelon-screen-XXXXXX.json"));
    if (!screen.open()) return 1;
    screen.write(QStringLiteral("{ \"screens\": [ { \"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2,"
                                " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }")
                     .arg(ScreenWidth)
                     .arg(ScreenHeight)
                     .toUtf8());
    screen.flush();
    // ARVELON_TEST_ON_DISPLAY runs it on the display there is (an X server
    // of that size with a window manager), where windows get real frames.
    if (!qEnvironmentVariableIsSet("ARVELON_TEST_ON_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
    QApplication app(argc, argv);
    kit::useTurkishLocale();
    kit::settleTimeZone();
    QTEST_SET_MAIN_SOURCE_PATH
    int rc = 1;
    {
        testsupport::TestDatabase db;
        TestMenuWindows tc;
        rc = QTest::qExec(&tc, argc, argv);
    }
    return rc;
}

#include "tst_menuwindows.moc"
