#pragma once
// What the dialogs of a paper's steps share (collection and payment, giving
// to a bank, endorsement): the dialog's own record that its editors are bound
// to, the date and time of the step, the refusals with their focus, and the
// run of one step of cheques::PaperSteps. A dialog gathers and checks; the
// step writes everything in one transaction or nothing. The paper's new state
// is handed back to the card only after the step committed.
#include "cheques/papers.h"
#include "cheques/stepdialogs.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class QGridLayout;
class QToolButton;

namespace kit {
class Connection;
}

namespace cheques {

class PaperSteps;

// The card whose `keyField` is `code` in `list`, letter case aside: its own
// code and its name, both empty when none matches. Nothing when the list is
// closed or has no rows (the caller then leaves the name as it is).
struct CardMatch {
    QString code, name;
};
std::optional<CardMatch> lookupCard(kit::Dataset *list, const QString &keyField, const QString &nameField, const QString &code);

// An editor with a smaller widget beside it, in one cell of a form's grid.
QWidget *besideCell(QWidget *parent, QWidget *editor, QWidget *beside);

// Posts what a form's editors wrote into its record; a refusal is shown and
// false returned.
bool postShowingRefusal(kit::Dataset &record);

class StepForm : public kit::Form {
    Q_OBJECT
public:
    ~StepForm() override;

    PaperKind kind() const { return m_kind; }
    const Paper &paper() const { return m_paper; }
    // The paper's state after the step, once it has committed.
    std::optional<QString> newState() const { return m_newState; }

    // The dialog's record: one row, the editors bound to it.
    kit::MemTable *hafiza;
    kit::DbDateEdit *cxDateEdit1;   // "Tarih :"
    kit::DbTimeEdit *cxTimeEdit1;   // beside it, hours and minutes

    // What the card hands over: the stored paper, the note as the card words it.
    virtual void open(const StepOpening &opening);

    // A dialog of this class for the card's paper, shown modally; what the
    // step left (see StepDialog).
    template <class Dialog>
    static std::optional<QString> run(QWidget *card, const StepOpening &opening)
    {
        Dialog dialog(card);
        dialog.open(opening);
        dialog.showModal();
        return dialog.newState();
    }

protected:
    StepForm(PaperKind kind, QWidget *parent, std::vector<kit::FieldDef> fields);

    kit::Connection &db() const;
    // The record's field of that name.
    QString text(const char *field) const;
    void setText(const char *field, const QString &value);
    // The step's date, time and note as the dialog holds them.
    template <class Step>
    void stamp(Step &step) const
    {
        step.date = hafiza->fieldByName(QStringLiteral("TARIH")).asDate();
        step.time = hafiza->fieldByName(QStringLiteral("SAAT")).asTime();
        step.note = text("ACIKLAMA");
    }
    // Posts what the editors hold; false (shown) when the record refuses it.
    bool postRecord();

    // An editor bound to a field of the record; a read-only text is passed
    // over by Enter and Tab.
    template <class Editor>
    Editor *stepEditor(const char *name, const char *field, bool readOnly = false)
    {
        auto *e = new Editor(this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(hafiza, QString::fromLatin1(field));
        if constexpr (std::is_base_of_v<QLineEdit, Editor>) {
            if (readOnly) {
                e->setReadOnly(true);
                e->setFocusPolicy(Qt::NoFocus);
            }
        }
        return e;
    }
    // The caption and its cell in the next row of `grid`; `buddy` is the
    // editor the caption names when the cell holds more than one.
    void addRow(QGridLayout *grid, const QString &caption, QWidget *cell, QWidget *buddy = nullptr);
    // The date and time editors in one cell.
    QWidget *dateTimeCell();
    // A read-only text with a "..." button after it (the pickers).
    QWidget *pickerCell(QWidget *edit, QToolButton *button);

    // Shows the refusal and puts the focus where it points.
    void refuse(const Refusal &r);
    virtual QWidget *focusOf(Focus f) const = 0;

    // Runs the step; once it has committed the dialog keeps `state` for the
    // card and true is returned. A refusal or a database error is shown, the
    // dialog stays open and nothing is written.
    bool commit(const QString &state, const std::function<void(PaperSteps &)> &step);

private:
    PaperKind m_kind;
    Paper m_paper;
    std::optional<QString> m_newState;
};

} // namespace cheques
