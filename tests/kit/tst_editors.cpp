// Data-aware editors: they show the current row, write what the user changes
// (running the dataset's edit handlers) and never write back what code set.
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "kit/text/turkish.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace kit;
using testsupport::typeText;

namespace {

// Binds the data-aware editors to small in-memory tables and checks both directions: what a row
// shows in an editor, and what the user's input writes back. In the data-driven tests a kind name
// such as "money" picks the editor, its field and the way its content is read. Simulated keys,
// clicks, pastes, drops and accessibility calls play the user, setValue plays code, and the
// table's fieldEdited signal tells the two apart. Refusals are read from a message recorder, which
// has to exist before the input that sets them off.
std::vector<FieldDef> defs()
{
    return {{QStringLiteral("AD"), FieldType::String, 10, {}},
            {QStringLiteral("PLAKA"), FieldType::String, 12, {}},
            {QStringLiteral("TUTAR"), FieldType::Money, 0, {}},
            {QStringLiteral("TARIH"), FieldType::Date, 0, {}},
            {QStringLiteral("SAAT"), FieldType::Time, 0, {}},
            {QStringLiteral("DURUM"), FieldType::String, 20, {}},
            {QStringLiteral("ONAY"), FieldType::String, 5, {}},
            {QStringLiteral("ACIK"), FieldType::Bool, 0, {}},
            {QStringLiteral("NOTLAR"), FieldType::Memo, 0, {}}};
}

// The initialisers in sampleTable fill this by position, so a member added or moved in the middle
// shifts the values of each call. tutar is text in point notation that addRow turns into an
// amount; an invalid date or an empty string stands for no value.
struct Row {
    QString ad, plaka, tutar;
    QDate tarih;
    QTime saat;
    QString durum, onay;
    bool acik;
    QString notlar;
};

void addRow(MemTable &t, const Row &r)
{
    t.append();
    t["AD"].setValue(r.ad);
    t["PLAKA"].setValue(r.plaka);
    t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(r.tutar)));
    t["TARIH"].setValue(r.tarih);
    t["SAAT"].setValue(r.saat);
    t["DURUM"].setValue(r.durum);
    t["ONAY"].setValue(r.onay);
    t["ACIK"].setValue(r.acik);
    t["NOTLAR"].setValue(r.notlar);
    t.post();
}

// Two rows; the cursor on the first.
std::unique_ptr<MemTable> sampleTable()
{
    auto t = std::make_unique<MemTable>(QStringLiteral("kayit"), defs());
    t->open();
    // The first row fills every field, while the second leaves PLAKA, TARIH, ONAY and NOTLAR
    // empty. Moving from one to the other therefore also shows that an editor clears itself and
    // does not keep the former row's text.
    addRow(*t, {QStringLiteral("Ali"), QStringLiteral("34 AB 123"), QStringLiteral("1234.5"), QDate(2024, 3, 15),
                QTime(9, 30, 0), QStringLiteral("Açık"), QStringLiteral("X"), true, QStringLiteral("bir\niki")});
    addRow(*t, {QStringLiteral("Veli"), QString(), QStringLiteral("0"), QDate(), QTime(17, 5, 9),
                QStringLiteral("Kapalı"), QString(), false, QString()});
    t->first();
    return t;
}

// What an editor of any kind shows, as text.
QString shown(QWidget *w)
{
    // The plain QLineEdit comes last because it catches the remaining kinds: text, mask and money.
    // The date is asked for blank first, so that no date reads as an empty string. A widget of no
    // known kind gives "?", which matches no expected value.
    if (auto *e = qobject_cast<DbDateEdit *>(w)) return e->isBlank() ? QString() : e->date().toString("dd.MM.yyyy");
    if (auto *e = qobject_cast<DbTimeEdit *>(w)) return e->time().toString("HH:mm:ss");
    if (auto *e = qobject_cast<DbCheckBox *>(w)) return e->isChecked() ? "on" : "off";
    if (auto *e = qobject_cast<DbComboBox *>(w)) return e->currentText();
    if (auto *e = qobject_cast<DbMemo *>(w)) return e->toPlainText();
    if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
    return QStringLiteral("?");
}

// An editor of the named kind bound to its field.
QWidget *makeEditor(const QString &kind, Dataset *ds)
{
    // Takes the editor's concrete type, because bind is called on that, and hands it back for the
    // return. The editors are made without a parent, so the caller owns the result and the tests
    // keep it in a unique_ptr.
    auto bound = [ds](auto *e, const char *field) {
        e->bind(ds, QString::fromLatin1(field));
        return e;
    };
    if (kind == "text") return bound(new DbTextEdit, "AD");
    // The mask wants two digits, two letters, which > turns into capitals, and up to three digits,
    // with fixed spaces between them. Those spaces belong to the text even when nothing has been
    // entered.
    if (kind == "mask") return bound(new DbMaskEdit(QStringLiteral("99 >AA 999")), "PLAKA");
    if (kind == "money") return bound(new DbMoneyEdit, "TUTAR");
    if (kind == "date") return bound(new DbDateEdit, "TARIH");
    if (kind == "time") return bound(new DbTimeEdit, "SAAT");
    if (kind == "combo") {
        auto *c = new DbComboBox;
        // The list is in place before bind shows the row's value, so the value finds its entry at
        // once.
        c->setItems({QStringLiteral("Açık"), QStringLiteral("Kapalı"), QStringLiteral("İptal")});
        return bound(c, "DURUM");
    }
    if (kind == "editableCombo") {
        auto *c = new DbComboBox;
        c->setEditable(true);
        c->setItems({QStringLiteral("Açık"), QStringLiteral("Kapalı")});
        return bound(c, "DURUM");
    }
    if (kind == "check") return bound(new DbCheckBox(QStringLiteral("Onay"), DbCheckBox::XEmpty), "ONAY");
    if (kind == "memo") return bound(new DbMemo, "NOTLAR");
    return nullptr;
}

// Drops `text` on the middle of `target`, as dragged from another program.
void dropText(QWidget *target, const QString &text)
{
    // The events only point at the mime data, so it has to live until the last one has been
    // handled. A widget expects enter, then move, then drop, and a drop alone would not look like
    // a real drag. For a scroll area the target is the viewport.
    QMimeData mime;
    mime.setText(text);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

QString fieldOf(const QString &kind)
{
    // Has to name the same field that makeEditor binds for the kind. A kind missing here gives an
    // empty field name.
    static const QHash<QString, QString> f{{"text", "AD"},     {"mask", "PLAKA"}, {"money", "TUTAR"},
                                           {"date", "TARIH"},  {"time", "SAAT"},  {"combo", "DURUM"},
                                           {"editableCombo", "DURUM"}, {"check", "ONAY"}, {"memo", "NOTLAR"}};
    return f.value(kind);
}

// A shown form with one one-line editor under `caption`: bound to `field`
// of a one-row table holding `text`, or a plain line edit showing it; the
// text editors guarded.
struct LineForm {
    // Members are destroyed in reverse order, so the form and the editor bound inside it go before
    // the table they read from.
    MemTable table;
    QWidget form;
    QLineEdit *edit = nullptr;
    LineForm(const QString &field, int width, const QString &text, const QString &caption, bool bound)
        : table(QStringLiteral("hesap"), {{field, FieldType::String, width, {}}})
    {
        table.open();
        table.append();
        table[field].setValue(text);
        table.post();
        // A plain QLineEdit has no code of the kit in it, so a refusal shown for one can come only
        // from this call. Made before the editors, as in the memo test.
        guardTextEditors();
        auto *lay = new QFormLayout(&form);
        if (bound) {
            auto *b = new DbTextEdit(&form);
            b->bind(&table, field);
            edit = b;
        } else {
            edit = new QLineEdit(text, &form);
        }
        lay->addRow(caption, edit);
        form.show();
    }
};

} // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name without it and runs that
// once per row, so the columns added in the one and fetched in the other must agree in name and
// type.
class TestEditors : public QObject {
    Q_OBJECT

private slots:
    // A stored text the mask cannot show whole (a plate imported in another
    // shape) is shown as it stands, without the mask and within its field's
    // width, and nothing is written; a row the mask shows gets it back.
    void maskEditKeepsWhatItsMaskCannotShow()
    {
        auto t = sampleTable();
        t->last();
        // This plate has dashes where the mask has spaces and four digits at the end where the
        // mask takes three. Forced into the mask it would lose or shift characters.
        addRow(*t, {QStringLiteral("Can"), QStringLiteral("34-AB-1234"), QStringLiteral("0"), QDate(), QTime(),
                    QString(), QString(), false, QString()});
        t->first();
        std::unique_ptr<QWidget> w(makeEditor(QStringLiteral("mask"), t.get()));
        auto *editor = static_cast<DbMaskEdit *>(w.get());
        QSignalSpy edited(t.get(), &Dataset::fieldEdited);
        // The mask has to be in force on the first row, or finding it gone on the last row would
        // prove nothing.
        QVERIFY(!editor->inputMask().isEmpty());
        t->last();
        QCOMPARE(editor->text(), QStringLiteral("34-AB-1234"));
        QVERIFY(editor->inputMask().isEmpty());
        // With the mask off, something else has to limit the length, and that is the width of
        // PLAKA, 12. No fieldEdited signal may come from the switch either.
        QCOMPARE(editor->maxLength(), 12);
        QCOMPARE(edited.count(), 0);
        t->first();
        QCOMPARE(editor->text(), QStringLiteral("34 AB 123"));
        QVERIFY(!editor->inputMask().isEmpty());
        // The same decision without an editor. 532-1234567 has three digits, the fixed dash and
        // seven digits, as the mask wants. 0532-999-99-9999 has a digit where the dash belongs and
        // more characters than there are places. An empty text counts as shown, so an empty field
        // keeps its mask.
        QVERIFY(maskShows(QStringLiteral("999\\-9999999;_"), QStringLiteral("532-1234567")));
        QVERIFY(!maskShows(QStringLiteral("999\\-9999999;_"), QStringLiteral("0532-999-99-9999")));
        QVERIFY(maskShows(QStringLiteral("999\\-9999999;_"), QString()));
    }

    void showsTheCurrentRowWithoutWritingBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("row2");
        QTest::addColumn<QVariant>("byCode");
        QTest::addColumn<QString>("shownByCode");
        // kind row1 row2 value set by code, what the editor then shows
        const QList<QList<QVariant>> rows{
            {"text", "Ali", "Veli", "Ayşe", "Ayşe"},
            {"mask", "34 AB 123", "  ", "06 ÇK 1", "06 ÇK 1"},
            {"money", "1.234,50", "0,00", QVariant::fromValue(Money::fromString(u"99.999")), "100,00"},
            {"date", "15.03.2024", "", QDate(2025, 1, 2), "02.01.2025"},
            {"time", "09:30:00", "17:05:09", QTime(23, 59, 58), "23:59:58"},
            {"combo", "Açık", "Kapalı", "İptal", "İptal"},
            {"editableCombo", "Açık", "Kapalı", "Başka", "Başka"},
            {"check", "on", "off", "x", "on"},
            {"memo", "bir\niki", "", "üç", "üç"},
        };
        // Three of the expected texts are not the stored ones: 99.999 shows as 100,00, rounded to
        // two decimals; a lower-case x counts as checked; and the empty plate shows the two fixed
        // spaces of its mask.
        for (const auto &r : rows) {
            const QByteArray tag = r[0].toString().toLatin1();
            QTest::newRow(tag.constData()) << r[0].toString() << r[1].toString() << r[2].toString() << r[3]
                                           << r[4].toString();
        }
    }
    void showsTheCurrentRowWithoutWritingBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row1);
        QFETCH(QString, row2);
        QFETCH(QVariant, byCode);
        QFETCH(QString, shownByCode);
        auto t = sampleTable();
        std::unique_ptr<QWidget> editor(makeEditor(kind, t.get()));
        // Made once the editor is bound, so it hears each later step: the move, the change by
        // code, the cancel and the close.
        QSignalSpy edited(t.get(), &Dataset::fieldEdited);

        // Both sides are trimmed because a masked editor pads its text with spaces; the other
        // kinds lose nothing by it.
        QCOMPARE(shown(editor.get()).trimmed(), row1.trimmed());
        t->next();
        QCOMPARE(shown(editor.get()).trimmed(), row2.trimmed());
        t->edit();
        t->fieldByName(fieldOf(kind)).setValue(byCode);
        // The editor follows the field while the row is still being edited; it does not wait for a
        // post. After the cancel it has to go back to the stored value in the same way.
        QCOMPARE(shown(editor.get()), shownByCode);
        t->cancel();
        QCOMPARE(shown(editor.get()).trimmed(), row2.trimmed());
        t->close();
        // With the table closed there is no row to show. A time editor, a check box and a mask
        // cannot show nothing, so they rest at midnight, off and the mask's two spaces; the others
        // are empty.
        QCOMPARE(shown(editor.get()), kind == "time" ? QStringLiteral("00:00:00")
                                     : kind == "check" ? QStringLiteral("off")
                                     : kind == "mask" ? QStringLiteral("  ")
                                                      : QString());
        QCOMPARE(edited.count(), 0);   // showing never writes
        QCOMPARE(t->state(), Dataset::State::Inactive);
    }

    void userEditIsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // Field::asString afterwards
        QTest::newRow("text, Turkish letters") << "text" << "Şükrü Işık" << "Şükrü Işık";
        // AD is 10 wide, so only the first ten letters are taken as they are typed. This differs
        // from a value set by code, which is kept at full length and refused by post.
        QTest::newRow("text cut to the field width") << "text" << "Abdurrahman Şeref" << "Abdurrahma";
        QTest::newRow("mask") << "mask" << "06ab42" << "06 AB 42";
        QTest::newRow("money, Turkish typing") << "money" << "1.234,56" << "1234.56";
        // A single digit after a point is read as a decimal, so 12.5 is twelve and a half. Three
        // digits after it make a group of thousands, as 1.500 does in the number tests below.
        QTest::newRow("money, point decimals") << "money" << "12.5" << "12.5";
        // Clearing the amount stores no value, which reads as an empty string; it does not store
        // zero.
        QTest::newRow("money cleared") << "money" << "" << "";
        QTest::newRow("date") << "date" << "01022025" << "01.02.2025";
        QTest::newRow("time") << "time" << "101112" << "10:11:12";
        QTest::newRow("combo, picked with the keyboard") << "combo" << "<down>" << "Kapalı";
        QTest::newRow("editable combo, typed") << "editableCombo" << "Yolda" << "Yolda";
        // ONAY holds X in the first row, so one click clears the box and writes the empty text.
        QTest::newRow("check clicked") << "check" << "<click>" << "";
        QTest::newRow("memo") << "memo" << "satır 1\nsatır 2" << "satır 1\nsatır 2";
    }
    void userEditIsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto t = sampleTable();
        std::unique_ptr<QWidget> editor(makeEditor(kind, t.get()));
        editor->show();
        QSignalSpy edited(t.get(), &Dataset::fieldEdited);
        const int col = t->fieldIndex(fieldOf(kind));

        // <down> and <click> are commands rather than text, so they are sorted out before anything
        // is typed.
        if (typed == "<down>") QTest::keyClick(editor.get(), Qt::Key_Down);
        else if (typed == "<click>") QTest::mouseClick(editor.get(), Qt::LeftButton);
        else if (typed.isEmpty()) {
            // The cast holds because the only row with an empty text is the one that clears the
            // amount, and a money editor is a QLineEdit.
            static_cast<QLineEdit *>(editor.get())->selectAll();
            QTest::keyClick(editor.get(), Qt::Key_Delete);
        } else typeText(editor.get(), typed);

        QCOMPARE(t->state(), Dataset::State::Edit);   // a browsing dataset went into edit state
        QCOMPARE(t->fieldByName(fieldOf(kind)).asString(), stored);
        QVERIFY(edited.count() >= 1);
        // The signal's first argument is the field's index; it must name the field the editor is
        // bound to.
        QCOMPARE(edited.last().at(0).toInt(), col);
        // The value is compared once more after the post, and the count is still 2: the edit
        // changed the current row and did not add one.
        t->post();
        QCOMPARE(t->fieldByName(fieldOf(kind)).asString(), stored);
        QCOMPARE(t->recordCount(), 2);
    }

    void typingKeepsTheCursorAndShowsHandlerChanges()
    {
        auto t = sampleTable();
        DbTextEdit e;
        e.bind(t.get(), QStringLiteral("AD"));
        // Typing in the middle: the editor is not refreshed under the cursor.
        e.setCursorPosition(1);
        // With false the keys go in at the cursor; by default typeText replaces what stands in the
        // editor. Inserted at 1, x turns Ali into Axli and leaves the cursor at 2. An editor that
        // reloaded its text after each key would lose that place.
        typeText(&e, QStringLiteral("x"), false);
        QCOMPARE(e.text(), QStringLiteral("Axli"));
        QCOMPARE(e.cursorPosition(), 2);
        QCOMPARE(t->fieldByName("AD").asString(), QStringLiteral("Axli"));
        // A handler that rewrites the value is shown at once.
        t->onFieldEdited = [](Dataset &, Field f) { f.setValue(trUpper(f.asString())); };
        // The i goes in behind the x, giving Axili, and the handler writes AXİLİ into the field,
        // with the dotted capital of Turkish. Here the editor does have to reload, although the
        // change began with its own key, because the field no longer holds what was typed.
        typeText(&e, QStringLiteral("i"), false);
        QCOMPARE(t->fieldByName("AD").asString(), QStringLiteral("AXİLİ"));
        QCOMPARE(e.text(), QStringLiteral("AXİLİ"));
    }

    void editorsWithoutAnOpenDatasetStayEmpty()
    {
        MemTable t(QStringLiteral("kapali"), defs());
        DbTextEdit text;
        DbMoneyEdit money;
        DbCheckBox check;
        text.bind(&t, QStringLiteral("AD"));
        money.bind(&t, QStringLiteral("TUTAR"));
        check.bind(&t, QStringLiteral("ACIK"));
        check.show();
        // Input into editors whose table is closed has nowhere to go. It must neither stay on show
        // nor open the table, so all three are empty again and the state is still Inactive.
        typeText(&text, QStringLiteral("yazı"));
        typeText(&money, QStringLiteral("5"));
        QTest::mouseClick(&check, Qt::LeftButton);
        QCOMPARE(text.text(), QString());
        QCOMPARE(money.text(), QString());
        QVERIFY(!check.isChecked());
        QCOMPARE(t.state(), Dataset::State::Inactive);

        // Opening shows the data; an empty dataset gets a new row on typing.
        t.open();
        // With no row to edit, the first key starts an insert instead, and the post turns the
        // typed name into the table's first row.
        typeText(&text, QStringLiteral("Yeni"));
        QCOMPARE(t.state(), Dataset::State::Insert);
        QCOMPARE(t["AD"].asString(), QStringLiteral("Yeni"));
        t.post();
        QCOMPARE(t.recordCount(), 1);

        // A dataset that goes away leaves an empty editor behind.
        {
            auto gone = sampleTable();
            // A second bind replaces the first, so the editor now follows this table. The table is
            // destroyed at the closing brace while the editor lives on; the editor has to drop
            // both its text and its pointer, or the next key would reach a table that is gone.
            text.bind(gone.get(), QStringLiteral("AD"));
            QCOMPARE(text.text(), QStringLiteral("Ali"));
        }
        QCOMPARE(text.text(), QString());
        QCOMPARE(text.dataset(), nullptr);
    }

    // A stored text longer than its editor is shown from its beginning,
    // whichever row brought it, as a user reads an address.
    void longTextShowsItsBeginning()
    {
        auto t = sampleTable();
        DbTextEdit e;
        // 60 pixels are far too few for the address below. A cursor left at the end of the text
        // would scroll the beginning out of sight.
        e.resize(60, e.sizeHint().height());
        e.show();
        e.bind(t.get(), QStringLiteral("NOTLAR"));
        t->edit();
        t->fieldByName("NOTLAR").setValue(QStringLiteral("Caferağa Mahallesi Moda Caddesi No: 5 Kadıköy"));
        t->post();
        QCOMPARE(e.cursorPosition(), 0);
        // Going away and back brings the same text through a row change, where the first check had
        // it through a change of the field. Both ways must leave the cursor at 0.
        t->next();
        t->first();
        QCOMPARE(e.cursorPosition(), 0);
    }

    void textEditTakesTheFieldWidth()
    {
        auto t = sampleTable();
        DbTextEdit e;
        e.bind(t.get(), QStringLiteral("AD"));
        QCOMPARE(e.maxLength(), 10);
        e.bind(t.get(), QStringLiteral("NOTLAR"));
        // NOTLAR has no width, so the limit goes back to 32767, the usual one of a QLineEdit. The
        // 10 from the first binding must not stay behind and cut the notes.
        QCOMPARE(e.maxLength(), 32767);
    }

    void checkBoxModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QVariant>("afterClick");
        // TrueFalse keeps the words True and False in a text field, XEmpty an X or nothing.
        // Reading ignores case; writing uses the one spelling, so a box read from "false" writes
        // "True" after a click.
        const int tf = DbCheckBox::TrueFalse, x = DbCheckBox::XEmpty;
        QTest::newRow("True") << tf << "DURUM" << QVariant("True") << true << QVariant("False");
        QTest::newRow("false, lower case") << tf << "DURUM" << QVariant("false") << false << QVariant("True");
        QTest::newRow("TRUE, upper case") << tf << "DURUM" << QVariant("TRUE") << true << QVariant("False");
        QTest::newRow("empty is false") << tf << "DURUM" << QVariant("") << false << QVariant("True");
        QTest::newRow("X") << x << "ONAY" << QVariant("X") << true << QVariant("");
        QTest::newRow("x, lower case") << x << "ONAY" << QVariant("x") << true << QVariant("");
        QTest::newRow("empty") << x << "ONAY" << QVariant("") << false << QVariant("X");
        // A mode knows only its own mark. For an XEmpty box the word True is not checked, and a
        // click replaces it with X.
        QTest::newRow("True is no X") << x << "ONAY" << QVariant("True") << false << QVariant("X");
        // In a Bool field the mode's texts play no part: the click stores true itself, not an X.
        QTest::newRow("bool field") << x << "ACIK" << QVariant(false) << false << QVariant(true);
    }
    void checkBoxModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QFETCH(bool, checked);
        QFETCH(QVariant, afterClick);
        auto t = sampleTable();
        t->edit();
        t->fieldByName(field).setValue(stored);
        t->post();
        DbCheckBox box(QStringLiteral("Onay"), DbCheckBox::Mode(mode));
        box.bind(t.get(), field);
        box.show();
        QCOMPARE(box.isChecked(), checked);
        QSignalSpy edited(t.get(), &Dataset::fieldEdited);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(box.isChecked(), !checked);
        QCOMPARE(t->fieldByName(field).value(), afterClick);
        // One click is one edit, even though both the box and the field change. A second signal
        // would run the edit handlers twice.
        QCOMPARE(edited.count(), 1);
        // Puts the box back to its first state, so box and field differ on purpose. The field
        // keeping the clicked value shows that setChecked does not write.
        box.setChecked(checked);   // code, not the user: nothing written
        QCOMPARE(t->fieldByName(field).value(), afterClick);
    }

    void moneyEditParsesAndShowsHaneDecimals_data()
    {
        QTest::addColumn<int>("hane");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2 decimals") << 2 << "" << "1.234,56" << "1234.56" << "1.234,56";
        QTest::newRow("3 decimals") << 3 << "" << "1.234,56" << "1234.56" << "1.234,560";
        // With no decimals to show, 1.235 is one thousand two hundred thirty-five, not a fraction
        // to be rounded to 1.
        QTest::newRow("0 decimals take whole amounts") << 0 << "" << "1.235" << "1235" << "1.235";
        QTest::newRow("currency") << 2 << "TL" << "1234,5" << "1234.5" << "1.234,50 TL";
        QTest::newRow("typed with currency") << 2 << "TL" << "7,25 TL" << "7.25" << "7,25 TL";
        QTest::newRow("negative") << 2 << "" << "-1.000,5" << "-1000.5" << "-1.000,50";
        // The sample's first row holds 1234.5. A text that is no amount leaves it there, and
        // leaving the editor shows it again.
        QTest::newRow("no amount keeps the old value") << 2 << "" << "abc" << "1234.5" << "1.234,50";
    }
    void moneyEditParsesAndShowsHaneDecimals()
    {
        QFETCH(int, hane);
        QFETCH(QString, currency);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        auto t = sampleTable();
        // Stands ready before the typing because the row with abc is refused and the user is told.
        testsupport::MessageRecorder messages;
        DbMoneyEdit e;
        e.setDecimals(hane);
        e.setCurrency(currency);
        e.bind(t.get(), QStringLiteral("TUTAR"));
        QVERIFY(e.alignment() & Qt::AlignRight);
        typeText(&e, typed);
        QCOMPARE(t->fieldByName("TUTAR").asMoney(), Money::fromString(stored));
        // This editor is never shown and so cannot lose the focus; the signal is sent by hand
        // instead. The text is compared only now, when 1234,5 has become 1.234,50 TL.
        emit e.editingFinished();   // leaving the editor
        QCOMPARE(e.text(), shown);
    }

    void amountEditorHoldsNineDigitsSqueezed_data()
    {
        QTest::addColumn<int>("hane");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        // All three amounts have nine digits, divided 7 + 2, 5 + 4 and 9 + 0, so the text differs
        // in separators and currency but not in the number of digits.
        QTest::newRow("2 decimals with a currency") << 2 << "TL" << "-1234567.89";
        QTest::newRow("4 decimals") << 4 << "" << "-12345.6789";
        QTest::newRow("0 decimals with a currency") << 0 << "USD" << "-123456789";
    }
    // Squeezed beside a field that takes all the room it can, in a window as
    // narrow as its layout allows, an amount editor still shows nine digits
    // with the sign, the separators and the currency whole: with the cursor
    // at the amount's end, its beginning stays where an empty editor's is.
    void amountEditorHoldsNineDigitsSqueezed()
    {
        QFETCH(int, hane);
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *e = new DbMoneyEdit;
        e->setDecimals(hane);
        e->setCurrency(currency);
        auto *wide = new QLineEdit;
        row->addWidget(new QLabel(QStringLiteral("Toplam :")));
        row->addWidget(e);
        // The stretch gives the plain line edit all the spare room, so the amount editor gets no
        // more than it asks for itself.
        row->addWidget(wide, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A window with a layout does not become narrower than its content allows, so asking for 1
        // pixel gives the minimum width. The size arrives through events, which is why the next
        // two lines wait for it.
        window.resize(1, window.height());
        QTRY_COMPARE(window.width(), window.minimumWidth());
        QTRY_VERIFY(wide->width() <= wide->minimumSizeHint().width());
        // The cursor's rectangle tells how far the text has scrolled: with the cursor at position
        // 0 it marks where the first character stands.
        const auto cursorAt = [e] { return e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(); };
        // Where the text begins unscrolled: its amount is measured against
        // the editor's left edge (it stands at the right otherwise).
        e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        e->clear();
        e->repaint();
        // The place of the cursor in an empty editor is the measure. An empty text cannot be
        // scrolled, so any later difference at position 0 is scrolling.
        const int begins = cursorAt();
        e->setValue(Money::fromString(amount));
        QVERIFY2(e->text().contains(currency) && e->text().startsWith(u'-'), qPrintable(e->text()));
        // The order matters. With the cursor at the end, the repaint scrolls a text that is too
        // wide. The cursor then goes back to 0 with no repaint between, so that scrolling is still
        // there to be measured.
        e->setCursorPosition(int(e->text().size()));
        e->repaint();   // the editor scrolls its text, if it must, as it paints the cursor
        e->setCursorPosition(0);
        QVERIFY2(cursorAt() == begins, qPrintable(QStringLiteral("\"%1\" scrolled by %2 px in an editor %3 px wide")
                                                       .arg(e->text())
                                                       .arg(begins - cursorAt())
                                                       .arg(e->width())));
    }

    // Amount and integer editors take the whole text as one number within the
    // field's range or refuse it on leaving: the field gets back its value and
    // the message names the field by its label. While a refused text is shown
    // the field already holds its value before the typing, never the part of
    // the text read before the refused character ("12" of "12,5").
    void numberEntryRefusesNamingTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString noNumber = QStringLiteral("%1 alanına yazılan \"%2\" bir sayı değil.");
        QTest::newRow("amount 2x") << "TUTAR" << "2x" << "1234.5" << noNumber.arg("Tutar", "2x");
        QTest::newRow("amount 3 adet") << "TUTAR" << "3 adet" << "1234.5" << noNumber.arg("Tutar", "3 adet");
        QTest::newRow("amount 1e3") << "TUTAR" << "1e3" << "1234.5" << noNumber.arg("Tutar", "1e3");
        QTest::newRow("amount grouped") << "TUTAR" << "1.000,50" << "1000.5" << "";
        QTest::newRow("amount thousands") << "TUTAR" << "1.500" << "1500" << "";
        QTest::newRow("amount cleared") << "TUTAR" << "" << "" << "";
        // Three decimals against the two shown: the text is refused rather than rounded to zero
        // without a word. 7,5000 passes below, as its surplus digits are zeros and the amount is
        // the same.
        QTest::newRow("amount beyond the decimals shown")
            << "TUTAR" << "0,001" << "1234.5"
            << "Tutar alanına yazılan \"0,001\" çok fazla ondalık basamaklı: en çok 2 ondalık basamak olabilir.";
        QTest::newRow("amount with trailing zeros") << "TUTAR" << "7,5000" << "7.5" << "";
        QTest::newRow("amount too large") << "TUTAR" << "10.000.000.000.000" << "1234.5"
                                          << "Tutar alanına yazılan \"10.000.000.000.000\" çok büyük: en çok "
                                             "9.223.372.036.854,7758 olabilir.";
        QTest::newRow("km grouped") << "KM" << "130.000" << "130000" << "";
        QTest::newRow("km 2x") << "KM" << "2x" << "120500" << noNumber.arg("Km", "2x");
        QTest::newRow("km fraction") << "KM" << "12,5" << "120500" << "Km alanına yazılan \"12,5\" bir tam sayı değil.";
        QTest::newRow("km beyond INT") << "KM" << "3.000.000.000" << "120500"
                                       << "Km alanına yazılan \"3.000.000.000\" çok büyük: en çok 2.147.483.647 olabilir.";
        QTest::newRow("km negative") << "KM" << "-5" << "120500" << "Km alanına yazılan \"-5\" çok küçük: en az 0 olabilir.";
        QTest::newRow("km letters") << "KM" << "abc" << "120500" << noNumber.arg("Km", "abc");
        QTest::newRow("amount fraction beyond") << "TUTAR" << "12,505" << "1234.5"
                                                << "Tutar alanına yazılan \"12,505\" çok fazla ondalık basamaklı: en çok 2 "
                                                   "ondalık basamak olabilir.";
        // YIL is a String field, so it is the editor's whole-number setting that refuses 2020,5
        // here and not the field's type.
        QTest::newRow("year in a text column") << "YIL" << "2020" << "2020" << "";
        QTest::newRow("year fraction in a text column")
            << "YIL" << "2020,5" << "2019" << "Model Yılı alanına yazılan \"2020,5\" bir tam sayı değil.";
        QTest::newRow("year beyond its range") << "YIL" << "12020" << "2019"
                                               << "Model Yılı alanına yazılan \"12020\" çok büyük: en çok 9.999 olabilir.";
    }
    void numberEntryRefusesNamingTheField()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        MemTable t(QStringLiteral("is"), {{QStringLiteral("TUTAR"), FieldType::Money, 0, {}},
                                          {QStringLiteral("KM"), FieldType::Integer, 0, {}},
                                          {QStringLiteral("YIL"), FieldType::String, 10, {}}});
        t.open();
        t.append();
        t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(u"1234.5")));
        t["KM"].setValue(120500);
        t["YIL"].setValue(QStringLiteral("2019"));
        t.post();
        QWidget form;
        auto *amount = new DbMoneyEdit(&form);
        auto *km = new DbTextEdit(&form);
        // Only the lower bound is given: 0 is allowed and -5 is refused with the bound named. The
        // year below gets both ends, 0 and 9999.
        km->setWholeNumber(0);
        auto *year = new DbTextEdit(&form);
        year->setWholeNumber(0, 9999);
        auto *rows = new QFormLayout(&form);
        // The three captions come about differently: a text with an & for the shortcut, a label
        // made by hand, and a plain text. The messages must name the fields as Tutar, Km and Model
        // Yılı, with neither the & nor the closing colon.
        rows->addRow(QStringLiteral("&Tutar :"), amount);
        rows->addRow(new QLabel(QStringLiteral("Km :"), &form), km);   // a label of its own, no buddy
        rows->addRow(QStringLiteral("Model Yılı :"), year);
        amount->bind(&t, QStringLiteral("TUTAR"));
        km->bind(&t, QStringLiteral("KM"));
        year->bind(&t, QStringLiteral("YIL"));
        // The conditional needs one pointer type for its three results, and DbMoneyEdit and
        // DbTextEdit meet only in QLineEdit.
        QLineEdit *e = field == u"KM" ? static_cast<QLineEdit *>(km) : field == u"YIL" ? static_cast<QLineEdit *>(year) : amount;
        const QString before = e->text();
        testsupport::MessageRecorder messages;

        if (typed.isEmpty()) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        } else {
            typeText(e, typed);
        }
        if (!message.isEmpty()) QCOMPARE(t[field].asString(), stored);   // before leaving too
        emit e->editingFinished();   // leaving the editor

        QCOMPARE(t[field].asString(), stored);
        // A number that is taken brings no message, so exactly none or exactly one is expected; a
        // field refused twice would fail here too.
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
            QCOMPARE(e->text(), before);   // the field's value on show again
        }
    }

    // A window that stores its record as a whole-number field is left (the
    // job page posts the job when its km or year loses the focus) still hears
    // the refusal by the field's name, once, whichever way the field is left;
    // the field goes back to its value and the focus moves on.
    void wholeNumberRefusedWhenItsRecordIsStoredOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");   // "tab", "enter", "click"
        QTest::addColumn<QString>("message");
        const struct {
            const char *field, *typed, *message;
        } cases[] = {
            {"KM", "23400,5", "Km alanına yazılan \"23400,5\" bir tam sayı değil."},
            {"KM", "abc", "Km alanına yazılan \"abc\" bir sayı değil."},
            {"YIL", "2021,5", "Model Yılı alanına yazılan \"2021,5\" bir tam sayı değil."},
        };
        // Three texts and three ways of leaving make nine rows, with names such as "KM abc by
        // tab".
        for (const auto &c : cases)
            for (const char *leave : {"tab", "enter", "click"})
                QTest::addRow("%s %s by %s", c.field, c.typed, leave)
                    << c.field << c.typed << leave << QString::fromUtf8(c.message);
    }
    void wholeNumberRefusedWhenItsRecordIsStoredOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, message);
        MemTable t(QStringLiteral("servis"), {{QStringLiteral("KM"), FieldType::Integer, 0, {}},
                                              {QStringLiteral("YIL"), FieldType::String, 10, {}},
                                              {QStringLiteral("RENK"), FieldType::String, 20, {}}});
        t.open();
        t.append();
        t["KM"].setValue(23400);
        t["YIL"].setValue(QStringLiteral("2021"));
        t.post();
        QWidget form;
        new FormBehaviour(&form);   // Enter moves on as Tab does
        auto *year = new DbTextEdit(&form);
        year->setWholeNumber(0, 9999);
        auto *km = new DbTextEdit(&form);
        km->setWholeNumber(0);
        auto *colour = new DbTextEdit(&form);
        auto *rows = new QFormLayout(&form);
        rows->addRow(QStringLiteral("Model Yılı :"), year);
        rows->addRow(QStringLiteral("Km :"), km);
        rows->addRow(QStringLiteral("Renk :"), colour);
        year->bind(&t, QStringLiteral("YIL"));
        km->bind(&t, QStringLiteral("KM"));
        colour->bind(&t, QStringLiteral("RENK"));
        // The job page stores the job as its km or year is left.
        struct PostOnLeaving : QObject {
            MemTable *table;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // An event filter sees FocusOut before the editor does, so the record is posted
                // while the refused text is still on show and the editor has not yet dealt with
                // being left. That order is the point of the test. Returning false lets the event
                // go on to the editor, which then has to give its message.
                if (e->type() == QEvent::FocusOut && table->isEditing()) table->post();
                return false;
            }
        } storing;
        storing.table = &t;
        DbTextEdit *e = field == u"KM" ? km : year;
        e->installEventFilter(&storing);
        t.edit();   // the job page holds its job in edit state while it is shown
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QString before = t[field].asString();
        testsupport::MessageRecorder messages;

        e->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), e);
        // Moves to the end without selecting, so the keys below add to the stored number instead
        // of replacing it.
        e->end(false);
        // A text that begins with the stored value needs only its rest: for 23400,5 over 23400 the
        // keys are the comma and the 5. With that the field passes through a value that is a valid
        // number before the text turns into one that is not. Any other text is put in whole by
        // typeText afterwards, replacing what stands there.
        for (const QChar c : QStringView(typed).sliced(typed.startsWith(before) ? before.size() : 0))
            QTest::keyClick(e, c.toLatin1());
        if (!typed.startsWith(before)) typeText(e, typed);
        QCOMPARE(e->text(), typed);
        if (leave == u"tab") QTest::keyClick(e, Qt::Key_Tab);
        else if (leave == u"enter") QTest::keyClick(e, Qt::Key_Return);
        else QTest::mouseClick(colour, Qt::LeftButton);
        // Lets pending events run before counting, so that a second message arriving late would be
        // seen as well.
        QCoreApplication::processEvents();

        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(t[field].asString(), before);
        QCOMPARE(e->text(), before);
        // The refusal does not hold the user in the field: the focus has gone on, although the
        // text was not taken.
        QVERIFY(QApplication::focusWidget() != e);
    }

    // A rule of the record refusing what an editor wrote names the field as
    // the form shows it, not by its stored name.
    void aFieldRuleRefusalNamesTheEditorsCaption()
    {
        MemTable t(QStringLiteral("hafiza"), {{QStringLiteral("MIKTAR"), FieldType::Money, 0, {}}});
        t.open();
        t.append();
        t["MIKTAR"].setValue(QVariant::fromValue(Money(4)));
        t.post();
        // The rule throws the stored field name together with a function that makes the message
        // from whatever name it is given. The side that shows the message can so put in the
        // caption: the text says Miktar and not MIKTAR, and the rule itself needs to know nothing
        // of the form.
        t.onFieldEdited = [](Dataset &, Field f) {
            if (f.isNull())
                throw FieldRefusal(f.name(), [](const QString &name) { return QStringLiteral("%1 alanına bir sayı yazılmalı.").arg(name); });
        };
        QWidget form;
        auto *quantity = new DbMoneyEdit(&form);
        (new QFormLayout(&form))->addRow(QStringLiteral("Miktar :"), quantity);
        quantity->bind(&t, QStringLiteral("MIKTAR"));
        testsupport::MessageRecorder messages;
        quantity->selectAll();
        // Deleting the selected 4 makes the field null, the very state the rule refuses. The
        // message comes with this key, before the editor is left.
        QTest::keyClick(quantity, Qt::Key_Backspace);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Miktar alanına bir sayı yazılmalı.")});
    }

    // A money editor bound to nothing keeps its own amount, read at each
    // keystroke: what the text reads as at any moment is the amount; a text
    // that is no amount (yet) leaves the last one read; leaving turns a
    // refused text back to the amount before the typing, naming the field.
    void freeMoneyEditReadsEachKeystroke_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("whileTyping");   // the amount before leaving
        QTest::addColumn<QString>("left");          // after leaving
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("whole") << "200" << "200" << "200" << "200,00 TL" << "";
        QTest::newRow("decimals") << "1.250,5" << "1250.5" << "1250.5" << "1.250,50 TL" << "";
        QTest::newRow("with the currency") << "7,25 TL" << "7.25" << "7.25" << "7,25 TL" << "";
        // A free editor has no null to fall back on, so an emptied text is the amount 0. A bound
        // one stores no value instead.
        QTest::newRow("blank is zero") << "" << "0" << "0" << "0,00 TL" << "";
        // 0 and then 0,0 and 0,00 all read as zero; the last digit makes the text one that is
        // refused, so the amount stays 0 until leaving brings back 100.5.
        QTest::newRow("a third decimal") << "0,001" << "0" << "100.5" << "100,50 TL"
                                         << "Tutar alanına yazılan \"0,001\" çok fazla ondalık basamaklı: en çok 2 ondalık "
                                            "basamak olabilir.";
        // 1 and then 12 are read as they are typed, and the x cannot be, so 12 stands until the
        // editor is left. Unlike a bound field, which holds its old value by then, a free editor
        // shows the last amount it could read.
        QTest::newRow("no amount") << "12x" << "12" << "100.5" << "100,50 TL"
                                   << "Tutar alanına yazılan \"12x\" bir sayı değil.";
    }
    void freeMoneyEditReadsEachKeystroke()
    {
        QFETCH(QString, keys);
        QFETCH(QString, whileTyping);
        QFETCH(QString, left);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QWidget form;
        auto *e = new DbMoneyEdit(&form);
        // There is no label in this form, so the accessible name is what the message calls the
        // field.
        e->setAccessibleName(QStringLiteral("Tutar"));
        e->setCurrency(QStringLiteral("TL"));
        e->setValue(Money::fromString(u"100.5"));
        QCOMPARE(e->text(), QStringLiteral("100,50 TL"));
        testsupport::MessageRecorder messages;
        e->selectAll();
        if (keys.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else typeText(e, keys);
        // Checked before the editor is left, because code may ask for the amount while the user is
        // still typing.
        QCOMPARE(e->value(), Money::fromString(whileTyping));
        emit e->editingFinished();   // leaving the editor
        QCOMPARE(e->value(), Money::fromString(left));
        QCOMPARE(e->text(), shown);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // One-line editors refuse the characters no name holds, however they come
    // in (pasted or set through the accessibility interface), telling the
    // user and naming the field; Turkish letters and any printable text pass.
    void lineEditorsRefuseInvisibleCharacters_data()
    {
        QTest::addColumn<bool>("bound");      // a DbTextEdit bound to a field, else a form's plain line edit
        QTest::addColumn<QString>("way");     // "paste" (insert()), "clipboard" (Ctrl+V), "dropped", "accessible"
                                              // (the value set), "inserted" (text inserted through accessibility)
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("refused"); // the character's code; empty: taken
        // Builds a one-character string from its code, so that characters nobody can see can still
        // be read in the rows below.
        const auto u = [](char16_t c) { return QString(QChar(c)); };
        QTest::newRow("Turkish letters") << false << "paste" << " Çağrı Işık Şenöz İĞÜ" << "";
        QTest::newRow("printable signs") << true << "paste" << " & Oğl. (Ltd.) %20 €/₺ «x» 'a' \"b\"" << "";
        // A no-break space is taken although it looks like any other space; the zero-width space
        // further down, which takes no room at all, is refused.
        QTest::newRow("no-break space") << false << "paste" << u(0x00A0) + "Can" << "";
        QTest::newRow("U+0001") << false << "paste" << u(0x0001) << "U+0001";
        QTest::newRow("U+0002 bound") << true << "paste" << "x" + u(0x0002) << "U+0002";
        QTest::newRow("tab") << false << "paste" << u(0x0009) + "Can" << "U+0009";
        QTest::newRow("escape") << true << "paste" << u(0x001B) << "U+001B";
        QTest::newRow("delete") << false << "paste" << u(0x007F) << "U+007F";
        QTest::newRow("C1 control") << false << "paste" << u(0x0085) << "U+0085";
        QTest::newRow("zero-width space") << false << "paste" << u(0x200B) + "Can" << "U+200B";
        QTest::newRow("left-to-right embedding") << false << "paste" << u(0x202A) << "U+202A";
        QTest::newRow("right-to-left override") << true << "paste" << u(0x202E) + "naC" << "U+202E";
        QTest::newRow("left-to-right isolate") << false << "paste" << u(0x2066) << "U+2066";
        QTest::newRow("pop directional isolate") << true << "paste" << u(0x2069) << "U+2069";
        QTest::newRow("override set by accessibility") << false << "accessible" << u(0x202E) << "U+202E";
        QTest::newRow("override inserted by accessibility, bound") << true << "inserted" << u(0x202E) << "U+202E";
        QTest::newRow("control inserted by accessibility") << false << "inserted" << "Can" + u(0x0001) << "U+0001";
        QTest::newRow("Turkish set by accessibility") << true << "accessible" << " Ilgın" << "";
        // Ctrl+V from the clipboard, as a user pastes.
        QTest::newRow("control pasted from the clipboard") << false << "clipboard" << "Can" + u(0x0001) << "U+0001";
        QTest::newRow("override pasted from the clipboard, bound") << true << "clipboard" << u(0x202E) + "naC" << "U+202E";
        QTest::newRow("Turkish pasted from the clipboard") << false << "clipboard" << " Şükrü" << "";
        QTest::newRow("control dropped") << false << "dropped" << "Can" + u(0x0007) << "U+0007";
        // A one-line editor refuses line breaks, and the message names the first character it met:
        // the carriage return, U+000D, not the line feed behind it.
        QTest::newRow("line break pasted from the clipboard") << false << "clipboard" << "Can\r\nAli" << "U+000D";
    }
    void lineEditorsRefuseInvisibleCharacters()
    {
        QFETCH(bool, bound);
        QFETCH(QString, way);
        QFETCH(QString, added);
        QFETCH(QString, refused);
        LineForm lf(QStringLiteral("HESAP_ADI"), 60, QStringLiteral("Ali"), QStringLiteral("Müşteri Adı :"), bound);
        MemTable &t = lf.table;
        QLineEdit *e = lf.edit;
        QVERIFY(QTest::qWaitForWindowExposed(&lf.form));
        testsupport::MessageRecorder messages;

        e->setFocus();
        // Puts the cursor behind Ali without selecting it, so that what is added follows the name;
        // the expected text below counts on that.
        e->end(false);
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(e);
        if (way == u"paste") e->insert(added);
        else if (way == u"dropped") dropText(e, added);
        else if (way == u"clipboard") {
            QGuiApplication::clipboard()->setText(added);
            // A real Ctrl+V, unlike insert above, runs the editor's own handling of a paste.
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        } else if (way == u"accessible") access->setText(QAccessible::Value, e->text() + added);
        else access->editableTextInterface()->insertText(e->text().size(), added);
        // Gives corrections and messages that come through the event loop the time to arrive
        // before the text is compared.
        QCoreApplication::processEvents();
        e->clearFocus();   // leaving the field keeps it as it is now
        QCoreApplication::processEvents();

        // A refused addition is turned back as a whole: pasting Can with a control character
        // leaves Ali, not AliCan with the character taken out.
        const QString kept = refused.isEmpty() ? QStringLiteral("Ali") + added : QStringLiteral("Ali");
        QCOMPARE(e->text(), kept);
        // The field is checked as well as the text, since an editor could look right while the
        // refused characters had already been written to the table.
        if (bound) QCOMPARE(t[QStringLiteral("HESAP_ADI")].asString(), kept);
        // The value set whole through accessibility is turned back by the line edit before anyone sees it.
        if (refused.isEmpty() || way == u"accessible")
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        else
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Müşteri Adı alanına yazılamayan bir karakter girildi (%1): "
                                                                  "görünmeyen denetim ve yazı yönü karakterleri alınmaz.")
                                                       .arg(refused)});
    }

    // A text that code shows in a one-line editor is no one's typing: a
    // two-line address a bound editor shows after its field changed, or one
    // a read-only editor is given, is shown without a word.
    void lineEditorsLeaveWhatCodeShows_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("bound") << true << false;
        QTest::newRow("bound, read-only") << true << true;
        // An unbound editor takes part only when it is read-only, where nothing in it can have
        // come from the user's typing.
        QTest::newRow("read-only") << false << true;
    }
    void lineEditorsLeaveWhatCodeShows()
    {
        QFETCH(bool, bound);
        QFETCH(bool, readOnly);
        LineForm lf(QStringLiteral("ADRES"), 511, QStringLiteral("Moda Cad."), QStringLiteral("Adres :"), bound);
        MemTable &t = lf.table;
        QLineEdit *e = lf.edit;
        e->setReadOnly(readOnly);
        QVERIFY(QTest::qWaitForWindowExposed(&lf.form));
        testsupport::MessageRecorder messages;

        // The line break is just what a one-line editor refuses when a user brings it in, so
        // staying silent here depends on who set the text and not on what it holds.
        const QString address = QStringLiteral("Moda Cad.\nNo 5 Kadıköy");
        if (bound) {
            // The address goes to the table and reaches the editor through its binding; the editor
            // itself is never given a text. The unbound case has to set it directly.
            t.edit();
            t[QStringLiteral("ADRES")].setValue(address);
            t.post();
        } else {
            e->setText(address);
        }
        QCoreApplication::processEvents();
        QCOMPARE(e->text(), address);
        // Without a binding the table keeps the text it was made with, since nothing connects it
        // to the editor.
        QCOMPARE(t[QStringLiteral("ADRES")].asString(), bound ? address : QStringLiteral("Moda Cad."));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // Multi-line editors refuse what one-line editors refuse, but line breaks
    // and tabs: typed, pasted, dropped or inserted through the accessibility
    // interface, a change that brings one in is turned back whole, the user
    // is told, naming the field, and a bound field keeps its value. A stored
    // text that code shows is shown as it is.
    void memoEditorsRefuseInvisibleCharacters_data()
    {
        QTest::addColumn<QString>("kind");    // "memo" (a DbMemo bound to a field), "plain" (QPlainTextEdit), "rich" (QTextEdit)
        QTest::addColumn<QString>("way");     // "typed", "pasted" (Ctrl+V), "pastedOverAll" (over the whole text),
                                              // "dropped", "accessible", "shown" (set by code)
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("refused"); // the character's code; empty: taken
        const auto u = [](char16_t c) { return QString(QChar(c)); };
        QTest::newRow("line break and tab pasted") << "plain" << "pasted" << "\nMah.\tNo 5" << "";
        // The pairs of carriage return and line feed are taken as line breaks and not refused as
        // control characters; they read back as single line feeds.
        QTest::newRow("Windows line breaks pasted") << "memo" << "pasted" << "\r\nKat 2\r\n" << "";
        QTest::newRow("Turkish typed") << "rich" << "typed" << " Çağrı Işık İĞÜ" << "";
        QTest::newRow("line break typed") << "memo" << "typed" << "\nKadıköy" << "";
        QTest::newRow("U+0001 pasted") << "plain" << "pasted" << "a" + u(0x0001) + "b" << "U+0001";
        QTest::newRow("escape pasted") << "memo" << "pasted" << u(0x001B) << "U+001B";
        QTest::newRow("delete pasted") << "rich" << "pasted" << "x" + u(0x007F) << "U+007F";
        // An allowed line break stands behind the refused character. The whole paste is turned
        // back, not only its first part, and the message names the control character.
        QTest::newRow("C1 control pasted") << "memo" << "pasted" << u(0x0085) + "\n" << "U+0085";
        QTest::newRow("zero-width space typed") << "plain" << "typed" << u(0x200B) << "U+200B";
        QTest::newRow("override dropped") << "memo" << "dropped" << "Can" + u(0x202E) << "U+202E";
        QTest::newRow("left-to-right embedding pasted") << "rich" << "pasted" << u(0x202A) << "U+202A";
        QTest::newRow("right-to-left override typed") << "memo" << "typed" << u(0x202E) << "U+202E";
        QTest::newRow("right-to-left override pasted") << "plain" << "pasted" << "\n" + u(0x202E) + "5 oN" << "U+202E";
        // Here the paste replaces the selected text, so turning it back has to restore Ali and
        // Veli as well as remove what was added.
        QTest::newRow("override pasted over the whole text") << "memo" << "pastedOverAll" << u(0x202E) + "x" << "U+202E";
        QTest::newRow("left-to-right isolate typed") << "rich" << "typed" << u(0x2066) << "U+2066";
        QTest::newRow("pop directional isolate pasted") << "memo" << "pasted" << u(0x2069) << "U+2069";
        QTest::newRow("override inserted by accessibility") << "plain" << "accessible" << u(0x202E) << "U+202E";
        QTest::newRow("Turkish inserted by accessibility") << "memo" << "accessible" << "\nŞişli" << "";
        // The same character that is refused from a user is shown when code sets the text, and no
        // message is given.
        QTest::newRow("stored override shown by code") << "plain" << "shown" << u(0x202E) + "x" << "";
    }
    void memoEditorsRefuseInvisibleCharacters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(QString, added);
        QFETCH(QString, refused);
        const QString before = QStringLiteral("Ali\nVeli");
        MemTable t(QStringLiteral("hesap"), {{QStringLiteral("ADRES"), FieldType::Memo, 0, {}}});
        t.open();
        t.append();
        t[QStringLiteral("ADRES")].setValue(before);
        t.post();
        // Called before the editors are made and shown, as the plain and rich ones have no check
        // of their own.
        guardTextEditors();
        QWidget form;
        auto *lay = new QFormLayout(&form);
        QWidget *e = nullptr;
        if (kind == u"memo") {
            auto *m = new DbMemo(&form);
            m->bind(&t, QStringLiteral("ADRES"));
            e = m;
        } else if (kind == u"plain") {
            e = new QPlainTextEdit(before, &form);
        } else {
            auto *r = new QTextEdit(&form);
            r->setPlainText(before);
            e = r;
        }
        lay->addRow(QStringLiteral("Adres :"), e);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QPlainTextEdit and QTextEdit each have a toPlainText but no common base that has it, so
        // the one is asked for and the other taken if that fails.
        const auto text = [e] {
            if (auto *p = qobject_cast<QPlainTextEdit *>(e)) return p->toPlainText();
            return static_cast<QTextEdit *>(e)->toPlainText();
        };
        QCOMPARE(text(), before);
        testsupport::MessageRecorder messages;

        e->setFocus();
        // Goes to the end of the whole text rather than of the first line, since the expected
        // result has the addition behind Veli.
        QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
        if (way == u"typed") {
            for (QChar c : added) {
                // A line break is typed with Return, as a user does it. The others go as the text
                // of an event with no known key, because no key stands for a character such as
                // U+202E.
                if (c == u'\n') QTest::keyClick(e, Qt::Key_Return);
                else QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        } else if (way == u"shown") {
            // Only a row of the kind "plain" uses this way, so the cast holds.
            static_cast<QPlainTextEdit *>(e)->setPlainText(before + added);
        } else if (way == u"dropped") {
            // A scroll area takes its drops on the viewport; sent to the frame around it, the drop
            // would not reach the text.
            dropText(static_cast<QAbstractScrollArea *>(e)->viewport(), added);
        } else if (way == u"accessible") {
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(e);
            QVERIFY(access && access->editableTextInterface());
            access->editableTextInterface()->insertText(int(text().size()), added);
        } else {
            if (way == u"pastedOverAll") QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QGuiApplication::clipboard()->setText(added);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();

        QString taken = added;
        // The editor keeps one character for each line break, so the expected text has its pairs
        // folded in the same way before it is compared.
        taken.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString kept = refused.isEmpty() ? before + taken : before;
        QCOMPARE(text(), kept);
        if (kind == u"memo") QCOMPARE(t[QStringLiteral("ADRES")].asString(), kept);
        if (refused.isEmpty())
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        else
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Adres alanına yazılamayan bir karakter girildi (%1): "
                                                                  "görünmeyen denetim ve yazı yönü karakterleri alınmaz.")
                                                       .arg(refused)});
    }

    void dateEditBlankMeansNoDate()
    {
        auto t = sampleTable();
        t->next();   // no date on the second row
        DbDateEdit e;
        e.bind(t.get(), QStringLiteral("TARIH"));
        QVERIFY(e.isBlank());
        QVERIFY(!e.date().isValid());
        QCOMPARE(e.text(), QString());
        // The stored "no date" reads as blank as well.
        t->edit();
        // Both values are set within one edit, and the editor follows each at once, turning blank
        // and then showing a date without waiting for the post.
        t->fieldByName("TARIH").setValue(QDate(1899, 12, 30));
        QVERIFY(e.isBlank());
        t->fieldByName("TARIH").setValue(QDate(2024, 2, 29));
        QCOMPARE(e.date(), QDate(2024, 2, 29));
        QCOMPARE(e.text(), QStringLiteral("29.02.2024"));
        t->post();
        // Set by code to the stored "no date": blank, and no date is written.
        e.setDate(QDate(1899, 12, 30));
        QVERIFY(e.isBlank());
        // The row held 29.02.2024 after the post. Finding null now shows two things: setDate on a
        // bound editor does write to the field, and what it writes for this date is null.
        QVERIFY(t->fieldByName("TARIH").isNull());
    }

    // What a user types into a date editor, key by key, with the editor blank
    // or showing a date, bound to a field or free; then the focus leaves.
    void typedDates_data()
    {
        QTest::addColumn<QDate>("before");     // shown before typing (invalid: blank)
        QTest::addColumn<QString>("keys");     // typed over the whole text; "<del>": the text deleted
        QTest::addColumn<bool>("blankable");
        QTest::addColumn<QDate>("after");      // the date taken (invalid: blank)
        QTest::addColumn<bool>("refused");     // a message naming the field, the date before kept

        const QDate none;
        const QDate shown(2026, 12, 15);
        const QDate today = QDate::currentDate();
        QTest::newRow("blank, dotted") << none << "10.02.2027" << true << QDate(2027, 2, 10) << false;
        QTest::newRow("blank, digits") << none << "10022027" << true << QDate(2027, 2, 10) << false;
        QTest::newRow("blank, leading zeros") << none << "05.03.2027" << true << QDate(2027, 3, 5) << false;
        QTest::newRow("blank, short parts") << none << "5.3.2027" << true << QDate(2027, 3, 5) << false;
        QTest::newRow("blank, two-digit year") << none << "5.3.27" << true << QDate(2027, 3, 5) << false;
        QTest::newRow("blank, six digits") << none << "050327" << true << QDate(2027, 3, 5) << false;
        QTest::newRow("blank, today as digits") << none << today.toString("ddMMyyyy") << true << today << false;
        QTest::newRow("blank, other separators") << none << "5/3-2027" << true << QDate(2027, 3, 5) << false;
        // The year left out is taken from today, as a blank editor has no date to lend it.
        QTest::newRow("blank, day and month") << none << "5.3." << true << QDate(today.year(), 3, 5) << false;
        QTest::newRow("blank, no such day") << none << "31.02.2027" << true << none << true;
        QTest::newRow("blank, nonsense digits") << none << "99.99.9999" << true << none << true;
        QTest::newRow("blank, letters") << none << "on şubat" << true << none << true;
        // Seven digits could be 1.02.2027 as well as 10.2.2027, so they are refused rather than
        // guessed at. Eight and six digits have only one reading.
        QTest::newRow("blank, digits of no form") << none << "1022027" << true << none << true;
        // The date that stands for none is turned down when a user types it, whereas the same date
        // set by code makes the editor blank.
        QTest::newRow("blank, the stored no-date") << none << "30.12.1899" << true << none << true;
        QTest::newRow("blank, left empty") << none << "" << true << none << false;
        QTest::newRow("filled, dotted") << shown << "15.11.2026" << true << QDate(2026, 11, 15) << false;
        QTest::newRow("filled, digits") << shown << "15112026" << true << QDate(2026, 11, 15) << false;
        QTest::newRow("filled, two-digit year") << shown << "5.3.27" << true << QDate(2027, 3, 5) << false;
        // With a date on show the parts left out come from it: 20 is the 20th of December 2026. In
        // the next row 2001 is day 20 and month 01 of that year, and not a year by itself.
        QTest::newRow("filled, day only") << shown << "20" << true << QDate(2026, 12, 20) << false;
        QTest::newRow("filled, day and month") << shown << "2001" << true << QDate(2026, 1, 20) << false;
        QTest::newRow("filled, no such day") << shown << "31.02.2027" << true << shown << true;
        QTest::newRow("filled, nonsense digits") << shown << "99999999" << true << shown << true;
        QTest::newRow("filled, letters") << shown << "abc" << true << shown << true;
        QTest::newRow("filled, five-digit year") << shown << "1.1.20277" << true << shown << true;
        QTest::newRow("filled, cleared") << shown << "<del>" << true << none << false;
        // Where a date is required, clearing the text is refused and the former date comes back.
        // Typing another date is still allowed, as the next row shows.
        QTest::newRow("filled, cleared, date required") << shown << "<del>" << false << shown << true;
        QTest::newRow("filled, typed, date required") << shown << "1.1.27" << false << QDate(2027, 1, 1) << false;
    }
    void typedDates()
    {
        QFETCH(QDate, before);
        QFETCH(QString, keys);
        QFETCH(bool, blankable);
        QFETCH(QDate, after);
        QFETCH(bool, refused);

        // Each row runs twice with a new table and form. The free editor has to take and refuse
        // the same texts as the bound one, holding the date itself instead of in a field.
        for (const bool bound : {true, false}) {
            const QString mode = bound ? QStringLiteral("bound") : QStringLiteral("free");
            MemTable t(QStringLiteral("kayit"), {{QStringLiteral("TARIH"), FieldType::Date, 0, {}}});
            t.open();
            t.append();
            t["TARIH"].setValue(before);
            t.post();
            QWidget form;
            auto *lay = new QVBoxLayout(&form);
            auto *label = new QLabel(QStringLiteral("Vade Tarihi :"), &form);
            auto *e = new DbDateEdit(&form);
            auto *next = new QLineEdit(&form);
            // The label is tied to the editor as its buddy, and its text without the colon is the
            // name that the messages below give to the field.
            label->setBuddy(e);
            lay->addWidget(label);
            lay->addWidget(e);
            lay->addWidget(next);
            e->setBlankable(blankable);
            if (bound) e->bind(&t, QStringLiteral("TARIH"));
            else e->setDate(before);
            form.show();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            e->setFocus();
            QCOMPARE(e->selectedText(), e->text());   // typing replaces what is shown
            testsupport::MessageRecorder messages;

            // The focus has already selected the whole text, so one Delete clears it, and false
            // lets the typed keys replace the selection without a further one being made.
            if (keys == u"<del>") QTest::keyClick(e, Qt::Key_Delete);
            else typeText(e, keys, false);
            // Before it is left, the editor already holds what leaving gives
            // (a key bound to a save button runs without the focus moving).
            const QDate held = refused ? before : after;
            // A refused text never counts as the date: with 31.02.2027 typed over 15.12.2026 the
            // editor shows the typed text, but its date is still 15.12.2026.
            QCOMPARE(e->date(), held);
            if (bound) QCOMPARE(t["TARIH"].asDate(), held);

            next->setFocus();   // leaving
            QVERIFY2(!e->hasFocus(), qPrintable(mode));
            QCOMPARE(e->date(), after);
            // The text is always brought into the full form on leaving, so 5.3.27 shows as
            // 05.03.2027, and after a refusal the former date stands there again.
            QCOMPARE(e->text(), after.isValid() ? after.toString("dd.MM.yyyy") : QString());
            if (bound) {
                QCOMPARE(t["TARIH"].asDate(), after);
                QCOMPARE(t["TARIH"].isNull(), !after.isValid());
            }
            if (refused) {
                const bool cleared = keys == u"<del>";
                // Clearing a required date has a message of its own; the others come from
                // dateRefusal, called with the caption and the typed text. The test so fixes which
                // name and text go in, not how each reason is worded.
                const QString why = cleared ? QStringLiteral("Vade Tarihi alanı boş bırakılamaz.")
                                            : dateRefusal(QStringLiteral("Vade Tarihi"), keys);
                QCOMPARE(messages.texts(), QStringList{why});
                QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
                QVERIFY2(cleared || why.contains(u'"' + keys + u'"'), qPrintable(why));   // the typed text quoted
            } else {
                QCOMPARE(messages.texts(), QStringList());
            }
        }
    }

    void typedYearsFallNearToday_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("read");
        QTest::newRow("next year") << "5.3.27" << QDate(2026, 12, 13) << QDate(2027, 3, 5);
        QTest::newRow("last century") << "5.3.95" << QDate(2026, 12, 13) << QDate(1995, 3, 5);
        // The two digits are placed in the hundred years around today. For 2026 that runs from
        // 1976 to 2075, so 76 is exactly fifty years back, while 75 already falls in the century
        // ahead.
        QTest::newRow("fifty years back") << "010176" << QDate(2026, 12, 13) << QDate(1976, 1, 1);
        QTest::newRow("fifty years on") << "010175" << QDate(2026, 12, 13) << QDate(2075, 1, 1);
        QTest::newRow("four digits as typed") << "1.1.1927" << QDate(2026, 12, 13) << QDate(1927, 1, 1);
    }
    void typedYearsFallNearToday()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, today);
        QFETCH(QDate, read);
        // The current day is handed in and not read from the clock, so the expected years do not
        // move on as time passes.
        const TypedDate d = parseTypedDate(typed, QDate(), today);
        QVERIFY(d.ok());
        QCOMPARE(d.date, read);
    }

    void calendarOpensOnTheShownDateAndPicks()
    {
        MemTable t(QStringLiteral("kayit"), {{QStringLiteral("TARIH"), FieldType::Date, 0, {}}});
        t.open();
        t.append();
        t.post();
        DbDateEdit e;
        e.bind(&t, QStringLiteral("TARIH"));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        // Blank: the calendar opens on today, never on the stored "no date".
        e.showCalendar();
        const QDate today = QDate::currentDate();
        QCOMPARE(e.calendarWidget()->yearShown(), today.year());
        QCOMPARE(e.calendarWidget()->monthShown(), today.month());
        QVERIFY(e.calendarWidget()->isVisible());
        // A day picked is the date, written to the field.
        emit e.calendarWidget()->clicked(QDate(2027, 2, 10));
        // Sending the calendar's signal stands for the click on a day. Picking one closes the
        // calendar and writes to the field at once, with no need to leave the editor.
        QVERIFY(!e.calendarWidget()->isVisible());
        QCOMPARE(e.text(), QStringLiteral("10.02.2027"));
        QCOMPARE(t["TARIH"].asDate(), QDate(2027, 2, 10));
        // Filled: it opens on the date shown.
        e.showCalendar();
        QCOMPARE(e.calendarWidget()->selectedDate(), QDate(2027, 2, 10));
        QCOMPARE(e.calendarWidget()->monthShown(), 2);
        // The calendar stands inside a popup, its parent widget. Hiding that closes it, so that no
        // open popup is left to take the input of the next test.
        e.calendarWidget()->parentWidget()->hide();
    }

    // Screen readers and UI automation find the calendar button by its name,
    // and pressing it through them opens the calendar.
    void calendarButtonHasAName()
    {
        DbDateEdit e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QToolButton *button = nullptr;
        // A QCalendarWidget has tool buttons of its own, so only one that is visible now, with the
        // calendar closed, can be the button looked for.
        for (QToolButton *b : e.findChildren<QToolButton *>())
            if (b->isVisible()) button = b;
        QVERIFY(button);
        // The arrow is the style's, read once and shown by every editor.
        QVERIFY(!button->icon().isNull());
        DbDateEdit second;
        const auto arrows = second.findChildren<QAction *>(QStringLiteral("calendarButton"));
        QCOMPARE(arrows.size(), 1);
        // The second editor's icon is drawn at 16 pixels and compared with the style's down arrow
        // picture by picture, so the later editor has to show the same arrow as the first.
        QCOMPARE(arrows.first()->icon().pixmap(16).toImage(), QApplication::style()->standardIcon(QStyle::SP_ArrowDown).pixmap(16).toImage());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(button);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Takvim"));
        QVERIFY(a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press may take effect only after doAction has returned, so the test waits for the
        // calendar instead of looking once.
        QTRY_VERIFY(e.calendarWidget()->isVisible());
        e.calendarWidget()->parentWidget()->hide();
    }

    void comboTakesItemsFromALookup()
    {
        MemTable cities(QStringLiteral("iller"), {{QStringLiteral("IL"), FieldType::String, 20, {}}});
        cities.open();
        for (const char *c : {"Ankara", "istanbul", "İzmir"}) {
            cities.append();
            // The literals are UTF-8, and İ takes two bytes there, so they are decoded as such.
            cities["IL"].setValue(QString::fromUtf8(c));
            cities.post();
        }
        MemTable rec(QStringLiteral("kayit"), {{QStringLiteral("SEHIR"), FieldType::String, 20, {}}});
        rec.open();
        rec.append();
        rec["SEHIR"].setValue(QStringLiteral("İSTANBUL"));
        rec.post();

        DbComboBox combo;
        combo.setLookup(&cities, QStringLiteral("IL"));
        combo.bind(&rec, QStringLiteral("SEHIR"));
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentText(), QStringLiteral("istanbul"));   // Turkish case-insensitive match
        // The entry shown is spelt differently from the stored İSTANBUL. The choice must not be
        // written back: the record is still browsing, so opening a form changes no record.
        QCOMPARE(rec.state(), Dataset::State::Browse);

        cities.append();
        cities["IL"].setValue(QStringLiteral("Bursa"));
        cities.post();
        // A row added to the lookup table appears in the list without another setLookup, and the
        // entry chosen stays the same although the list has changed under it.
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.currentText(), QStringLiteral("istanbul"));

        rec.edit();
        rec["SEHIR"].setValue(QStringLiteral("Van"));   // not in the list: blank
        // A value that is not in the list chooses no entry, instead of leaving the former city on
        // show as if it were the stored one. The field itself still holds Van until the cancel.
        QCOMPARE(combo.currentIndex(), -1);
        rec.cancel();

        combo.show();
        // The list keeps the order of the lookup table, so the entry below istanbul is İzmir. A
        // list sorted by name or one with the new Bursa at the front would give another result.
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(rec["SEHIR"].asString(), QStringLiteral("İzmir"));
    }
};

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
