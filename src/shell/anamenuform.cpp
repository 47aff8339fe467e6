/*
 * Builds the main window as a page control with its tab bar hidden, so pages change from code
 * alone, above a status bar with four text panes. The window publishes itself through a global
 * pointer while it exists, and closing it also closes the login form.
 */
#include "shell/anamenuform.h"

#include "shell/loginform.h"

#include <QCloseEvent>
#include <QStatusBar>

TAnaMenu_Frm *AnaMenu_Frm = nullptr;

TAnaMenu_Frm::TAnaMenu_Frm(QWidget *parent) : QMainWindow(parent)
{
    AnaMenu_Frm = this;
    setObjectName(QStringLiteral("AnaMenu_Frm"));
    setWindowTitle(QStringLiteral("Arvelon"));
    m_behaviour = new kit::FormBehaviour(this);
    m_behaviour->setEscCloses(false);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // The order gives the page indexes: DuePapersPage is 4, which is the fifth caption, "Vadesi
    // Gelen Evraklar". A page inserted before it would make showDuePapers open the wrong one.
    const QStringList pages = {QStringLiteral("Müşteriler"), QStringLiteral("Servisler"), QStringLiteral("Yeni Servis"),
                               QStringLiteral("Ajanda"), QStringLiteral("Vadesi Gelen Evraklar"),
                               QStringLiteral("Servis Sitesi")};
    for (const QString &p : pages) cxPageControl1->addTab(new QWidget(cxPageControl1), p);
    cxPageControl1->tabBar()->hide();
    setCentralWidget(cxPageControl1);

    const auto pane = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        statusBar()->addWidget(l, 1);
        return l;
    };
    RzStatusPane1 = pane("RzStatusPane1");
    RzStatusPane2 = pane("RzStatusPane2");
    RzGlyphStatus3 = pane("RzGlyphStatus3");
    RzGlyphStatus4 = pane("RzGlyphStatus4");
    resize(1200, 800);
}

TAnaMenu_Frm::~TAnaMenu_Frm()
{
    // Cleared only while it still points here, so a window created later keeps its registration.
    if (AnaMenu_Frm == this) AnaMenu_Frm = nullptr;
}

void TAnaMenu_Frm::showDuePapers() { cxPageControl1->setCurrentIndex(DuePapersPage); }

void TAnaMenu_Frm::servisdurum() {}

void TAnaMenu_Frm::haneduzenle() {}

void TAnaMenu_Frm::yetkiler() {}

void TAnaMenu_Frm::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Closing the main window ends in closing the hidden login form, which ends the program.
    if (loginfrm) loginfrm->close();
}
