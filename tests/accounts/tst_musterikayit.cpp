// Customer registration: the save's checks in their order, a new account
// and the serial mode, an edit that keeps what it does not show, and the
// form the customer card opens.
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "accounts/forms/musterikayitfrm.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using testsupport::MessageRecorder;

namespace {

// Sets an editor of the form by its object name, as the user leaves it.
void setEditor(QWidget *form, const QString &name, const QString &value)
{
    // The search goes through all nested children. A failed QVERIFY2 marks the test as failed but
    // returns only from this helper, so the calling test goes on.
    QWidget *w = form->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    // For a combo box only the edit text is set, as if typed, and no list entry is picked. A
    // widget of any other type is left as it is.
    if (auto *e = qobject_cast<QLineEdit *>(w)) e->setText(value);
    else if (auto *c = qobject_cast<QComboBox *>(w)) c->setEditText(value);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) m->setPlainText(value);
}

} // namespace

// Each test starts from empty account tables and a reset number series, so the first account saved
// through the form is M00001 and the second M00002.
class TestMusteriKayit : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    kit::Connection &db() { return fixture.db(); }

    // Most tests decide by this count whether a click on save wrote an account or was refused.
    int accounts() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart")).toInt(); }
    // The reference is bound, but a column name cannot be, so it goes into the SQL text; pass
    // fixed names only.
    QVariant column(const QString &ref, const char *name)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM hesapkart WHERE HESAPREFNO = :R").arg(QLatin1String(name)),
                           {ref});
    }
    // A new-account form that would pass every check, e-invoice ones too.
    Tmusterikayitform *validNewForm()
    {
        // createNew already fills the country and the province, so only the remaining fields are
        // set here. The customer is a person: an identity number of 11 digits and no tax number,
        // since giving both is refused.
        Tmusterikayitform *f = Tmusterikayitform::createNew(QStringLiteral("Ali Veli"));
        f->cxTextEdit7->setText(QStringLiteral("12345678901"));
        f->cxLookupComboBox3->setEditText(QStringLiteral("Kadıköy"));
        f->cxTextEdit3->setText(QStringLiteral("ali@ornek.com"));
        f->cxMemo1->setPlainText(QStringLiteral("Moda Cad. 1"));
        return f;
    }

