#pragma once

#include "kit/db/dataset.h"
#include "kit/text/money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimeEdit>

#include <optional>

class QCalendarWidget;
class QFrame;

namespace kit {

// What every data-aware editor shares: bound to one field of a dataset, it
// shows the current row's value and follows row moves, field changes and
// reopening. What the user changes (typing, pasting, or text set from outside
// as the accessibility interface does) is written at once through Field::setText
// (so the dataset's fieldEdited handlers run), after putting a browsing
// dataset into edit state. Showing the field never writes back.
// Without an open dataset the editor stays empty and turns every user change
// back; a read-only editor turns back text set from outside.
class DataEditor {
public:
    virtual ~DataEditor();
    DataEditor(const DataEditor &) = delete;
    DataEditor &operator=(const DataEditor &) = delete;

    void bind(Dataset *ds, const QString &fieldName);
    void unbind() { bind(nullptr, QString()); }
    Dataset *dataset() const { return m_ds; }
    QString fieldName() const { return m_fieldName; }
    // The bound field of an open dataset; invalid otherwise.
    Field field() const;
    // Shows the field again (drops what the editor shows but did not write).
    void refresh() { sync(true); }
    // True while the editor changes what it shows to show its field (no
    // change of the user's).
    bool isShowingField() const { return m_loading; }

protected:
    explicit DataEditor(QWidget *self);
    // Shows the field; an invalid field means "show empty".
    virtual void showField(const Field &f) = 0;
    // Whether the editor already shows this value (then it is left alone,
    // cursor and all).
    virtual bool showsField(const Field &f) const = 0;
    // The bound field was (re)found: a chance to take its width.
    virtual void fieldResolved(const Field &) {}

    // The user's change, as text for Field::setText. False when nothing was
    // written (no open dataset, or the dataset refused; the refusal is shown).
    bool writeText(const QString &text);

    // Number entry, shared by the amount editor and a text field bound to an
    // Integer or Money field (or made a whole-number entry). What the user
    // types is read by parseNumber within the field's limits and written
    // while it is a number the field holds (or blank); while it is anything
    // else the field holds the value it had before the typing began, so a
    // fraction typed into a whole number ("12,5") never leaves its first part
    // behind. When the editor is left holding a refused text, it shows that
    // value again and the user is told why, naming the field (caption()).
    bool boundToNumber() const;
    void numberEdited(const QString &typed);
    void numberLeft(const QString &typed);
    // The limits a typed number is read within: the bound field's.
    virtual NumberLimits numberLimits() const;
    // The number part of what the editor shows (the amount editor drops its
    // own currency text).
    virtual QString numberPart(const QString &shown) const { return shown; }
    // The field's name as the form shows it (fieldCaption), else the field name.
    QString caption() const;
    bool isLoading() const { return m_loading; }
    // Changes what the editor shows without writing it.
    template <class F>
    void quietly(F change)
    {
        const bool was = m_loading;
        m_loading = true;
        change();
        m_loading = was;
    }
    void sync(bool force);

private:
    void resolve();
    void fieldChanged(int col);

    QWidget *m_self;
    QObject *m_context = nullptr;   // holds the connections to the dataset
    QPointer<Dataset> m_ds;
    QString m_fieldName;
    int m_col = -1;
    bool m_loading = false;
    bool m_writing = false;
    bool m_inSetText = false;
    bool m_echoSeen = false;
    QVariant m_echo;
    bool m_typingNumber = false;
    int m_typingRow = -1;   // the row the number is being typed into
    // A number entry shows a refused text while its field keeps the value
    // it had: storing the row leaves it shown, for leaving to refuse it.
    bool refusedNumberShown() const;
    QVariant m_numberBefore;
    QString numberBeforeText() const;
};

// A field's name as its form shows it: the text of the label whose buddy the
// editor is (or its combo box is), or of its row's label in a form layout,
// without the colon; else its accessible name; empty when it has neither.
QString fieldCaption(const QWidget *editor);

// Characters no one-line text holds: the control characters (C0, DEL, C1),
// the bidirectional embeddings and overrides (U+202A–U+202E) and isolates
// (U+2066–U+2069), and the zero-width space (U+200B). Invisible, they make a
// name that looks like another or turns the text around it. The index of the
// first in `text`, -1 when it has none.
qsizetype refusedLineCharacter(QStringView text);
// The same for a multi-line text, which holds line breaks (CR, LF, the line
// and paragraph separators) and tabs besides.
qsizetype refusedMemoCharacter(QStringView text);
// The refusal of `c` in the field called `field` (a field without a name:
// "Bu alan").
QString refusedCharacterMessage(const QString &field, QChar c);
// Makes every text editor of the application refuse those characters: a
// one-line editor (a line edit, an editable combo box's text) those of one
// line, a multi-line one (QPlainTextEdit, QTextEdit) those of many lines.
// Typed, pasted, dropped or set through the accessibility interface, they
// are told to the user, naming the field, and the text stays whole as it
// was. What code shows is left alone. Every window's FormBehaviour calls it;
// once is enough.
void guardTextEditors();

// A one-line text field; its maximum length is the field's width. Bound to
// an Integer or Money field it is a number entry (DataEditor::numberEdited).
class DbTextEdit : public QLineEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DbTextEdit(QWidget *parent = nullptr);

