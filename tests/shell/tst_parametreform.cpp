// The settings form: it shows the one settings row, saves what was typed with
// the save's minimums and the save notice, keeps counters that other
// workstations raised, drops unsaved edits on leaving, and edits the list of
// withholding ratios in place.
#include "data/datamodule1.h"
#include "data/numberseries.h"
#include "kit/db/transaction.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/savenotice.h"
#include "shell/forms/parametreform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testsupport::findChildNamed;
using testsupport::MessageRecorder;
using testsupport::typeText;

namespace {

// Looks the data module up on each call instead of keeping a reference, so it works only while
// DataModule1 exists, which here means between initTestCase and cleanupTestCase.
kit::Connection &conn() { return DataModule1->baglanti1; }

// Reads the table itself, past the DataModule1->parametreler dataset, so a check sees what was
// really written and not what the dataset merely holds in memory.
QVariant stored(const QString &column)
{
    // A column name cannot be bound as a parameter, so it is put into the text; pass only column
    // names written in this file.
    return conn().scalar(QStringLiteral("SELECT `%1` FROM parametreler WHERE SN = 1").arg(column));
}

// Changes the row behind the dataset's back. The caller must refresh DataModule1->parametreler
// before opening the form, or the form shows the old value.
void store(const QString &column, const QVariant &value)
{
    conn().exec(QStringLiteral("UPDATE parametreler SET `%1` = :V WHERE SN = 1").arg(column), {value});
}

// Counts the rows in the table, not in the grid's model, so unsaved rows do not count.
int withholdingCount() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tevkifatoranlari")).toInt(); }

// Puts a combo on an item as the user's pick does.
void pick(QComboBox *combo, const QString &text)
{
    // findText gives -1 for a missing item. The check then leaves only this helper: the failure is
    // recorded, but the calling test runs on.
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand for any code that listens to it.
    emit combo->activated(i);
}

} // namespace

// Every test works on the same settings row (SN = 1) and the same shared datasets. init() puts
// both back to known values, openForm() shows the form on them, and the checks compare three
// places that can disagree: the editors, the dataset and the table.
class TestParametreForm : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture m_dataModule;
    // Becomes null by itself when the form is deleted. The form frees itself on leaving, so a
    // plain pointer would dangle and cleanup() would delete it twice.
    QPointer<Tparametrefrm> m_form;
    // Counts the save notices, one finished signal for each. It is held by pointer because a spy
    // needs its sender when it is built, and the notice is only fetched in initTestCase.
    std::unique_ptr<QSignalSpy> m_notices;

    // Shows the form without blocking, so the test can go on to type and click. Changes made to
    // the table by SQL must be refreshed into the dataset before this call.
    Tparametrefrm *openForm()
    {
        m_form = new Tparametrefrm;
        m_form->showModeless();
        return m_form;
    }
    // The form has a save button on each of its two pages; the default is the one on the general
    // page, and "kaydetButton2" is the one on the stock page.
    void clickSave(const char *button = "kaydetButton")
    {
        findChildNamed<QPushButton>(m_form, button)->click();
    }

