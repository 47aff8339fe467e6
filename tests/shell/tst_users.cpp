// Users, rights and the screen lock: the administrator check, the user form's
// checks, deleting a user, the rights form, the menu rights, the delete right,
// the name-and-password change and the lock with its hot key.
#include "data/datamodule1.h"
#include "data/rights.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "kit/ui/menuregistry.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/kilitform.h"
#include "shell/forms/kullaniciform.h"
#include "shell/forms/paroladegisform.h"
#include "shell/forms/rightsmenu.h"
#include "shell/forms/yekulform.h"
#include "shell/forms/yetkiform.h"
#include "shell/forms/ykontrolform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using testsupport::MessageRecorder;
using testsupport::findChildNamed;
using testsupport::typeText;
using testsupport::windowsOpenedBy;
using testsupport::withModal;

namespace {

// These captions are the keys of MenuWindow::menus and are compared with
// rights::RightFlag::caption in menuRights, so they must match the flags' captions letter for
// letter. The menu tests walk this list, so a governed menu that is absent here is not looked at
// by them.
const QStringList kMenuCaptions = {
    QStringLiteral("Müşteri İşlemleri"), QStringLiteral("Servis Raporları"),   QStringLiteral("Fatura"),
    QStringLiteral("Satış İşlemleri"),   QStringLiteral("Çek-Senet İşlemleri"), QStringLiteral("Stok İşlemleri"),
    QStringLiteral("Virman İşlemleri"),  QStringLiteral("Muhtelif İşlemler"),  QStringLiteral("Banka"),
    QStringLiteral("Kasa"),              QStringLiteral("Personel İşlemleri"), QStringLiteral("Parametreler"),
};

// A main window with the thirteen top-level menus, each holding an item and a
// submenu with an item, as the rights see them.
struct MenuWindow {
    // The menu bar belongs to this window and owns the menus, so the raw pointers below are good
    // for as long as the MenuWindow lives.
    QMainWindow window;
    // Keyed by the plain caption, without the accelerator marker, so a lookup of "Fatura" finds
    // the menu titled "&Fatura".
    QHash<QString, QMenu *> menus;
    // Kept out of the hash because no right governs it: the tests expect it to stay visible
    // whatever the rights row says.
    QMenu *help = nullptr;
    MenuWindow()
    {
        for (const QString &caption : kMenuCaptions) {
            // An accelerator marker in a caption must not hide it from the rights.
            QMenu *m = window.menuBar()->addMenu(caption == u"Fatura" ? QStringLiteral("&Fatura") : caption);
            // The order of the three entries matters: item() takes the first action and subItem()
            // the last, so "Yeni" has to come first and the submenu "Alt" last.
            m->addAction(caption + QStringLiteral(" › Yeni"));
            m->addSeparator();
            m->addMenu(QStringLiteral("Alt"))->addAction(caption + QStringLiteral(" › Alt › Liste"));
            menus.insert(caption, m);
        }
        help = window.menuBar()->addMenu(QStringLiteral("Yardım"));
        help->addAction(QStringLiteral("Hakkında"));
    }
    // The caption must be one of kMenuCaptions; for any other key value() yields a null pointer,
    // which is dereferenced here.
    QAction *item(const QString &caption) { return menus.value(caption)->actions().first(); }
    QAction *subItem(const QString &caption)
    {
        // This relies on the submenu being the last entry. Once something is appended to a menu,
        // as hotKeyLocksAnyWindow does with "Parametreler", last() is that new action, which has
        // no submenu, so do not call this for such a menu afterwards.
        return menus.value(caption)->actions().last()->menu()->actions().first();
    }
};

// A rights row held in memory with the thirteen flags.
std::unique_ptr<kit::MemTable> rightsRow(const QHash<QString, QString> &values, const QString &others)
{
    // The columns come from rights::allFlags(), so a flag added there appears in this row without
    // a change here. A column named in values gets its own text and the remaining ones get others:
    // {KASA: "False"} with others "True" gives False in KASA and True elsewhere.
    std::vector<kit::FieldDef> defs;
    // The user number is declared but left unset, as the menu tests need only the flags.
    defs.push_back({QStringLiteral("KULLANICI_KODU"), kit::FieldType::Integer, 0, {}});
    for (const rights::RightFlag &f : rights::allFlags()) defs.push_back({f.column, kit::FieldType::String, 10, {}});
    auto t = std::make_unique<kit::MemTable>(QStringLiteral("rights"), defs);
    t->open();
    t->append();
    for (const rights::RightFlag &f : rights::allFlags())
        t->fieldByName(f.column).setValue(values.value(f.column, others));
    // Posting ends the append, so the caller gets a stored row that is also the current one.
    t->post();
    return t;
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    // Goes through the global DataModule1, so it may be used only after initTestCase() has opened
    // the data module.
    kit::Connection &db() { return DataModule1->baglanti1; }

    // A result that is null or not a number becomes 0, because QVariant::toInt() returns 0 when it
    // cannot convert.
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
    // Reads one right straight from the table, so a test sees what was really stored and not what
    // a form or an open dataset still holds. A null comes back as an empty string.
    QString flag(int user, const QString &column)
    {
        // A column name cannot be bound as a parameter, so it is spliced into the text; pass
        // literal column names. The user number is bound.
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM kullanici_yetki WHERE KULLANICI_KODU=:K").arg(column), {user})
            .toString();
    }
    // The logged-in user, as the login leaves sqlkullanici and sqlyetki.
    void logIn(const QString &name, const QString &password, int sn)
    {
        // A dataset is closed before its parameters change and opened again after, so the rows are
        // read afresh. A test that alters kullanici or kullanici_yetki must therefore do so before
        // calling logIn, or call it again.
        DataModule1->sqlkullanici->close();
        DataModule1->sqlkullanici->setParam(0, name);
        DataModule1->sqlkullanici->setParam(1, password);
        DataModule1->sqlkullanici->open();
        // A wrong name or password stops here. QVERIFY leaves only this helper, so the calling
        // test carries on, already marked as failed.
        QVERIFY(!DataModule1->sqlkullanici->isEmpty());
        DataModule1->sqlyetki->close();
        DataModule1->sqlyetki->setParam(0, sn);
        DataModule1->sqlyetki->open();
        // The session is set by hand, so sn must be the number of the account that name and
        // password belong to; nothing here compares them.
        session().userSN = sn;
        session().userName = name;
    }
    void logOut()
    {
        DataModule1->sqlkullanici->close();
        DataModule1->sqlyetki->close();
        // Assigning a fresh Session resets all its fields at once, so a field added later is
        // cleared too. hotKeyLocksAnyWindow starts from this state, in which nobody is logged in.
        session() = Session();
    }
    // Clicks a button that may wrongly open a modal window: it is closed again
    // after a few seconds, so a fault fails the test instead of hanging it.
    void clickGuarded(QAbstractButton *b)
    {
        // Remembers a window that was modal already, so that the guard closes only one that came
        // up because of the click. It is a QPointer because that window may be destroyed in the
        // meantime.
        QPointer<QWidget> before = QApplication::activeModalWidget();
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [before] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w != before) testsupport::closeWindow(w);
        });
        // If the click opens a modal window, click() stays in that window's event loop, where this
        // timer can still fire after 3 seconds and close it. Without such a window click() returns
        // at once, and the timer has no chance to fire.
        guard.start(3000);
        b->click();
        // A single-shot timer turns inactive when it fires, so one that is still active proves
        // that the click came back before the 3 seconds were up.
        QVERIFY2(guard.isActive(), "a modal window opened");
    }

    // Runs what should raise the screen lock, then unlocks it with ali's password.
    static bool locksAndUnlocks(const std::function<void()> &trigger)
    {
        // The trigger blocks while the lock is shown, so the second function does the unlocking
        // from inside. It needs ali to be logged in with the password "a1"; otherwise the typed
        // text does not open the lock.
        return withModal(trigger, [](QWidget *lock) {
            QVERIFY(qobject_cast<Tkilitfrm *>(lock));
            // The newline stands for the Enter key, which confirms the password without a click on
            // the button.
            typeText(kilitfrm->cxTextEdit1, QStringLiteral("a1\n"));
        });
    }