    // Makes the editor the entry of a whole number from `lowest` to
    // `highest` (a km, a year, a count), whatever type its field has: a
    // fraction, a text that is no number, or one out of the range is refused
    // naming the field, as every number entry refuses (parseWholeNumber).
    // Right-aligned.
    void setWholeNumber(qint64 lowest, qint64 highest = 2147483647LL);
    bool isWholeNumber() const { return m_whole.has_value(); }

protected:
    void showField(const Field &f) override;
    bool showsField(const Field &f) const override;
    void fieldResolved(const Field &f) override;
    NumberLimits numberLimits() const override;

private:
    bool numberEntry() const { return m_whole || boundToNumber(); }
    std::optional<NumberLimits> m_whole;
};

// A text field with an input mask (QLineEdit mask syntax); the text is
// written with the mask's literals. A stored text the mask cannot show whole
// (a phone imported in another shape) is shown and kept as it stands, without
// the mask, until a text the mask shows comes again.
class DbMaskEdit : public DbTextEdit {
    Q_OBJECT
public:
    explicit DbMaskEdit(const QString &inputMask = QString(), QWidget *parent = nullptr);

protected:
    void showField(const Field &f) override;
    void fieldResolved(const Field &f) override;

private:
    QString m_mask;
    int m_width = 0;
};

// Whether an editor of input mask `mask` shows `text` whole, as it stands
// (an empty text always).
bool maskShows(const QString &mask, const QString &text);
// Shows `text` in `editor`, whose input mask is `mask`: under the mask when
// the mask shows it whole, otherwise as it stands without the mask, the
// editor then taking at most `maxLength` characters (0: no limit).
void setTextUnderMask(QLineEdit *editor, const QString &mask, const QString &text, int maxLength);

// The one amount editor of the program: an amount shown with `decimals`
// places and Turkish separators (and the currency text when set),
// right-aligned. It reads what is typed at each keystroke as parseNumber does
// ("1.234,56", "1234,56", "12.5", with or without the editor's own currency
// text), within what its column holds and with no more decimals than it
// shows ("0,001" where two are shown is refused); anything else is refused as
// every number entry is (see DataEditor::numberEdited): it is not taken, and
// leaving the editor turns back to the amount there was before the typing and
// tells the user, naming the field.
// Bound to a field, the amount is written as the user's change; with no
// dataset bound at all it is a free editor that keeps its own amount (zero
// when blank) within a DECIMAL(20,5) column's limits.
class DbMoneyEdit : public QLineEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DbMoneyEdit(QWidget *parent = nullptr);
    void setDecimals(int hane);
    int decimals() const { return m_decimals; }
    void setCurrency(const QString &paraBirimi);
    QString currency() const { return m_currency; }
    // The amount taken: the bound field's (zero when null), or the free
    // editor's own.
    Money value() const;
    // Shows `v` and takes it (a bound field is written).
    void setValue(Money v);
    // However tight its window, an amount editor keeps room for nine digits
    // with the sign, the separators and the currency (-1.234.567,89 with two
    // decimals): a total the layout squeezed showed only its last digits.
    QSize minimumSizeHint() const override;

protected:
    void showField(const Field &f) override;
    bool showsField(const Field &f) const override;
    QString numberPart(const QString &shown) const override;
    NumberLimits numberLimits() const override;
    // Focus that does not come from a click selects the amount, so that
    // typing replaces it ("0,00" does not become "0,0010").
    void focusInEvent(QFocusEvent *e) override;

private:
    bool isFree() const { return !dataset() && fieldName().isEmpty(); }
    void freeTyped(const QString &typed);
    void freeLeft();
    QString shownText(Money v) const;

    int m_decimals = 2;
    QString m_currency;
    Money m_value;            // a free editor's amount
    bool m_typing = false;
    Money m_before;           // a free editor's amount when the typing began
};

