#include "kit/ui/editors.h"
#include "kit/db/dberror.h"
#include "kit/db/schema.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/text/numbers.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kit {

namespace {

// What a text-like editor shows for a field: nothing for no field.
QString textOf(const Field &f) { return f.isValid() ? f.asString() : QString(); }

} // namespace

// ---------------------------------------------------------------- DataEditor

DataEditor::DataEditor(QWidget *self) : m_self(self) {}

DataEditor::~DataEditor() { delete m_context; }

void DataEditor::bind(Dataset *ds, const QString &fieldName)
{
    delete m_context;
    m_context = nullptr;
    m_ds = ds;
    m_fieldName = fieldName;
    m_col = -1;
    if (ds) {
        m_context = new QObject(m_self);
        QObject::connect(ds, &Dataset::reset, m_context, [this] {
            m_typingNumber = false;
            resolve();
            sync(false);
        });
        QObject::connect(ds, &Dataset::stateChanged, m_context, [this] {
            if (!refusedNumberShown()) sync(false);
        });
        QObject::connect(ds, &Dataset::currentChanged, m_context, [this] {
            // What was typed belonged to another row. A post of the row being
            // typed into (a form storing it as the editor is left) keeps it:
            // leaving still refuses what the number entry holds.
            if (!m_ds || m_ds->row() != m_typingRow) m_typingNumber = false;
            if (!refusedNumberShown()) sync(false);
        });
        QObject::connect(ds, &Dataset::fieldChanged, m_context, [this](int col) { fieldChanged(col); });
        QObject::connect(ds, &QObject::destroyed, m_context, [this] {
            m_ds = nullptr;
            m_col = -1;
            // A form's own dataset dies while the form is being torn down:
            // clearing the editor must not call back into the dying form.
            const QSignalBlocker quiet(m_self);
            sync(true);
        });
    }
    resolve();
    sync(true);
}

bool DataEditor::refusedNumberShown() const
{
    if (!m_typingNumber || !m_ds || m_ds->row() != m_typingRow) return false;
    const Field f = field();
    return f.isValid() && f.value() == m_numberBefore;
}

Field DataEditor::field() const
{
    if (m_ds && m_ds->isActive() && m_col >= 0) return m_ds->field(m_col);
    return Field();
}

void DataEditor::resolve()
{
    m_col = m_ds ? m_ds->fieldIndex(m_fieldName) : -1;
    quietly([this] { fieldResolved(m_ds && m_col >= 0 ? m_ds->field(m_col) : Field()); });
}

void DataEditor::sync(bool force)
{
    if (m_writing) return;
    const Field f = field();
    if (!force && showsField(f)) return;
    quietly([&] { showField(f); });
}

void DataEditor::fieldChanged(int col)
{
    if (col != m_col) return;
    if (m_writing) {
        // The first change during our own write is its echo; a handler that
        // changes the value again is caught after the write.
        if (m_inSetText && !m_echoSeen) {
            m_echoSeen = true;
            m_echo = field().value();
        }
        return;
    }
    sync(false);
}

bool DataEditor::writeText(const QString &text)
{
    if (m_loading || m_writing) return false;
    // A read-only editor can still be given text from outside (an
    // accessibility client sets text regardless): it shows its field again.
    if (!field().isValid() || m_self->property("readOnly").toBool()) {
        sync(true);
        return false;
    }
    QPointer<Dataset> ds = m_ds;
    const int col = m_col;
    m_writing = true;
    m_echoSeen = false;
    bool ok = true;
    try {
        if (!ds->isEditing()) ds->edit();
        m_inSetText = true;
        ds->field(col).setText(text);
    } catch (const std::exception &e) {
        ok = false;
        m_inSetText = false;
        m_writing = false;
        // A refusal of this editor's field names it as the form shows it.
        const auto *refused = dynamic_cast<const FieldRefusal *>(&e);
        if (refused && refused->field().compare(m_fieldName, Qt::CaseInsensitive) == 0)
            Msg::warn(refused->messageNaming(caption()));
        else Msg::dbError(e);
    }
    m_inSetText = false;
    m_writing = false;
    if (!ds) {
        sync(true);
        return false;
    }
    // What the user sees stays as typed unless someone changed the value
    // after it was written (or the write did not happen).
    if (!ok || !m_echoSeen || field().value() != m_echo) sync(false);
    return ok;
}

bool DataEditor::boundToNumber() const
{
    const Field f = field();
    return f.isValid() && (f.type() == FieldType::Integer || f.type() == FieldType::Money);
}

