/*
 * Connects the program to a period's database, checks the user and hands over to the main menu.
 * "Bağlan" runs connectStep alone, while "Giriş" and Enter in the password field run
 * cxButton1Click, which goes through connectStep again before it looks the user up. Within
 * connectStep the connection comes first, then bringPeriodUpToDate, then the shared datasets of
 * DataModule1. A successful login fills the session, hides this form and shows AnaMenu_Frm with
 * the user's permissions and reminders. The settings read from INI/Ayar.ini in the constructor are
 * written back once, when the form closes.
 */
#include "shell/forms/loginform.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/menuregistry.h"

#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/periodschema.h"
#include "data/session.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/uyariform.h"
#include "shell/reminders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

using kit::Msg;

Tloginfrm *loginfrm = nullptr;

// Section names in INI/Ayar.ini. The constructor and writeSettings share them, so a renamed
// section would lose the values stored under the old one.
static const QString kEdit = QStringLiteral("cxTextEdit");
static const QString kCombo = QStringLiteral("cxComboBox");
// What a title bar takes beside its caption: the window's icon and its three buttons.
static constexpr int TitleBarChrome = 160;

// DataModule1 must exist before the form is built, because its bulut setting decides whether the
// server row is shown. The settings file is read last, once the editors that take its values
// exist.
Tloginfrm::Tloginfrm(QWidget *parent) : kit::Form(parent)
{
    loginfrm = this;
    setObjectName(QStringLiteral("loginfrm"));
    setWindowTitle(QStringLiteral("Arvelon Servis Yönetimi 5.0"));

    // Returns a plain QWidget pointer, so each caller casts back to the type it has just created.
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cxPageControl1 = static_cast<QStackedWidget *>(named(new QStackedWidget(this), "cxPageControl1"));
    auto *page = new QWidget(cxPageControl1);
    cxPageControl1->addWidget(page);
    auto *form = new QFormLayout(page);

    cxTextEdit1 = static_cast<QLineEdit *>(named(new QLineEdit(page), "cxTextEdit1"));
    cxTextEdit1Button = static_cast<QToolButton *>(named(new QToolButton(page), "cxTextEdit1Button"));
    cxTextEdit1Button->setText(QStringLiteral("Bağlan"));
    cxTextEdit1Button->setToolTip(QStringLiteral("Sunucuya Bağlann"));
    auto *serverRow = new QWidget(page);
    auto *serverLay = new QHBoxLayout(serverRow);
    serverLay->setContentsMargins(0, 0, 0, 0);
    serverLay->addWidget(cxTextEdit1);
    serverLay->addWidget(cxTextEdit1Button);
    Label1 = new QLabel(QStringLiteral("Sunucu Adı / IP :"), page);
    form->addRow(Label1, serverRow);

    cxComboBox1 = static_cast<QComboBox *>(named(new QComboBox(page), "cxComboBox1"));
    cxComboBox1->setEditable(true);
    kit::setTypedEntry(cxComboBox1, kit::TypedEntry::Free);   // a period is typed by its name
    form->addRow(QStringLiteral("Dönem :"), cxComboBox1);
    RzEdit1 = static_cast<QLineEdit *>(named(new QLineEdit(page), "RzEdit1"));
    form->addRow(QStringLiteral("Kullanıcı Adı :"), RzEdit1);
    RzEdit2 = static_cast<QLineEdit *>(named(new QLineEdit(page), "RzEdit2"));
    RzEdit2->setEchoMode(QLineEdit::Password);
    // Enter in the password field logs in; Esc there does not close the form.
    setEnterOptOut(RzEdit2);
    form->addRow(QStringLiteral("Parola :"), RzEdit2);

    cxTextEdit2 = static_cast<QLineEdit *>(named(new QLineEdit(this), "cxTextEdit2"));
    cxTextEdit3 = static_cast<QLineEdit *>(named(new QLineEdit(this), "cxTextEdit3"));
    cxTextEdit4 = static_cast<QLineEdit *>(named(new QLineEdit(this), "cxTextEdit4"));
    // These editors sit in no layout; left visible they would be drawn over the form's top left
    // corner.
    for (QLineEdit *h : {cxTextEdit2, cxTextEdit3, cxTextEdit4}) h->hide();

    cxButton1 = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Giriş"), this), "cxButton1"));
    cxButton2 = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Çıkış"), this), "cxButton2"));
    // In a QDialog, Enter presses an auto-default button. With that on, Enter in another field
    // could start a login, and in the password field it could come on top of the returnPressed
    // connection below.
    for (QPushButton *b : {cxButton1, cxButton2}) b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    auto *main = new QVBoxLayout(this);
    main->addWidget(cxPageControl1);
    main->addLayout(buttons);
    // The title bar shows the whole caption: the window is as wide as the
    // caption in a bold title font, with room for the bar's icon and buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    // A caption 300 pixels wide asks for 300 + 160 = 460 pixels; the layout's own minimum wins
    // when it is larger.
    setMinimumWidth(qMax(minimumSizeHint().width(), QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + TitleBarChrome));

    connect(cxTextEdit1Button, &QToolButton::clicked, this, &Tloginfrm::cxTextEdit1PropertiesButtonClick);
    connect(cxButton1, &QPushButton::clicked, this, &Tloginfrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
    connect(RzEdit2, &QLineEdit::returnPressed, this, &Tloginfrm::cxButton1Click);

    // FormCreate
    if (DataModule1->bulut == u"true") {
        // In this mode connectStep and cxButton1Click fill in the server themselves, so there is
        // nothing for the user to type. The hidden editor still carries the name to the
        // connection.
        cxTextEdit1->hide();
        cxTextEdit1Button->hide();
        Label1->hide();
    }
    cxPageControl1->setCurrentIndex(0);
    prgyol = QDir(kit::appHome()).absolutePath() + QDir::separator();
    dosya = std::make_unique<kit::IniFile>(prgyol + QStringLiteral("INI/Ayar.ini"));
    dosya->load();
    // A key absent from the file comes back as the empty default, and the field then starts blank.
    cxTextEdit1->setText(dosya->value(kEdit, QStringLiteral("Sunucu"), QString()));
    cxTextEdit2->setText(dosya->value(kEdit, QStringLiteral("Kullanici"), QString()));
    cxTextEdit3->setText(dosya->value(kEdit, QStringLiteral("Password"), QString()));
    cxTextEdit4->setText(dosya->value(kEdit, QStringLiteral("Dil"), QString()));
    // The combo box gets no items here, so the remembered period goes in as edit text.
    cxComboBox1->setEditText(dosya->value(kCombo, QStringLiteral("Donem"), QString()));
}

Tloginfrm::~Tloginfrm()
{
    // The pointer is cleared only while it still points here; a form created later keeps its own
    // registration.
    if (loginfrm == this) loginfrm = nullptr;
}

void Tloginfrm::formShow()
{
    // "Dil" switches the translated interface; the program ships Turkish only, so both stay Turkish.
    RzEdit1->setFocus();
}

bool Tloginfrm::formKeyDown(QKeyEvent *e)
{
    // Esc does not close the form while the password field has the focus.
    return e->key() == Qt::Key_Escape && focusWidget() == RzEdit2;
}

// Returns false after the user has been told the reason, so callers need no message of their own.
// Only the server name is checked here; cxButton1Click checks the period before it calls.
bool Tloginfrm::connectStep()
{
    // Overwrites whatever the settings file put into the hidden field, on every attempt.
    if (DataModule1->bulut == u"true") cxTextEdit1->setText(TDataModule1::builtInServer());
    cxTextEdit1->setText(cxTextEdit1->text().trimmed());
    if (cxTextEdit1->text().isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Sunucu Adı / IP Girişi Yapınız."));
        cxTextEdit1->setFocus();
        return false;
    }
    TDataModule1 &dm = *DataModule1;
    try {
        // The step can run several times, with another server or period each time, so the previous
        // connection is dropped before the new parameters are used.
        dm.baglanti1.close();
        // A failed open is reported by its return value. Turning it into an exception sends it
        // through the same notice as a dataset that fails to open further down.
        if (!dm.baglanti1.open(TDataModule1::connectionParams(cxTextEdit1->text(), cxComboBox1->currentText())))
            throw kit::DbError(dm.baglanti1.lastError());
        // Has to come before the first dataset is opened, so that they read the period in its
        // updated schema. A refusal has already been shown and the connection closed there.
        if (!bringPeriodUpToDate()) return false;
        for (kit::Dataset *d : std::initializer_list<kit::Dataset *>{dm.sqlcekkontrol, dm.sqlvgc, dm.sqlsenetkontrol,
                                                                      dm.sqlvgs, dm.parametreler, dm.sirket,
                                                                      dm.tevkifattablo})
            TDataModule1::reopen(d);
        // The statement is replaced while the dataset is closed, and DURUM is set after setSql
        // because it belongs to the new text. Only jobs whose SERVISDURUM is "Açık" are read.
        dm.sqltumservisler->close();
        dm.sqltumservisler->setSql(
            QStringLiteral("select * from serviskart\nWhere SERVISDURUM=:DURUM\nORDER BY HESAP_ADI"));
        dm.sqltumservisler->setParam(QStringLiteral("DURUM"), QStringLiteral("Açık"));
        dm.sqltumservisler->open();
        // The main menu may not exist yet, and the connection works without it. Due papers are
        // shown when either list has rows, for example none in sqlvgs and three in sqlvgc; the
        // service status is refreshed in both cases.
        if (AnaMenu_Frm) {
            if (!dm.sqlvgs->isEmpty() || !dm.sqlvgc->isEmpty()) AnaMenu_Frm->showDuePapers();
            AnaMenu_Frm->servisdurum();
        }
        dm.sqlhesap->close();
        dm.sqlhesap->setSql(QStringLiteral("select * from hesapkart\nORDER BY HESAP_ADI ASC"));
        dm.sqlhesap->open();
    } catch (const std::exception &e) {
        Msg::notice(QStringLiteral("Bağlantı Kurulamadı.") + Msg::errorText(e));
        return false;
    }
    return dm.baglanti1.isOpen();
}

// Success returns from inside the try block. Each handler only sets the refusal text and falls
// through to the shared end, which closes the connection before the message appears.
bool Tloginfrm::bringPeriodUpToDate()
{
    kit::Connection &conn = DataModule1->baglanti1;
    // Taken before the update starts, so the messages can name the database, host and port that
    // were in use.
    const kit::Connection::Params p = conn.params();
    QString refusal;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard runs when the try block is left, by return or by exception, so the wait cursor
        // is gone before an error message is shown.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        periodschema::bringUpToDate(conn);
        return true;
    } catch (const periodschema::Refused &e) {
        // The two specific handlers stand before the one for std::exception; behind it their own
        // wording could be lost to the general text.
        refusal = QString::fromStdString(e.what());
    } catch (const periodschema::NotPermitted &e) {
        refusal = periodschema::notPermittedText(p.database, p.host, p.port, QString::fromStdString(e.what()));
    } catch (const std::exception &e) {
        refusal = periodschema::failedText(p.database, Msg::errorText(e).trimmed());
    }
    conn.close();   // nothing of the program reaches a period it cannot work in
    Msg::error(refusal);
    return false;
}

