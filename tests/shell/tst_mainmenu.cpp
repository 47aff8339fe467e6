// The main menu as the program builds it: every item of its tables is in its
// menu, each item whose form is part of the program opens that form (or the
// main window's page), and the items of forms still to come are shown but
// do nothing.
#include "kit/ui/menuregistry.h"
#include "shell/forms/listprints.h"
#include "support/mainwindowfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::MessageRecorder;

namespace {

// The item at `path` ("Menu > Submenu > Item", captions without their padding)
// of the main menu, or of a pop-up menu when the path starts with its name.
QAction *itemAt(TAnaMenu_Frm *w, const QString &path)
{
    // Walks the path one caption at a time. For "Parametreler > Sms Ayarları > Sms Gönder" it
    // starts with the actions of the top menu, goes down into the submenu and returns the item. An
    // unknown menu leaves the action list empty, so the result is null, as it is for a path that
    // names only a menu.
    QStringList parts = path.split(QStringLiteral(" > "));
    QList<QAction *> actions;
    const QString first = parts.takeFirst();
    if (first == u"PopupMenu1") actions = w->PopupMenu1->actions();
    else if (first == u"PopupMenu4") actions = w->PopupMenu4->actions();
    else if (QMenu *top = w->topMenu(first)) actions = top->actions();
    while (!parts.isEmpty()) {
        const QString caption = parts.takeFirst();
        QAction *found = nullptr;
        // Before the last part, only an action with a submenu counts. That keeps "Sms Ayarları >
        // Sms Ayarları" apart, where submenu and item share a caption, and makes found->menu()
        // below safe to follow. If several actions match, the last one wins.
        for (QAction *a : actions)
            if (a->text().simplified() == caption && (parts.isEmpty() || a->menu())) found = a;
        if (!found) return nullptr;
        if (parts.isEmpty()) return found;
        actions = found->menu()->actions();
    }
    return nullptr;
}

// Menus are left out because an open pop-up is a top-level widget too and would be taken for a
// window the item opened.
QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> out;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && !qobject_cast<QMenu *>(t)) out << t;
    return out;
}

// Triggers the item and gives the class of the first window it opened;
// every window it opened is closed again.
QString openedBy(QAction *a)
{
    // Windows already on screen, the main window among them, are remembered so that they are
    // neither reported nor closed.
    const QSet<QWidget *> before = shownWindows();
    QString first;
    // The class name is read before the window is closed, since closing may destroy it. Only the
    // first window gives its name; later ones are just closed.
    const auto take = [&](QWidget *win) {
        if (first.isEmpty()) first = QString::fromLatin1(win->metaObject()->className());
        testsupport::closeWindow(win);
    };
    // A modal window keeps trigger() from returning until it is closed. The timer still fires
    // inside that window's event loop, so it can note the window and close it, which lets
    // trigger() return. A modal window opened after another is caught by a later tick.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (m && !before.contains(m)) take(m);
    });
    poll.start();
    a->trigger();
    poll.stop();
    // Windows that are not modal are still open once trigger() has returned, and are collected
    // here. If an item opened several of them, which one is named is not fixed, because a QSet has
    // no order. An item that opened nothing gives an empty string.
    for (QWidget *t : shownWindows())
        if (!before.contains(t)) take(t);
    return first;
}

} // namespace

// Checks the menu from a table: items_data() pairs the path of each item with what it should open,
// and items() looks the item up and triggers it. One main window serves all rows, so items() puts
// the page, the lists and the calendar item into a known state before it relies on them, and
// openedBy() closes whatever a row has opened.
class TestMainMenu : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    testsupport::MainWindowFixture program;
    // Borrowed from the fixture: set after program.open() and not to be used once program.close()
    // has run.
    TAnaMenu_Frm *w = nullptr;