// The one date editor of the program: a date field shown "dd.MM.yyyy" with a
// calendar to pick from. It reads what is typed the way a Turkish user writes
// a date (parseTypedDate: "10.02.2027", "10022027", "5.3.2027", "5.3.27"; a
// part left out comes from the date shown before typing, today when blank).
// Typing replaces the date shown (focus selects it whole); every state of the
// text that reads as a date is taken at once, any other leaves the date that
// was there. Leaving the editor with a text that is no date turns back to that
// date and tells the user, naming the field (caption()); no typed text is ever
// turned into another date. Blank is no date: the user makes it by leaving the
// text empty, unless the editor is not blankable (then that is refused too).
// Bound to a field, the date is written as the user's change; with no
// dataset bound at all it is a free editor that keeps its own date.
class DbDateEdit : public QLineEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    // A free editor showing `date` (blank for an invalid one).
    explicit DbDateEdit(const QDate &date, QWidget *parent = nullptr);
    ~DbDateEdit() override;

    // The date; invalid when blank.
    QDate date() const { return m_date; }
    bool isBlank() const { return !m_date.isValid(); }
    // Shows `d` and takes it as chosen (a bound field is written); an
    // invalid date or the stored "no date" blanks the editor.
    void setDate(const QDate &d);
    void clearDate() { setDate(QDate()); }

    void setBlankable(bool on) { m_blankable = on; }
    bool isBlankable() const { return m_blankable; }

    // The calendar of the drop-down (made on first use).
    QCalendarWidget *calendarWidget();
    void showCalendar();

    // As wide as a date and the calendar button.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every change of the date, typed, picked or set.
    void dateChanged(const QDate &date);

protected:
    void showField(const Field &f) override;
    bool showsField(const Field &f) const override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool isFree() const { return !dataset() && fieldName().isEmpty(); }
    void textTyped(const QString &text);
    void leave();
    void take(const QDate &d);     // the user's date, the text left as typed
    void choose(const QDate &d);   // the user's date, shown "dd.MM.yyyy"
    void showDate(const QDate &d);
    void setValue(const QDate &d);

    QDate m_date;
    bool m_blankable = true;
    bool m_typing = false;
    QDate m_before;   // the date when the typing began
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

// A time, shown "HH:mm:ss"; no time shows 00:00:00.
class DbTimeEdit : public QTimeEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DbTimeEdit(QWidget *parent = nullptr);

protected:
    void showField(const Field &f) override;
    bool showsField(const Field &f) const override;
};

// A pick list (or, when editable, a text field with suggestions); writes the
// text. Items come from a list or from a lookup dataset's field; a value that
// is not among the items shows blank when the combo is not editable, unless
// it shows unlisted values.
class DbComboBox : public QComboBox, public DataEditor {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);
    void setItems(const QStringList &items);
    // Items from every visible row of `list` (kept up to date as it changes).
    void setLookup(Dataset *list, const QString &displayField);
    // A stored value the list does not hold (a name taken off the list since)
    // is shown as an item of its own after the list, so it is seen and kept
    // as it is; it goes when the field holds another value.
    void setShowsUnlisted(bool on);

protected:
    void showField(const Field &f) override;
    bool showsField(const Field &f) const override;
    bool event(QEvent *e) override;

private:
    void hookLineEdit();
    void reloadLookup();

    QPointer<QLineEdit> m_hooked;
    bool m_showsUnlisted = false;
    QString m_unlisted;   // the item added for such a value, if any
    QPointer<Dataset> m_lookup;
    QString m_lookupField;
    QObject *m_lookupContext = nullptr;
};

// A tick: the field holds "True"/"False" or "X"/"" as text (a Bool field is
// written True/False in either mode); read back in any letter case.
class DbCheckBox : public QCheckBox, public DataEditor {
    Q_OBJECT
public:
    enum Mode { TrueFalse, XEmpty };
    explicit DbCheckBox(QWidget *parent = nullptr);
    explicit DbCheckBox(const QString &text, Mode mode = TrueFalse, QWidget *parent = nullptr);
    void setMode(Mode m);
    Mode mode() const { return m_mode; }

protected:
    void showField(const Field &f) override;
    bool showsField(const Field &f) const override;

private:
    bool fieldChecked(const Field &f) const;
    QString textFor(bool checked) const;
    Mode m_mode = TrueFalse;
};

// Holds a multi-line editor to `chars` characters (0: no limit), as
// QLineEdit::setMaxLength does for one line: what typing or pasting adds
// beyond the limit is dropped where it went in.
void setMemoMaxLength(QPlainTextEdit *memo, int chars);
int memoMaxLength(const QPlainTextEdit *memo);

// Limits an editor that is not bound to a dataset to what `table`.`column`
// holds, as the server declares it; without the width it stays as it is
// (the save still refuses what does not fit).
void limitToColumn(QLineEdit *editor, Connection &conn, const QString &table, const QString &column);
void limitToColumn(QPlainTextEdit *memo, Connection &conn, const QString &table, const QString &column);

// Multi-line text, holding no more than its field takes.
class DbMemo : public QPlainTextEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);

protected:
    void showField(const Field &f) override;
    bool showsField(const Field &f) const override;
    void fieldResolved(const Field &f) override;
};

} // namespace kit