void DataEditor::numberEdited(const QString &typed)
{
    if (m_loading || m_writing) return;   // the editor showing its own field
    const Field f = field();
    if (!f.isValid()) {
        writeText(typed);   // turns the change back
        return;
    }
    if (!m_typingNumber) {
        m_typingNumber = true;
        m_typingRow = m_ds->row();
        m_numberBefore = f.value();
    }
    const ParsedNumber n = parseNumber(numberPart(typed), numberLimits());
    if (n.ok()) writeText(plainNumberText(n.value));
    else if (n.status == ParsedNumber::Empty) writeText(QString());
    else if (f.value() != m_numberBefore) writeText(numberBeforeText());
}

QString DataEditor::numberBeforeText() const
{
    if (m_numberBefore.isNull()) return QString();
    if (m_numberBefore.typeId() == QMetaType::QString) return m_numberBefore.toString();
    return plainNumberText(moneyFromVariant(m_numberBefore));
}

void DataEditor::numberLeft(const QString &typed)
{
    const bool typing = m_typingNumber;
    m_typingNumber = false;
    const Field f = field();
    if (!typing || !f.isValid()) return;
    const NumberLimits limits = numberLimits();
    const ParsedNumber n = parseNumber(numberPart(typed), limits);
    if (n.ok() || n.status == ParsedNumber::Empty) return;
    if (f.value() != m_numberBefore) writeText(numberBeforeText());
    sync(true);
    Msg::warn(numberRefusal(n, caption(), typed, limits));
}

NumberLimits DataEditor::numberLimits() const
{
    return m_ds && m_col >= 0 ? m_ds->fieldDefs()[size_t(m_col)].numberLimits() : NumberLimits::decimal(20, 5);
}

QString DataEditor::caption() const
{
    const QString shown = fieldCaption(m_self);
    return shown.isEmpty() ? m_fieldName : shown;
}

namespace {
// A label's text as a field's name: no accelerator, no colon.
QString labelCaption(const QLabel *l)
{
    QString t = l->text();
    t.remove(u'&');
    while (!t.isEmpty() && (t.back() == u':' || t.back().isSpace())) t.chop(1);
    return t;
}
} // namespace

QString fieldCaption(const QWidget *editor)
{
    // An editable combo box's line edit is named by the combo's label.
    const QWidget *named = editor;
    if (editor->parentWidget() && qobject_cast<const QComboBox *>(editor->parentWidget())) named = editor->parentWidget();
    const QList<QLabel *> labels = named->window()->findChildren<QLabel *>();
    for (const QLabel *l : labels) {
        if (l->buddy() != named) continue;
        if (const QString t = labelCaption(l); !t.isEmpty()) return t;
    }
    // A row of a form layout given its own label widget, which names no buddy.
    if (const QWidget *parent = named->parentWidget()) {
        for (const QFormLayout *form : parent->findChildren<QFormLayout *>()) {
            if (const auto *l = qobject_cast<const QLabel *>(form->labelForField(const_cast<QWidget *>(named))))
                if (const QString t = labelCaption(l); !t.isEmpty()) return t;
        }
    }
    return named->accessibleName();
}

// ---------------------------------------------------------------- line guard

qsizetype refusedLineCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200B || (c >= 0x202A && c <= 0x202E)
            || (c >= 0x2066 && c <= 0x2069))
            return i;
    }
    return -1;
}

qsizetype refusedMemoCharacter(QStringView text)
{
    for (qsizetype from = 0;;) {
        const qsizetype at = refusedLineCharacter(text.sliced(from));
        if (at < 0) return -1;
        const char16_t c = text[from + at].unicode();
        if (c != u'\n' && c != u'\r' && c != u'\t') return from + at;
        from += at + 1;
    }
}

QString refusedCharacterMessage(const QString &field, QChar c)
{
    const QString code = QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    const QString where = field.isEmpty() ? QStringLiteral("Bu alana") : field + QStringLiteral(" alanına");
    return QStringLiteral("%1 yazılamayan bir karakter girildi (%2): görünmeyen denetim ve yazı yönü karakterleri "
                          "alınmaz.")
        .arg(where, code);
}

