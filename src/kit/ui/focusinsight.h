#pragma once

class QScrollArea;
class QWidget;

namespace kit {

// The field that takes the focus is scrolled into sight in every scroll area
// that holds it (a sideways band, a page that scrolls), whatever moved the
// focus there: Tab or Shift+Tab from outside the area, Enter, a click, a
// mnemonic, or a form putting the focus back on a field it refused. Qt itself
// scrolls only for Tab and Shift+Tab among the area's own fields.
//
// A field already whole in sight is left where it stands; one that is not is
// scrolled just far enough to be whole (its start first where it is wider
// than the area), inner areas before outer ones.
//
// Installed once for the application (every kit window does it).
void keepFocusInSight();

// Scrolls the areas around `widget` so that it is whole in sight, as the
// focus does; true when it is so now.
bool bringIntoSight(QWidget *widget);

// Whether `widget` stands whole in the area's viewport (true for a widget
// the area does not hold).
bool wholeInSight(const QScrollArea *area, const QWidget *widget);

} // namespace kit
