// The stock card's editors take text given through the accessibility
// interface (screen readers, automation tools) as they take typing: the card's
// buffer holds it and the save stores it. A read-only editor keeps its field.
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/ui/savenotice.h"
#include "stock/forms/stokform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QPointer>
#include <QTest>

using testsupport::MessageRecorder;

namespace {

// The three ways a client can write text. SetValue hands over the whole value in one call, Insert
// empties the text and then inserts, and Replace swaps the full range at once. The data rows
// spread these over text, combo and amount editors.
enum class Way { SetValue, Insert, Replace };

// Gives `text` to the editor (or an editable combo's line edit) as an
// accessibility client does, replacing what it shows.
void giveText(QWidget *editor, const QString &text, Way way)
{
    // The text of a combo lives in its line edit, so that widget is the one asked. Only an
    // editable combo has one; for any other, lineEdit() is null and the check below fails.
    if (auto *combo = qobject_cast<QComboBox *>(editor)) editor = combo->lineEdit();
    QAccessibleInterface *ai = QAccessible::queryAccessibleInterface(editor);
    // A failed QVERIFY records the failure and leaves this helper only; the calling test still
    // runs on to its own comparisons.
    QVERIFY(ai);
    // Measured before any change, so that Insert and Replace cover all the text shown, from 0 to
    // its length. SetValue doesn't use it, so an interface without text support may report 0 here.
    const int length = ai->textInterface() ? ai->textInterface()->characterCount() : 0;
    switch (way) {
    case Way::SetValue: ai->setText(QAccessible::Value, text); break;
    case Way::Insert:
        QVERIFY(ai->editableTextInterface());
        // Without this the new text would be put in front of the old instead of replacing it.
        ai->editableTextInterface()->deleteText(0, length);
        ai->editableTextInterface()->insertText(0, text);
        break;
    case Way::Replace:
        QVERIFY(ai->editableTextInterface());
        ai->editableTextInterface()->replaceText(0, length, text);
        break;
    }
}

} // namespace

// Lets a Way travel in a QVariant, which is how QFETCH reads its column. The macro specialises a
// Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class TestStockCardAccess : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        kit::SaveNotice::setDurationMs(0);
        session().userName = QStringLiteral("ayşe");
    }
    void cleanupTestCase() { dataModule.close(); }

    void editorTakesAccessibleText_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name, value set") << "cxDBTextEdit2" << Way::SetValue << "Yağ Filtresi" << "STOK_ADI" << "Yağ Filtresi";
        QTest::newRow("code, inserted") << "cxDBTextEdit1" << Way::Insert << "YF-01" << "STOK_KODU" << "YF-01";
        QTest::newRow("description, replaced") << "cxDBTextEdit4" << Way::Replace << "Ön sol" << "ACIKLAMA_1" << "Ön sol";
        QTest::newRow("operation code combo") << "cxDBLookupComboBox1" << Way::SetValue << "YP" << "ISLEM_KODU" << "YP";
        QTest::newRow("make combo, inserted") << "cxDBLookupComboBox2" << Way::Insert << "Bosch" << "MARKA" << "Bosch";
        // Typed the Turkish way, with a dot between thousands and a comma before the decimals; the
        // expected amount is written plainly as 1250.5.
        QTest::newRow("price") << "cxDBCurrencyEdit6" << Way::Replace << "1.250,50" << "BIRIMFIYAT" << "1250.5";
        QTest::newRow("VAT") << "cxDBCurrencyEdit1" << Way::SetValue << "10" << "KDV" << "10";
        // The 99 given must not reach the buffer: BAKIYE on a new card has to read 0 afterwards.
        QTest::newRow("read-only balance keeps its field") << "cxDBCurrencyEdit4" << Way::SetValue << "99" << "BAKIYE" << "0";
    }
    void editorTakesAccessibleText()
    {
        QFETCH(QString, editor);
        QFETCH(Way, way);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        std::unique_ptr<Tstokfrm> card(Tstokfrm::createNew());
        card->show();
        giveText(testsupport::findChildNamed<QWidget>(card.get(), editor.toLatin1().constData()), text, way);
        // Nothing has been saved and no focus moved by the test, so the value must have reached
        // the buffer through the interface call alone.
        const kit::Field f = card->hafizastok->fieldByName(field);
        // Amounts are compared as numbers, so 1250.5 matches however many decimals the field would
        // print.
        if (f.type() == kit::FieldType::Money) QCOMPARE(f.asMoney(), kit::Money::fromString(stored));
        else QCOMPARE(f.asString(), stored);
    }

    // Name and operation code given only through the interface: the card saves.
    void cardSavesAccessibleText()
    {
        db().exec(QStringLiteral("DELETE FROM stok"));
        MessageRecorder said;
        // Goes null if the form deletes itself during the save, which makes the delete at the end
        // harmless either way.
        QPointer<Tstokfrm> card(Tstokfrm::createNew());
        card->show();
        giveText(card->cxDBTextEdit2, QStringLiteral("Hava Filtresi"), Way::SetValue);
        giveText(card->cxDBLookupComboBox1, QStringLiteral("YP"), Way::SetValue);
        card->RzBitBtn1->click();
        QVERIFY2(said.isEmpty(), qPrintable(said.texts().join(u'\n')));
        // Finding the row by its operation code checks both values: without a stored YP there is
        // no row, and then the name cannot match.
        QCOMPARE(db().scalar(QStringLiteral("SELECT STOK_ADI FROM stok WHERE ISLEM_KODU = 'YP'")).toString(),
                 QStringLiteral("Hava Filtresi"));
        delete card.data();
    }
};

ARVELON_DB_TEST_MAIN(TestStockCardAccess)
#include "tst_stockcardaccess.moc"
