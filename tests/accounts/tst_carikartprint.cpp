// The customer card's job form and acceptance form, printed from the shipped
// templates with the job's lines and ticked accessories, and the job form
// mailed as a JPEG picture to a local SMTP server.
#include "accounts/forms/carikartform.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/report/report.h"
#include "kit/text/money.h"
#include "kit/ui/previewwindow.h"
#include "support/datamodule1fixture.h"
#include "support/smtpsink.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>

using testsupport::MessageRecorder;

namespace {

// The text is read as Latin-1, so only plain ASCII amounts such as "180" belong here. The QVariant
// lets an amount sit in the same field map as the strings.
QVariant money(const char *s) { return QVariant::fromValue(kit::Money::fromString(QString::fromLatin1(s))); }

// Appends one record and posts it; fields absent from `values` are not assigned. QVariantMap
// iterates in key order, so fields are set alphabetically, not in the order the caller wrote them.
void add(kit::Dataset *ds, const QVariantMap &values)
{
    ds->append();
    for (auto it = values.begin(); it != values.end(); ++it) ds->fieldByName(it.key()).setValue(it.value());
    ds->post();
}

} // namespace

// One card and one pair of data modules serve all the tests, so settings written to `parametreler`
// carry over to later tests. Each test therefore calls loadJob for its own job and sets the
// parameters it depends on before it prints or mails.
class TestCariKartPrint : public QObject {
    Q_OBJECT

    TCariKart_Frm *card = nullptr;
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // The job SRV-7 of Ayşe Yılmaz, saved, with two lines and `ticks` accessories.
    void loadJob(const QString &state, const QStringList &ticks = {}, const QString &mail = QStringLiteral("ayse@example.com"))
    {
        // The card takes the job as its openers give it; the buffers then hold what the forms print.
        if (state == u"Eski") {
            // Several tests load the same number, so the old row goes first and exactly one SRV-7
            // is left. The new row carries only its numbers, because the printed values come from
            // the buffers filled below.
            db().exec(QStringLiteral("DELETE FROM serviskart WHERE SERVISREFNO = 'SRV-7'"));
            db().exec(QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO) VALUES ('SRV-7', 'SRV-7')"));
            QVERIFY(card->openJob(QStringLiteral("SRV-7")));
        } else {
            // Any state other than "Eski" lands here, and no row is written to `serviskart` for
            // the job.
            card->holdNewJob();
        }
        TDataModule2 &dm = *DataModule2;
        // Emptied only after the card has taken its job, so whatever that step left in the buffers
        // is gone and the forms see just the rows added below.
        TDataModule2::emptyBuffer(dm.hafizahesap);
        TDataModule2::emptyBuffer(dm.hafizaservis);
        TDataModule2::emptyBuffer(dm.hafizaparca);
        add(dm.hafizahesap, {{"HESAP_KODU", "M001"}, {"HESAP_ADI", "Ayşe Yılmaz"}, {"MAIL", mail}});
        // The totals agree with the two lines: 1000 for the part plus 180 for labour is 1180 net,
        // and their VAT of 200 + 36 brings TUTAR to 1416, the same as 1200 + 216.
        QVariantMap job{{"SERVISNO", "SRV-7"}, {"PLAKA_NO", "42 ABC 123"}, {"ISTEK1", "Fren sesi"},
                        {"ISCILIKTOPLAM", money("180")}, {"PARCATOPLAM", money("1000")}, {"TUTAR", money("1416")}};
        // Each tick is the name of a field on the job, and a ticked one holds "X".
        for (const QString &t : ticks) job.insert(t, QStringLiteral("X"));
        add(dm.hafizaservis, job);
        // 2 × 500 gives TOPLAM 1000; 20 % of that is 200, hence TUTAR 1200.
        add(dm.hafizaparca, {{"STOK_KODU", "FR-100"}, {"STOK_ADI", "Fren Balatası Ön"}, {"MIKTAR", money("2")},
                             {"SATIS_FIYATI", money("500")}, {"KDV", money("20")}, {"KDVTUTAR", money("200")},
                             {"TOPLAM", money("1000")}, {"TUTAR", money("1200")}});
        add(dm.hafizaparca, {{"STOK_KODU", "İŞ-1"}, {"STOK_ADI", "Fren Bakım İşçiliği"}, {"MIKTAR", money("1")},
                             {"SATIS_FIYATI", money("180")}, {"KDV", money("20")}, {"KDVTUTAR", money("36")},
                             {"TOPLAM", money("180")}, {"TUTAR", money("216")}});
        card->cxPageControl1->setEnabled(true);
        card->cxTabSheet1->setEnabled(true);
    }