namespace {

// Tells the user that `c` was refused in `edit`, once the change is done (the
// editor has turned it back). The guard and the editor may both see one
// refusal: it is told once.
void tellRefused(QWidget *edit, QChar c, const QString &caption)
{
    static QPointer<QWidget> pending;
    if (pending == edit) return;
    pending = edit;
    QMetaObject::invokeMethod(
        edit,
        [c, caption] {
            pending = nullptr;
            Msg::warn(refusedCharacterMessage(caption, c));
        },
        Qt::QueuedConnection);
}

// Where `now` differs from `before`: the lengths of their common head and of
// their common tail after it.
std::pair<qsizetype, qsizetype> changedStretch(QStringView before, QStringView now)
{
    qsizetype head = 0;
    while (head < now.size() && head < before.size() && now[head] == before[head]) ++head;
    qsizetype tail = 0;
    while (tail < now.size() - head && tail < before.size() - head
           && now[now.size() - 1 - tail] == before[before.size() - 1 - tail])
        ++tail;
    return {head, tail};
}

// Holds a line edit to text without refused characters: an edit that brings
// one in is turned back by the line edit itself (inputRejected), a text set
// whole through the accessibility interface is not taken, and one inserted
// through it into the text (which sets the whole text, past the validator)
// is turned back to the text before; leaving the editor with such a text
// shown (a stored one) drops them.
class LineGuard : public QValidator {
public:
    explicit LineGuard(QLineEdit *edit) : QValidator(edit), m_edit(edit), m_shown(edit->text())
    {
        connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
            if (m_refused.isNull()) return;   // a length or mask limit: not ours to tell
            const QChar c = m_refused;
            m_refused = QChar();
            tellRefused(edit, c, fieldCaption(edit));
        });
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            const QString before = std::exchange(m_shown, edit->text());
            const QString &now = m_shown;
            if (codeShows()) return;
            // Only text put in beside the whole of a clean text: code showing a
            // text of its own replaces what was there.
            if (before.isEmpty() || now.size() <= before.size() || refusedLineCharacter(before) >= 0) return;
            const auto [head, tail] = changedStretch(before, now);
            if (head + tail != before.size()) return;
            const qsizetype at = refusedLineCharacter(QStringView(now).sliced(head, now.size() - before.size()));
            if (at < 0) return;
            tellRefused(edit, now[head + at], fieldCaption(edit));
            edit->setText(before);
            edit->setCursorPosition(int(head));
        });
    }
    State validate(QString &input, int &) const override
    {
        const qsizetype at = refusedLineCharacter(input);
        if (at < 0 || codeShows()) return Acceptable;
        // Known to the rejection that follows at once; not to a later one (a
        // length limit) after a text set whole was turned back silently.
        m_refused = input[at];
        QMetaObject::invokeMethod(const_cast<LineGuard *>(this), [this] { m_refused = QChar(); }, Qt::QueuedConnection);
        return Invalid;
    }
    void fixup(QString &input) const override
    {
        for (qsizetype at = refusedLineCharacter(input); at >= 0; at = refusedLineCharacter(input)) input.remove(at, 1);
    }

private:
    // What code shows is no one's typing: a field shown by its editor, or
    // any text of a read-only editor (a two-line address shown where one
    // line was).
    bool codeShows() const
    {
        const auto *bound = dynamic_cast<const DataEditor *>(m_edit);
        return m_edit->isReadOnly() || (bound && bound->isShowingField());
    }

    QLineEdit *m_edit;
    mutable QChar m_refused;
    QString m_shown;   // the text as the last change left it
};

// Holds a multi-line editor to text without refused characters. Whatever
// way a change comes in (typed, pasted, dropped, an input method, the
// accessibility interface), it ends in one text change: the part that
// differs from the text kept before is put back whole when it brings in a
// refused character. A text that code shows (setPlainText, setHtml: the undo
// history starts afresh) is taken as it is.
class MemoGuard : public QObject {
public:
    static constexpr char Name[] = "arvelonMemoGuard";
    // At most one guard an editor.
    static void guard(QWidget *editor)
    {
        if (!editor->findChild<MemoGuard *>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly)) new MemoGuard(editor);
    }

