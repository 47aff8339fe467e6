/*
 * Carries the part of a step dialog that does not depend on the step. The constructor makes a
 * one-row record in memory and binds the date and time editors to it; open() then fills in the
 * current moment and the card's note. A derived dialog brings its own fields and editors, and
 * passes the work to commit() as a function. Failures end in a message and false, so the dialog
 * can be corrected and tried again.
 */
#include "cheques/forms/stepform.h"

#include "cheques/papersteps.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using kit::Msg;

namespace cheques {

std::optional<CardMatch> lookupCard(kit::Dataset *list, const QString &keyField, const QString &nameField, const QString &code)
{
    if (!list || !list->isActive() || list->isEmpty()) return std::nullopt;
    const int key = list->fieldIndex(keyField);
    const int name = list->fieldIndex(nameField);
    for (int r = 0; r < list->recordCount(); ++r) {
        const QString own = list->valueAt(r, key).toString();
        // The searched code is trimmed and the stored spelling is returned: " ka01 " finds "KA01"
        // and gives back "KA01". The first match wins.
        if (own.compare(code.trimmed(), Qt::CaseInsensitive) == 0) return CardMatch{own, list->valueAt(r, name).toString()};
    }
    return CardMatch{};
}

StepForm::StepForm(PaperKind kind, QWidget *parent, std::vector<kit::FieldDef> fields) : kit::Form(parent), m_kind(kind)
{
    // The record takes its fields when it is constructed, so the three shared ones join the
    // caller's list before that.
    fields.push_back({QStringLiteral("TARIH"), kit::FieldType::Date, 0, {}});
    fields.push_back({QStringLiteral("SAAT"), kit::FieldType::Time, 0, {}});
    fields.push_back({QStringLiteral("ACIKLAMA"), kit::FieldType::String, 255, {}});
    hafiza = new kit::MemTable(QStringLiteral("hafiza"), fields, this);
    hafiza->open();
    // The single row exists from here on, so editors and setText() have something to write to.
    hafiza->append();

    cxDateEdit1 = new kit::DbDateEdit(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->bind(hafiza, QStringLiteral("TARIH"));
    cxTimeEdit1 = new kit::DbTimeEdit(this);
    cxTimeEdit1->setObjectName(QStringLiteral("cxTimeEdit1"));
    cxTimeEdit1->setDisplayFormat(QStringLiteral("HH:mm"));
    cxTimeEdit1->bind(hafiza, QStringLiteral("SAAT"));
}

StepForm::~StepForm() = default;

void StepForm::open(const StepOpening &o)
{
    m_paper = o.paper;
    const QTime now = QTime::currentTime();
    hafiza->fieldByName(QStringLiteral("TARIH")).setValue(QDate::currentDate());
    // Seconds are dropped to agree with the HH:mm editor: 14:35:48 is stored as 14:35:00.
    hafiza->fieldByName(QStringLiteral("SAAT")).setValue(QTime(now.hour(), now.minute()));
    setText("ACIKLAMA", o.note);
}

kit::Connection &StepForm::db() const { return DataModule1->baglanti1; }

QString StepForm::text(const char *field) const { return hafiza->fieldByName(QString::fromLatin1(field)).asString(); }

void StepForm::setText(const char *field, const QString &value)
{
    // A posted record is no longer in edit mode, so a later write has to put it back first.
    if (!hafiza->isEditing()) hafiza->edit();
    hafiza->fieldByName(QString::fromLatin1(field)).setValue(value);
}

bool postShowingRefusal(kit::Dataset &record)
{
    try {
        // Nothing pending counts as success, so a second attempt after a refused step passes here.
        if (record.isEditing()) record.post();
        return true;
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    return false;
}

bool StepForm::postRecord() { return postShowingRefusal(*hafiza); }

void StepForm::addRow(QGridLayout *grid, const QString &caption, QWidget *cell, QWidget *buddy)
{
    const int row = grid->count() == 0 ? 0 : grid->rowCount();   // an empty grid counts one row
    auto *label = new QLabel(caption, this);
    label->setBuddy(buddy ? buddy : cell);
    grid->addWidget(label, row, 0);
    grid->addWidget(cell, row, 1);
}

QWidget *besideCell(QWidget *parent, QWidget *editor, QWidget *beside)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(editor, 1);
    row->addWidget(beside);
    return cell;
}

QWidget *StepForm::dateTimeCell() { return besideCell(this, cxDateEdit1, cxTimeEdit1); }

QWidget *StepForm::pickerCell(QWidget *edit, QToolButton *button)
{
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return besideCell(this, edit, button);
}

void StepForm::refuse(const Refusal &r)
{
    r.icon == Icon::Information ? Msg::info(r.text) : Msg::error(r.text);
    // A null from focusOf() leaves the focus where it is.
    if (QWidget *w = focusOf(r.focus)) w->setFocus();
}

bool StepForm::commit(const QString &state, const std::function<void(PaperSteps &)> &step)
{
    try {
        PaperSteps steps(db());
        step(steps);
    } catch (const StepRefused &r) {
        // A rule of the step, not a database fault, so it keeps its own icon and focus.
        refuse(r.refusal());
        return false;
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    // Reached only when the step returned without throwing; until then newState() stays empty.
    m_newState = state;
    return true;
}

} // namespace cheques