    // Runs a print handler and returns the texts of the previewed pages.
    QStringList preview(void (TCariKart_Frm::*handler)())
    {
        QStringList texts;
        // Called through a local: GCC 12 under -fsanitize=undefined loads a member named in a
        // call through a member-function pointer on the virtual branch only, and the plain
        // branch then reads the test's object from a stale register.
        TCariKart_Frm *const form = card;
        // The second callback gets the window while the handler is still blocked in it, so the
        // texts must be copied out before the window is closed.
        const bool shown = testsupport::withModal([&] { (form->*handler)(); },
                                                  [&](QWidget *w) {
                                                      auto *p = qobject_cast<kit::report::PreviewWindow *>(w);
                                                      QVERIFY(p);
                                                      // Every text stays a separate entry, in page order,
                                                      // which lets a caller count the entries that are
                                                      // exactly "X".
                                                      for (const auto &page : p->report().pages) texts += page.texts();
                                                      p->reject();
                                                  });
        // With no window shown the list is empty, so a caller's checks for expected texts fail
        // instead of passing unnoticed.
        return shown ? texts : QStringList();
    }

private slots:
    void initTestCase()
    {
        // Sends QStandardPaths to Qt's test locations, so it has to run before anything asks for a
        // path.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // No pointer is kept: the module is reached, and later deleted, through DataModule2. It
        // has to exist before the card and the buffers are used.
        new TDataModule2;
        db().exec(QStringLiteral("UPDATE sirket SET SIRKET_UNVANI='Güneş Oto Servis' WHERE SN=1"));
        // The update went straight to the database, so the open dataset must be read again before
        // the form can print the new company name.
        TDataModule1::reopen(DataModule1->sirket);
        card = new TCariKart_Frm;
    }

    void cleanupTestCase()
    {
        // Torn down in the reverse order of creation: the card first, then the module it works on,
        // and the database last.
        delete card;
        delete DataModule2;
        dataModule.close();
    }

    void jobFormPrintsTheJobWithItsLines()
    {
        loadJob(QStringLiteral("Eski"), {QStringLiteral("RADYO"), QStringLiteral("STEPNE")});
        MessageRecorder messages;
        const QStringList texts = preview(&TCariKart_Frm::ServisFormuYazdr1Click);
        // Joined with line breaks so that one check can span two neighbouring texts, as the model
        // year check below does.
        const QString all = texts.join(u'\n');
        for (const char *t : {"Güneş Oto Servis", "SRV-7", "42 ABC 123", "Fren sesi", "Fren Balatası Ön",
                              "Fren Bakım İşçiliği", "1.000,00", "1.416,00 TL"})
            QVERIFY2(all.contains(QString::fromUtf8(t)), t);
        // The two ticked boxes only: Radyo Teyp and Stepne.
        QCOMPARE(texts.count(QStringLiteral("X")), 2);
        // No model year is printed as none, not as 0.
        QVERIFY(all.contains(QStringLiteral("Model Yılı : \nTrafiğe Çıkış")));
        QVERIFY(messages.isEmpty());
    }

    void acceptanceFormPrints()
    {
        loadJob(QStringLiteral("Eski"), {QStringLiteral("KRIKO")});
        kit::Dataset *job = DataModule2->hafizaservis;
        // loadJob leaves YILI unset, so the year is put in here to cover the case where the form
        // has one to print.
        job->edit();
        job->fieldByName(QStringLiteral("YILI")).setValue(2019);
        job->post();
        MessageRecorder messages;
        const QString all = preview(&TCariKart_Frm::KabulFormuYazdr1Click).join(u'\n');
        QVERIFY(all.contains(QStringLiteral("ARAÇ KABUL FORMU")));
        QVERIFY(all.contains(QStringLiteral("Model Yılı : 2019")));
        QVERIFY(all.contains(QStringLiteral("Ayşe Yılmaz")));
        QVERIFY(messages.isEmpty());
    }