private:
    explicit MemoGuard(QWidget *editor) : QObject(editor), m_editor(editor)
    {
        setObjectName(QString::fromLatin1(Name));
        m_kept = document()->toRawText();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) connect(plain, &QPlainTextEdit::textChanged, this, &MemoGuard::check);
        else if (auto *rich = qobject_cast<QTextEdit *>(editor)) connect(rich, &QTextEdit::textChanged, this, &MemoGuard::check);
    }
    QTextDocument *document() const
    {
        if (auto *plain = qobject_cast<QPlainTextEdit *>(m_editor)) return plain->document();
        return static_cast<QTextEdit *>(m_editor)->document();
    }
    void setCursor(const QTextCursor &c)
    {
        if (auto *plain = qobject_cast<QPlainTextEdit *>(m_editor)) plain->setTextCursor(c);
        else static_cast<QTextEdit *>(m_editor)->setTextCursor(c);
    }
    void check()
    {
        QTextDocument *doc = document();
        const QString now = doc->toRawText();
        if (now == m_kept) return;
        if (doc->availableUndoSteps() == 0) {
            m_kept = now;
            return;
        }
        const auto [head, tail] = changedStretch(m_kept, now);
        const qsizetype at = refusedMemoCharacter(QStringView(now).sliced(head, now.size() - head - tail));
        if (at < 0) {
            m_kept = now;
            return;
        }
        const QChar refused = now[head + at];
        QTextCursor c(doc);
        c.setPosition(int(head));
        c.setPosition(int(now.size() - tail), QTextCursor::KeepAnchor);
        c.insertText(m_kept.sliced(head, m_kept.size() - head - tail));
        setCursor(c);
        tellRefused(m_editor, refused, fieldCaption(m_editor));
    }

    QWidget *m_editor;
    QString m_kept;   // the raw text (paragraph separators for line breaks) last taken
};

// Gives every line edit that has no validator of its own the line guard, and
// every multi-line editor the memo guard, when it is first made ready to show.
class TextGuardInstaller : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && !edit->validator())
                edit->setValidator(new LineGuard(edit));
            else if (qobject_cast<QPlainTextEdit *>(watched) || qobject_cast<QTextEdit *>(watched))
                MemoGuard::guard(static_cast<QWidget *>(watched));
        }
        return false;
    }
};

} // namespace

void guardTextEditors()
{
    static QPointer<TextGuardInstaller> installed;
    if (installed || !qApp) return;
    installed = new TextGuardInstaller(qApp);
    qApp->installEventFilter(installed);
}

// ---------------------------------------------------------------- DbTextEdit

DbTextEdit::DbTextEdit(QWidget *parent) : QLineEdit(parent), DataEditor(this)
{
    // Any change but the editor's own showing is the user's: typed, pasted,
    // or set through the accessibility interface by a screen reader or an
    // automation tool.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (isLoading()) return;
        if (const qsizetype at = refusedLineCharacter(t); at >= 0) {
            // Text set from outside (the accessibility interface inserting into
            // it) that the line guard could not turn back: not written.
            sync(true);
            tellRefused(this, t[at], caption());
            return;
        }
        if (numberEntry()) numberEdited(t);
        else writeText(t);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (numberEntry()) numberLeft(text());
        sync(false);
    });
    sync(true);
}

void DbTextEdit::setWholeNumber(qint64 lowest, qint64 highest)
{
    m_whole = NumberLimits::integer(lowest, highest);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

NumberLimits DbTextEdit::numberLimits() const
{
    if (!m_whole) return DataEditor::numberLimits();
    // Within the range and what the field holds.
    const Field f = field();
    NumberLimits limits = *m_whole;
    if (f.isValid() && (f.type() == FieldType::Integer || f.type() == FieldType::Money)) {
        const NumberLimits held = DataEditor::numberLimits();
        limits.lowest = std::max(limits.lowest, held.lowest);
        limits.highest = std::min(limits.highest, held.highest);
    }
    return limits;
}

void DbTextEdit::showField(const Field &f)
{
    setText(textOf(f));
    // A text longer than the editor shows its beginning, not its end (where
    // setText leaves the cursor); one being typed keeps the cursor it has.
    if (!hasFocus()) setCursorPosition(0);
}

bool DbTextEdit::showsField(const Field &f) const { return text() == textOf(f); }

void DbTextEdit::fieldResolved(const Field &f)
{
    if (!inputMask().isEmpty()) return;
    setMaxLength(f.isValid() && f.size() > 0 ? f.size() : 32767);
}

DbMaskEdit::DbMaskEdit(const QString &inputMask, QWidget *parent) : DbTextEdit(parent), m_mask(inputMask)
{
    setInputMask(inputMask);
    sync(true);
}

void DbMaskEdit::showField(const Field &f) { setTextUnderMask(this, m_mask, textOf(f), m_width); }

void DbMaskEdit::fieldResolved(const Field &f)
{
    m_width = f.isValid() && f.size() > 0 ? f.size() : 0;
    if (inputMask().isEmpty()) setMaxLength(m_width > 0 ? m_width : 32767);
}

bool maskShows(const QString &mask, const QString &text)
{
    if (text.isEmpty() || mask.isEmpty()) return true;
    QLineEdit probe;
    probe.setInputMask(mask);
    probe.setText(text);
    return probe.text() == text;
}

void setTextUnderMask(QLineEdit *editor, const QString &mask, const QString &text, int maxLength)
{
    const QString wanted = maskShows(mask, text) ? mask : QString();
    if (editor->inputMask() != wanted) {
        editor->setInputMask(wanted);
        // Without a mask the editor takes what its column holds.
        if (wanted.isEmpty()) editor->setMaxLength(maxLength > 0 ? maxLength : 32767);
    }
    editor->setText(text);
}

// ---------------------------------------------------------------- DbMoneyEdit

DbMoneyEdit::DbMoneyEdit(QWidget *parent) : QLineEdit(parent), DataEditor(this)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (isLoading()) return;
        if (isFree()) freeTyped(t);
        else numberEdited(t);
    });
    // Leaving the editor shows the amount in its display form again.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isFree()) {
            freeLeft();
            return;
        }
        numberLeft(text());
        sync(true);
    });
    sync(true);
}

