#pragma once

class QAction;
class QMenu;
class QMenuBar;
class QString;

namespace kit {
class Dataset;
}

// Trims the main menu by the logged-in user's rights row (DataModule1->sqlyetki):
// each of the twelve top-level menus, found by its caption, shows only for a
// flag of exactly "True". A hidden menu's actions, its submenus' included, are
// also disabled, so a key or button bound to one of them does nothing; they
// get back the enabled state they had (or were given meanwhile) once the menu
// shows again. "Yardım" and any other menu are left alone.
void applyMenuRights(QMenuBar *bar, kit::Dataset &rights);

// The top-level menu action with this caption ('&' markers ignored); null when absent.
QAction *topLevelMenu(QMenuBar *bar, const QString &caption);

// Whether the rights keep this action (or a menu it sits in) closed.
bool deniedByRights(const QAction *action);