private slots:
    void initTestCase()
    {
        // With no display time the notice has come and gone when the click on save returns, so the
        // tests can compare its count at once, without waiting.
        kit::SaveNotice::setDurationMs(0);
        QVERIFY2(m_dataModule.open(), qPrintable(m_dataModule.db().lastError()));
        // The spy watches this one notice object for the whole run, so the object must live until
        // cleanupTestCase.
        m_notices = std::make_unique<QSignalSpy>(Tkayitfrm::instance(), &QDialog::finished);
    }
    void cleanupTestCase()
    {
        // Taken down in the reverse order of initTestCase: first the spy, then the notice it
        // watches, then the data module.
        m_notices.reset();
        delete kayitfrm;
        m_dataModule.close();
    }

    // Runs before each test and each data row. The tests write to one shared row, so without this
    // reset the result of one would depend on those before it.
    void init()
    {
        // Later checks rest on these values. For example prefix 'M', length 6 and counter 0 make
        // the next account number M000001, and UYARI = 'True' means that one click stores 'False'.
        // Changing a value here means checking the tests that count on it.
        conn().exec(QStringLiteral(
            "UPDATE parametreler SET HESAPONTAKI = 'M', HESAPUZUNLUK = 6, HESAPREFNO = 0, SFONTAKI = 'SFT', "
            "SFUZUNLUK = 9, SFYIL = 2025, HANE = 2, PARA_BIRIMI = 'TL', MAX_MUSTERI = 20, MAX_SERVIS = 20, "
            "UYARI = 'True', SAYACTURU = 'False', SOZ_T_G = 'False', SITE_ONAY = '', MALIYETGUNCELLE = 'True', "
            "TOPTANKDV = '', BAYIKDV = '', MALIYETKDV = '', BIRIMFIYATKDV = '', SATIS_KODU = 'Stok Kodu', "
            "RAPORYOL = 'Rapor', FATURA_YOL = 'Rapor', TAHSILAT_YOL = 'Rapor', TEDIYE_YOL = 'Rapor', "
            "RESIMYOL = 'Resimler', PERIYODIK_GUN = '' WHERE SN = 1"));
        // Emptied so that withholdingGrid can compare whole row counts.
        conn().exec(QStringLiteral("DELETE FROM tevkifatoranlari"));
        for (kit::Dataset *ds : {DataModule1->parametreler, DataModule1->tevkifattablo}) {
            // cancel comes first, to drop an edit left open by a test that failed midway. Closing
            // and opening then reads the rows again, since the statements above changed them
            // without the dataset knowing.
            ds->cancel();
            ds->close();
            ds->open();
        }
        // Cleared last, so that each test counts its own notices from zero.
        m_notices->clear();
    }
    void cleanup()
    {
        // A test that left through the form's own button may have no form any more; m_form is then
        // null and both steps do nothing. Otherwise the delete makes sure the form is gone before
        // the next init() reopens the datasets under it.
        if (m_form) testsupport::closeWindow(m_form);
        delete m_form;
    }

    // The values set here differ from those of init(), so an editor that shows a default or a
    // leftover fails. BAYIKDV alone keeps its empty text, as the unticked partner of TOPTANKDV.
    void showsTheStoredRow()
    {
        conn().exec(QStringLiteral(
            "UPDATE parametreler SET HESAPONTAKI = 'MÜŞ', HESAPUZUNLUK = 7, SFYIL = 2026, HANE = 3, "
            "PARA_BIRIMI = '€', UYARI = 'False', SITE_ONAY = 'X', TOPTANKDV = 'X', MALIYETGUNCELLE = 'False', "
            "SATIS_KODU = 'Barkod', RAPORYOL = '/srv/rapor/servis.fr3' WHERE SN = 1"));
        DataModule1->parametreler->refresh();
        openForm();
        QCOMPARE(findChildNamed<QLineEdit>(m_form, "HESAPONTAKI")->text(), QStringLiteral("MÜŞ"));
        QCOMPARE(findChildNamed<QSpinBox>(m_form, "HESAPUZUNLUK")->value(), 7);
        QCOMPARE(findChildNamed<QSpinBox>(m_form, "SFYIL")->value(), 2026);
        QCOMPARE(findChildNamed<QSpinBox>(m_form, "HANE")->value(), 3);
        QCOMPARE(findChildNamed<QComboBox>(m_form, "PARA_BIRIMI")->currentText(), QStringLiteral("€"));
        QCOMPARE(findChildNamed<QComboBox>(m_form, "SATIS_KODU")->currentText(), QStringLiteral("Barkod"));
        // The switches have two pairs of texts: 'True' and 'False' for some, 'X' and empty for
        // others. Both kinds are checked ticked or unticked as the row says.
        QVERIFY(!findChildNamed<QCheckBox>(m_form, "UYARI")->isChecked());
        QVERIFY(findChildNamed<QCheckBox>(m_form, "SITE_ONAY")->isChecked());
        QVERIFY(findChildNamed<QCheckBox>(m_form, "TOPTANKDV")->isChecked());
        QVERIFY(!findChildNamed<QCheckBox>(m_form, "BAYIKDV")->isChecked());
        QVERIFY(!findChildNamed<QCheckBox>(m_form, "MALIYETGUNCELLE")->isChecked());
        QCOMPARE(findChildNamed<QLineEdit>(m_form, "RAPORYOL")->text(), QStringLiteral("/srv/rapor/servis.fr3"));
        // Showing the row writes nothing.
        QVERIFY(!DataModule1->parametreler->isEditing());
    }

    // What the user types on either page is stored, switches in their text
    // forms; the notice is shown and the form stays open.
    void savesWhatWasTyped_data()
    {
        QTest::addColumn<QByteArray>("saveButton");
        QTest::newRow("general page") << QByteArray("kaydetButton");
        QTest::newRow("stock page") << QByteArray("kaydetButton2");
    }
    void savesWhatWasTyped()
    {
        QFETCH(QByteArray, saveButton);
        // Set up before the form opens, so that any message raised on the way is caught and can be
        // named in the failure text.
        MessageRecorder messages;
        openForm();
        // "İ" lies outside Latin-1, so this also shows that a Turkish letter survives the way from
        // the editor to the column.
        typeText(findChildNamed<QLineEdit>(m_form, "HESAPONTAKI"), QStringLiteral("CRİ-"));
        typeText(findChildNamed<QSpinBox>(m_form, "HESAPUZUNLUK"), QStringLiteral("8"));
        typeText(findChildNamed<QSpinBox>(m_form, "SFYIL"), QStringLiteral("2027"));
        typeText(findChildNamed<QSpinBox>(m_form, "HANE"), QStringLiteral("4"));
        typeText(findChildNamed<QSpinBox>(m_form, "MAX_MUSTERI"), QStringLiteral("150"));
        typeText(findChildNamed<QLineEdit>(m_form, "PERIYODIK_GUN"), QStringLiteral("30"));
        pick(findChildNamed<QComboBox>(m_form, "PARA_BIRIMI"), QStringLiteral("$"));
        pick(findChildNamed<QComboBox>(m_form, "SATIS_KODU"), QStringLiteral("Seri No"));
        findChildNamed<QCheckBox>(m_form, "UYARI")->click();       // True -> False
        findChildNamed<QCheckBox>(m_form, "SAYACTURU")->click();   // False -> True
        findChildNamed<QCheckBox>(m_form, "SITE_ONAY")->click();   // "" -> X
        findChildNamed<QCheckBox>(m_form, "BAYIKDV")->click();     // "" -> X
        findChildNamed<QCheckBox>(m_form, "MALIYETGUNCELLE")->click();   // True -> False

        clickSave(saveButton.constData());

        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(stored("HESAPONTAKI").toString(), QStringLiteral("CRİ-"));
        QCOMPARE(stored("HESAPUZUNLUK").toInt(), 8);
        QCOMPARE(stored("SFYIL").toInt(), 2027);
        QCOMPARE(stored("HANE").toInt(), 4);
        QCOMPARE(stored("MAX_MUSTERI").toInt(), 150);
        QCOMPARE(stored("PERIYODIK_GUN").toString(), QStringLiteral("30"));
        QCOMPARE(stored("PARA_BIRIMI").toString(), QStringLiteral("$"));
        QCOMPARE(stored("SATIS_KODU").toString(), QStringLiteral("Seri No"));
        QCOMPARE(stored("UYARI").toString(), QStringLiteral("False"));
        QCOMPARE(stored("SAYACTURU").toString(), QStringLiteral("True"));
        QCOMPARE(stored("SITE_ONAY").toString(), QStringLiteral("X"));
        QCOMPARE(stored("BAYIKDV").toString(), QStringLiteral("X"));
        QCOMPARE(stored("MALIYETGUNCELLE").toString(), QStringLiteral("False"));
        // This switch was not touched, so its empty text must stay; a save that rewrote every
        // unticked box as 'False' would fail here.
        QCOMPARE(stored("TOPTANKDV").toString(), QString());

        // Exactly one notice, already closed again, while the form itself is still open and the
        // dataset has left its editing state.
        QCOMPARE(m_notices->count(), 1);
        QVERIFY(!kayitfrm->isVisible());
        QVERIFY(m_form && m_form->isVisible());
        QVERIFY(!DataModule1->parametreler->isEditing());

        // Unticking writes the "off" texts.
        findChildNamed<QCheckBox>(m_form, "SITE_ONAY")->click();
        findChildNamed<QCheckBox>(m_form, "SAYACTURU")->click();
        // A second save from the same open form. The spy was not cleared in between, so the count
        // below is 2 in total.
        clickSave(saveButton.constData());
        QCOMPARE(stored("SITE_ONAY").toString(), QString());
        QCOMPARE(stored("SAYACTURU").toString(), QStringLiteral("False"));
        QCOMPARE(m_notices->count(), 2);
    }

    // The save corrects three values and says nothing about it.
    void minimumsOnSave_data()
    {
        // The first three columns are stored before the form opens, the last three are expected
        // after the save. A list size below 1 becomes 20 and a decimal count below 0 becomes 0:
        // sizes 0 and 25 with -2 decimals would end as 20, 25 and 0.
        QTest::addColumn<int>("maxMusteri");
        QTest::addColumn<int>("maxServis");
        QTest::addColumn<int>("hane");
        QTest::addColumn<int>("storedMusteri");
        QTest::addColumn<int>("storedServis");
        QTest::addColumn<int>("storedHane");
        QTest::newRow("customer list 0 becomes 20, 25 stays") << 0 << 25 << 2 << 20 << 25 << 2;
        QTest::newRow("negative list sizes become 20") << -5 << -1 << 2 << 20 << 20 << 2;
        QTest::newRow("service list 0 becomes 20") << 30 << 0 << 2 << 30 << 20 << 2;
        QTest::newRow("decimals -2 become 0") << 20 << 20 << -2 << 20 << 20 << 0;
        QTest::newRow("decimals 0 stay 0") << 20 << 20 << 0 << 20 << 20 << 0;
        QTest::newRow("1 is the smallest list size kept") << 1 << 1 << 5 << 1 << 1 << 5;
    }
    void minimumsOnSave()
    {
        QFETCH(int, maxMusteri);
        QFETCH(int, maxServis);
        QFETCH(int, hane);
        QFETCH(int, storedMusteri);
        QFETCH(int, storedServis);
        QFETCH(int, storedHane);
        // Put straight into the table, so the test does not depend on which numbers the spin boxes
        // let a user type.
        store(QStringLiteral("MAX_MUSTERI"), maxMusteri);
        store(QStringLiteral("MAX_SERVIS"), maxServis);
        store(QStringLiteral("HANE"), hane);
        DataModule1->parametreler->refresh();
        MessageRecorder messages;
        openForm();
        // Nothing was typed, so the click alone must bring about the correction.
        clickSave();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(stored("MAX_MUSTERI").toInt(), storedMusteri);
        QCOMPARE(stored("MAX_SERVIS").toInt(), storedServis);
        QCOMPARE(stored("HANE").toInt(), storedHane);
        // The shared dataset must hold the corrected number too, not only the table.
        QCOMPARE(DataModule1->parametreler->fieldByName(QStringLiteral("MAX_MUSTERI")).asInteger(), storedMusteri);
        QCOMPARE(m_notices->count(), 1);
    }

    // Another workstation draws numbers while the form is open: the save
    // writes what was typed and leaves the counter alone, and the form then
    // shows the raised counter.
    void saveKeepsCountersRaisedElsewhere()
    {
        openForm();
        // Typing puts the form's copy of the row in edit while its HESAPREFNO is still 0. A save
        // that wrote the whole copy back would reset the counter to 0 and the same numbers would
        // be drawn again.
        typeText(findChildNamed<QLineEdit>(m_form, "HESAPONTAKI"), QStringLiteral("K"));
        {
            kit::Connection other(QStringLiteral("other-workstation"));
            auto params = testsupport::TestDatabase::serverParams();
            // The parameters name the server; the database comes from the connection under test,
            // so that both work on the same settings row.
            params.database = conn().databaseName();
            QVERIFY(other.open(params));
            kit::Transaction t(other);
            // The prefix is still the stored "M", because the typed "K" has not been saved.
            // Counter 1, filled with zeros to six digits, gives M000001.
            QCOMPARE(data::nextNumber(other, data::Series::Hesap), QStringLiteral("M000001"));
            QCOMPARE(data::nextNumber(other, data::Series::Hesap), QStringLiteral("M000002"));
            // Committed before the form saves, so the raised counter is already in the table when
            // the save writes the row.
            t.commit();
        }
        clickSave();
        QCOMPARE(stored("HESAPONTAKI").toString(), QStringLiteral("K"));
        QCOMPARE(stored("HESAPREFNO").toInt(), 2);
        QCOMPARE(DataModule1->parametreler->fieldByName(QStringLiteral("HESAPREFNO")).asInteger(), 2);
    }

    // A refused save shows the server's text, stores nothing, shows no notice
    // and keeps what was typed for another try.
    void aRefusedSaveIsShownAndKeepsTheTypedValues()
    {
        MessageRecorder messages;
        openForm();
        typeText(findChildNamed<QLineEdit>(m_form, "HESAPONTAKI"), QStringLiteral("Y"));
        // Longer than the column: only code can put it there, the editor stops at the width.
        DataModule1->parametreler->fieldByName(QStringLiteral("SERVISSITE")).setValue(QString(300, u'w'));
        clickSave();
        QCOMPARE(messages.count(), 1);
        // The message has to name the column that was refused, so the user can tell which value to
        // change.
        QVERIFY2(messages.last().text.contains(QStringLiteral("SERVISSITE")), qPrintable(messages.last().text));
        QCOMPARE(m_notices->count(), 0);
        // The prefix was valid by itself, yet it is not stored either: the row is saved whole or
        // not at all.
        QCOMPARE(stored("HESAPONTAKI").toString(), QStringLiteral("M"));
        QVERIFY(DataModule1->parametreler->isEditing());
        QCOMPARE(findChildNamed<QLineEdit>(m_form, "HESAPONTAKI")->text(), QStringLiteral("Y"));

        // Only the refused value is replaced. The "Y" typed earlier must go in with this second
        // save without being typed again, and the message count stays at the 1 from the first try.
        DataModule1->parametreler->fieldByName(QStringLiteral("SERVISSITE")).setValue(QStringLiteral("servis.example"));
        clickSave();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(stored("HESAPONTAKI").toString(), QStringLiteral("Y"));
        QCOMPARE(m_notices->count(), 1);
    }

    // Leaving without "Kaydet" drops what was typed from the shared row.
    void leavingWithoutSavingDropsTheEdits_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Çıkış") << false;
        QTest::newRow("Esc") << true;
    }
    void leavingWithoutSavingDropsTheEdits()
    {
        QFETCH(bool, byEsc);
        openForm();
        auto *prefix = findChildNamed<QLineEdit>(m_form, "HESAPONTAKI");
        typeText(prefix, QStringLiteral("X"));
        // What is typed reaches the shared dataset before any save. This is why leaving has to
        // cancel the edit: the dataset outlives the form and would keep the "X".
        QCOMPARE(DataModule1->parametreler->fieldByName(QStringLiteral("HESAPONTAKI")).asString(), QStringLiteral("X"));
        // The key goes to the line edit, which has the focus while a user types, so the form must
        // react to Esc pressed inside an editor.
        if (byEsc) QTest::keyClick(prefix, Qt::Key_Escape);
        else findChildNamed<QPushButton>(m_form, "cikisButton")->click();
        QTRY_VERIFY(m_form.isNull());   // the form deletes itself
        QVERIFY(!DataModule1->parametreler->isEditing());
        // Both the dataset and the table are back at the "M" from init().
        QCOMPARE(DataModule1->parametreler->fieldByName(QStringLiteral("HESAPONTAKI")).asString(), QStringLiteral("M"));
        QCOMPARE(stored("HESAPONTAKI").toString(), QStringLiteral("M"));
        QCOMPARE(m_notices->count(), 0);
    }

    // "folder" says which of the two choosers the button must open, "cancel" makes that chooser
    // answer with an empty path.
    void pathPickers_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("service form") << QByteArray("RAPORYOLButton") << "RAPORYOL" << false << false;
        QTest::newRow("invoice form") << QByteArray("FATURA_YOLButton") << "FATURA_YOL" << false << false;
        QTest::newRow("collection form") << QByteArray("TAHSILAT_YOLButton") << "TAHSILAT_YOL" << false << false;
        QTest::newRow("payment form") << QByteArray("TEDIYE_YOLButton") << "TEDIYE_YOL" << false << false;
        QTest::newRow("picture folder") << QByteArray("RESIMYOLButton") << "RESIMYOL" << true << false;
        QTest::newRow("service form cancelled") << QByteArray("RAPORYOLButton") << "RAPORYOL" << false << true;
        QTest::newRow("invoice form cancelled") << QByteArray("FATURA_YOLButton") << "FATURA_YOL" << false << true;
        QTest::newRow("picture folder cancelled") << QByteArray("RESIMYOLButton") << "RESIMYOL" << true << true;
    }
    // Replaces both choosers of the form with lambdas, so no real dialog opens: the expected one
    // counts its calls and answers, the other one fails the test if it is called.
    void pathPickers()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, column);
        QFETCH(bool, folder);
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        // The blank in the file name checks that the path is kept whole. The file is never
        // created; only its path is used.
        const QString chosen = folder ? dir.path() : dir.filePath(QStringLiteral("ozel servis.fr3"));
        const QString before = stored(column).toString();

        int asked = 0;
        // The choosers are static, so they are shared by every form of this class and must be put
        // back after the click.
        const auto fileChooser = Tparametrefrm::chooseTemplateFile;
        const auto folderChooser = Tparametrefrm::chooseFolder;
        auto answer = [&](QWidget *, const QString &startDir) {
            ++asked;
            // QVERIFY leaves with a bare return, which does not compile in a lambda that returns a
            // QString, so it sits in a small void lambda of its own. A failure is recorded and the
            // answer is still given.
            [&] { QVERIFY(!startDir.isEmpty()); }();
            return cancel ? QString() : chosen;
        };
        auto refuse = [](QWidget *, const QString &) {
            [] { QFAIL("the other dialog was opened"); }();
            return QString();
        };
        Tparametrefrm::chooseTemplateFile = folder ? Tparametrefrm::PathChooser(refuse) : Tparametrefrm::PathChooser(answer);
        Tparametrefrm::chooseFolder = folder ? Tparametrefrm::PathChooser(answer) : Tparametrefrm::PathChooser(refuse);

        openForm();
        findChildNamed<QPushButton>(m_form, button.constData())->click();
        // Put back before the checks below, because a failed check leaves the test at once and the
        // lambdas refer to its local variables.
        Tparametrefrm::chooseTemplateFile = fileChooser;
        Tparametrefrm::chooseFolder = folderChooser;

        QCOMPARE(asked, 1);
        // A chosen path appears with the platform's own separators. After a cancel the text from
        // init() stays, "Rapor" for the service form for example, and the save below must not
        // change it either.
        const QString expected = cancel ? before : QDir::toNativeSeparators(chosen);
        QCOMPARE(findChildNamed<QLineEdit>(m_form, column.toLatin1().constData())->text(), expected);
        clickSave();
        QCOMPARE(stored(column).toString(), expected);
    }

    // Works the grid as a user does, with the add, save and delete buttons, and compares the model
    // with the table after each stage.
    void withholdingGrid()
    {
        MessageRecorder messages;
        openForm();
        auto *grid = findChildNamed<QTableView>(m_form, "tevkifatGrid");
        auto *model = grid->model();
        kit::Dataset *ds = DataModule1->tevkifattablo;
        // Looked up by field name and then used as column numbers of the model, so the test relies
        // on the model keeping the dataset's field order.
        const int title = ds->fieldIndex(QStringLiteral("TEVKIFATACIKLAMA"));
        const int pay = ds->fieldIndex(QStringLiteral("TEVKIFATPAY"));
        const int payda = ds->fieldIndex(QStringLiteral("TEVKIFATPAYDA"));
        QCOMPARE(model->headerData(title, Qt::Horizontal).toString(), QStringLiteral("Başlık"));
        QCOMPARE(model->headerData(pay, Qt::Horizontal).toString(), QStringLiteral("Pay"));
        QCOMPARE(model->headerData(payda, Qt::Horizontal).toString(), QStringLiteral("Payda"));
        QVERIFY(grid->isColumnHidden(ds->fieldIndex(QStringLiteral("SN"))));

        // Adds one ratio and saves it. A failed check in here leaves only this lambda; the row
        // counts after the calls show the missing row as well.
        auto fill = [&](const QString &t, const QString &p, const QString &d) {
            findChildNamed<QToolButton>(m_form, "tevkifatEkleButton")->click();
            // The add button must make the new row current; the cells below are filled in whatever
            // row that is.
            const int row = grid->currentIndex().row();
            QVERIFY(row >= 0);
            QVERIFY(model->setData(model->index(row, title), t));
            QVERIFY(model->setData(model->index(row, pay), p));
            QVERIFY(model->setData(model->index(row, payda), d));
            findChildNamed<QToolButton>(m_form, "tevkifatKaydetButton")->click();
        };
        fill(QStringLiteral("Yapım İşleri 4/10"), QStringLiteral("4"), QStringLiteral("10"));
        fill(QStringLiteral("Temizlik 9/10"), QStringLiteral("9"), QStringLiteral("10"));
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(withholdingCount(), 2);
        // The parts typed as "9" and "10" come back with five decimals, so the text expected is
        // 9.00000/10.00000 and not 9/10.
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT CONCAT(TEVKIFATPAY, '/', TEVKIFATPAYDA) FROM tevkifatoranlari "
                                            "WHERE TEVKIFATACIKLAMA = :T"),
                             {QStringLiteral("Temizlik 9/10")})
                     .toString(),
                 QStringLiteral("9.00000/10.00000"));

        // Delete removes the current row at once, without a question.
        grid->setCurrentIndex(model->index(0, title));
        findChildNamed<QToolButton>(m_form, "tevkifatSilButton")->click();
        QCOMPARE(withholdingCount(), 1);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT TEVKIFATACIKLAMA FROM tevkifatoranlari")).toString(),
                 QStringLiteral("Temizlik 9/10"));
        QCOMPARE(model->rowCount(), 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));

        // Deleting from an empty list does nothing.
        findChildNamed<QToolButton>(m_form, "tevkifatSilButton")->click();
        // The click before this one removed the last row, so this is the one that meets the empty
        // list.
        findChildNamed<QToolButton>(m_form, "tevkifatSilButton")->click();
        QCOMPARE(withholdingCount(), 0);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
    }

    void executeShowsTheFormModallyAndFreesIt()
    {
        // Declared outside the modal call, so that it can still tell after the form has closed
        // whether the form was freed.
        QPointer<Tparametrefrm> seen;
        // execute() blocks until the form is closed, so the checks run in the second lambda, which
        // gets the open window and ends by clicking its exit button.
        const bool closed = testsupport::withModal([] { Tparametrefrm::execute(); },
                                                   [&seen](QWidget *modal) {
                                                       seen = qobject_cast<Tparametrefrm *>(modal);
                                                       QVERIFY(seen);
                                                       // While the form is open, the global pointer must
                                                       // name this very form.
                                                       QCOMPARE(parametrefrm, seen.data());
                                                       findChildNamed<QPushButton>(modal, "cikisButton")->click();
                                                   });
        QVERIFY(closed);
        // The form is freed through the event loop and may outlive execute() for a moment, so the
        // check is repeated for a while.
        QTRY_VERIFY(seen.isNull());
        // The global pointer must be cleared as well, or later code would find a form that no
        // longer exists.
        QVERIFY(parametrefrm == nullptr);
    }
};

ARVELON_DB_TEST_MAIN(TestParametreForm)
#include "tst_parametreform.moc"