void Tloginfrm::cxTextEdit1PropertiesButtonClick() { connectStep(); }

// Runs in a fixed order: input checks, connection, user lookup, session, main menu, permissions,
// reminders. Each early return leaves the form open for another try.
void Tloginfrm::cxButton1Click()
{
    TDataModule1 &dm = *DataModule1;
    if (dm.bulut == u"true") cxTextEdit1->setText(TDataModule1::builtInServer());
    // Taken once, so the payments query and the reminders work with the same day even when the
    // login runs past midnight.
    const QDate today = QDate::currentDate();
    if (cxTextEdit1->text().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Sunucu Adını veya Ip Numarasını Yazınız"));
        cxTextEdit1->setFocus();
        return;
    }
    if (cxComboBox1->currentText().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Dönem Seçimi Yapınız"));
        cxComboBox1->setFocus();
        return;
    }
    if (!connectStep()) return;
    try {
        dm.sqlkullanici->close();
        // Bound by position, the user name first and the password second; the order must match the
        // placeholders in the statement of sqlkullanici.
        dm.sqlkullanici->setParam(0, RzEdit1->text());
        dm.sqlkullanici->setParam(1, RzEdit2->text());
        dm.sqlkullanici->open();
        // No row means that name and password do not match a user. The session and the main menu
        // have not been touched at this point.
        if (dm.sqlkullanici->isEmpty()) {
            Msg::show(QStringLiteral("Hata"), QStringLiteral("Lütfen Kullanıcı Bilgilerinizi Kontrol Ediniz"),
                      QMessageBox::Information);
            return;
        }
        // Opened before the main menu appears, because the number of rows decides below whether
        // the payment notices are opened.
        dm.sqlodemeler->close();
        dm.sqlodemeler->setParam(0, today);
        dm.sqlodemeler->open();

        Session &s = session();
        s.period = cxComboBox1->currentText();
        s.userName = dm.sqlkullanici->fieldByName(QStringLiteral("KULLANICI_ADI")).asString();
        s.staffName = dm.sqlkullanici->fieldByName(QStringLiteral("KULLANICI")).asString();
        s.userSN = dm.sqlkullanici->fieldByName(QStringLiteral("SN")).asInteger();
        // Comes before s.host and s.ip are copied to the main menu and passed to the reminders.
        s.detectWorkstation();
        accounts::removeAbandonedJobLines(dm.baglanti1);

        // Used below without a null test, unlike in connectStep: the main menu must have been
        // created before anybody logs in.
        TAnaMenu_Frm *m = AnaMenu_Frm;
        m->HOST = s.host;
        m->IP = s.ip;
        m->RzStatusPane1->clear();
        m->RzStatusPane2->clear();
        m->sdurum = QStringLiteral("A");
        // Hidden, not closed: closing would write the settings and, with quitOnClose set, end the
        // program.
        hide();
        m->RzGlyphStatus4->setText(QStringLiteral(" Dönem : ") + s.period);
        m->RzGlyphStatus3->setText(QStringLiteral("Hoş Geldin : ") + s.staffName);
        m->donem = s.period;
        m->show();
        if (!dm.sqlodemeler->isEmpty()) kit::runOpener(QStringLiteral("Giriş: Ödeme Bildirimleri"));
        m->kullanici = s.userName;
        // Keeps the first two characters, so "ADMIN" gives "AD"; a shorter name is kept whole.
        dm.KULLANICI_ = s.userName.left(2);
        dm.sqlyetki->close();
        // Permissions are read by the user's SN taken from the login row. The query must be open
        // before yetkiler() is called.
        dm.sqlyetki->setParam(0, s.userSN);
        dm.sqlyetki->open();
        m->yetkiler();

        // The comparison is exact and case-sensitive: any text other than "True" skips the
        // reminders, including the booking of banked cheques.
        if (dm.parametreler->fieldByName(QStringLiteral("UYARI")).asString() == u"True") {
            reminders::addCheques(dm.baglanti1, *dm.hafizauyari, today);
            reminders::bookBankedCheques(dm.baglanti1, s.userName, s.staffName, s.host, s.ip);
            reminders::addInvoices(dm.baglanti1, *dm.hafizauyari, today, reminders::InvoiceScope::Login);
            // Cheques and invoices both add to hafizauyari, so the window opens once for the two
            // together, and not at all when neither added a row.
            if (!dm.hafizauyari->isEmpty()) Tuyarifrm::open(m->HOST, m->IP);
        }
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Stores the period shown in the combo box and the three carried values. The user name and
// password typed for the login are not among them.
void Tloginfrm::writeSettings()
{
    if (m_written) return;
    // Set before saving, so a failed save is reported on stderr and not tried again.
    m_written = true;
    dosya->setValue(kEdit, QStringLiteral("Kullanici"), cxTextEdit2->text());
    dosya->setValue(kEdit, QStringLiteral("Password"), cxTextEdit3->text());
    dosya->setValue(kEdit, QStringLiteral("Dil"), cxTextEdit4->text());
    dosya->setValue(kCombo, QStringLiteral("Donem"), cxComboBox1->currentText());
    if (!dosya->save()) std::fprintf(stderr, "cannot write %s\n", qPrintable(prgyol + QStringLiteral("INI/Ayar.ini")));
}

void Tloginfrm::closeEvent(QCloseEvent *e)
{
    kit::Form::closeEvent(e);
    // When the base class has already run formClose, m_written is set and nothing happens twice. A
    // form that is still visible after the base handler was not closed and is left alone.
    if (!isVisible() && !m_written) formClose();
}

void Tloginfrm::formClose()
{
    // Saved before quit() is requested, while the editors still hold the values.
    writeSettings();
    if (quitOnClose) QApplication::quit();
}
