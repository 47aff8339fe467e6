#include "shell/forms/rightsmenu.h"

#include "data/rights.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Dynamic properties kept on each action the rights touch.
const char kDenied[] = "arvelonRightsDenied";       // the rights keep it disabled
const char kWanted[] = "arvelonRightsWantsEnabled"; // its enabled state without the rights
const char kGuarded[] = "arvelonRightsGuarded";     // the watch below is connected
const char kBusy[] = "arvelonRightsBusy";           // the rights are changing it themselves

QString plainCaption(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out.simplified();
}

void setEnabledQuietly(QAction *a, bool on)
{
    a->setProperty(kBusy, true);
    a->setEnabled(on);
    a->setProperty(kBusy, false);
}

// Other code may enable an item while its menu is closed by the rights (a
// list item that depends on rows, say); the rights win and the wish is kept.
void watch(QAction *a)
{
    if (a->property(kGuarded).toBool()) return;
    a->setProperty(kGuarded, true);
    QObject::connect(a, &QAction::changed, a, [a] {
        if (a->property(kBusy).toBool() || !a->property(kDenied).toBool() || !a->isEnabled()) return;
        a->setProperty(kWanted, true);
        setEnabledQuietly(a, false);
    });
}

void setDenied(QAction *a, bool denied)
{
    if (a->isSeparator()) return;
    watch(a);
    const bool was = a->property(kDenied).toBool();
    if (denied && !was) {
        a->setProperty(kWanted, a->isEnabled());
        a->setProperty(kDenied, true);
        setEnabledQuietly(a, false);
    } else if (!denied && was) {
        a->setProperty(kDenied, false);
        setEnabledQuietly(a, a->property(kWanted).toBool());
    }
}

void setDeniedTree(QAction *menuAction, bool denied)
{
    setDenied(menuAction, denied);
    if (QMenu *m = menuAction->menu())
        for (QAction *a : m->actions()) setDeniedTree(a, denied);
}

} // namespace

QAction *topLevelMenu(QMenuBar *bar, const QString &caption)
{
    if (!bar) return nullptr;
    const QString wanted = caption.simplified();
    for (QAction *a : bar->actions())
        if (a->menu() && plainCaption(a->text()) == wanted) return a;
    return nullptr;
}

void applyMenuRights(QMenuBar *bar, kit::Dataset &rightsRow)
{
    if (!bar) return;
    for (const rights::RightFlag &f : rights::menuFlags()) {
        QAction *menu = topLevelMenu(bar, f.caption);
        if (!menu) continue;
        const bool shows = rights::menuFlagShows(rights::flagValue(rightsRow, f.column));
        menu->setVisible(shows);
        setDeniedTree(menu, !shows);
    }
}

bool deniedByRights(const QAction *action) { return action && action->property(kDenied).toBool(); }
