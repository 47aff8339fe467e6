// The pick-list forms, provinces and districts, branches, the company row and
// the site list: what each add, edit and delete leaves in the database and
// what the user is told.
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/savenotice.h"
#include "shell/definitions.h"
#include "shell/forms/aractipiform.h"
#include "shell/forms/cihazadiform.h"
#include "shell/forms/definitionopeners.h"
#include "shell/forms/ilceform.h"
#include "shell/forms/islemadiform.h"
#include "shell/forms/islemkodform.h"
#include "shell/forms/markaform.h"
#include "shell/forms/modelform.h"
#include "shell/forms/sehirform.h"
#include "shell/forms/servisdurumform.h"
#include "shell/forms/servisturuform.h"
#include "shell/forms/sirketform.h"
#include "shell/forms/siteform.h"
#include "shell/forms/subeform.h"
#include "shell/forms/subelisteform.h"
#include "shell/forms/yetkiliservisform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::typeText;
using testsupport::withModal;

namespace {

// Names the form a data row drives. It travels through the test tables as an int and is cast back
// with Kind(kind). A new value needs a row in kListForms and a case in makeForm, which returns
// nullptr for a value it does not know, while the tests use its result unchecked.
enum Kind { Marka, Model, ServisDurum, ServisTuru, CihazAdi, IslemAdi, YetkiliSatici, AracTipi, IslemKod };

// One pick-list form as the shared tests see it. table and field are put into the SQL text itself,
// so they must be plain identifiers as the database spells them. Only warning may hold Turkish
// letters: it is decoded as UTF-8, the two names as Latin-1.
struct ListForm {
    const char *tag;
    Kind kind;
    const char *table;
    const char *field;
    const char *warning;
};

// Three tests run once for each row here: adding, the empty-name warning, and correcting with
// deleting. The warning is compared whole, so a change of wording in a form has to be made here
// too.
const ListForm kListForms[] = {
    {"makes", Marka, "marka", "MARKA", "Lütfen Marka Adını Giriniz"},
    {"models", Model, "model", "MODEL", "Lütfen Model Adını Giriniz"},
    {"job states", ServisDurum, "servisdurum", "SERVISDURUM", "Lütfen Servis Durumunu Giriniz"},
    {"service types", ServisTuru, "servisturu", "SERVISTURU", "Lütfen Servis Türü Giriniz"},
    {"device departments", CihazAdi, "cihazadi", "CIHAZ_ADI", "Lütfen Cihaz Departmanını Giriniz"},
    {"operation names", IslemAdi, "hislemadi", "ISLEMADI", "Lütfen İşlem Adını Giriniz"},
    {"dealers", YetkiliSatici, "yetkili_satici", "YETKILI_SATICI", "Lütfen Setvis Adını Giriniz"},
    {"vehicle types", AracTipi, "aractipi", "ARAC_TIPI", "Lütfen Araç Tipini Giriniz"},
    {"operation codes", IslemKod, "islemkodu", "ISLEM_KODU", "Lütfen İşlem Kodunu Giriniz"},
};

// Builds the form on the heap with no parent. The callers keep it in a QPointer and end with
// closeNow, so the form has to destroy itself on closing; nothing else deletes it.
shell::DefinitionForm *makeForm(Kind kind)
{
    switch (kind) {
    case Marka: return new Tmarkafrm;
    case Model: return new Tmodelfrm;
    case ServisDurum: return new Tservisdurumfrm;
    case ServisTuru: return new Tservisturufrm;
    case CihazAdi: {
        auto *f = new Tcihazadifrm;
        // addStoresTrimmedName ends by checking that closing destroyed the form, so this one is
        // told explicitly to delete itself.
        f->setDeleteOnClose(true);
        return f;
    }
    case IslemAdi: return new Tislemadifrm;
    case YetkiliSatici: return new Tyetkiliservisfrm;
    case AracTipi: return new Taractipifrm;
    case IslemKod: return new Tislemkodfrm;
    }
    return nullptr;
}

// The editor in which Enter adds.
QLineEdit *enterEditor(shell::DefinitionForm *f, Kind kind)
{
    // The operation code form has two editors, the code in cxTextEdit1 and the name in
    // cxTextEdit2, and Enter adds from the second. The cast holds only if kind is the value the
    // form was made with.
    return kind == IslemKod ? static_cast<Tislemkodfrm *>(f)->cxTextEdit2 : f->cxTextEdit1;
}

// Declares the columns the pick-list tests fetch. Names and types must agree with their QFETCH
// lines, which is why kind goes in as int. A test may leave a column unfetched, as emptyNameWarns
// does with field.
void addListFormRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("warning");
    for (const ListForm &l : kListForms)
        QTest::newRow(l.tag) << int(l.kind) << QString::fromLatin1(l.table) << QString::fromLatin1(l.field)
                             << QString::fromUtf8(l.warning);
}