void DbMoneyEdit::setDecimals(int hane)
{
    m_decimals = std::clamp(hane, 0, 6);
    sync(true);
    updateGeometry();
}

void DbMoneyEdit::setCurrency(const QString &paraBirimi)
{
    m_currency = paraBirimi;
    sync(true);
    updateGeometry();
}

Money DbMoneyEdit::value() const
{
    if (isFree()) return m_value;
    const Field f = field();
    return f.isValid() && !f.isNull() ? f.asMoney() : Money();
}

void DbMoneyEdit::setValue(Money v)
{
    m_typing = false;
    if (isFree()) {
        m_value = v;
        quietly([&] { setText(shownText(v)); });
        return;
    }
    if (writeText(plainNumberText(v))) sync(true);
}

void DbMoneyEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason) selectAll();
}

QString DbMoneyEdit::shownText(Money v) const { return formatMoney(v, m_decimals, m_currency); }

QSize DbMoneyEdit::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    // Measured as QLineEdit measures its own hint: the text, the editor's
    // inner margin on each side, its text margins, then the frame; and the
    // cursor's pixel after the text, without which the editor scrolls the
    // amount's first pixel away whenever the cursor stands at its end.
    const QMargins margins = textMargins();
    // Nine digits with the sign: -1.234.567,89 with two decimals, -12.345,6789 with four.
    qint64 digits = 123456789;
    for (int d = m_decimals; d < Money::Scale; ++d) digits *= 10;
    const int text = fontMetrics().horizontalAdvance(shownText(-Money::fromRaw(digits)));
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize need = style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(text + 1 + 4 + margins.left() + margins.right(), s.height()), this);
    s.setWidth(std::max(s.width(), need.width()));
    return s;
}

NumberLimits DbMoneyEdit::numberLimits() const
{
    NumberLimits limits = DataEditor::numberLimits();
    limits.decimals = std::min(limits.decimals, m_decimals);
    return limits;
}

QString DbMoneyEdit::numberPart(const QString &shown) const
{
    const QString currency = m_currency.trimmed();
    const QString t = shown.trimmed();
    if (!currency.isEmpty() && t.endsWith(currency)) return t.chopped(currency.size());
    return t;
}

void DbMoneyEdit::freeTyped(const QString &typed)
{
    if (!m_typing) {
        m_typing = true;
        m_before = m_value;
    }
    // Every state of the text that reads as an amount is taken at once; any
    // other leaves the last one taken.
    const ParsedNumber n = parseNumber(numberPart(typed), numberLimits());
    if (n.ok()) m_value = n.value;
    else if (n.status == ParsedNumber::Empty) m_value = Money();
}

void DbMoneyEdit::freeLeft()
{
    const bool typing = m_typing;
    m_typing = false;
    const QString typed = text();
    const NumberLimits limits = numberLimits();
    const ParsedNumber n = parseNumber(numberPart(typed), limits);
    const bool refused = typing && !n.ok() && n.status != ParsedNumber::Empty;
    if (refused) m_value = m_before;
    quietly([&] { setText(shownText(m_value)); });
    if (!refused) return;
    QString name = caption();
    if (name.isEmpty()) name = QStringLiteral("Tutar");
    Msg::warn(numberRefusal(n, name, typed, limits));
}