    void unsavedJobIsNotPrinted()
    {
        loadJob(QStringLiteral("Yeni"));
        MessageRecorder messages;
        // Called directly rather than through preview(), since a message is expected here and not
        // a preview window.
        card->ServisFormuYazdr1Click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen Servis Kaydını Tamamlayınız"));
    }

    void missingTemplateIsReported()
    {
        loadJob(QStringLiteral("Eski"));
        // C++ turns the four backslashes into two, and the SQL string literal turns those into
        // one, so the stored path is Rapor\yok.fr3.
        db().exec(QStringLiteral("UPDATE parametreler SET KABULYOL='Rapor\\\\yok.fr3'"));
        TDataModule1::reopen(DataModule1->parametreler);
        MessageRecorder messages;
        card->KabulFormuYazdr1Click();
        // The path is put back before the check, because a failing QVERIFY leaves the function at
        // once and later tests would inherit the broken path.
        db().exec(QStringLiteral("UPDATE parametreler SET KABULYOL='Rapor'"));
        TDataModule1::reopen(DataModule1->parametreler);
        QVERIFY2(messages.last().text.contains(QStringLiteral("yok.fr3")), qPrintable(messages.last().text));
    }

    void jobFormIsMailedAsJpeg()
    {
        QTemporaryDir dir;
        testsupport::SmtpSink smtp(dir.path());
        QVERIFY(smtp.ready());
        // The port is bound from the running sink, so the card's mail goes to this test's own
        // server.
        db().exec(QStringLiteral("UPDATE parametreler SET MAIL_HOST='127.0.0.1', MAIL_PORT=:P, "
                                 "MAIL_USERNAME='servis@gunesoto.com.tr', MAIL_PASS='gizli'"),
                  {smtp.port()});
        TDataModule1::reopen(DataModule1->parametreler);
        loadJob(QStringLiteral("Yeni"), {QStringLiteral("KRIKO")});   // the state is not asked
        const QString jpeg = TCariKart_Frm::jobFormFolder() + QStringLiteral("/SRV-7.JPEG");
        // A picture left by an earlier run would satisfy the size check below, so it is removed
        // first.
        QFile::remove(jpeg);
        MessageRecorder messages;
        card->RzToolButton5Click();
        QCOMPARE(messages.last().text, QStringLiteral("Servis Formu Mail olarak Gönderildi"));
        // QFileInfo gives size 0 for a file that does not exist, so this also fails when no
        // picture was written.
        QVERIFY(QFileInfo(jpeg).size() > 10000);
        const QByteArray mail = smtp.received();
        // The recipient is the MAIL value loadJob put into the customer buffer; the sender checked
        // below comes from MAIL_USERNAME.
        QVERIFY(mail.startsWith("X-Rcpt: ayse@example.com"));
        for (const char *part : {"Subject: Servis Bilgisi", "servis@gunesoto.com.tr", "SRV-7.JPEG", "image/jpeg"})
            QVERIFY2(mail.contains(part), part);
    }

    void mailFailures_data()
    {
        QTest::addColumn<QString>("customerMail");
        QTest::addColumn<QString>("message");
        // The empty address becomes the customer's MAIL, and the message expected is about the
        // address although the server is unreachable in this row too.
        QTest::newRow("no address") << "" << "Hesaba Tanımlı E-Posta Adresi Bulunamadı.";
        QTest::newRow("no server") << "ayse@example.com"
                                   << "Mail Gönderilemedi. Lütfen Sistem Yöneticinizle İletişime Geçiniz";
    }
    void mailFailures()
    {
        QFETCH(QString, customerMail);
        QFETCH(QString, message);
        QTcpServer probe;   // a port nobody answers on
        // Port 0 lets the system choose a free port; closing the probe then leaves that number
        // with no listener.
        probe.listen(QHostAddress::LocalHost, 0);
        const int port = probe.serverPort();
        probe.close();
        db().exec(QStringLiteral("UPDATE parametreler SET MAIL_HOST='127.0.0.1', MAIL_PORT=:P"), {port});
        TDataModule1::reopen(DataModule1->parametreler);
        loadJob(QStringLiteral("Eski"), {}, customerMail);
        MessageRecorder messages;
        card->RzToolButton5Click();
        // Exactly one message: a failed mailing must not be followed by the success text or a
        // second error.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, message);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here as
// well.
ARVELON_DB_TEST_MAIN(TestCariKartPrint)
#include "tst_carikartprint.moc"