private slots:
    void initTestCase()
    {
        // Both variables are set before the program is opened. The maker's address is also the
        // caption of the first item in the help menu, where items_data() looks for it.
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        qputenv("ARVELON_MAKER_URL", "https://www.example.com.tr");
        // One active customer with one open job are enough to give both lists a row, which the
        // pop-up items work on.
        QVERIFY2(program.open(QStringLiteral(
                     "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('M1','M1','Ali Can','Aktif');"
                     "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM,"
                     " GELIS_TARIHI) VALUES ('S1','S1','M1','M1','Ali Can','34 AB 1','Açık', CURDATE())")),
                 qPrintable(program.db().lastError()));
        w = program.window();
    }
    void cleanupTestCase() { program.close(); }

    void items_data()
    {
        QTest::addColumn<QString>("path");
        // What the item opens: a window's class, "page N" (the main window's
        // page), "enabled" (acts outside the program or waits for the user),
        // "present" (enabled by the data: "Şube Listesi" only while branches
        // exist).
        QTest::addColumn<QString>("opens");
        // The path also serves as the name of the row, so a failure names the menu item directly.
        const auto row = [](const char *path, const char *opens) {
            QTest::newRow(path) << QString::fromUtf8(path) << QString::fromUtf8(opens);
        };
        row("Müşteri İşlemleri > Yeni Müşteri Kartı Aç [F2]", "Tmusterikayitform");
        row("Müşteri İşlemleri > Ödeme Bildirim Listesi", "Todemelistefrm");
        // Items that show a list in the main window instead of opening one. The customer lists
        // share page 0 and the service lists below share page 1, so these rows prove the page and
        // not which rows are listed.
        for (const char *c : {"Alacaklı Müşteri Listesi", "Borçlu Müşteri Listesi", "Aktif Müşteri Listesi",
                              "Pasif Müşteri Listesi", "Tüm Müşteri Listesi"})
            QTest::newRow(c) << QStringLiteral("Müşteri İşlemleri > ") + QString::fromUtf8(c) << QStringLiteral("page 0");
        row("Müşteri İşlemleri > Excel Müşteri Yükle", "Texcelcekmusterifrm");
        for (const char *c : {"Açık Servisler", "Kapalı Servisler", "Tüm Servis Listesi", "Garantili Araç Listesi",
                              "Garanti Dışı Araç Listesi", "Bugün Servise Giriş Yapan Araçlar",
                              "Bugün Servisten Çıkış Yapan Araçlar"})
            QTest::newRow(c) << QStringLiteral("Servis Raporları > ") + QString::fromUtf8(c) << QStringLiteral("page 1");
        row("Servis Raporları > Detaylı Servis Raporu", "Tservissecfrm");
        row("Servis Raporları > Servise Birden Fazla Gelen Araçlar", "Tgelisfrm");
        row("Servis Raporları > Servise Araç Geliş Kontrolü", "Tarackontrolfrm");
        row("Fatura > Alış Faturası", "Tmavualisfaturafrm");
        row("Fatura > Satış Faturası", "Tmavusatisfaturafrm");
        row("Fatura > Hizmet Faturası", "Tmavuhizmetfaturafrm");
        row("Fatura > Garanti Faturası", "Tgarantifaturafrm");
        row("Fatura > Fatura Listesi", "Tmavufaturalistefrm");
        // Rows marked "enabled" are looked up and must be active, but are not triggered.
        row("Fatura > Fatura Gönder", "enabled");
        row("Satış İşlemleri > Yeni Satış Hazırla", "Tperakendefrm");
        row("Satış İşlemleri > Satış Listesi (Genel)", "Tsatislistefrm");
        row("Satış İşlemleri > Satış Listesi (Kalem Bazında)", "Tkalemsatislistefrm");
        row("Çek-Senet İşlemleri > Müşteri Çek Girişi", "Tmuscekfrm");
        row("Çek-Senet İşlemleri > Firma Çek Girişi", "Tfirmacekfrm");
        row("Çek-Senet İşlemleri > Çek Listesi", "Tceklistefrm");
        row("Çek-Senet İşlemleri > Müşteri Senet Girişi", "Tmussenetfrm");
        row("Çek-Senet İşlemleri > Firma Senet Girişi", "Tfirmasenetfrm");
        row("Çek-Senet İşlemleri > Senet Listesi", "Tsenetlistefrm");
        row("Stok İşlemleri > Yeni Stok [F3]", "Tstokfrm");
        row("Stok İşlemleri > Toplu Fiyat Güncelle", "Ttoplufiyatfrm");
        row("Stok İşlemleri > Stok Hareket Listesi", "Tstokhareketbulfrm");
        row("Stok İşlemleri > Yeni Sayım Yap", "Tsayimfrm");
        row("Stok İşlemleri > Stok Sayım Listesi", "Tsayimlistefrm");
        row("Stok İşlemleri > Stok Listesi", "Tstoklistefrm");
        row("Stok İşlemleri > Envanter Raporu", "Tenvantersecfrm");
        row("Stok İşlemleri > Stok Maliyet Raporu", "Tstokmaliyetfrm");
        row("Stok İşlemleri > Stok Maliyet Listesi", "Tmaliyetfrm");
        row("Stok İşlemleri > Excel Stok Yükle", "Texcelcekfrm");
        row("Virman İşlemleri > Müşteri Hesapları Arası Virman", "Tcarivirmanfrm");
        row("Virman İşlemleri > Kasa ve Banka Hesapları Arası Virman", "Tbankavirmanfrm");
        row("Virman İşlemleri > Virman Listesi", "Tvirmanlistefrm");
        // Expense and income open the same class, so these two rows cannot tell which kind the
        // form was opened for.
        row("Muhtelif İşlemler > Muhtelif Gider Ekle", "Tmuhteliffrm");
        row("Muhtelif İşlemler > Muhtelif Gelir Ekle", "Tmuhteliffrm");
        row("Muhtelif İşlemler > Muhtelif İşlem Listesi", "Tharicilistefrm");
        row("Banka > Yeni Banka Hesabı", "Tbankafrm");
        row("Banka > Banka Listesi", "Tbankalistefrm");
        row("Kasa > Yeni Kasa Hesabı", "Tkasaeklefrm");
        row("Kasa > Kasa Banka Hareketleri", "Tkasabankafrm");
        row("Kasa > Kasa Listesi", "Tkasalistefrm");
        row("Personel İşlemleri > Yeni Personel Ekle", "TPersonelfrm");
        row("Personel İşlemleri > Personel Listesi", "TPersonelListeFrm");
        row("Personel İşlemleri > Personel Performan Listesi", "Tpperformansfrm");
        row("Parametreler > Marka Tanımla", "Tmarkafrm");
        row("Parametreler > Model Tanımla", "Tmodelfrm");
        row("Parametreler > Birim Tanımla", "Tbirimfrm");
        row("Parametreler > Yetkili Satıcı Tanımla", "Tyetkiliservisfrm");
        row("Parametreler > Araç Tipi Tanımla", "Taractipifrm");
        row("Parametreler > Servis Türü Tanımla", "Tservisturufrm");
        row("Parametreler > Servis Durumu Tanımla", "Tservisdurumfrm");
        row("Parametreler > İşlem Kodu Tanımla", "Tislemkodfrm");
        row("Parametreler > Cihaz Departmanı Tanımla", "Tcihazadifrm");
        row("Parametreler > Harici İşlem Adı Tanımla", "Tislemadifrm");
        row("Parametreler > Yeni Şube Tanımla", "Tsubefrm");
        row("Parametreler > Şube Listesi", "present");
        row("Parametreler > Şehir Tanımla", "Tsehirfrm");
        row("Parametreler > Site Tanımı", "Tsitefrm");
        row("Parametreler > Kur Güncelle", "enabled");
        row("Parametreler > Uyarı Ekranı", "Tuyarifrm");
        row("Parametreler > Sms Ayarları > Sms Ayarları", "Tsmsayarfrm");
        row("Parametreler > Sms Ayarları > Sms Gönder", "Tsmsfrm");
        row("Parametreler > Parametreler", "Tparametrefrm");
        row("Parametreler > Şirket Bilgisi", "Tsirketfrm");
        // The designer items come from the list the program itself supplies, so a new entry there
        // gets its row here without further work. Captions with "Sayfa Tasarımı" are expected one
        // level deeper, in the invoice submenu.
        for (const QString &c : listprints::designerEntries()) {
            const QString path = (c.contains(QStringLiteral("Sayfa Tasarımı"))
                                      ? QStringLiteral("Parametreler > Rapor Tasarımları > Fatura Tasarımı > ")
                                      : QStringLiteral("Parametreler > Rapor Tasarımları > "))
                                 + c;
            // newRow() copies the name, so the temporary text behind qPrintable() is enough.
            QTest::newRow(qPrintable(c)) << path << QStringLiteral("kit::report::DesignerWindow");
        }
        row("Parametreler > Ajanda", "page 3");
        row("Parametreler > Servis Sitesi", "page 2");
        row("Parametreler > E-Posta Ayarları", "Tmailayarfrm");
        row("Parametreler > E-Posta Gönder", "Tmaillistfrm");
        row("Parametreler > Yönetici İşlemleri > Kullanıcı İşlemleri", "Tykontrolfrm");
        row("Parametreler > Yönetici İşlemleri > Açılış Parolasını Değiştir", "Tparoladegisfrm");
        row("Parametreler > Ekran Kilidi", "enabled");
        row("Yardım > https://www.example.com.tr", "enabled");
        row("Yardım > Hakkında", "Thakkindafrm");
        // From here on the paths start with the name of a pop-up menu, which itemAt() resolves to
        // that menu instead of a top menu.
        row("PopupMenu1 > Müşteri Bilgilerini Düzenle", "Tmusterikayitform");
        row("PopupMenu1 > Yeni Servis Kartı Aç", "TCariKart_Frm");
        row("PopupMenu1 > Listeyi Excel'e Gönder", "Tgonderyolfrm");
        row("PopupMenu1 > Listeyi Html'e Gönder", "Tgonderyolfrm");
        row("PopupMenu1 > Listeyi Xml'e Gönder", "Tgonderyolfrm");
        row("PopupMenu1 > Hesap Ektresini Yazdır", "kit::report::PreviewWindow");
        row("PopupMenu1 > Yazıcıya Gönder", "kit::report::PreviewWindow");
        row("PopupMenu4 > Yeni Servis Aç", "TCariKart_Frm");
        row("PopupMenu4 > Listeyi Excel'e Gönder", "Tgonderyolfrm");
        row("PopupMenu4 > Listeyi Html'e Gönder", "Tgonderyolfrm");
        row("PopupMenu4 > Listeyi Xml'e Gönder", "Tgonderyolfrm");
        row("PopupMenu4 > Yazıcıya Gönder", "kit::report::PreviewWindow");
    }
    void items()
    {
        QFETCH(QString, path);
        QFETCH(QString, opens);
        // Questions asked while an item runs are answered with No, so that no message box waits
        // for a user.
        MessageRecorder rec(QMessageBox::No);
        QAction *a = itemAt(w, path);
        QVERIFY2(a, qPrintable(path + QStringLiteral(": not in the menu")));
        // Leaves before the check for being enabled, because that state depends on the data.
        if (opens == u"present") return;
        QVERIFY(a->isEnabled());
        if (opens == u"enabled") return;
        // The lists on their first rows, as the pop-up items need a row.
        kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
        kit::runOpener(QStringLiteral("Tüm Servis Listesi"));
        if (opens.startsWith(u"page ")) {
            // Starts from a page that no row expects. An item that did nothing would leave this
            // page current and fail the comparison.
            w->cxPageControl1->setCurrentIndex(TAnaMenu_Frm::DuePapersPage);
            // The calendar item is unchecked first, so that triggering it switches it on even if
            // an earlier row had left it checked.
            if (QAction *cal = w->menuItem(QStringLiteral("Ajanda"))) cal->setChecked(false);
            // Both labels get a fixed value because the window, and with it their text, is carried
            // over from row to row.
            w->Label3->setText(QStringLiteral("0"));
            w->Label4->setText(QStringLiteral("0"));
            a->trigger();
            // The number follows the five characters of "page ", so "page 3" gives 3.
            QCOMPARE(w->cxPageControl1->currentIndex(), opens.mid(5).toInt());
            return;
        }
        // An item that opens no window gives an empty string here and fails against the expected
        // class.
        QCOMPARE(openedBy(a), opens);
    }
};

ARVELON_DB_TEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