void DbMoneyEdit::showField(const Field &f)
{
    if (isFree()) {
        setText(shownText(m_value));
        return;
    }
    if (!f.isValid() || f.isNull()) {
        setText(QString());
        return;
    }
    setText(shownText(f.asMoney()));
}

bool DbMoneyEdit::showsField(const Field &f) const
{
    const bool blank = text().trimmed().isEmpty();
    if (isFree()) return !blank && parseNumber(numberPart(text())).value == m_value;
    if (!f.isValid() || f.isNull()) return blank;
    const ParsedNumber shown = parseNumber(numberPart(text()));
    return !blank && shown.ok() && shown.value == f.asMoney();
}

// ---------------------------------------------------------------- DbDateEdit

DbDateEdit::DbDateEdit(QWidget *parent) : QLineEdit(parent), DataEditor(this)
{
    QAction *drop = addAction(styleIcon(this, QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    // Named for screen readers and UI automation, which see only an icon otherwise.
    drop->setText(QStringLiteral("Takvim"));
    for (QToolButton *button : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (button->defaultAction() == drop) button->setAccessibleName(drop->text());
    connect(drop, &QAction::triggered, this, &DbDateEdit::showCalendar);
    // Any change but the editor's own showing is the user's (typed, pasted,
    // or set through the accessibility interface).
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!isLoading()) textTyped(t);
    });
    connect(this, &QLineEdit::editingFinished, this, &DbDateEdit::leave);
    sync(true);
}

DbDateEdit::DbDateEdit(const QDate &date, QWidget *parent) : DbDateEdit(parent) { showDate(date); }

DbDateEdit::~DbDateEdit() = default;

void DbDateEdit::setValue(const QDate &d)
{
    const QDate date = isEmptyDate(d) ? QDate() : d;
    if (date == m_date) return;
    m_date = date;
    emit dateChanged(m_date);
}

void DbDateEdit::showDate(const QDate &d)
{
    m_typing = false;
    setValue(d);
    quietly([this] { setText(dateText(m_date)); });
}

void DbDateEdit::take(const QDate &d)
{
    setValue(d);
    if (!isFree()) writeText(dateText(m_date));
}

void DbDateEdit::choose(const QDate &d)
{
    m_typing = false;
    take(d);
    if (isFree()) showDate(m_date);
    else sync(true);
}

void DbDateEdit::setDate(const QDate &d) { choose(d); }

void DbDateEdit::showField(const Field &f)
{
    if (isFree()) return;   // nothing bound: the editor keeps its own date
    showDate(f.isValid() ? f.asDate() : QDate());
}

bool DbDateEdit::showsField(const Field &f) const
{
    const QDate d = f.isValid() ? f.asDate() : QDate();
    return isEmptyDate(d) ? isBlank() : m_date == d;
}

void DbDateEdit::textTyped(const QString &text)
{
    if (!m_typing) {
        m_typing = true;
        m_before = m_date;
    }
    // What the text reads as now; a text that is no date (yet) leaves the
    // date there was before the typing.
    const TypedDate typed = parseTypedDate(text, m_before);
    if (typed.ok()) take(typed.date);
    else if (typed.status == TypedDate::Empty && m_blankable) take(QDate());
    else take(m_before);
}

void DbDateEdit::leave()
{
    if (!m_typing) return;
    m_typing = false;
    const QString text = this->text();
    const TypedDate typed = parseTypedDate(text, m_before);
    if (typed.ok() || (typed.status == TypedDate::Empty && m_blankable)) {
        choose(typed.date);
        return;
    }
    choose(m_before);
    QString name = caption();
    if (name.isEmpty()) name = QStringLiteral("Tarih");
    Msg::warn(typed.status == TypedDate::Empty ? QStringLiteral("%1 alanı boş bırakılamaz.").arg(name)
                                               : dateRefusal(name, text));
}

void DbDateEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        showCalendar();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DbDateEdit::mousePressEvent(QMouseEvent *e)
{
    // The click that brings the focus selects the whole date, so that typing
    // replaces it as after Tab.
    const bool hadFocus = hasFocus();
    QLineEdit::mousePressEvent(e);
    if (!hadFocus && hasFocus()) selectAll();
}

void DbDateEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // However the focus came (but for a click, which places the cursor, or
    // the return from a popup), typing replaces the date.
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason) selectAll();
}

void DbDateEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason) leave();
}

QCalendarWidget *DbDateEdit::calendarWidget()
{
    if (!m_calendar) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setMinimumDate(QDate(1900, 1, 1));
        auto *lay = new QVBoxLayout(m_popup);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_calendar);
        auto pick = [this](QDate d) {
            m_popup->hide();
            choose(d);
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    return m_calendar;
}

void DbDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled()) return;
    leave();   // what was typed is taken (or refused) first
    QCalendarWidget *cal = calendarWidget();
    const QDate shown = m_date.isValid() ? m_date : QDate::currentDate();
    cal->setSelectedDate(shown);
    cal->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = m_popup->sizeHint();
        if (at.y() + size.height() > area.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    m_popup->move(at);
    m_popup->show();
    cal->setFocus(Qt::PopupFocusReason);
}

QSize DbDateEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    // The text, the frame and margins, and the calendar button (as wide as high).
    s.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + s.height() + 12);
    return s;
}

QSize DbDateEdit::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(sizeHint().width());
    return s;
}

// ---------------------------------------------------------------- DbTimeEdit

DbTimeEdit::DbTimeEdit(QWidget *parent) : QTimeEdit(parent), DataEditor(this)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
    connect(this, &QTimeEdit::timeChanged, this, [this](const QTime &t) {
        if (isLoading()) return;
        writeText(t.toString(QStringLiteral("HH:mm:ss")));
    });
    connect(this, &QTimeEdit::editingFinished, this, [this] { sync(false); });
    sync(true);
}

void DbTimeEdit::showField(const Field &f)
{
    const QTime t = f.isValid() ? f.asTime() : QTime();
    setTime(t.isValid() ? t : QTime(0, 0));
}

bool DbTimeEdit::showsField(const Field &f) const
{
    const QTime t = f.isValid() ? f.asTime() : QTime();
    return time() == (t.isValid() ? t : QTime(0, 0));
}

// ---------------------------------------------------------------- DbComboBox

DbComboBox::DbComboBox(QWidget *parent) : QComboBox(parent), DataEditor(this)
{
    connect(this, &QComboBox::activated, this, [this](int) { writeText(currentText()); });
    sync(true);
}

bool DbComboBox::event(QEvent *e)
{
    hookLineEdit();
    return QComboBox::event(e);
}

// An editable combo makes its line edit late (setEditable); typing in it is
// written like in a text field.
void DbComboBox::hookLineEdit()
{
    QLineEdit *le = lineEdit();
    if (le == m_hooked) return;
    m_hooked = le;
    if (le) connect(le, &QLineEdit::textChanged, this, [this](const QString &t) { writeText(t); });
}

void DbComboBox::setItems(const QStringList &items)
{
    // Filling the list is no change of the value (an editable combo's line
    // edit empties with the list).
    quietly([&] {
        const QSignalBlocker noSignals(this);
        clear();
        addItems(items);
    });
    m_unlisted.clear();
    sync(true);
}

void DbComboBox::setShowsUnlisted(bool on)
{
    m_showsUnlisted = on;
    sync(true);
}

void DbComboBox::setLookup(Dataset *list, const QString &displayField)
{
    delete m_lookupContext;
    m_lookupContext = nullptr;
    m_lookup = list;
    m_lookupField = displayField;
    if (list) {
        m_lookupContext = new QObject(this);
        auto reload = [this] { reloadLookup(); };
        connect(list, &Dataset::reset, m_lookupContext, reload);
        connect(list, &Dataset::rowInserted, m_lookupContext, reload);
        connect(list, &Dataset::rowRemoved, m_lookupContext, reload);
        connect(list, &Dataset::rowChanged, m_lookupContext, reload);
    }
    reloadLookup();
}

void DbComboBox::reloadLookup()
{
    QStringList items;
    if (m_lookup && m_lookup->isActive()) {
        const int col = m_lookup->fieldIndex(m_lookupField);
        if (col >= 0) {
            FieldDef asText{m_lookupField, FieldType::String, 0, {}};
            for (int r = 0; r < m_lookup->recordCount(); ++r)
                items << Dataset::coerce(asText, m_lookup->valueAt(r, col)).toString();
        }
    }
    setItems(items);
}

void DbComboBox::showField(const Field &f)
{
    hookLineEdit();
    const QString s = textOf(f);
    if (!m_unlisted.isNull() && m_unlisted != s) {
        // The value it was added for is gone.
        const int at = findText(m_unlisted, Qt::MatchExactly);
        quietly([&] {
            const QSignalBlocker noSignals(this);
            if (at >= 0) removeItem(at);
        });
        m_unlisted = QString();
    }
    int idx = findText(s, Qt::MatchExactly);
    if (idx < 0 && !s.isEmpty()) {
        for (int i = 0; i < count(); ++i)
            if (trEqualsCI(itemText(i), s)) {
                idx = i;
                break;
            }
    }
    if (idx < 0 && !s.isEmpty() && m_showsUnlisted && !isEditable()) {
        quietly([&] {
            const QSignalBlocker noSignals(this);
            addItem(s);
        });
        m_unlisted = s;
        idx = count() - 1;
    }
    setCurrentIndex(idx);
    if (isEditable()) setEditText(s);
}