// The rows of a test run once with the question answered "Evet", once "Hayır".
void answerRows()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Closes a form and destroys it before returning. Closing a delete-on-close widget only posts a
// DeferredDelete event, and the second line delivers such events at once, for any receiver.
// Without it the form could live on into the next checks and a QPointer to it would not yet be
// null.
void closeNow(QWidget *w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Drives the real forms against a test database. A typical test writes its rows by SQL, reopens
// the shared dataset so that it shows them, works the form through its editors, buttons and keys,
// then reads the tables back by SQL and compares the messages the recorder caught. Connection and
// datasets are shared by the tests, so each one has to set up the rows it counts on and must leave
// no trigger or open edit behind.
class TestDefinitions : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    // The directory ARVELON_HOME points to during the run. As a member it outlives the test
    // functions, and QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_home;

    // Goes through the global DataModule1, so it can be used only while the data module exists,
    // between initTestCase and cleanupTestCase.
    kit::Connection &db() { return DataModule1->baglanti1; }
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
    // A NULL value reads as an empty string here. For a CONCAT this means that one NULL part makes
    // the whole text empty, since MySQL then returns NULL.
    QString text(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toString(); }
    // Collects the first column in the order the server sends it. SQL promises no order by itself,
    // so a query that may return several rows needs an ORDER BY before its result is compared with
    // a list.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    // Types a cell of a grid as the in-place editor writes it.
    static bool setCell(kit::Grid *grid, int datasetRow, const QString &field, const QString &value)
    {
        // The line in the grid and the row in the dataset are separate numbers, and so are the
        // grid column and the field, so both are looked up. The result of setData goes back to the
        // caller, who can then verify that the model took the value.
        const QModelIndex idx =
            grid->model()->index(grid->lineOfDatasetRow(datasetRow), grid->model()->columnOf(field));
        return grid->model()->setData(idx, value, Qt::EditRole);
    }
    // Leaves exactly three branches, A1, B2 and C3. The branch tests depend on this: they expect
    // three rows or four after an add, take B2 as a code in use, and walk from C3 back to A1.
    void seedBranches()
    {
        db().exec(QStringLiteral("DELETE FROM sube_tablo"));
        db().exec(QStringLiteral("INSERT INTO sube_tablo (SUBE_KODU, SUBE_ADI, YETKILI, PS) VALUES "
                                 "('A1', 'Merkez', 'Ayşe', 4), ('B2', 'Çarşı', 'Ömer', 2), ('C3', 'Sanayi', '', 1)"));
        // The shared dataset still holds the rows it loaded earlier. cardFor and the branch list
        // search the dataset, not the table, so they would miss the new rows without this.
        TDataModule1::reopen(DataModule1->sube_tablo);
    }
    // A card showing a stored branch, as the branch list opens it.
    Tsubefrm *cardFor(const QString &code)
    {
        kit::Dataset *b = DataModule1->sube_tablo;
        // Moves the current row of the shared dataset, which stays there afterwards. A code that
        // is not found gives nullptr, and no card is made.
        if (!b->locate(QStringLiteral("SUBE_KODU"), code)) return nullptr;
        auto *card = new Tsubefrm;
        // Takes the branch from the dataset's current row, so it must follow the locate above,
        // with nothing in between that moves the row.
        card->loadBranch(*b);
        card->show();
        return card;
    }
    // Puts a value into the card's own buffer without typing it in an editor. The post ends the
    // edit of the buffer only; sube_tablo changes when the card is saved. This lets a test set
    // values such as a staff count of -5 directly.
    void setBuffer(Tsubefrm *card, const QString &field, const QVariant &value)
    {
        kit::Dataset *buf = card->hafizasube;
        buf->edit();
        buf->fieldByName(field).setValue(value);
        buf->post();
    }

private slots:
    // Prepares what the whole run shares. The order matters: the home directory is set before the
    // data module opens, and the openers are registered before a test asks for one by its caption.
    // If a check fails here, Qt Test runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The environment holds bytes, so the path is encoded as the file system expects it.
        qputenv("ARVELON_HOME", QFile::encodeName(m_home.path()));
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        kit::SaveNotice::setDurationMs(0);
        registerDefinitionOpeners();
    }
    void cleanupTestCase()
    {
        dataModule.close();
    }

    void everyItemHasItsOpener()
    {
        // Looks up each caption in the register without opening the form. The caption is also the
        // failure text, so a missing one is named in the output.
        for (const char *caption :
             {"Marka Tanımla", "Model Tanımla", "Yetkili Satıcı Tanımla", "Araç Tipi Tanımla", "Servis Türü Tanımla",
              "Servis Durumu Tanımla", "İşlem Kodu Tanımla", "Cihaz Departmanı Tanımla", "Harici İşlem Adı Tanımla",
              "Yeni Şube Tanımla", "Şube Listesi", "Şehir Tanımla", "Site Tanımı", "Şirket Bilgisi"})
            QVERIFY2(kit::hasOpener(QString::fromUtf8(caption)), caption);
    }

    // ------------------------------------------------------------ pick lists

    void addStoresTrimmedName_data() { addListFormRows(); }
    // Adds the same name twice to an empty table, first by the button, then by Enter, and reads
    // the table after each step. The second add also shows that these lists allow duplicates.
    void addStoresTrimmedName()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, field);
        db().exec(QStringLiteral("DELETE FROM `%1`").arg(table));
        MessageRecorder rec;
        QPointer<shell::DefinitionForm> f = makeForm(Kind(kind));
        // The dataset is reopened after the DELETE above, so the form starts from an empty list
        // rather than from rows an earlier test loaded.
        TDataModule1::reopen(f->table());
        f->show();

        // By the button: the name is stored trimmed, the editor shows the trimmed text until it is emptied.
        const QString typed = kind == IslemKod ? QStringLiteral(" Ön1 ") : QStringLiteral("  Kırmızı Şerit  ");
        // The operation code gets a shorter text because its editor takes five characters, as
        // operationCodeNeedsOnlyTheCode shows. " Ön1 " is exactly five with its two blanks, and
        // "Ön1" is left after trimming.
        const QString stored = typed.trimmed();
        f->cxTextEdit1->setText(typed);
        f->RzBitBtn1->click();
        QCOMPARE(column(QStringLiteral("SELECT `%1` FROM `%2` ORDER BY SN").arg(field, table)), QStringList{stored});
        QVERIFY(f->cxTextEdit1->text().isEmpty());

        // By Enter in the editor that adds; an equal name is not refused.
        f->cxTextEdit1->setText(stored);
        // For operation codes the key goes to the name editor, which is still empty at this point,
        // so this also adds a code without a name.
        QTest::keyClick(enterEditor(f, Kind(kind)), Qt::Key_Return);
        QCOMPARE(column(QStringLiteral("SELECT `%1` FROM `%2` ORDER BY SN").arg(field, table)),
                 (QStringList{stored, stored}));
        // The test has not reopened the dataset since the two adds, so a count of 2 shows that the
        // form brought its own list up to date.
        QCOMPARE(f->table()->recordCount(), 2);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        closeNow(f);
        // The QPointer becomes null only when the form is really destroyed, so this tells a closed
        // form from one merely hidden.
        QVERIFY(!f);
    }

    void emptyNameWarns_data() { addListFormRows(); }
    void emptyNameWarns()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, warning);
        db().exec(QStringLiteral("DELETE FROM `%1`").arg(table));
        MessageRecorder rec;
        QPointer<shell::DefinitionForm> f = makeForm(Kind(kind));
        TDataModule1::reopen(f->table());
        f->show();
        // The operation name is filled in so that the blank code alone can cause the warning.
        if (kind == IslemKod) static_cast<Tislemkodfrm *>(f.data())->cxTextEdit2->setText(QStringLiteral("Ad"));
        // Three blanks count as no name: the text is trimmed before it is judged. The check of the
        // editor further down sees the trimmed, empty text.
        f->cxTextEdit1->setText(QStringLiteral("   "));
        f->RzBitBtn1->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, warning);
        QCOMPARE(rec.last().title, QStringLiteral("UYARI"));
        QCOMPARE(rec.last().icon, QMessageBox::Information);
        QCOMPARE(f->cxTextEdit1->text(), QString());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)), 0);
        closeNow(f);
    }

    void deleteAndCorrectInPlace_data() { addListFormRows(); }
    // Corrects one row and deletes another, so that a mix-up of the two would show. From Bir, İki,
    // Üç, row 0 becomes Dört and İki is deleted, which leaves Dört and Üç in SN order.
    void deleteAndCorrectInPlace()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, field);
        db().exec(QStringLiteral("DELETE FROM `%1`").arg(table));
        db().exec(QStringLiteral("INSERT INTO `%1` (`%2`) VALUES ('Bir'), ('İki'), ('Üç')").arg(table, field));
        MessageRecorder rec;
        QPointer<shell::DefinitionForm> f = makeForm(Kind(kind));
        TDataModule1::reopen(f->table());
        f->show();
        kit::Dataset *t = f->table();

        QVERIFY(setCell(f->cxGrid1, 0, field, QStringLiteral("Dört")));
        // "Sil" acts on the current row of the dataset, so the row to delete is chosen by moving
        // there.
        QVERIFY(t->locate(field, QStringLiteral("İki")));
        // Only a make asks, because its models go with it.
        if (kind == Marka) rec.answerNext(QMessageBox::Yes);
        f->RzBitBtn2->click();
        QCOMPARE(column(QStringLiteral("SELECT `%1` FROM `%2` ORDER BY SN").arg(field, table)),
                 (QStringList{QStringLiteral("Dört"), QStringLiteral("Üç")}));
        QCOMPARE(rec.count(), kind == Marka ? 1 : 0);
        QCOMPARE(t->recordCount(), 2);

        // On an empty list "Sil" does nothing.
        db().exec(QStringLiteral("DELETE FROM `%1`").arg(table));
        // Emptying the table by SQL does not empty the dataset. Without the reopen "Sil" would
        // still find a current row, and the case of an empty list would not be tested.
        TDataModule1::reopen(t);
        // Drops the question recorded for a make, so that the check below sees only what the
        // second click says.
        rec.clear();
        f->RzBitBtn2->click();
        QVERIFY(rec.isEmpty());
        closeNow(f);
    }

    void deletingAMakeTakesExactlyItsModels_data()
    {
        answerRows();
    }
    // With "Evet" the make and its models go, with "Hayır" both tables stay as they were. The make
    // has an apostrophe in its name, so the delete also has to handle a quote in the value it
    // matches.
    void deletingAMakeTakesExactlyItsModels()
    {
        QFETCH(bool, yes);
        db().exec(QStringLiteral("DELETE FROM marka"));
        db().exec(QStringLiteral("DELETE FROM model"));
        db().exec(QStringLiteral("INSERT INTO marka (MARKA) VALUES ('D''Arc'), ('Fiat')"));
        // Four models, two of them under D'Arc. The row with make D and model Arc holds the same
        // letters split over two columns and must stay, as must Fiat's Punto, so two models are
        // left after "Evet".
        db().exec(QStringLiteral("INSERT INTO model (MARKA, MODEL) VALUES ('D''Arc', 'X1'), ('D''Arc', 'X2'), "
                                 "('Fiat', 'Punto'), ('D', 'Arc')"));
        TDataModule1::reopen(DataModule1->model);
        MessageRecorder rec;
        rec.answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        QPointer<Tmarkafrm> f = new Tmarkafrm;
        TDataModule1::reopen(DataModule1->marka);
        f->show();
        QVERIFY(DataModule1->marka->locate(QStringLiteral("MARKA"), QStringLiteral("D'Arc")));
        f->RzBitBtn2->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text,
                 QStringLiteral("Marka Adı ve Markanın Tüm Alt Modelleri Silinecek!\rDevam Etmek İstiyor musunuz?"));
        QCOMPARE(rec.last().icon, QMessageBox::Question);
        if (yes) {
            QCOMPARE(column(QStringLiteral("SELECT MARKA FROM marka")), QStringList{QStringLiteral("Fiat")});
            QCOMPARE(column(QStringLiteral("SELECT MODEL FROM model ORDER BY SN")),
                     (QStringList{QStringLiteral("Punto"), QStringLiteral("Arc")}));
            // The shared model list must follow the delete as well: the test reopened it before
            // the click and not since.
            QCOMPARE(DataModule1->model->recordCount(), 2);
        } else {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM marka")), 2);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM model")), 4);
        }
        closeNow(f);
    }

    // A make or model typed on a job is filed once: a name already there in
    // any letter case (Turkish rules, as the column compares) is not filed
    // again, and a model counts only under its own make.
    void addMakeAndModel_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("model");   // empty: the make is filed
        QTest::addColumn<bool>("added");
        QTest::newRow("new make") << "Renault" << "" << true;
        QTest::newRow("make in another case") << "FİAT" << "" << false;
        // In Turkish the capital of i is İ and the capital of ı is I. So FİAT in the row above is
        // the stored Fiat, while FIAT is a different name and is filed.
        QTest::newRow("dotless I is another letter") << "FIAT" << "" << true;
        QTest::newRow("empty make") << "" << "" << false;
        QTest::newRow("new model") << "Fiat" << "Punto" << true;
        QTest::newRow("model in another case") << "Fiat" << "DOBLO" << false;
        QTest::newRow("same model, other make") << "Opel" << "Doblo" << true;
        // Doblo is already stored under Fiat, and "fiat" names that same make, so nothing is
        // added. The row above differs because Opel has no Doblo yet.
        QTest::newRow("make's case does not matter") << "fiat" << "Doblo" << false;
    }
    void addMakeAndModel()
    {
        QFETCH(QString, make);
        QFETCH(QString, model);
        QFETCH(bool, added);
        db().exec(QStringLiteral("DELETE FROM marka"));
        db().exec(QStringLiteral("DELETE FROM model"));
        db().exec(QStringLiteral("INSERT INTO marka (MARKA) VALUES ('Fiat'), ('Opel')"));
        db().exec(QStringLiteral("INSERT INTO model (MARKA, MODEL) VALUES ('Fiat', 'Doblo'), ('Opel', 'Astra')"));
        // An empty model in the data row picks addMake and the table marka; otherwise addModel and
        // model are tested. Each table starts with two rows, so an accepted name makes three.
        const bool makeOnly = model.isEmpty();
        const QString table = makeOnly ? QStringLiteral("marka") : QStringLiteral("model");
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        const bool result = makeOnly ? definitions::addMake(db(), make) : definitions::addModel(db(), make, model);
        QCOMPARE(result, added);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), before + (added ? 1 : 0));
        // The column compares without regard to letter case, so a plain comparison would also
        // accept a name filed in the wrong case. BINARY demands the very letters that were passed
        // in.
        if (added && makeOnly)
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM marka WHERE BINARY MARKA=:M"), {make}), 1);
        if (added && !makeOnly)
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM model WHERE BINARY MARKA=:A AND BINARY MODEL=:M"),
                           {make, model}),
                     1);
    }

    // The menu's model form starts empty, follows the chosen make, stores the
    // make with a new model, and leaves the shared model list whole when it closes.
    void modelListNarrowsOnlyWhileOpen()
    {
        db().exec(QStringLiteral("DELETE FROM marka"));
        db().exec(QStringLiteral("DELETE FROM model"));
        db().exec(QStringLiteral("INSERT INTO marka (MARKA) VALUES ('Fiat'), ('Ford')"));
        db().exec(QStringLiteral("INSERT INTO model (MARKA, MODEL) VALUES ('Fiat', 'Punto'), ('Fiat', 'Doblo'), "
                                 "('Ford', 'Focus')"));
        MessageRecorder rec;
        // The opener returns only after the modal form has closed, so the checks cannot simply
        // follow it. withModal runs the second function while the form is open, and the last click
        // in it ends the form.
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Model Tanımla")); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tmodelfrm *>(w);
                              QVERIFY(f);
                              kit::Dataset *models = DataModule1->model;
                              // No make is chosen yet and the three seeded models each have one,
                              // so the list shows nothing although the table is not empty.
                              QCOMPARE(models->recordCount(), 0);
                              QCOMPARE(f->cxLookupComboBox1->count(), 2);

                              // A model without a make is stored so and shows under the empty make.
                              f->cxTextEdit1->setText(QStringLiteral("Bilinmeyen"));
                              f->RzBitBtn1->click();
                              QCOMPARE(text(QStringLiteral("SELECT MARKA FROM model WHERE MODEL='Bilinmeyen'")),
                                       QString());
                              QCOMPARE(models->recordCount(), 1);

                              const int fiat = f->cxLookupComboBox1->findText(QStringLiteral("Fiat"));
                              f->cxLookupComboBox1->setCurrentIndex(fiat);
                              // Setting the index from code does not emit activated, which
                              // QComboBox sends only when the user picks an entry. The signal is
                              // sent by hand so the form reacts as it would to a real choice.
                              emit f->cxLookupComboBox1->activated(fiat);
                              QCOMPARE(models->recordCount(), 2);
                              f->cxTextEdit1->setText(QStringLiteral("Tipo"));
                              f->RzBitBtn1->click();
                              QCOMPARE(text(QStringLiteral("SELECT MARKA FROM model WHERE MODEL='Tipo'")),
                                       QStringLiteral("Fiat"));
                              // Punto, Doblo and the new Tipo. Ford's Focus and the model without
                              // a make stay out of the narrowed list.
                              QCOMPARE(models->recordCount(), 3);
                              f->RzBitBtn3->click();
                          }));
        QVERIFY(rec.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // These checks come after the deferred deletes are delivered, so the form is gone by now.
        // The filter it put on the shared dataset must be gone too: three seeded models,
        // Bilinmeyen and Tipo make five.
        QVERIFY(!DataModule1->model->isFiltered());
        QCOMPARE(DataModule1->model->recordCount(), 5);
        // The global pointer to the form has to be null once the form is destroyed, or later code
        // would reach a dead object through it.
        QVERIFY(!modelfrm);
    }

    void vehicleTypesStopAtNine()
    {
        db().exec(QStringLiteral("DELETE FROM aractipi"));
        // Fills the list to one short of the limit, so that the add below is the last one allowed.
        // Eight rows and Kamyon make nine; the checks write 9 out and so also hold MaxTypes to
        // that value.
        for (int i = 1; i <= Taractipifrm::MaxTypes - 1; ++i)
            db().exec(QStringLiteral("INSERT INTO aractipi (ARAC_TIPI) VALUES (:T)"), {QStringLiteral("Tip %1").arg(i)});
        MessageRecorder rec;
        QPointer<Taractipifrm> f = new Taractipifrm;
        TDataModule1::reopen(f->table());
        f->show();
        f->cxTextEdit1->setText(QStringLiteral("Kamyon"));
        f->RzBitBtn1->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM aractipi")), 9);

        // Full: neither a name nor an empty name does anything, and nothing is said.
        f->cxTextEdit1->setText(QStringLiteral(" Otobüs "));
        f->RzBitBtn1->click();
        // The text was trimmed but not cleared. After a successful add the editor is empty, so a
        // text that stays shows that nothing was stored.
        QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("Otobüs"));
        f->cxTextEdit1->clear();
        // On a list with room an empty name brings the warning. Here it must bring none, so the
        // limit has to win over the check for an empty name.
        f->RzBitBtn1->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM aractipi")), 9);
        QVERIFY(rec.isEmpty());
        closeNow(f);
    }

    void operationCodeNeedsOnlyTheCode()
    {
        db().exec(QStringLiteral("DELETE FROM islemkodu"));
        MessageRecorder rec;
        QPointer<Tislemkodfrm> f = new Tislemkodfrm;
        TDataModule1::reopen(f->table());
        f->show();
        // Typed key by key, so the sixth character is refused as it would be for a user, and
        // PARCA9 becomes PARCA.
        typeText(f->cxTextEdit1, QStringLiteral("PARCA9"));
        QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("PARCA"));
        // Enter in the code does not add.
        QTest::keyClick(f->cxTextEdit1, Qt::Key_Return);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM islemkodu")), 0);
        f->RzBitBtn1->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM islemkodu WHERE ISLEM_KODU='PARCA' AND ISLEM_ADI=''")), 1);

        f->cxTextEdit1->setText(QStringLiteral("HI"));
        f->cxTextEdit2->setText(QStringLiteral(" İşçilik "));
        QTest::keyClick(f->cxTextEdit2, Qt::Key_Return);
        // The name is stored exactly as typed, with its outer blanks. Only the code is trimmed, so
        // the comparison must keep the blanks.
        QCOMPARE(text(QStringLiteral("SELECT ISLEM_ADI FROM islemkodu WHERE ISLEM_KODU='HI'")), QStringLiteral(" İşçilik "));
        QVERIFY(f->cxTextEdit1->text().isEmpty() && f->cxTextEdit2->text().isEmpty());
        QVERIFY(rec.isEmpty());
        closeNow(f);
    }

    // ------------------------------------------------------------ provinces and districts

    void provinceDelete_data()
    {
        QTest::addColumn<QString>("province");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("with districts, yes") << "Deneme" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("with districts, no") << "Deneme" << int(QMessageBox::No) << true << false;
        // This row asks no question, so no answer is queued and NoButton merely fills the column.
        QTest::newRow("without districts") << "Boşil" << int(QMessageBox::NoButton) << false << true;
    }
    // Deletes a province and looks at three things: the province itself, the two districts of 901,
    // and a district of 903 that must never be touched.
    void provinceDelete()
    {
        QFETCH(QString, province);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, deleted);
        // The test keeps to ids from 900 up and clears only those, because the table also holds
        // other provinces which the test leaves alone.
        db().exec(QStringLiteral("DELETE FROM iller WHERE id>=900"));
        db().exec(QStringLiteral("DELETE FROM ilceler WHERE il_id>=900"));
        db().exec(QStringLiteral("INSERT INTO iller (id, il_adi) VALUES (901, 'Deneme'), (902, 'Boşil')"));
        db().exec(QStringLiteral("INSERT INTO ilceler (il_id, ilce_adi) VALUES (901, 'Merkez'), (901, 'Kuzey'), "
                                 "(903, 'Başka')"));
        MessageRecorder rec;
        // An answer is queued only when a question is expected. It has to be in place before the
        // click, since the question is asked inside it.
        if (asks) rec.answerNext(QMessageBox::StandardButton(answer));
        QPointer<Tsehirfrm> f = new Tsehirfrm;
        TDataModule1::reopen(DataModule1->sehir);
        TDataModule1::reopen(DataModule1->ilce);
        f->show();
        QVERIFY(DataModule1->sehir->locate(QStringLiteral("il_adi"), province));
        f->RzBitBtn2->click();
        QCOMPARE(rec.count(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(rec.last().text, QStringLiteral("Şehir ve Şehre Ait Tüm İlçeler Silinecek!\rDevam Etmek İstiyor musunuz?"));
            QCOMPARE(rec.last().icon, QMessageBox::Question);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM iller WHERE il_adi=:A"), {province}), deleted ? 0 : 1);
        const int districts = count(QStringLiteral("SELECT COUNT(*) FROM ilceler WHERE il_id=901"));
        // The districts of 901 go only when Deneme itself is deleted. When Boşil is deleted, or
        // the answer is "Hayır", both must still be there.
        QCOMPARE(districts, province == u"Deneme" && deleted ? 0 : 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ilceler WHERE il_id=903")), 1);
        closeNow(f);
    }

    // The districts and their province go together or not at all.
    void provinceDeleteIsOneTransaction()
    {
        db().exec(QStringLiteral("DELETE FROM iller WHERE id>=900"));
        db().exec(QStringLiteral("DELETE FROM ilceler WHERE il_id>=900"));
        db().exec(QStringLiteral("INSERT INTO iller (id, il_adi) VALUES (904, 'Kilitli')"));
        db().exec(QStringLiteral("INSERT INTO ilceler (il_id, ilce_adi) VALUES (904, 'Merkez')"));
        // Makes the server refuse to delete this one province, while deleting its district is
        // still allowed. If the two deletes were not tied together, the district could be lost
        // although its province stays. SQLSTATE 45000 is the state MySQL sets aside for errors
        // raised by user code.
        db().exec(QStringLiteral("CREATE TRIGGER iller_kilit BEFORE DELETE ON iller FOR EACH ROW "
                                 "IF OLD.il_adi = 'Kilitli' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kilitli'; "
                                 "END IF"));
        // A failing QCOMPARE leaves the function early. The guard still drops the trigger then, so
        // it cannot disturb the tests that follow.
        const auto dropTrigger = qScopeGuard([this] { db().exec(QStringLiteral("DROP TRIGGER IF EXISTS iller_kilit")); });
        MessageRecorder rec;
        rec.answerNext(QMessageBox::Yes);
        QPointer<Tsehirfrm> f = new Tsehirfrm;
        TDataModule1::reopen(DataModule1->sehir);
        f->show();
        QVERIFY(DataModule1->sehir->locate(QStringLiteral("il_adi"), QStringLiteral("Kilitli")));
        f->RzBitBtn2->click();
        // The first message is the question, the second the error from the server.
        QCOMPARE(rec.count(), 2);
        // The search respects letter case, so the province name Kilitli would not satisfy it; only
        // the text raised by the trigger does.
        QVERIFY(rec.last().text.contains(QStringLiteral("kilitli")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ilceler WHERE il_id=904")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM iller WHERE id=904")), 1);
        closeNow(f);
    }

    // A new province gets its number from the database at once, so districts
    // can be filed under it; one left without a name is gone when the form closes.
    void newProvinceAndItsDistricts()
    {
        // Nameless provinces are removed as well, because the form drops such rows when it closes
        // and leftovers would upset the counts taken below.
        db().exec(QStringLiteral("DELETE FROM iller WHERE id>=900 OR il_adi=''"));
        MessageRecorder rec;
        QPointer<Tsehirfrm> f = new Tsehirfrm;
        TDataModule1::reopen(DataModule1->sehir);
        TDataModule1::reopen(DataModule1->ilce);
        f->show();
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM iller"));

        f->RzBitBtn1->click();
        kit::Dataset *cities = DataModule1->sehir;
        // The click has already inserted the row, so its number can be read at once. The test
        // keeps it to open the districts, to check them and to clean up.
        const QVariant id = cities->fieldByName(QStringLiteral("id")).value();
        QVERIFY(!id.isNull());
        QVERIFY(setCell(f->cxGrid1, cities->row(), QStringLiteral("il_adi"), QStringLiteral("Yeniil")));

        QVERIFY(withModal([&] { f->ilceButtonClick(cities->row()); },
                          [&](QWidget *w) {
                              auto *d = qobject_cast<Tilcefrm *>(w);
                              QVERIFY(d);
                              QCOMPARE(d->il_id, id.toInt());
                              // Beside the province form at its top, as far right as
                              // the screen lets the whole form stand.
                              const QRect screen = d->screen()->availableGeometry();
                              // QRect::right() is the last pixel inside the screen, one less than
                              // the edge, hence the 1. On a screen from 0 to 1919 a form 400 wide
                              // can stand at 1520 at most, and the check below takes the smaller
                              // of this and the wanted offset.
                              const int right = screen.right() + 1 - d->frameGeometry().width();
                              QCOMPARE(d->x(), std::min(f->x() + Tsehirfrm::DistrictFormOffset, right));
                              QCOMPARE(d->y(), f->y());
                              d->cxTextEdit1->setText(QStringLiteral("  "));
                              d->RzBitBtn1->click();
                              QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lütfen İlçe Adını Giriniz")});
                              d->cxTextEdit1->setText(QStringLiteral(" Doğu "));
                              QTest::keyClick(d->cxTextEdit1, Qt::Key_Return);
                              // The blank name before added nothing, and districts of other
                              // provinces are not in this list, so the new one stands alone.
                              QCOMPARE(DataModule1->ilce->recordCount(), 1);
                              d->RzBitBtn3->click();
                          }));
        QCOMPARE(text(QStringLiteral("SELECT ilce_adi FROM ilceler WHERE il_id=:I"), {id}), QStringLiteral("Doğu"));

        // A second new row left empty does not stay.
        f->RzBitBtn1->click();
        // The empty row is already in the table while the form is open: Yeniil and the nameless
        // one make two more than before. After the close only Yeniil is left.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM iller")), before + 2);
        closeNow(f);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM iller")), before + 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM iller WHERE il_adi='Yeniil' AND id=:I"), {id}), 1);
        // The one message is the warning about the blank district name. The nameless province is
        // dropped without a word.
        QCOMPARE(rec.count(), 1);
        // Cleans up by the number the server gave, which need not fall in the range from 900 that
        // the other tests clear.
        db().exec(QStringLiteral("DELETE FROM ilceler WHERE il_id=:I"), {id});
        db().exec(QStringLiteral("DELETE FROM iller WHERE id=:I"), {id});
    }

    // A name corrected in the list and ended with Enter (or Down) is stored
    // and the editor closes: on the province list Enter moves on to the next
    // cell and Down past the last row starts a new one. The list's view is
    // never handed an editor it has already let go.
    void cellEditEndsCleanly_data()
    {
        QTest::addColumn<bool>("province");
        QTest::addColumn<int>("key");
        QTest::newRow("province list, Enter") << true << int(Qt::Key_Return);
        QTest::newRow("province list, Down past the last row") << true << int(Qt::Key_Down);
        QTest::newRow("pick list, Enter") << false << int(Qt::Key_Return);
    }
    // Opens a real in-place editor, changes the name, ends the edit with the key of the data row
    // and checks the table, the editor and where the list stands afterwards.
    void cellEditEndsCleanly()
    {
        QFETCH(bool, province);
        QFETCH(int, key);
        // Qt only prints this message when a view is handed an editor it does not own. Turning it
        // into a failure makes an editor closed twice visible, since the stored name may still be
        // right.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        const QString table = province ? QStringLiteral("iller") : QStringLiteral("marka");
        const QString field = province ? QStringLiteral("il_adi") : QStringLiteral("MARKA");
        db().exec(QStringLiteral("INSERT INTO `%1` (%2) VALUES ('Eski Ad')").arg(table, field));
        QPointer<kit::Form> f;
        kit::Grid *grid;
        if (province) {
            auto *s = new Tsehirfrm;
            TDataModule1::reopen(DataModule1->sehir);
            f = s;
            grid = s->cxGrid1;
        } else {
            auto *m = new Tmarkafrm;
            // closeNow destroys a form only if it deletes itself on closing, so that is switched
            // on here.
            m->setDeleteOnClose(true);
            TDataModule1::reopen(m->table());
            f = m;
            grid = m->cxGrid1;
        }
        f->show();
        // Editing in a cell depends on keyboard focus, and focus needs an active window, so the
        // test waits for it before it opens the editor.
        QVERIFY(QTest::qWaitForWindowActive(f));
        kit::Dataset *ds = grid->dataset();
        QVERIFY(ds->locate(field, QStringLiteral("Eski Ad")));
        const QModelIndex cell = grid->model()->index(grid->lineOfDatasetRow(ds->row()), grid->model()->columnOf(field));
        QTableView *view = grid->view();
        view->setCurrentIndex(cell);
        view->edit(cell);
        // While a cell is being edited, indexWidget gives its editor. The same call after the key
        // must give null, which proves that the editor was let go.
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Yeni Ad"));
        // Counted after the edit was opened but before the key, so a difference can come only from
        // the key.
        const int rows = ds->recordCount();
        QTest::keyClick(editor, Qt::Key(key));
        // Lets events posted by the key be handled before the results are read.
        QCoreApplication::processEvents();

        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE %2='Yeni Ad'").arg(table, field)), 1);
        QVERIFY(!view->indexWidget(cell));
        // Down must have started exactly one new row. With Enter on the province list the current
        // cell moves to the id column instead; for the pick list only the stored name and the
        // closed editor matter.
        if (key == Qt::Key_Down) QCOMPARE(ds->recordCount(), rows + 1);
        else if (province) QCOMPARE(view->currentIndex().column(), grid->model()->columnOf(QStringLiteral("id")));
        closeNow(f);
        // The table was not emptied at the start, so only the names of this test are removed. The
        // empty name covers the row that Down started.
        db().exec(QStringLiteral("DELETE FROM `%1` WHERE %2 IN ('Eski Ad', 'Yeni Ad', '')").arg(table, field));
    }

    // ------------------------------------------------------------ branches

    void branchCodeStaysUnique_data()
    {
        QTest::addColumn<QString>("stored");   // empty: a new branch
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("saved");
        QTest::newRow("new, code in use") << "" << "B2" << false;
        // The code column ignores letter case, so b2 clashes with B2 although the texts differ.
        QTest::newRow("new, code in use in other letter case") << "" << "b2" << false;
        QTest::newRow("new, free code") << "" << "D4" << true;
        QTest::newRow("stored, another branch's code") << "A1" << "B2" << false;
        QTest::newRow("stored, own code") << "A1" << "A1" << true;
        // A branch does not clash with itself. The new spelling is accepted and a1 is what the
        // table holds afterwards.
        QTest::newRow("stored, own code in other case") << "A1" << "a1" << true;
        QTest::newRow("stored, free code") << "A1" << "Z9" << true;
    }
    // Saves a card under a code that is free, its own, or taken by another branch. An empty stored
    // value means a new card filled by typing; otherwise a stored branch is loaded and changed
    // through its buffer.
    void branchCodeStaysUnique()
    {
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(bool, saved);
        seedBranches();
        MessageRecorder rec;
        QPointer<Tsubefrm> card;
        if (stored.isEmpty()) {
            card = new Tsubefrm;
            card->show();
            typeText(card->cxTextEdit1, code);
            typeText(card->cxTextEdit2, QStringLiteral("Yeni Şube"));
        } else {
            card = cardFor(stored);
            QVERIFY(card);
            setBuffer(card, QStringLiteral("SUBE_KODU"), code);
            setBuffer(card, QStringLiteral("SUBE_ADI"), QStringLiteral("Yeni Şube"));
        }
        // F3 pressed in an editor saves the card, as the save button does in the other branch
        // tests.
        QTest::keyClick(card->cxTextEdit2, Qt::Key_F3);
        const int withName = count(QStringLiteral("SELECT COUNT(*) FROM sube_tablo WHERE SUBE_ADI='Yeni Şube'"));
        if (saved) {
            QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(withName, 1);
            // A new branch is added to the three seeded ones. A stored branch is replaced, so the
            // count stays at three even under a new code.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sube_tablo")), stored.isEmpty() ? 4 : 3);
            QCOMPARE(text(QStringLiteral("SELECT SUBE_KODU FROM sube_tablo WHERE SUBE_ADI='Yeni Şube'")), code);
            // After a save the card stands for a stored branch, also when it began as a new one.
            // SUBE_KODU must hold the code just stored, because the next save or step starts from
            // it.
            QCOMPARE(card->kayitdurum, QStringLiteral("Eski"));
            QCOMPARE(card->SUBE_KODU, code);
            QVERIFY(card->RzBitBtn5->isEnabled());
        } else {
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.last().text,
                     QStringLiteral("Lütfen şube kodunu değiştiriniz.\rBu kod başka bir şube tarafından kullanılmaktadır"));
            QCOMPARE(rec.last().icon, QMessageBox::Information);
            QCOMPARE(withName, 0);
            // A refused save must change nothing: the branch being edited keeps its old code too.
            QCOMPARE(column(QStringLiteral("SELECT SUBE_KODU FROM sube_tablo ORDER BY SUBE_KODU")),
                     (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
        }
        closeNow(card);
    }

    void branchNeedsCodeAndName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("staff");
        QTest::addColumn<QString>("message");
        // A single blank counts as no code. Each row here breaks one rule only, so the message it
        // expects cannot come from another.
        QTest::newRow("no code") << " " << "Ad" << 0 << "Lütfen Şube Kodunu Giriniz";
        QTest::newRow("no name") << "K1" << "" << 0 << "Lütfen Şube Adını Giriniz";
        QTest::newRow("staff below none") << "K1" << "Ad" << -5 << "Personel Sayısı eksi olamaz.";
    }
    void branchNeedsCodeAndName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, staff);
        QFETCH(QString, message);
        seedBranches();
        MessageRecorder rec;
        QPointer<Tsubefrm> card = new Tsubefrm;
        card->show();
        setBuffer(card, QStringLiteral("SUBE_KODU"), code);
        setBuffer(card, QStringLiteral("SUBE_ADI"), name);
        setBuffer(card, QStringLiteral("PS"), staff);
        card->RzBitBtn2->click();
        // The whole list is compared, so a second message after the first one would fail as well.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().icon, QMessageBox::Critical);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sube_tablo")), 3);
        closeNow(card);
    }

    // A changed code renames the branch: the row stored under the old code is
    // replaced, and a refused write leaves the old row as it was.
    void branchSaveReplacesTheStoredRowAtomically()
    {
        seedBranches();
        MessageRecorder rec;
        QPointer<Tsubefrm> card = cardFor(QStringLiteral("A1"));
        setBuffer(card, QStringLiteral("SUBE_KODU"), QStringLiteral("A9"));
        card->RzBitBtn2->click();
        QVERIFY(rec.isEmpty());
        QCOMPARE(column(QStringLiteral("SELECT SUBE_KODU FROM sube_tablo ORDER BY SUBE_KODU")),
                 (QStringList{QStringLiteral("A9"), QStringLiteral("B2"), QStringLiteral("C3")}));
        // Only the code was changed, so the other fields have to come along when the row is
        // replaced.
        QCOMPARE(text(QStringLiteral("SELECT YETKILI FROM sube_tablo WHERE SUBE_KODU='A9'")), QStringLiteral("Ayşe"));

        // Refuses the write of the new row, but only for the name Hata, so the first save above
        // was not affected. A save that had removed the old row for good before this error would
        // lose the branch.
        db().exec(QStringLiteral("CREATE TRIGGER sube_kilit BEFORE INSERT ON sube_tablo FOR EACH ROW "
                                 "IF NEW.SUBE_ADI = 'Hata' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kilitli'; "
                                 "END IF"));
        const auto dropTrigger = qScopeGuard([this] { db().exec(QStringLiteral("DROP TRIGGER IF EXISTS sube_kilit")); });
        setBuffer(card, QStringLiteral("SUBE_ADI"), QStringLiteral("Hata"));
        card->RzBitBtn2->click();
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.contains(QStringLiteral("kilitli")));
        // The card still holds Hata in its buffer, but the table must keep the row from the save
        // before, with its code and its name.
        QCOMPARE(text(QStringLiteral("SELECT SUBE_ADI FROM sube_tablo WHERE SUBE_KODU='A9'")), QStringLiteral("Merkez"));
        closeNow(card);
    }

    void branchDeleteAsksThenCloses_data()
    {
        answerRows();
    }
    // F4 in an editor asks before deleting. The row goes only with "Evet", but the card closes
    // after either answer.
    void branchDeleteAsksThenCloses()
    {
        QFETCH(bool, yes);
        seedBranches();
        MessageRecorder rec;
        rec.answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        QPointer<Tsubefrm> card = cardFor(QStringLiteral("B2"));
        QTest::keyClick(card->cxTextEdit1, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Şube Silinecek Devem Etmek İstiyormusunuz?")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sube_tablo WHERE SUBE_KODU='B2'")), yes ? 0 : 1);
        // The card closed by itself, so closeNow is not used; only the pending delete has to be
        // delivered before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!card);
    }

    // The list opens the picked branch on the card; the card's previous and
    // next buttons walk the branches in server order.
    void branchListAndWalking()
    {
        seedBranches();
        MessageRecorder rec;
        QPointer<Tsubelistefrm> list = new Tsubelistefrm;
        list->show();
        // The button opens the branch on which the shared dataset stands, so the choice in the
        // list is made by moving that row.
        QVERIFY(DataModule1->sube_tablo->locate(QStringLiteral("SUBE_KODU"), QStringLiteral("C3")));
        QVERIFY(withModal([&] { list->RzBitBtn1->click(); },
                          [&](QWidget *w) {
                              auto *card = qobject_cast<Tsubefrm *>(w);
                              QVERIFY(card);
                              // The list is hidden while the card is open and must be back once
                              // the card has closed, which is checked after withModal returns.
                              QVERIFY(!list->isVisible());
                              QCOMPARE(card->kayitdurum, QStringLiteral("Eski"));
                              QCOMPARE(card->SUBE_KODU, QStringLiteral("C3"));
                              QCOMPARE(card->cxTextEdit2->text(), QStringLiteral("Sanayi"));
                              QVERIFY(card->RzBitBtn5->isEnabled());
                              QVERIFY(card->RzBitBtn6->isEnabled());
                              // C3 is the last branch, so there is no next one. Two steps back
                              // lead to B2 and A1, where the button for the previous branch goes
                              // off and the one for the next comes on.
                              QVERIFY(!card->RzBitBtn7->isEnabled());
                              card->RzBitBtn6->click();
                              QCOMPARE(card->SUBE_KODU, QStringLiteral("B2"));
                              card->RzBitBtn6->click();
                              QCOMPARE(card->SUBE_KODU, QStringLiteral("A1"));
                              QVERIFY(!card->RzBitBtn6->isEnabled());
                              QVERIFY(card->RzBitBtn7->isEnabled());
                              card->RzBitBtn4->click();
                          }));
        QVERIFY(list->isVisible());
        closeNow(list);

        // A new card matches no branch: "Sonraki Şube" goes to the second one; a code in other case is found.
        QPointer<Tsubefrm> card = new Tsubefrm;
        card->show();
        card->RzBitBtn7->click();
        // A card without a stored branch steps as if it stood on the first one: the next after A1
        // is B2.
        QCOMPARE(card->SUBE_KODU, QStringLiteral("B2"));
        setBuffer(card, QStringLiteral("SUBE_KODU"), QStringLiteral("a1"));
        card->RzBitBtn7->click();
        QCOMPARE(card->SUBE_KODU, QStringLiteral("B2"));
        QVERIFY(rec.isEmpty());
        closeNow(card);
    }

    // ------------------------------------------------------------ company row and sites

    void companyClearKeepsTheRow_data()
    {
        answerRows();
    }
    void companyClearKeepsTheRow()
    {
        QFETCH(bool, yes);
        db().exec(QStringLiteral("DELETE FROM sirket"));
        // E-POSTA needs backticks in SQL because of its hyphen. The fields for the user name and
        // password are filled as well, to show below that clearing leaves them alone.
        db().exec(QStringLiteral("INSERT INTO sirket (SIRKET_KODU, SIRKET_UNVANI, TELEFON1, `E-POSTA`, ADRES, "
                                 "KULLANICI_ADI, SIFRE) VALUES ('001', 'Usta Oto Ltd.', '212-5550000', "
                                 "'info@usta.com', 'Sanayi Sitesi', 'smsuser', 'smspass')"));
        // The editors of the form show the shared company row, so it is loaded anew before the
        // form opens.
        TDataModule1::reopen(DataModule1->sirket);
        MessageRecorder rec;
        rec.answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        QPointer<Tsirketfrm> f = new Tsirketfrm;
        f->show();
        QCOMPARE(f->cxDBTextEdit3->text(), QStringLiteral("Usta Oto Ltd."));
        f->RzBitBtn2->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, QMessageBox::Question);
        // Clearing empties the fields and keeps the row, so there is one row after either answer.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sirket")), 1);
        // The five fields are joined, so a single field left uncleared is enough to fail the
        // check.
        QCOMPARE(text(QStringLiteral("SELECT CONCAT(SIRKET_KODU, SIRKET_UNVANI, TELEFON1, `E-POSTA`, ADRES) FROM sirket")),
                 yes ? QString() : QStringLiteral("001Usta Oto Ltd.212-5550000info@usta.comSanayi Sitesi"));
        QCOMPARE(text(QStringLiteral("SELECT CONCAT(KULLANICI_ADI, SIFRE) FROM sirket")), QStringLiteral("smsusersmspass"));
        QCOMPARE(f->cxDBTextEdit3->text().isEmpty(), yes);
        closeNow(f);
    }

    // A save without a code is refused and changes nothing. The form stays open with what was
    // typed, so adding the code and saving again stores both changes and closes it.
    void companySaveNeedsTheCode()
    {
        db().exec(QStringLiteral("DELETE FROM sirket"));
        db().exec(QStringLiteral("INSERT INTO sirket (SIRKET_KODU, SIRKET_UNVANI) VALUES ('001', 'Eski Ünvan')"));
        TDataModule1::reopen(DataModule1->sirket);
        MessageRecorder rec;
        QPointer<Tsirketfrm> f = new Tsirketfrm;
        f->show();
        f->cxDBTextEdit1->selectAll();
        // Empties the code by key, so the change goes through the editor as a user would make it.
        QTest::keyClick(f->cxDBTextEdit1, Qt::Key_Backspace);
        typeText(f->cxDBTextEdit3, QStringLiteral("Yeni Ünvan"));
        f->RzBitBtn1->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lütfen Şirket Kodunu Giriniz")});
        QVERIFY(f->isVisible());
        QCOMPARE(text(QStringLiteral("SELECT SIRKET_UNVANI FROM sirket")), QStringLiteral("Eski Ünvan"));

        typeText(f->cxDBTextEdit1, QStringLiteral("002"));
        f->RzBitBtn1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f);
        // The code was changed from 001 to 002 in the same row; a second company row must not
        // appear.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sirket")), 1);
        QCOMPARE(text(QStringLiteral("SELECT CONCAT(SIRKET_KODU, '/', SIRKET_UNVANI) FROM sirket")),
                 QStringLiteral("002/Yeni Ünvan"));
    }

    // "Çıkış" leaves the shared row as stored (no edit stays open on it).
    void companyExitDiscards()
    {
        db().exec(QStringLiteral("DELETE FROM sirket"));
        db().exec(QStringLiteral("INSERT INTO sirket (SIRKET_KODU, SIRKET_UNVANI) VALUES ('001', 'Ünvan')"));
        TDataModule1::reopen(DataModule1->sirket);
        QPointer<Tsirketfrm> f = new Tsirketfrm;
        f->show();
        typeText(f->cxDBTextEdit3, QStringLiteral("Yazılan"));
        // Typing alone has put the shared dataset into edit. That makes sure there is something to
        // discard when the form is left.
        QVERIFY(DataModule1->sirket->isEditing());
        f->RzBitBtn3->click();
        QVERIFY(!DataModule1->sirket->isEditing());
        // The dataset itself must show the stored name again, as other users of the shared row
        // would otherwise see the discarded text.
        QCOMPARE(DataModule1->sirket->fieldByName(QStringLiteral("SIRKET_UNVANI")).asString(), QStringLiteral("Ünvan"));
        QCOMPARE(text(QStringLiteral("SELECT SIRKET_UNVANI FROM sirket")), QStringLiteral("Ünvan"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts with one site, adds two rows, names only one of them and deletes the first. What is
    // left shows which rows the form keeps when it closes.
    void siteList()
    {
        db().exec(QStringLiteral("DELETE FROM site"));
        db().exec(QStringLiteral("INSERT INTO site (SITE_ADI, SITE_LINK) VALUES ('Banka', 'https://banka.example')"));
        MessageRecorder rec;
        QPointer<Tsitefrm> f = new Tsitefrm;
        TDataModule1::reopen(DataModule1->sitetablo);
        f->show();
        kit::Dataset *sites = DataModule1->sitetablo;

        // Down on the last row starts a new one; a row with only a name is kept.
        f->cxGrid1->view()->setFocus();
        f->cxGrid1->view()->setCurrentIndex(f->cxGrid1->model()->index(0, sites->fieldIndex(QStringLiteral("SITE_ADI"))));
        QTest::keyClick(f->cxGrid1->view(), Qt::Key_Down);
        // The new row is in the table as soon as it starts, before anything is typed in it.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM site")), 2);
        QVERIFY(setCell(f->cxGrid1, sites->row(), QStringLiteral("SITE_ADI"), QStringLiteral("Vergi")));
        // Another new row, left empty.
        f->rows()->appendRow();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM site")), 3);

        QVERIFY(sites->locate(QStringLiteral("SITE_ADI"), QStringLiteral("Banka")));
        // The site is deleted without a question; the check for an empty recorder at the end
        // covers this click too.
        f->RzBitBtn1->click();
        closeNow(f);
        // The bars keep the empty fields apart, so "Vergi||" means a name with neither link nor
        // note. Banka was deleted, and the nameless row was dropped on closing.
        QCOMPARE(column(QStringLiteral("SELECT CONCAT(SITE_ADI, '|', SITE_LINK, '|', ACIKLAMA) FROM site")),
                 QStringList{QStringLiteral("Vergi||")});
        QVERIFY(rec.isEmpty());
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in a .cpp file; its
// meta-object code has to be compiled together with it.
ARVELON_DB_TEST_MAIN(TestDefinitions)
#include "tst_definitions.moc"