private slots:
    // Runs once, before all tests. The data module has to be open first, because the tests and
    // forms reach the database through DataModule1.
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // The pointer is not kept here: the tests get the form from Tyekulfrm::instance(), and
        // cleanupTestCase() deletes it through the global yekulfrm. One instance serves all tests,
        // so whatever a test sets on it is still there for the next.
        new Tyekulfrm;   // long-lived, as at start-up
    }
    void cleanupTestCase()
    {
        // The form goes before the data module closes, the reverse of the order in which they were
        // made.
        delete yekulfrm;
        dataModule.close();
    }
    // Runs before every test and before every data row. It logs out, rebuilds the tables and
    // closes the datasets, so nothing from the previous row is seen.
    void init()
    {
        logOut();
        // These deletes have no condition and empty the three tables completely, so the connection
        // must point to a database meant for tests.
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki"));
        db().exec(QStringLiteral("DELETE FROM kullanici"));
        db().exec(QStringLiteral("DELETE FROM personel_tablo"));
        // The two administrators differ in the letter case of STATU, "Admin" and "admin". The
        // administrator check has to accept the first spelling, while deleteUser tells the two
        // apart.
        db().exec(QStringLiteral(
            "INSERT INTO kullanici (SN, KULLANICI_ADI, PAROLA, KULLANICI, STATU) VALUES "
            "(1, 'yonetici', 'Gizli1', '', 'Admin'), (2, 'ali', 'a1', 'Ali Usta', 'user'), "
            "(3, 'kurucu', 'k9', '', 'admin')"));
        // Only the user number is given, so each right takes the column's default. The tests count
        // on these: MUSTERI_ISLEMLERI, FATURA and KASA are "True", PARAMETRELER and SILME are
        // "False".
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU) VALUES (1), (2), (3)"));
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Ali Usta'), "
                                 "('P2', 'Veli Kalfa')"));
        // The rows were replaced with direct SQL, which an open dataset would not notice. Closing
        // both makes the next open() read the new rows.
        DataModule1->kullanici->close();
        DataModule1->personel_tablo->close();
    }

    // ------------------------------------------------------------ administrator check

    void adminCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        QTest::newRow("first admin, any status case") << "yonetici" << "Gizli1" << true;
        QTest::newRow("typed values trimmed") << "  yonetici " << " Gizli1  " << true;
        QTest::newRow("password case matters") << "yonetici" << "gizli1" << false;
        QTest::newRow("name case matters") << "Yonetici" << "Gizli1" << false;
        // Both name and password are right for account 3, yet the check refuses them, because it
        // compares only with the administrator it finds first, account 1.
        QTest::newRow("the second admin is not asked") << "kurucu" << "k9" << false;
        QTest::newRow("a plain user") << "ali" << "a1" << false;
        QTest::newRow("nothing typed") << "" << "" << false;
    }
    // Types one name and password into the check. A match must open the user list and hide the
    // check; anything else must give one message, empty both fields and leave the check open for
    // another try.
    void adminCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, opens);
        MessageRecorder rec;
        auto *check = new Tykontrolfrm;
        // The check may delete itself on closing, so from here on its lifetime is followed through
        // the QPointer, which turns null when that happens.
        check->setDeleteOnClose(true);
        QPointer<Tykontrolfrm> guard(check);
        check->show();
        check->cxTextEdit1->setText(name);
        check->cxTextEdit2->setText(password);
        if (opens) {
            // The list is modal, so click() does not return until the list is closed. The checks
            // therefore run in the second function, which ends by pressing the list's own button
            // to leave it.
            QVERIFY(withModal([&] { check->cxButton1->click(); },
                              [&](QWidget *w) {
                                  QVERIFY(qobject_cast<Tkullanicifrm *>(w));
                                  QVERIFY(!check->isVisible());
                                  // The administrator's row is the current one for the list.
                                  QCOMPARE(DataModule1->kullanici->fieldByName(QStringLiteral("SN")).asInteger(), 1);
                                  findChildNamed<QPushButton>(w, "RzBitBtn5")->click();
                              }));
            QVERIFY(rec.isEmpty());
            // Closing the list closed the check as well.
            QTRY_VERIFY(!guard || !guard->isVisible());
        } else {
            // A refusal must not open the list. If it did, the plain click would wait in the modal
            // loop for good, hence the guarded one.
            clickGuarded(check->cxButton1);
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.last().text, QStringLiteral("Lütfen Yönetici Bilgilerinizi Kontrol Ediniz"));
            QCOMPARE(rec.last().title, QStringLiteral("UYARI"));
            QCOMPARE(rec.last().icon, QMessageBox::Information);
            QVERIFY(check->cxTextEdit1->text().isEmpty());
            QVERIFY(check->cxTextEdit2->text().isEmpty());
            // The focus goes back to the name field, so the user can type both values again from
            // the start.
            QCOMPARE(check->focusWidget(), check->cxTextEdit1);
            QVERIFY(check->isVisible());
        }
        // A refused check was never closed and so still exists; an accepted one may already have
        // deleted itself. The pointer tells the two apart and prevents a second delete.
        if (guard) delete guard.data();
    }

    void adminCheckWithoutAnAdministratorSaysNothing()
    {
        // With both administrators turned into plain users there is no account to compare with.
        // This differs from a wrong password: the form stays open but shows no message.
        db().exec(QStringLiteral("UPDATE kullanici SET STATU='user'"));
        MessageRecorder rec;
        Tykontrolfrm check;
        check.show();
        check.cxTextEdit1->setText(QStringLiteral("yonetici"));
        check.cxTextEdit2->setText(QStringLiteral("Gizli1"));
        clickGuarded(check.cxButton1);
        QVERIFY(rec.isEmpty());
        QVERIFY(check.isVisible());
    }

    // ------------------------------------------------------------ user form

    void userFormChecks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("statu");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::addColumn<QString>("focus");

        const QString yeni = QStringLiteral("Yeni"), user = QStringLiteral("user");
        // Each refusal row breaks one rule and names the message and the field that must get the
        // focus. A name made of blanks counts as missing, since values are trimmed before they are
        // checked.
        QTest::newRow("no name") << yeni << user << "Veli Kalfa" << "  " << "p" << "p"
                                 << "Lütfen Kullanıcı Adını Giriniz" << "cxTextEdit1";
        // The blank password also differs from the repeat "p", yet the message is about the
        // missing password, so that check has to come before the comparison.
        QTest::newRow("no password") << yeni << user << "Veli Kalfa" << "veli" << " " << "p"
                                     << "Lütfen Kullanıcı Parolasını Giriniz" << "cxTextEdit2";
        // An empty repeat differs from "p" as well, but has a message of its own, so it too is
        // tested before the two are compared.
        QTest::newRow("no repeat") << yeni << user << "Veli Kalfa" << "veli" << "p" << ""
                                   << "Lütfen Kullanıcı Parolasını Doğrulayınız." << "cxTextEdit3";
        QTest::newRow("repeat differs") << yeni << user << "Veli Kalfa" << "veli" << "p1" << "p2"
                                        << "Parolalar Aynı Değil. Lütfen Kullanıcı Parolasını Doğrulayınız."
                                        << "cxTextEdit3";
        QTest::newRow("repeat differs in case") << yeni << user << "Veli Kalfa" << "veli" << "Pw" << "pw"
                                                << "Parolalar Aynı Değil. Lütfen Kullanıcı Parolasını Doğrulayınız."
                                                << "cxTextEdit3";
        QTest::newRow("no staff") << yeni << user << " " << "veli" << "p" << "p" << "Lütfen Personel Adını Yazınız."
                                  << "cxComboBox1";
        // Account 2 is called "ali". The typed "ALİ", with the Turkish dotted capital, must count
        // as the same name, although the administrator check does tell letter case apart.
        QTest::newRow("name taken, other case") << yeni << user << "Veli Kalfa" << "ALİ" << "p" << "p"
                                                << "Lütfen Kullanıcı Adını Değiştiriniz" << "cxTextEdit1";
        // Account 2 is being edited, while "kurucu" belongs to account 3. The match ignores case
        // here too.
        QTest::newRow("edit to another user's name") << "Eski" << user << "Ali Usta" << "Kurucu" << "p" << "p"
                                                     << "Lütfen Kullanıcı Adını Değiştiriniz" << "cxTextEdit1";
        // All four values may carry blanks: the repeat " p " equals "p" after trimming, and the
        // name is stored as "veli".
        QTest::newRow("new user") << yeni << user << " Veli Kalfa " << " veli " << "p" << " p " << "" << "";
        // The name is found in the table, but on the very account being edited, so it must not
        // count as taken.
        QTest::newRow("edit keeps own name") << "Eski" << user << "Ali Usta" << "ali" << "yeni" << "yeni" << ""
                                             << "";
        QTest::newRow("administrator needs no staff") << "Eski" << "admin" << "" << "kurucu" << "k10" << "k10"
                                                      << "" << "";
    }
    // Fills the form directly, without going through the list, and presses save. A row with a
    // message expects a refusal that leaves the table as it was; a row without one expects the
    // form to close and the account to be stored.
    void userFormChecks()
    {
        QFETCH(QString, state);
        QFETCH(QString, statu);
        QFETCH(QString, staff);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        Tyekulfrm *f = Tyekulfrm::instance();
        f->kayitdurum = state;
        f->statu = statu;
        // The number of the account being edited: an administrator row means 3 (kurucu), another
        // edit means 2 (ali), and 0 stands for a new user that has no number yet.
        f->sn_no = statu == u"admin" ? 3 : (state == u"Eski" ? 2 : 0);
        // The form is shared by all rows, so the staff field is switched both ways each time;
        // after an administrator row it would otherwise stay hidden.
        f->setStaffVisible(statu != u"admin");
        f->show();
        f->cxComboBox1->setEditText(staff);
        f->cxTextEdit1->setText(name);
        f->cxTextEdit2->setText(password);
        f->cxTextEdit3->setText(repeat);
        // Taken before the save, so a refusal can be shown to add no account and a new user to add
        // exactly one.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM kullanici"));
        MessageRecorder rec;
        f->RzBitBtn1->click();

        if (!message.isEmpty()) {
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.last().text, message);
            QCOMPARE(rec.last().title, QStringLiteral("UYARI"));
            QCOMPARE(rec.last().icon, QMessageBox::Critical);
            QVERIFY(f->isVisible());
            // With no focus widget the name becomes an empty string, so the comparison fails
            // cleanly where a null pointer would crash the test.
            QCOMPARE(f->focusWidget() ? f->focusWidget()->objectName() : QString(), focus);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici")), before);
            // A refusal leaves the shared form on screen, so it is hidden here before the next row
            // uses it.
            f->hide();
            return;
        }
        // A form that is still open means that the save was refused. The recorded messages are
        // joined into the failure text to show which check did it.
        QVERIFY2(!f->isVisible(), qPrintable(rec.texts().join(u'|')));
        const QString savedName = name.trimmed();
        // Looked up by the trimmed name, so the row is found only if the form stored it without
        // the blanks around it. The values below are read by position, in the order of this column
        // list.
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT SN, PAROLA, KULLANICI, STATU, BAYIKODU, YKONTROL FROM kullanici WHERE KULLANICI_ADI=:A"),
            {savedName});
        QVERIFY(q.next());
        const int sn = q.value(0).toInt();
        QCOMPARE(q.value(1).toString(), password.trimmed());
        QCOMPARE(q.value(2).toString(), staff.trimmed());
        QCOMPARE(q.value(3).toString(), statu);
        if (state == u"Yeni") {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici")), before + 1);
            // The plain message names the login and its number.
            QCOMPARE(rec.texts(), QStringList{savedName + QStringLiteral("/") + QString::number(sn)});
            QCOMPARE(rec.last().icon, QMessageBox::NoIcon);
            // The new user's rights row carries the table's defaults.
            QCOMPARE(flag(sn, QStringLiteral("MUSTERI_ISLEMLERI")), QStringLiteral("True"));
            QCOMPARE(flag(sn, QStringLiteral("PARAMETRELER")), QStringLiteral("False"));
        } else {
            QVERIFY(rec.isEmpty());
            // An edit must update the row it was opened for; another number here would mean that a
            // different account carries the name.
            QCOMPARE(sn, f->sn_no);
            QCOMPARE(q.value(4).toString(), QString());
            QCOMPARE(q.value(5).toInt(), 1);
        }
    }

    // Opens the same form three times from the list: for an administrator, for a plain user and
    // for a new one. The order matters, as each step shows that the shared form keeps nothing from
    // the step before.
    void listFillsTheUserForm()
    {
        MessageRecorder rec;
        // The dataset is opened and placed by the test, because the list's buttons act on its
        // current row.
        DataModule1->kullanici->open();
        Tkullanicifrm list;
        Tyekulfrm *f = Tyekulfrm::instance();

        // The administrator's own account has no staff field ...
        QVERIFY(DataModule1->kullanici->locate(QStringLiteral("SN"), 3));
        QVERIFY(withModal([&] { list.RzBitBtn2->click(); },
                          [&](QWidget *w) {
                              QCOMPARE(w, f);
                              QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
                              QCOMPARE(f->sn_no, 3);
                              QVERIFY(!f->cxComboBox1->isVisible());
                              QVERIFY(!f->Label4->isVisible());
                              QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("kurucu"));
                              // The repeat field is filled along with the password, so an account
                              // can be saved again without typing the password twice.
                              QCOMPARE(f->cxTextEdit3->text(), QStringLiteral("k9"));
                              f->RzBitBtn2->click();
                          }));
        // ... every other one has it again, filled.
        QVERIFY(DataModule1->kullanici->locate(QStringLiteral("SN"), 2));
        QVERIFY(withModal([&] { list.RzBitBtn2->click(); },
                          [&](QWidget *) {
                              QVERIFY(f->cxComboBox1->isVisible());
                              QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("Ali Usta"));
                              QCOMPARE(f->statu, QStringLiteral("user"));
                              f->RzBitBtn2->click();
                          }));
        // "Yeni Kullanıcı" empties the form, offers the staff names and saves with status "user".
        QVERIFY(withModal([&] { list.RzBitBtn1->click(); },
                          [&](QWidget *) {
                              QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
                              QVERIFY(f->cxTextEdit1->text().isEmpty());
                              QVERIFY(f->cxComboBox1->currentText().isEmpty());
                              // "Veli Kalfa" comes from personel_tablo and has no account yet,
                              // which shows that the choices are taken from the staff table.
                              QVERIFY(f->cxComboBox1->findText(QStringLiteral("Veli Kalfa")) >= 0);
                              f->cxComboBox1->setEditText(QStringLiteral("Veli Kalfa"));
                              typeText(f->cxTextEdit1, QStringLiteral("veli"));
                              typeText(f->cxTextEdit2, QStringLiteral("v1"));
                              typeText(f->cxTextEdit3, QStringLiteral("v1"));
                              f->RzBitBtn1->click();
                          }));
        // The status was not typed anywhere, so the form itself must set "user"; the administrator
        // edited earlier must not leave its status behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE KULLANICI_ADI='veli' AND STATU='user'")), 1);
        // The list shows the new account and stands on it.
        QCOMPARE(DataModule1->kullanici->fieldByName(QStringLiteral("KULLANICI_ADI")).asString(), QStringLiteral("veli"));
        // The dataset's current row and the grid's selected row are separate things, so this
        // checks that they still agree after the new account was added.
        QCOMPARE(list.cxGrid1DBTableView1->currentIndex().row(), DataModule1->kullanici->row());
    }

    // ------------------------------------------------------------ deleting a user

    void deleteUser_data()
    {
        QTest::addColumn<int>("sn");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        // NoButton marks a case in which no question may be asked. Account 3 has the status
        // "admin" and is turned down at once with an error message.
        QTest::newRow("exactly admin is refused") << 3 << int(QMessageBox::NoButton)
                                                  << "Yönetici Statüsünü Silemezsiniz" << false;
        // Account 1 has the status "Admin". The refusal looks for the exact lower-case spelling,
        // so this account is treated like any other and goes after a Yes.
        QTest::newRow("Admin in another case goes") << 1 << int(QMessageBox::Yes)
                                                    << "yonetici İsimli Kullanıcı Silinecek\nDevam Etmek İstiyormusunuz?"
                                                    << true;
        QTest::newRow("a user, answered No") << 2 << int(QMessageBox::No)
                                             << "ali İsimli Kullanıcı Silinecek\nDevam Etmek İstiyormusunuz?" << false;
        QTest::newRow("a user, answered Yes") << 2 << int(QMessageBox::Yes)
                                              << "ali İsimli Kullanıcı Silinecek\nDevam Etmek İstiyormusunuz?" << true;
    }
    // Deletes the current account through the list and checks all that should follow: one message,
    // both the account and its rights row gone or both still there, and the other accounts
    // untouched.
    void deleteUser()
    {
        QFETCH(int, sn);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        MessageRecorder rec;
        // The answer has to be queued before the click, because the question is asked while the
        // click is being handled.
        if (answer != int(QMessageBox::NoButton)) rec.answerNext(QMessageBox::StandardButton(answer));
        DataModule1->kullanici->open();
        Tkullanicifrm list;
        QVERIFY(DataModule1->kullanici->locate(QStringLiteral("SN"), sn));
        list.RzBitBtn3->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, message);
        QCOMPARE(rec.last().title, QStringLiteral("UYARI"));
        // The icon tells the two kinds of message apart: an error for the refusal, a question for
        // the confirmation.
        QCOMPARE(rec.last().icon, answer == int(QMessageBox::NoButton) ? QMessageBox::Critical : QMessageBox::Question);
        const int users = count(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE SN=:S"), {sn});
        const int rightsRows = count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=:S"), {sn});
        QCOMPARE(users, deleted ? 0 : 1);
        QCOMPARE(rightsRows, deleted ? 0 : 1);
        // Only that account went, and the list shows what is left.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici")), deleted ? 2 : 3);
        // The table was checked above; this checks that the open dataset was read again and does
        // not still show the deleted account. Of the three accounts two are left after a deletion.
        QCOMPARE(DataModule1->kullanici->recordCount(), deleted ? 2 : 3);
    }

    void deleteUserIsAllOrNothing()
    {
        // A trigger makes the second statement fail: the rights row must come back.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS kullanici_nodelete"));
        // The trigger raises an SQL error for each row that is to be deleted from kullanici, while
        // deletes from kullanici_yetki still work. That makes the deletion fail halfway.
        db().exec(QStringLiteral("CREATE TRIGGER kullanici_nodelete BEFORE DELETE ON kullanici FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'silinemez'"));
        MessageRecorder rec;
        rec.answerNext(QMessageBox::Yes);
        DataModule1->kullanici->open();
        Tkullanicifrm list;
        QVERIFY(DataModule1->kullanici->locate(QStringLiteral("SN"), 2));
        list.RzBitBtn3->click();
        // Dropped before the comparisons, so that a failing one cannot leave the trigger behind,
        // where it would stop init() from emptying the table.
        db().exec(QStringLiteral("DROP TRIGGER kullanici_nodelete"));
        // Two messages are expected: the question that was answered with Yes, and then the error,
        // whose text must contain what the trigger reported.
        QCOMPARE(rec.count(), 2);
        QVERIFY2(rec.last().text.contains(QStringLiteral("silinemez")), qPrintable(rec.last().text));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=2")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE SN=2")), 1);
    }

    // ------------------------------------------------------------ rights form

    void rightsFormSavesWhatTheTicksShow()
    {
        // Sets up one value of each kind: FATURA in lower case, KASA off and SILME on, while
        // PARAMETRELER keeps its default "False". This has to happen before the form reads the
        // row.
        db().exec(QStringLiteral("UPDATE kullanici_yetki SET FATURA='true', KASA='False', SILME='True' "
                                 "WHERE KULLANICI_KODU=2"));
        DataModule1->kullanici->open();
        QVERIFY(DataModule1->kullanici->locate(QStringLiteral("SN"), 2));
        MessageRecorder rec;
        Tkullanicifrm list;
        QVERIFY(withModal([&] { list.RzBitBtn4->click(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tyetkifrm *>(w);
                              QVERIFY(f);
                              QCOMPARE(f->windowTitle(), QStringLiteral("Yetki Ayarları"));
                              QVERIFY(f->windowState() & Qt::WindowMaximized);
                              QCOMPARE(f->kullanici_kodu, 2);
                              QCOMPARE(f->Label5->text(), QStringLiteral("ali"));
                              QCOMPARE(f->Label6->text(), QStringLiteral("Ali Usta"));
                              QVERIFY(f->flagBox(QStringLiteral("FATURA"))->isChecked());
                              QVERIFY(!f->flagBox(QStringLiteral("KASA"))->isChecked());
                              QVERIFY(f->flagBox(QStringLiteral("SILME"))->isChecked());
                              QVERIFY(!f->flagBox(QStringLiteral("PARAMETRELER"))->isChecked());
                              // Each click turns a tick round, so KASA goes from off to on and
                              // SILME from on to off. FATURA and PARAMETRELER are left alone to
                              // see what saving does to boxes nobody touched.
                              f->flagBox(QStringLiteral("KASA"))->click();
                              f->flagBox(QStringLiteral("SILME"))->click();
                              f->RzBitBtn1->click();
                          }));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("Mesaj"));
        QCOMPARE(rec.last().text, QStringLiteral("Yetki Ayarları Başarıyla Güncellendi."));
        QCOMPARE(rec.last().icon, QMessageBox::Information);
        QCOMPARE(flag(2, QStringLiteral("KASA")), QStringLiteral("True"));
        QCOMPARE(flag(2, QStringLiteral("SILME")), QStringLiteral("False"));
        // A ticked "true" is stored as the "True" that opens the menu.
        QCOMPARE(flag(2, QStringLiteral("FATURA")), QStringLiteral("True"));
        QCOMPARE(flag(2, QStringLiteral("PARAMETRELER")), QStringLiteral("False"));
        // Nobody else's rights changed.
        QCOMPARE(flag(1, QStringLiteral("KASA")), QStringLiteral("True"));
        // Account 1 still has the table's defaults, so an update without the condition on the user
        // would show up in these two values.
        QCOMPARE(flag(1, QStringLiteral("SILME")), QStringLiteral("False"));
    }

    // A user may have no rights row at all. The form then shows the defaults and creates the row
    // only when saved, taking the ticks as they stand.
    void rightsFormForAUserWithoutARightsRow()
    {
        db().exec(QStringLiteral("DELETE FROM kullanici_yetki WHERE KULLANICI_KODU=2"));
        MessageRecorder rec;
        QVERIFY(withModal([&] { Tyetkifrm::execute(2); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tyetkifrm *>(w);
                              QVERIFY(f);
                              // The table's defaults, and nothing written yet.
                              QVERIFY(f->flagBox(QStringLiteral("MUSTERI_ISLEMLERI"))->isChecked());
                              QVERIFY(!f->flagBox(QStringLiteral("PARAMETRELER"))->isChecked());
                              QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=2")),
                                       0);
                              f->flagBox(QStringLiteral("PARAMETRELER"))->click();
                              f->RzBitBtn1->click();
                          }));
        // Exactly one row must exist now, so saving added the missing one and did not add it
        // twice.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici_yetki WHERE KULLANICI_KODU=2")), 1);
        QCOMPARE(flag(2, QStringLiteral("PARAMETRELER")), QStringLiteral("True"));
        // This box was not clicked, so its value shows that the defaults on display are stored
        // together with the changed right.
        QCOMPARE(flag(2, QStringLiteral("MUSTERI_ISLEMLERI")), QStringLiteral("True"));
    }

    void rightsFormExitWritesNothing()
    {
        QVERIFY(withModal([&] { Tyetkifrm::execute(2); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tyetkifrm *>(w);
                              f->flagBox(QStringLiteral("FATURA"))->click();
                              f->RzBitBtn2->click();
                          }));
        // The default is "True", so the click took the tick away. Had leaving the form saved
        // anything, the value would be "False" now.
        QCOMPARE(flag(2, QStringLiteral("FATURA")), QStringLiteral("True"));
    }

    // ------------------------------------------------------------ menu rights

    void menuRights_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shows");
        QTest::newRow("True") << "True" << true;
        // Only the exact text "True" opens a menu; another letter case or a leading blank keeps it
        // closed. This is why the rights form stores a ticked "true" as "True".
        QTest::newRow("true") << "true" << false;
        QTest::newRow("TRUE") << "TRUE" << false;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("padded") << " True" << false;
    }
    void menuRights()
    {
        QFETCH(QString, value);
        QFETCH(bool, shows);
        // One window serves all passes, so each pass also shows that the menu closed in the pass
        // before is opened again.
        MenuWindow w;
        // Each menu in turn carries the value while the others are open.
        for (const rights::RightFlag &f : rights::menuFlags()) {
            // For example, with the value "true" in the FATURA pass, "Fatura" must be hidden while
            // the other menus stay open.
            auto row = rightsRow({{f.column, value}}, QStringLiteral("True"));
            applyMenuRights(w.window.menuBar(), *row);
            for (const QString &caption : kMenuCaptions) {
                const bool expect = caption == f.caption ? shows : true;
                QVERIFY2(w.menus.value(caption)->menuAction()->isVisible() == expect, qPrintable(caption));
                // Hiding a menu does not by itself disable what is in it, and a key or button
                // could still trigger an item. So the items are checked too, including the one
                // inside the submenu.
                QVERIFY2(w.item(caption)->isEnabled() == expect, qPrintable(caption));
                QVERIFY2(w.subItem(caption)->isEnabled() == expect, qPrintable(caption));
            }
            QVERIFY(w.help->menuAction()->isVisible());
            QVERIFY(w.help->actions().first()->isEnabled());
        }
    }

    void menuRightsFromTheLoggedInUsersRow()
    {
        // Written before logIn, which reads the rights row into sqlyetki. An empty text in BANKA
        // must close the menu just as "False" does, and KASA is left at its default "True".
        db().exec(QStringLiteral("UPDATE kullanici_yetki SET PARAMETRELER='False', FATURA='True', BANKA='', "
                                 "SILME='False' WHERE KULLANICI_KODU=2"));
        logIn(QStringLiteral("ali"), QStringLiteral("a1"), 2);
        MenuWindow w;
        applyMenuRights(w.window.menuBar(), *DataModule1->sqlyetki);
        QVERIFY(!w.menus.value(QStringLiteral("Parametreler"))->menuAction()->isVisible());
        QVERIFY(!w.menus.value(QStringLiteral("Banka"))->menuAction()->isVisible());
        QVERIFY(w.menus.value(QStringLiteral("Fatura"))->menuAction()->isVisible());
        QVERIFY(w.menus.value(QStringLiteral("Kasa"))->menuAction()->isVisible());
        // SILME governs no menu.
        QVERIFY(w.help->menuAction()->isVisible());
        // Without any rights row every governed menu is closed.
        DataModule1->sqlyetki->close();
        // A closed dataset has no row to read. The rights then fall to the strict side, with every
        // governed menu closed and not left as it was.
        applyMenuRights(w.window.menuBar(), *DataModule1->sqlyetki);
        for (const QString &caption : kMenuCaptions) QVERIFY(!w.menus.value(caption)->menuAction()->isVisible());
        QVERIFY(w.help->menuAction()->isVisible());
    }

    void hiddenMenuKeysAndButtonsDoNothing()
    {
        MenuWindow w;
        // Binds keys to actions for this window, so F3 reaches the menu item without a shortcut
        // set on the action itself.
        auto *behaviour = new kit::FormBehaviour(&w.window);
        QAction *newStock = w.item(QStringLiteral("Stok İşlemleri"));
        QAction *branchList = w.subItem(QStringLiteral("Parametreler"));
        // Disabled by its owner before the rights are applied. The test follows this state to show
        // that it is kept apart from what the rights allow.
        branchList->setEnabled(false);   // no branches yet
        int opened = 0;
        connect(newStock, &QAction::triggered, [&] { ++opened; });
        behaviour->bindKey(Qt::Key_F3, newStock);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        // The row is a temporary that is destroyed at the end of this statement, so the effect on
        // the menus must not depend on it afterwards.
        applyMenuRights(w.window.menuBar(), *rightsRow({{QStringLiteral("STOK_ISLEMLERI"), QStringLiteral("False")},
                                                         {QStringLiteral("PARAMETRELER"), QStringLiteral("False")}},
                                                        QStringLiteral("True")));
        QTest::keyClick(&w.window, Qt::Key_F3);
        newStock->trigger();   // a button wired to the item
        // QAction::trigger() does not emit triggered for a disabled action, so the count stays 0
        // for the key and for the button alike.
        QCOMPARE(opened, 0);
        QVERIFY(deniedByRights(newStock));

        // Other code enabling an item of a closed menu does not open it.
        branchList->setEnabled(true);
        QVERIFY(!branchList->isEnabled());

        // The rights opened again: each item gets back its own state.
        applyMenuRights(w.window.menuBar(), *rightsRow({}, QStringLiteral("True")));
        QTest::keyClick(&w.window, Qt::Key_F3);
        // The count goes from 0 to 1, so the earlier key press was dropped and not saved up for
        // later.
        QCOMPARE(opened, 1);
        QVERIFY(branchList->isEnabled());   // enabled meanwhile by its owner
        QVERIFY(!deniedByRights(newStock));
    }

    // The program's own main window: a user without the stock and customer
    // menus sees neither, and their keys F3 and F2 open nothing; the screen
    // lock still comes with Ctrl+Q while "Parametreler" is closed.
    void mainWindowRightsCloseMenusAndKeys()
    {
        // The new rights are written before the login reads them. Closing PARAMETRELER matters for
        // the last part, since that menu holds the lock's own item.
        db().exec(QStringLiteral("UPDATE kullanici_yetki SET STOK_ISLEMLERI='False', MUSTERI_ISLEMLERI='False', "
                                 "PARAMETRELER='False', FATURA='True' WHERE KULLANICI_KODU=2"));
        logIn(QStringLiteral("ali"), QStringLiteral("a1"), 2);
        int stock = 0, customer = 0;
        // Both spellings are registered, with and without the key in the caption, so an opener is
        // counted whichever of the two is looked up.
        const QStringList stockCaptions{QStringLiteral("Yeni Stok                   [F3]"), QStringLiteral("Yeni Stok")};
        const QStringList customerCaptions{QStringLiteral("Yeni Müşteri Kartı Aç           [F2]"),
                                           QStringLiteral("Yeni Müşteri Kartı Aç")};
        for (const QString &c : stockCaptions) kit::registerOpener(c, [&] { ++stock; });
        for (const QString &c : customerCaptions) kit::registerOpener(c, [&] { ++customer; });
        // The openers hold references to the local counters, so they must be replaced by empty
        // ones before this function ends. The scope guard does that even when a QVERIFY or
        // QCOMPARE returns early.
        const auto unregister = qScopeGuard([&] {
            for (const QString &c : stockCaptions + customerCaptions) kit::registerOpener(c, {});
        });
        installScreenLockHotKey(*qApp);

        TAnaMenu_Frm w;
        w.refreshMenuItems();
        w.yetkiler();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(!w.topMenu(QStringLiteral("Stok İşlemleri"))->menuAction()->isVisible());
        QVERIFY(!w.topMenu(QStringLiteral("Müşteri İşlemleri"))->menuAction()->isVisible());
        QVERIFY(w.topMenu(QStringLiteral("Fatura"))->menuAction()->isVisible());
        QTest::keyClick(w.cxTextEdit1, Qt::Key_F3);
        QTest::keyClick(w.cxTextEdit1, Qt::Key_F2);
        // Triggers the item as a button wired to it would, so that not only the key but also the
        // direct way is seen to be closed.
        w.menuItem(QStringLiteral("Yeni Stok [F3]"))->trigger();
        QCOMPARE(stock, 0);
        QCOMPARE(customer, 0);

        QVERIFY(locksAndUnlocks([&] { QTest::keyClick(w.cxTextEdit1, Qt::Key_Q, Qt::ControlModifier); }));

        // With the rights given back the same keys open their forms.
        db().exec(QStringLiteral("UPDATE kullanici_yetki SET STOK_ISLEMLERI='True', MUSTERI_ISLEMLERI='True', "
                                 "PARAMETRELER='True' WHERE KULLANICI_KODU=2"));
        // The rights row in sqlyetki was read before the update, so a second login is needed
        // before yetkiler() can see the new values.
        logIn(QStringLiteral("ali"), QStringLiteral("a1"), 2);
        w.yetkiler();
        QTest::keyClick(w.cxTextEdit1, Qt::Key_F3);
        QTest::keyClick(w.cxTextEdit1, Qt::Key_F2);
        QCOMPARE(stock, 1);
        QCOMPARE(customer, 1);
        // The menu's "Ekran Kilidi" locks as the key does.
        QVERIFY(locksAndUnlocks([&] { w.menuItem(QStringLiteral("Ekran Kilidi"))->trigger(); }));
    }

    // ------------------------------------------------------------ delete right

    void deleteRight_data()
    {
        QTest::addColumn<QString>("silme");
        QTest::addColumn<bool>("allows");
        QTest::newRow("false") << "false" << false;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("True") << "True" << true;
        // The delete right works the other way round from the menu rights: only "false", in any
        // letter case, forbids. Empty, "x" and the padded " false" all allow.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("x") << "x" << true;
        QTest::newRow("padded false") << " false" << true;
    }
    void deleteRight()
    {
        QFETCH(QString, silme);
        QFETCH(bool, allows);
        // Stored before logIn, because the answer is taken from the logged-in user's rights.
        db().exec(QStringLiteral("UPDATE kullanici_yetki SET SILME=:S WHERE KULLANICI_KODU=2"), {silme});
        logIn(QStringLiteral("ali"), QStringLiteral("a1"), 2);
        MessageRecorder rec;
        const std::optional<QString> refused = deleteRefusal();
        // deleteRefusal() returns a text when deleting is forbidden and nothing when it is
        // allowed, so an empty optional means yes.
        QCOMPARE(!refused, allows);
        if (!allows) QCOMPARE(*refused, QStringLiteral("Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."));
        // Only the answer: the deleting form is the one that tells the user.
        QVERIFY(rec.isEmpty());
    }

    // ------------------------------------------------------------ name and password change

    void passwordChange()
    {
        logIn(QStringLiteral("ali"), QStringLiteral("a1"), 2);
        // With kullanici closed there is no current row to work on, so the form has to change the
        // account of the logged-in user.
        DataModule1->kullanici->close();   // user management not opened in this run
        MessageRecorder rec;
        QVERIFY(withModal([&] { Tparoladegisfrm::execute(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tparoladegisfrm *>(w);
                              QVERIFY(f);
                              // The form has two pages: the first asks for the old name and
                              // password, the second takes the new ones.
                              QCOMPARE(f->cxPageControl1->currentWidget(), f->RzPanel1);
                              // Wrong old values: nothing happens.
                              typeText(f->cxTextEdit1, QStringLiteral("ali"));
                              typeText(f->cxTextEdit2, QStringLiteral("A1"));
                              f->cxButton1->click();
                              QCOMPARE(f->cxPageControl1->currentWidget(), f->RzPanel1);
                              QVERIFY(rec.isEmpty());
                              // Enter in the old password confirms.
                              typeText(f->cxTextEdit2, QStringLiteral("a1\n"));
                              QCOMPARE(f->cxPageControl1->currentWidget(), f->RzPanel2);
                              QVERIFY(f->Timer1->isActive());
                              typeText(f->cxTextEdit3, QStringLiteral("alim"));
                              // The name is filled and the password is still empty, so the
                              // password is what gets asked for; the next step turns this round
                              // with a blank name and the password "b2".
                              f->cxButton3->click();
                              QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lütfen Kullanıcı Parolanızı Yazınız")});
                              typeText(f->cxTextEdit3, QStringLiteral("  "));
                              typeText(f->cxTextEdit4, QStringLiteral("b2"));
                              f->cxButton3->click();
                              QCOMPARE(rec.last().text, QStringLiteral("Lütfen Kullanıcı Adını Yazınız"));
                              typeText(f->cxTextEdit3, QStringLiteral(" alim "));
                              // Both values are there now and the form closes. The name " alim "
                              // is stored as "alim", as the query below shows.
                              f->cxButton3->click();
                          }));
        QCOMPARE(rec.last().text, QStringLiteral("Güvenlik Bilgileriniz Değiştirildi"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE SN=2 AND KULLANICI_ADI='alim' AND PAROLA='b2'")),
                 1);
        // The logged-in user's own account: the lock now wants the new password.
        QCOMPARE(DataModule1->sqlkullanici->fieldByName(QStringLiteral("PAROLA")).asString(), QStringLiteral("b2"));
    }

    void passwordChangeOfABlankAccountSkipsTheOldValues()
    {
        // Nobody is logged in here and kullanici stands on account 1, so the form must take the
        // account from the dataset's current row. As its name and password are both empty, there
        // is nothing to ask for and the second page comes first.
        db().exec(QStringLiteral("UPDATE kullanici SET KULLANICI_ADI='', PAROLA='' WHERE SN=1"));
        DataModule1->kullanici->open();
        QVERIFY(DataModule1->kullanici->locate(QStringLiteral("SN"), 1));
        MessageRecorder rec;
        QVERIFY(withModal([&] { Tparoladegisfrm::execute(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tparoladegisfrm *>(w);
                              QCOMPARE(f->cxPageControl1->currentWidget(), f->RzPanel2);
                              f->cxButton4->click();
                          }));
        QVERIFY(rec.isEmpty());
    }

    // ------------------------------------------------------------ screen lock

    void screenLock_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right password") << "a1" << true;
        QTest::newRow("wrong password") << "a2" << false;
        QTest::newRow("letter case") << "A1" << false;
        // The lock compares the text exactly as typed. Blanks count, unlike in the administrator
        // check, where " Gizli1  " is accepted.
        QTest::newRow("padded") << " a1" << false;
        QTest::newRow("trailing blank") << "a1 " << false;
        QTest::newRow("empty") << "" << false;
        // This is the password of an administrator. It does not open the lock either, as only that
        // of the logged-in user counts.
        QTest::newRow("another user's password") << "Gizli1" << false;
    }
    // Tries one password on the lock. The rows that must fail go on to the ways of getting out,
    // and end with the right password, because the lock has to be closed before lock() returns.
    void screenLock()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        logIn(QStringLiteral("ali"), QStringLiteral("a1"), 2);
        QVERIFY(withModal([] { Tkilitfrm::lock(); },
                          [&](QWidget *w) {
                              auto *f = qobject_cast<Tkilitfrm *>(w);
                              QVERIFY(f);
                              QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
                              QVERIFY(!f->Label3->isVisible());
                              typeText(f->cxTextEdit1, typed);
                              f->cxButton1->click();
                              QCOMPARE(!f->isVisible(), opens);
                              // The lock is gone in this case, so the checks of the warning and of
                              // the keys do not apply.
                              if (opens) return;
                              QVERIFY(f->Label3->isVisible());
                              // Esc and Alt+F4 are no way out.
                              QTest::keyClick(f->cxTextEdit1, Qt::Key_Escape);
                              QTest::keyClick(f->cxTextEdit1, Qt::Key_F4, Qt::AltModifier);
                              QVERIFY(f->isVisible());
                              // Typing hides the warning; Enter with the right password opens.
                              typeText(f->cxTextEdit1, QStringLiteral("a"));
                              QVERIFY(!f->Label3->isVisible());
                              // The last argument keeps the text that is already in the field, so
                              // "a" from before and "1" make "a1", and the newline confirms it.
                              typeText(f->cxTextEdit1, QStringLiteral("1\n"), false);
                              QVERIFY(!f->isVisible());
                          }));
    }

    void hotKeyLocksAnyWindow()
    {
        // The hot key is installed on the application and not on a window, which is why it also
        // works in plain widgets and in modal windows.
        installScreenLockHotKey(*qApp);
        // Before anyone logged in there is nothing to lock.
        QWidget somewhere;
        somewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&somewhere));
        // Collects the windows that the key press opens. The list must be empty, and its content
        // is printed if it is not.
        const QStringList opened =
            windowsOpenedBy([&] { QTest::keyClick(&somewhere, Qt::Key_Q, Qt::ControlModifier); });
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(u',')));
        QVERIFY(!Tkilitfrm::isLocked());

        logIn(QStringLiteral("ali"), QStringLiteral("a1"), 2);
        // The menu that holds "Ekran Kilidi" is closed by the rights; its shortcut must not matter.
        MenuWindow w;
        // Added before the rights are applied, so the item is closed together with its menu.
        QAction *lockItem = w.menus.value(QStringLiteral("Parametreler"))->addAction(QStringLiteral("Ekran Kilidi"));
        lockItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        int viaMenu = 0;
        // Counts how often the lock is asked for through the menu item. It must stay at 0, because
        // the item has the same shortcut and the lock has to come from the application's hot key.
        connect(lockItem, &QAction::triggered, [&] { ++viaMenu; });
        applyMenuRights(w.window.menuBar(), *rightsRow({{QStringLiteral("PARAMETRELER"), QStringLiteral("False")}},
                                                        QStringLiteral("True")));
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(locksAndUnlocks([&] { QTest::keyClick(&w.window, Qt::Key_Q, Qt::ControlModifier); }));
        QCOMPARE(viaMenu, 0);

        // Also from inside another modal window.
        kit::Form other;
        other.setObjectName(QStringLiteral("other"));
        QVERIFY(withModal([&] { other.showModal(); },
                          [&](QWidget *) {
                              // The lock opens on top of a window that is modal already. After
                              // unlocking, control is back in that window, which must then be
                              // closed so that showModal() returns.
                              QVERIFY(locksAndUnlocks([&] { QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier); }));
                              other.close();
                          }));
    }
};

ARVELON_DB_TEST_MAIN(TestUsers)
#include "tst_users.moc"