private slots:
    // start returns an error text that is empty on success, so comparing it with an empty string
    // prints the reason when the database cannot be opened.
    void initTestCase() { QCOMPARE(fixture.start(), QString()); }
    void cleanupTestCase() { fixture.finish(); }
    void init()
    {
        fixture.empty({"hesapkart", "hesaphareket", "serviskart", "parca", "aracbilgi", "arac_hesap", "islem_logs"});
        // The prefix M, a length of 5 and a counter at 0 make the next code M00001. The tests that
        // name a code rely on these three values.
        db().exec(QStringLiteral("UPDATE parametreler SET HESAPONTAKI = 'M', HESAPUZUNLUK = 5, HESAPREFNO = 0"));
        // The switch is kept as text in the shared data module and outlives a test, so it is
        // turned off again here for the tests that do not set it.
        DataModule1->M_EFATURA = QStringLiteral("false");
    }

    // Each edit reads "object name=value" and is applied to the valid form, so a row fails only
    // for what it changes. Rows that break two fields at once fix the order of the checks by the
    // message that comes out.
    void saveChecks_data()
    {
        QTest::addColumn<bool>("eInvoice");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::addColumn<QString>("focus");     // the editor the cursor goes to, if it moves

        const QString both = QStringLiteral("Müşteriniz Firma ise Lütfen Vergi Numarasını, Şahıs ise Tc Kimlik "
                                            "Numarasını Giriniz");
        const QString badMail = QStringLiteral("Geçersiz E-Posta Formatı, lütfen E-Posta adresini kontrol ediniz.");
        const QString identity = QStringLiteral("Lütfen Kimlik Numarasını Kontrol Ediniz.");
        const QString company = QStringLiteral("cxTextEdit7=");   // no identity number: a company
        QTest::newRow("neither number, before the name") << false << QStringList{company, "cxTextEdit1="} << both << "";
        // The identity number of the valid form stays, so adding a tax number gives both. The name
        // is emptied as well, and the message shows that the numbers are checked first.
        QTest::newRow("both numbers") << false << QStringList{"cxTextEdit5=1234567890", "cxTextEdit1="}
                                      << "Uyumsuz Hesap Tanımlaması : Aynı anda TC ve Vergi Numarası Girilemez." << "";
        // Three blanks count as no number at all, so the answer is the same as for two empty
        // fields.
        QTest::newRow("numbers of blanks only") << false << QStringList{"cxTextEdit7=   "} << both << "";
        QTest::newRow("blank name") << false << QStringList{"cxTextEdit1=   "} << "Lütfen Müşteri Adını Giriniz"
                                    << "cxTextEdit1";
        QTest::newRow("e-invoice: country") << true << QStringList{"cxTextEdit10= "} << "Lütfen Ülke Yazınız"
                                            << "cxTextEdit10";
        QTest::newRow("e-invoice: province") << true << QStringList{"cxLookupComboBox2="} << "Lütfen İl Belirtiniz"
                                             << "cxLookupComboBox2";
        QTest::newRow("e-invoice: district") << true << QStringList{"cxLookupComboBox3="} << "Lütfen İlçe Belirtiniz"
                                             << "cxLookupComboBox3";
        QTest::newRow("e-invoice: e-mail") << true << QStringList{"cxTextEdit3="} << "Lütfen E-Posta Adresi Yazınız."
                                           << "cxTextEdit3";
        QTest::newRow("e-invoice: address") << true << QStringList{"cxMemo1= "} << "Lütfen Adres Belirtiniz."
                                            << "cxMemo1";
        // Nine digits are refused here with e-invoice on; the row without e-invoice further down
        // saves the same number. The tax office is filled in so that it cannot be the reason.
        QTest::newRow("e-invoice: tax number of 9") << true
                                                    << QStringList{company, "cxTextEdit5=123456789", "cxTextEdit4=Kadıköy"}
                                                    << "Lütfen Vergi Numarasını Kontrol Ediniz." << "cxTextEdit5";
        // The valid form describes a person and leaves the tax office empty, so no edit is needed
        // to make it missing.
        QTest::newRow("e-invoice: tax office") << true << QStringList{company, "cxTextEdit5=1234567890"}
                                               << "Lütfen Vergi Dairesini Belirtiniz." << "cxTextEdit4";
        QTest::newRow("e-invoice: company") << true
                                            << QStringList{company, "cxTextEdit5=1234567890", "cxTextEdit4=Kadıköy"}
                                            << "" << "";
        // A short tax number, no tax office, no e-mail, no district and no address are all
        // accepted when e-invoice is off.
        QTest::newRow("no e-invoice: nothing more asked")
            << false << QStringList{company, "cxTextEdit5=123456789", "cxTextEdit3=", "cxLookupComboBox3=", "cxMemo1="}
            << "" << "";
        // The length of the identity number is checked with and without e-invoice, unlike the tax
        // number's: 10 digits are refused in this row and the next.
        QTest::newRow("identity of 10") << false << QStringList{"cxTextEdit7=1234567890"} << identity << "cxTextEdit7";
        QTest::newRow("e-invoice: identity of 10") << true << QStringList{"cxTextEdit7=1234567890"} << identity
                                                   << "cxTextEdit7";
        // Both the e-mail and the identity number are wrong, and the e-mail's message must win. A
        // bad e-mail names no editor to focus, so the last column is empty.
        QTest::newRow("e-mail before identity") << false << QStringList{"cxTextEdit3=ab.co", "cxTextEdit7=1234567890"}
                                                << badMail << "";
        QTest::newRow("quote and backslash kept") << false << QStringList{"cxTextEdit1= O'Brien \\ Ltd. "} << ""
                                                  << "";
        // The e-mail test: one letter, "@", one letter, "." and one letter pass.
        const std::pair<const char *, bool> mails[] = {
            {"a@b.co", true},  {"a@b.c", true},   {" a@b.co ", true}, {"a@b@c.d", true}, {"ab.co", false},
            {"@b.co", false},  {"a@.co", false},  {"a@bco.", false},  {"a@bco", false},  {"a@.b.c", false},
        };
        for (const auto &[mail, ok] : mails)
            QTest::addRow("e-mail \"%s\"", mail) << false << QStringList{QStringLiteral("cxTextEdit3=") + QLatin1String(mail)}
                                                 << (ok ? QString() : badMail) << "";
    }
    void saveChecks()
    {
        QFETCH(bool, eInvoice);
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DataModule1->M_EFATURA = eInvoice ? QStringLiteral("true") : QStringLiteral("false");
        // The form can be deleted by its own closing, and a QPointer then turns null instead of
        // dangling.
        QPointer<Tmusterikayitform> f = validNewForm();
        // The name is the part before the first "=", the value everything after it. An edit such
        // as "cxTextEdit7=" therefore gives an empty value and clears the editor.
        for (const QString &e : edits) setEditor(f, e.section(u'=', 0, 0), e.section(u'=', 1));
        f->show();
        // QApplication::focusWidget is null while no window of the program is active, so the focus
        // check below needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(f));

        MessageRecorder messages;
        f->RzBitBtn1->click();
        if (message.isEmpty()) {
            // When a message does appear, its text becomes the failure text, so the log tells
            // which check refused the save.
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
            QCOMPARE(accounts(), 1);
            // What is stored is what the form shows after trimming.
            QCOMPARE(column(f->HESAPREFNO, "HESAP_ADI").toString(), f->cxTextEdit1->text());
            QCOMPARE(column(f->HESAPREFNO, "MAIL").toString(), f->cxTextEdit3->text());
            // The form must show the trimmed name too; the comparison with the column alone would
            // also hold if both had kept the blanks.
            QVERIFY(f->cxTextEdit1->text() == f->cxTextEdit1->text().trimmed());
        } else {
            // Exactly one message: the checks stop at the first one that fails, even when a row
            // breaks several fields.
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, message);
            QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
            QCOMPARE(messages.last().icon, QMessageBox::Critical);
            QCOMPARE(accounts(), 0);
            // The state is still Y, a new account; a completed save turns it to E, as
            // newAccountsAndSerialMode checks. The user can correct the field and save again.
            QCOMPARE(f->kayitdurum, u'Y');
            if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        f->close();
    }

    // A name, an address or a note pasted (or inserted by an accessibility
    // tool) with a bidi override, which would turn the text around it on
    // invoices and statements, is refused whole, naming the field; the
    // account is saved with what the field held before.
    void pastedOverrideIsRefusedWhole_data()
    {
        // Each row pairs an editor with the column it is stored in and with the caption the
        // refusal has to name. The accessible rows insert the text without any key press, so a
        // filter on keys alone would miss them.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("accessible");
        QTest::newRow("name") << "cxTextEdit1" << "HESAP_ADI" << "Müşteri Adı" << false;
        QTest::newRow("name, accessibility") << "cxTextEdit1" << "HESAP_ADI" << "Müşteri Adı" << true;
        QTest::newRow("address") << "cxMemo1" << "ADRES" << "Adres" << false;
        QTest::newRow("address, accessibility") << "cxMemo1" << "ADRES" << "Adres" << true;
        QTest::newRow("note") << "cxMemo2" << "ACIKLAMA" << "Açıklama" << false;
    }
    void pastedOverrideIsRefusedWhole()
    {
        QFETCH(QString, editor);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(bool, accessible);
        QPointer<Tmusterikayitform> f = validNewForm();
        // The other editors already hold text from validNewForm. The note needs some too, so that
        // its row can show the old content surviving.
        f->cxMemo2->setPlainText(QStringLiteral("Sabah gelir"));
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QWidget *e = f->findChild<QWidget *>(editor);
        // The rows name only line edits and plain text edits, so whatever is not a QLineEdit can
        // be cast without a check.
        const auto shown = [e] {
            if (auto *line = qobject_cast<QLineEdit *>(e)) return line->text();
            return static_cast<QPlainTextEdit *>(e)->toPlainText();
        };
        const QString before = shown();
        e->setFocus();
        // The cursor goes to the end, so the paste would be appended. If only part of it were
        // taken, the text would differ from what stood there before.
        QTest::keyClick(e, Qt::Key_End);
        // U+202E is the right-to-left override. It is written as a number because the character
        // itself would be invisible in the source and would turn the line around. The ordinary
        // text on both sides of it must be refused along with it.
        const QString added = QStringLiteral(" Sk. ") + QChar(0x202E) + QStringLiteral("5 oN");
        MessageRecorder messages;
        if (accessible) {
            // Inserting at the length of the old text appends, just as the paste in the other
            // branch does.
            QAccessible::queryAccessibleInterface(e)->editableTextInterface()->insertText(int(before.size()), added);
        } else {
            QGuiApplication::clipboard()->setText(added);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        }
        // Events are processed both after the insertion and after the focus has moved away, so a
        // refusal raised at either moment is recorded before the checks. The exact list below then
        // requires one message in total, not one for each moment.
        QCoreApplication::processEvents();
        f->cxTextEdit2->setFocus();   // the field is left
        QCoreApplication::processEvents();
        QCOMPARE(shown(), before);
        QCOMPARE(messages.texts(), QStringList{caption + QStringLiteral(" alanına yazılamayan bir karakter girildi (U+202E): "
                                                                        "görünmeyen denetim ve yazı yönü karakterleri alınmaz.")});
        // Emptied so that the next check sees only messages that the save itself brings up.
        messages.clear();
        f->RzBitBtn1->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        // The local string named column hides the method, hence this->.
        QCOMPARE(this->column(f->HESAPREFNO, column.toLatin1().constData()).toString(), before);
        f->close();
    }

    // A fresh period lists every province's districts, so a customer can be
    // registered with the e-invoice checks by picking province and district.
    void freshPeriodDistricts_data()
    {
        // An empty province means the form's default is kept. The number of districts is that of
        // the province, and the named district is the one picked.
        QTest::addColumn<QString>("province");
        QTest::addColumn<int>("districts");
        QTest::addColumn<QString>("district");
        QTest::newRow("default province") << "" << 39 << "Kadıköy";
        QTest::newRow("Ankara") << "Ankara" << 25 << "Yenimahalle";
        // This district's name begins with a digit, which must neither keep it out of the list nor
        // change it when stored.
        QTest::newRow("Samsun, a number first") << "Samsun" << 17 << "19 Mayıs";
        QTest::newRow("Hakkari") << "Hakkari" << 5 << "Derecik";
        QTest::newRow("Bayburt") << "Bayburt" << 3 << "Aydıntepe";
    }
    void freshPeriodDistricts()
    {
        QFETCH(QString, province);
        QFETCH(int, districts);
        QFETCH(QString, district);
        // The first query fixes the total of 973 districts; the second finds provinces without a
        // single district, which the total alone would not reveal.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ilceler")).toInt(), 973);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM iller i WHERE NOT EXISTS "
                                            "(SELECT 1 FROM ilceler d WHERE d.il_id = i.id)")).toInt(), 0);
        // With e-invoice on, an empty district would be refused, so the save succeeds only if the
        // picked one counts.
        DataModule1->M_EFATURA = QStringLiteral("true");
        QPointer<Tmusterikayitform> f = Tmusterikayitform::createNew(QStringLiteral("Deniz Kaya"));
        // Changing the province refills the district list, so the districts are counted and
        // searched only after this line.
        if (!province.isEmpty()) f->cxLookupComboBox2->setCurrentIndex(f->cxLookupComboBox2->findText(province));
        QCOMPARE(f->cxLookupComboBox3->count(), districts);
        const int at = f->cxLookupComboBox3->findText(district);
        // findText returns -1 when the entry is not there, and setCurrentIndex(-1) would just
        // clear the choice.
        QVERIFY(at >= 0);
        f->cxLookupComboBox3->setCurrentIndex(at);
        f->cxTextEdit7->setText(QStringLiteral("12345678901"));
        f->cxTextEdit3->setText(QStringLiteral("deniz@ornek.com"));
        f->cxMemo1->setPlainText(QStringLiteral("Cumhuriyet Cad. 3"));
        f->show();
        MessageRecorder messages;
        f->RzBitBtn1->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        // Compared with what the combo shows and not with the row's province, because that is
        // empty for the default.
        QCOMPARE(column(f->HESAPREFNO, "SEHIR").toString(), f->cxLookupComboBox2->currentText());
        QCOMPARE(column(f->HESAPREFNO, "ILCE").toString(), district);
        f->close();
    }

    // A province typed into "İl :" and left with Tab is the province its
    // letters find in Turkish case, stored as listed, its districts listed;
    // letters that find none leave the province chosen before.
    void typedProvinceStored_data()
    {
        // In Turkish the capital of i is İ and the capital of ı is I. So "is" finds İstanbul while
        // "ıs" finds Isparta, and "iğ" finds nothing because Iğdır begins with the dotless letter.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("province");   // empty: the one chosen before
        QTest::newRow("is") << "is" << "İstanbul";
        QTest::newRow("İz") << "İz" << "İzmir";
        QTest::newRow("ıs") << "ıs" << "Isparta";
        QTest::newRow("ığ") << "ığ" << "Iğdır";
        QTest::newRow("IĞ") << "IĞ" << "Iğdır";
        QTest::newRow("iğ, no province") << "iğ" << "";
        QTest::newRow("a fragment of nothing") << "xq" << "";
    }
    void typedProvinceStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, province);
        QPointer<Tmusterikayitform> f = Tmusterikayitform::createNew(QStringLiteral("Deniz Kaya"));
        f->cxTextEdit7->setText(QStringLiteral("12345678901"));
        const QString before = f->cxLookupComboBox2->currentText();
        // The rows that expect no change compare with this province, so it must not be empty, or
        // they would prove nothing.
        QVERIFY(!before.isEmpty());
        // From here on province is the expected result for both kinds of row, so the checks below
        // need no separate case.
        if (province.isEmpty()) province = before;
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->cxLookupComboBox2->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), f->cxLookupComboBox2);
        // Real key presses are sent here, unlike in setEditor, because the lookup belongs to
        // typing and leaving the field. Tab then leaves it.
        testsupport::typeText(f->cxLookupComboBox2, typed);
        QTest::keyClick(f->cxLookupComboBox2, Qt::Key_Tab);
        // The typed letters become a province when the field is left, so the combo is read only
        // after the focus has moved on.
        QTRY_VERIFY(QApplication::focusWidget() != f->cxLookupComboBox2);
        QCOMPARE(f->cxLookupComboBox2->currentText(), province);
        // The province's own districts to choose from.
        QCOMPARE(f->cxLookupComboBox3->count(),
                 db().scalar(QStringLiteral("SELECT COUNT(*) FROM ilceler d JOIN iller i ON d.il_id = i.id WHERE i.il_adi = :P"),
                             {province}).toInt());
        MessageRecorder messages;
        f->RzBitBtn1->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(column(f->HESAPREFNO, "SEHIR").toString(), province);
        // The listed province must still be there exactly once: saving typed letters must not add
        // a second row of that name.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM iller WHERE il_adi = :P"), {province}).toInt(), 1);
        f->close();
    }

    // A new account gets today for an empty date and the series number as
    // code and reference; serial mode then clears the form for the next one,
    // carrying over the term, the status and the warning tick.
    void newAccountsAndSerialMode()
    {
        QPointer<Tmusterikayitform> f = validNewForm();
        MessageRecorder messages;
        // This button needs a stored account. On an unsaved form it answers with a message and
        // writes nothing; serviceOpensOnTheCard presses it after a save.
        f->RzBitBtn6->click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen Müşteri Kaydını Tamamlayınız."));
        QCOMPARE(accounts(), 0);

        f->cxDateEdit1->clearDate();
        f->RzBitBtn1->click();
        // The form takes over the drawn number as its reference, which the later lookups by
        // f->HESAPREFNO depend on.
        QCOMPARE(f->HESAPREFNO, QStringLiteral("M00001"));
        QCOMPARE(f->Edit3->text(), QStringLiteral("M00001"));
        QCOMPARE(column(QStringLiteral("M00001"), "HESAP_KODU").toString(), QStringLiteral("M00001"));
        QCOMPARE(column(QStringLiteral("M00001"), "KAYIT_TARIH").toDate(), QDate::currentDate());
        QCOMPARE(column(QStringLiteral("M00001"), "SEHIR").toString(), Tmusterikayitform::defaultProvince());
        QCOMPARE(column(QStringLiteral("M00001"), "ULKE").toString(), QStringLiteral("Türkiye"));
        // The save turns the new record (Y) into one under edit (E) and enables RzBitBtn4, so
        // another save would change this account and not add one.
        QCOMPARE(f->kayitdurum, u'E');
        QCOMPARE(f->Label7->text(), QStringLiteral("Kayıt İnceleniyor."));
        QVERIFY(f->RzBitBtn4->isEnabled());
        f->close();

        f = validNewForm();
        // This tick turns on serial mode; the form saved above did without it and stayed on its
        // saved account.
        f->cxCheckBox1->setChecked(true);
        f->cxCurrencyEdit1->setText(QStringLiteral("30"));
        f->cxImageComboBox1->setCurrentText(QStringLiteral("Pasif"));
        f->cxCheckBox2->setChecked(true);
        f->RzBitBtn1->click();
        QCOMPARE(column(QStringLiteral("M00002"), "VADE").toInt(), 30);
        QCOMPARE(column(QStringLiteral("M00002"), "DURUM").toString(), QStringLiteral("Pasif"));
        QCOMPARE(column(QStringLiteral("M00002"), "UYARIMESAJ_DURUM").toString(), QStringLiteral("X"));
        // In serial mode the state returns to Y after the save, with name and code empty, so the
        // next save draws a new number.
        QCOMPARE(f->kayitdurum, u'Y');
        QVERIFY(f->cxTextEdit1->text().isEmpty());
        QVERIFY(f->Edit3->text().isEmpty());
        QCOMPARE(f->cxCurrencyEdit1->text(), QStringLiteral("30"));
        QCOMPARE(f->cxImageComboBox1->currentText(), QStringLiteral("Pasif"));
        QVERIFY(f->cxCheckBox2->isChecked());

        // A term that is no whole number is refused, naming the field.
        f->cxTextEdit1->setText(QStringLiteral("Üçüncü"));
        // Name and identity number are entered again because the form was cleared; the term is
        // then the only thing left to refuse.
        f->cxTextEdit7->setText(QStringLiteral("12345678901"));
        f->cxCurrencyEdit1->setText(QStringLiteral("30 gün"));
        f->RzBitBtn1->click();
        QVERIFY(messages.last().text.contains(QStringLiteral("Vade (Gün)")));
        // The count stays at the two accounts saved before, so the refusal came before anything
        // was written.
        QCOMPARE(accounts(), 2);
        f->close();
    }

    // The term in days is a whole number of none or more: a fraction, a text
    // that is no number or a negative is refused naming the field, and no
    // account is written; a whole number is stored as typed.
    void termDaysStoredOrRefusedByName_data()
    {
        // Three kinds of refusal have their own wording: 12,5 is a number but not a whole one, abc
        // is no number, and -5 is whole but below the minimum of 0.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("fraction") << "12,5" << "Vade (Gün) alanına yazılan \"12,5\" bir tam sayı değil.";
        QTest::newRow("letters") << "abc" << "Vade (Gün) alanına yazılan \"abc\" bir sayı değil.";
        QTest::newRow("negative") << "-5" << "Vade (Gün) alanına yazılan \"-5\" çok küçük: en az 0 olabilir.";
        QTest::newRow("whole") << "45" << "";
    }
    void termDaysStoredOrRefusedByName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MessageRecorder messages;
        QPointer<Tmusterikayitform> f = validNewForm();
        f->cxCurrencyEdit1->setText(typed);
        f->RzBitBtn1->click();
        if (message.isEmpty()) {
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
            QCOMPARE(column(QStringLiteral("M00001"), "VADE").toInt(), typed.toInt());
        } else {
            // The whole list is compared, so a second message after the refusal would fail the
            // test as well.
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(accounts(), 0);
        }
        if (f) f->close();
    }

    // The edit rewrites the row in place: SN, the stored status, the totals
    // and the registering user stay; the movements take the new name.
    void editKeepsWhatItDoesNotShow()
    {
        // The row is written directly, with values the form does not show: totals with their
        // balance (100.25 - 40 = 60.25) and a registering user. A save that rebuilt the row from
        // the editors alone would lose them.
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM, TCKIMLIK, "
                                 "BORC_TOPLAM, ALACAK_TOPLAM, BAKIYE, KULLANICI_ADI) VALUES ('M00009', 'M00009', "
                                 "'Eski Ad', 'Pasif', '12345678901', 100.25, 40, 60.25, 'kurucu')"));
        const int sn = column(QStringLiteral("M00009"), "SN").toInt();
        // Movements carry their own copy of the customer's name, so this row shows whether the
        // save renames them too.
        db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, HESAP_ADI, BORC) "
                                 "VALUES ('M00009', 'M00009', 'Eski Ad', 100.25)"));

        QPointer<Tmusterikayitform> f = Tmusterikayitform::createEdit(QStringLiteral("M00009"), 2);
        QVERIFY(f);
        QCOMPARE(f->cxImageComboBox1->currentText(), QStringLiteral("Pasif"));
        QCOMPARE(f->Label7->text(), QStringLiteral("Kayıt İnceleniyor."));
        f->cxTextEdit1->setText(QStringLiteral("Yeni Ad"));
        MessageRecorder messages;
        f->RzBitBtn1->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));

        QCOMPARE(accounts(), 1);
        const QString ref = QStringLiteral("M00009");
        QCOMPARE(column(ref, "SN").toInt(), sn);
        QCOMPARE(column(ref, "HESAP_ADI").toString(), QStringLiteral("Yeni Ad"));
        QCOMPARE(column(ref, "DURUM").toString(), QStringLiteral("Pasif"));
        // The amounts are compared as Money, so the number of decimals the column returns does not
        // matter.
        QCOMPARE(kit::moneyFromVariant(column(ref, "BORC_TOPLAM")), kit::Money::fromString(u"100.25"));
        QCOMPARE(kit::moneyFromVariant(column(ref, "BAKIYE")), kit::Money::fromString(u"60.25"));
        QCOMPARE(column(ref, "KULLANICI_ADI").toString(), QStringLiteral("kurucu"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT HESAP_ADI FROM hesaphareket WHERE HESAPREFNO = 'M00009'")).toString(),
                 QStringLiteral("Yeni Ad"));
        // "Vazgeç" brings back what is stored.
        f->cxTextEdit1->setText(QStringLiteral("Yazılıp kaydedilmedi"));
        // The name returns to "Yeni Ad", not to "Eski Ad": the form reads what the last save
        // stored, not what it first loaded.
        f->RzBitBtn5->click();
        QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("Yeni Ad"));
        f->close();
    }

    // From the card: the save goes back into the card's customer buffer; F2
    // and F5 are hidden and do nothing, F4 still deletes and closes the card.
    void formOfTheCard()
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, TCKIMLIK, DURUM) "
                                 "VALUES ('M00005', 'M00005', 'Kart Sahibi', '12345678901', 'Aktif')"));
        // prepareCard is given no account number, so the customer list is reopened first to hold
        // the row just inserted. It is the only row, and so the one the card opens on.
        DataModule1->sqlhesap->close();
        DataModule1->sqlhesap->setSql(QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI ASC"));
        DataModule1->sqlhesap->open();
        QPointer<TCariKart_Frm> card = accounts::prepareCard(accounts::CardOpener::CustomerGrid);
        QVERIFY(card);
        card->show();

        // The click does not return while the registration form is open, so the steps inside the
        // form run in the second function.
        QVERIFY(testsupport::withModal([&] { card->RzToolbarButton19->click(); },
                                       [](QWidget *modal) {
                                           auto *f = qobject_cast<Tmusterikayitform *>(modal);
                                           QVERIFY(f && !f->RzBitBtn4->isVisible() && !f->RzBitBtn3->isVisible());
                                           f->cxTextEdit1->setText(QStringLiteral("Yeni Sahip"));
                                           // The key is sent although the button is hidden,
                                           // because a shortcut could still work without it.
                                           // Staying in state E shows that no new account was
                                           // begun.
                                           QTest::keyClick(f, Qt::Key_F2);   // hidden: no new account
                                           QCOMPARE(f->kayitdurum, u'E');
                                           QTest::keyClick(f, Qt::Key_F5);   // hidden: no reload
                                           // A reload would have brought back "Kart Sahibi", so
                                           // the typed name still standing proves that F5 did
                                           // nothing.
                                           QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("Yeni Sahip"));
                                           // F3 saves. It comes after the two hidden keys, so the
                                           // name that reaches the card is also the one they left
                                           // untouched.
                                           QTest::keyClick(f, Qt::Key_F3);
                                           f->close();
                                       }));
        QCOMPARE(DataModule2->hafizahesap->fieldByName(QStringLiteral("HESAP_ADI")).asString(),
                 QStringLiteral("Yeni Sahip"));
        // The buffer and the editor on the card are checked separately, since the card could hold
        // the new name and still show the old one.
        QCOMPARE(card->hesapAdiEdit->text(), QStringLiteral("Yeni Sahip"));

        MessageRecorder messages;
        // The answer is set before the click because the question comes up while the click is
        // still running, with nobody there to press Yes.
        messages.answerNext(QMessageBox::Yes);
        QVERIFY(testsupport::withModal([&] { card->RzToolbarButton19->click(); },
                                       [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_F4); }));
        // The question must name the customer by the name saved a moment ago, so the form was
        // opened on current data.
        QVERIFY(messages.last().text.startsWith(QStringLiteral("Müşteri Kodu : M00005\r\nAdı Soyadı     : Yeni Sahip")));
        QCOMPARE(accounts(), 0);
        // The card is deleted later, by the event loop, so the check is repeated until the pointer
        // is null.
        QTRY_VERIFY(card.isNull());
    }

    // The card follows the saves of the registration form it opened: its own
    // delete and the form's next save claim the version that form saved, and
    // are not refused as an older copy.
    void cardTakesTheVersionItsFormSaved_data()
    {
        // Two saves cover the case one cannot: the second form has to claim the version that the
        // first one wrote, not the one the card was opened with.
        QTest::addColumn<int>("saves");
        QTest::newRow("saved once") << 1;
        QTest::newRow("saved twice") << 2;
    }
    void cardTakesTheVersionItsFormSaved()
    {
        QFETCH(int, saves);
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, TCKIMLIK, DURUM) "
                                 "VALUES ('M00006', 'M00006', 'Kart Sahibi', '12345678901', 'Aktif')"));
        DataModule1->sqlhesap->close();
        DataModule1->sqlhesap->setSql(QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI ASC"));
        DataModule1->sqlhesap->open();
        QPointer<TCariKart_Frm> card = accounts::prepareCard(accounts::CardOpener::CustomerGrid);
        QVERIFY(card);
        card->show();
        // Noted before any save, as the base for counting how far the version moves.
        const qint64 loaded = card->accountVersion;
        MessageRecorder messages;
        for (int i = 1; i <= saves; ++i)
            QVERIFY(testsupport::withModal([&] { card->RzToolbarButton19->click(); }, [i](QWidget *modal) {
                auto *f = qobject_cast<Tmusterikayitform *>(modal);
                QVERIFY(f);
                // The name differs in each round, so every save has a real change to write.
                f->cxTextEdit1->setText(QStringLiteral("Yeni Sahip %1").arg(i));
                QTest::keyClick(f, Qt::Key_F3);
                f->close();
            }));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        const qint64 stored = column(QStringLiteral("M00006"), "SURUM").toLongLong();
        // Each save raises SURUM by one: after two saves the stored version is the loaded one plus
        // 2.
        QCOMPARE(stored, loaded + saves);

        messages.answerNext(QMessageBox::Yes);
        // The card's own delete claims the version the card holds. Had the card kept the one it
        // loaded, the row would count as changed by someone else and stay.
        card->RzToolbarButton20->click();
        // The delete question is recorded too, so the list is not empty here; only the text about
        // a changed record must be absent.
        QVERIFY2(!messages.texts().contains(kit::recordChangedText()), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(accounts(), 0);
        QTRY_VERIFY(card.isNull());
    }

    // "Servis Aç" on a saved account: the card opens on a new, numbered job.
    void serviceOpensOnTheCard()
    {
        QPointer<Tmusterikayitform> f = validNewForm();
        // The account has to be saved first, because the next button refuses an unsaved one.
        f->RzBitBtn1->click();
        f->RzBitBtn6->click();
        // The card is reached through the global pointer, since the click returns nothing. Holding
        // it in a QPointer lets the end of the test see it go.
        QPointer<TCariKart_Frm> card = CariKart_Frm;
        QVERIFY(card && card->isVisible());
        // The registration form goes away once the card is open, but only through the event loop,
        // hence the repeated check.
        QTRY_VERIFY(f.isNull());
        QCOMPARE(card->HESAPREFNO, QStringLiteral("M00001"));
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Yeni"));
        QVERIFY(!DataModule2->hafizaservis->fieldByName(QStringLiteral("SERVISNO")).asString().isEmpty());
        QCOMPARE(DataModule2->hafizahesap->fieldByName(QStringLiteral("HESAP_ADI")).asString(),
                 QStringLiteral("Ali Veli"));
        // Closing the card may ask a question; the recorder answers No, so the test does not wait
        // for a user.
        MessageRecorder messages(QMessageBox::No);
        card->close();
        QTRY_VERIFY(card.isNull());
    }

    // The record closed with one of its editors focused (a new account from
    // the account picker's "Yeni"): the focus moving on as its editors go
    // reaches nothing of the record. Under scripts/sanitize.sh address a
    // call into it after its destructor is reported, and fails this test.
    void closedWithAnEditorFocused()
    {
        QPointer<Tmusterikayitform> f = Tmusterikayitform::createNew(QStringLiteral("Ali Veli"));
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->cxTextEdit7->setFocus();
        // The editor must really hold the focus before the form is deleted, otherwise no focus
        // would move and the test would pass without testing anything.
        QTRY_VERIFY(f->cxTextEdit7->hasFocus());
        // Deleted directly and not closed: the form's own destructor runs first and QWidget
        // deletes the child editors after it, so the focused editor goes when the derived part of
        // the form no longer exists.
        delete f.data();
        QVERIFY(f.isNull());
        // Events still queued from the deletion are delivered here, so a late call into the form
        // happens inside this test.
        QCoreApplication::processEvents();
    }
};

// As the Q_OBJECT class is declared in this .cpp, its moc output has to be included after it,
// which the next line does.
ARVELON_DB_TEST_MAIN(TestMusteriKayit)
#include "tst_musterikayit.moc"
