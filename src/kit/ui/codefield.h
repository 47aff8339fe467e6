#pragma once

#include <QString>

class QLineEdit;

namespace kit {

// A field that shows a code or a number (an account code, a barcode, a job,
// chassis or engine number) is never cut silently: it is at least as wide as
// `longest`, the longest value its column or its series holds, and a value
// wider still is shown elided ("…" at its end) while the field has not the
// focus, the whole value in its tooltip. A line edit shows the end of a
// value too long for it, which reads as another code.
void holdCodeWhole(QLineEdit *field, const QString &longest);

// The width the field has for its text: its contents less its text margins.
int codeRoom(const QLineEdit *field);

// What the field shows of its value now: the value, or the value elided
// (only a field held by holdCodeWhole() elides).
QString shownCode(const QLineEdit *field);

} // namespace kit