bool DbComboBox::showsField(const Field &f) const
{
    const QString s = textOf(f);
    if (isEditable()) return currentText() == s;
    return currentText() == s || (currentIndex() >= 0 && trEqualsCI(currentText(), s));
}

// ---------------------------------------------------------------- DbCheckBox

DbCheckBox::DbCheckBox(QWidget *parent) : DbCheckBox(QString(), TrueFalse, parent) {}

DbCheckBox::DbCheckBox(const QString &text, Mode mode, QWidget *parent)
    : QCheckBox(text, parent), DataEditor(this), m_mode(mode)
{
    connect(this, &QCheckBox::clicked, this, [this](bool checked) { writeText(textFor(checked)); });
    sync(true);
}

void DbCheckBox::setMode(Mode m)
{
    m_mode = m;
    sync(true);
}

bool DbCheckBox::fieldChecked(const Field &f) const
{
    if (!f.isValid()) return false;
    if (f.type() == FieldType::Bool) return f.asBoolean();
    const QString s = f.asString().trimmed();
    return m_mode == TrueFalse ? isTrueText(s) : isXText(s);
}

QString DbCheckBox::textFor(bool checked) const
{
    const Field f = field();
    if (m_mode == TrueFalse || (f.isValid() && f.type() == FieldType::Bool)) return trueFalseText(checked);
    return xText(checked);
}

void DbCheckBox::showField(const Field &f) { setChecked(fieldChecked(f)); }

bool DbCheckBox::showsField(const Field &f) const { return isChecked() == fieldChecked(f); }

// ---------------------------------------------------------------- DbMemo

namespace {
constexpr char MemoLimit[] = "arvelonMaxLength";
}

int memoMaxLength(const QPlainTextEdit *memo) { return memo->property(MemoLimit).toInt(); }

void setMemoMaxLength(QPlainTextEdit *memo, int chars)
{
    const bool hooked = memo->property(MemoLimit).isValid();
    memo->setProperty(MemoLimit, std::max(chars, 0));
    if (hooked) return;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const int limit = memoMaxLength(memo);
        const int excess = limit > 0 ? int(memo->document()->characterCount() - 1) - limit : 0;
        if (excess <= 0) return;
        // What was just typed or pasted ends at the cursor; take the excess from
        // there (from the end when the text was set whole).
        QTextCursor c = memo->textCursor();
        const int end = c.position() >= excess ? c.position() : int(memo->document()->characterCount() - 1);
        c.setPosition(end - excess);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        memo->setTextCursor(c);
    });
}

namespace {
int columnWidth(Connection &conn, const QString &table, const QString &column)
{
    try {
        const std::optional<schema::Column> c = schema::column(conn, table, column);
        return c ? c->maxChars : 0;
    } catch (const DbError &) {
        return 0;
    }
}
} // namespace

void limitToColumn(QLineEdit *editor, Connection &conn, const QString &table, const QString &column)
{
    if (const int chars = columnWidth(conn, table, column); chars > 0) editor->setMaxLength(chars);
}

void limitToColumn(QPlainTextEdit *memo, Connection &conn, const QString &table, const QString &column)
{
    if (const int chars = columnWidth(conn, table, column); chars > 0) setMemoMaxLength(memo, chars);
}

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent), DataEditor(this)
{
    // The guard turns a refused change back before the field sees it.
    MemoGuard::guard(this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Beyond the field's width the limit trims the text first; the trimmed
        // text then comes back here.
        const int limit = memoMaxLength(this);
        if (limit > 0 && toPlainText().size() > limit) return;
        if (!isLoading()) writeText(toPlainText());
    });
    setMemoMaxLength(this, 0);
    sync(true);
}

void DbMemo::showField(const Field &f) { setPlainText(textOf(f)); }

void DbMemo::fieldResolved(const Field &f) { setMemoMaxLength(this, f.isValid() && f.size() > 0 ? f.size() : 0); }

bool DbMemo::showsField(const Field &f) const { return toPlainText() == textOf(f); }

} // namespace kit
