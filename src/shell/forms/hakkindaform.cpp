/*
 * Builds and shows the About box. showAbout makes a new instance and shows it without blocking;
 * the constructor builds the labels, the button and the layouts, and formShow centres the window
 * on the screen. Closing destroys the box, so the returned pointer and the global hakkindafrm must
 * not be kept beyond that.
 */
#include "shell/forms/hakkindaform.h"

#include "kit/ui/windowfit.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Names the box built last, or null once that one is destroyed.
Thakkindafrm *hakkindafrm = nullptr;

QString Thakkindafrm::disclaimerText()
{
    // The newline inside the text is a forced break; the other line ends come from the label's
    // word wrap and move with the window's width.
    return QStringLiteral("     Program, bilgisayarınıza zarar verecek hiç bir sistemi  KESİNLİKLE barındırmaz ve "
                          "yazar bu \nkonuda sorumluluk kabul etmez, programı kullanarak sizde bu hükmü kabul "
                          "etmiş sayılırsınız. Internet sitemizi sık sık ziyaret ederek yeni sürüm ve özellikler "
                          "hakkında bilgi alabilirsiniz.");
}

QString Thakkindafrm::versionText() { return QStringLiteral("Versiyon 6.0.1"); }

// Widgets get this dialog as parent and are destroyed with it, so the destructor has only the
// global to look after.
Thakkindafrm::Thakkindafrm(QWidget *parent) : kit::Form(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("hakkindafrm"));
    setWindowTitle(QStringLiteral("Hakkında"));
    setDeleteOnClose(true);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    versionLabel = new QLabel(versionText(), this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    QFont vf = versionLabel->font();
    vf.setBold(true);
    versionLabel->setFont(vf);

    disclaimerLabel = new QLabel(disclaimerText(), this);
    disclaimerLabel->setObjectName(QStringLiteral("disclaimerLabel"));
    disclaimerLabel->setWordWrap(true);

    // Makes a wrapped text label. These labels have no member of their own, so the object name is
    // the way to find one from outside.
    auto line = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    QLabel *offer = line(QStringLiteral("İşletmenize özel ek modül, ekran ve rapor ihtiyaçlarınız için bizimle "
                                        "iletişime geçebilirsiniz."),
                         "offerLabel");
    QLabel *liability = line(QStringLiteral("Müşteri kartlarına girilen bilgilerin doğruluğu, yedeklenmesi ve "
                                            "korunması programı kullanan işletmenin sorumluluğundadır."),
                             "liabilityLabel");
    QLabel *products = line(QStringLiteral("Diğer ürünlerimiz: Arvelon Stok, Arvelon Ön Muhasebe, "
                                           "Arvelon Randevu, Arvelon Personel"),
                            "productsLabel");
    QLabel *contact = line(QStringLiteral("Destek Hattı\n"
                                          "Tel: 0 (212) 000 00 00\n"
                                          "E-posta: destek@arvelon.example\n"
                                          "Web: www.arvelon.example\n"
                                          "Adres: Örnek Mah. Servis Cad. No: 1, İstanbul"),
                           "contactLabel");

    tamamButton = new QPushButton(QStringLiteral("Tamam"), this);
    tamamButton->setObjectName(QStringLiteral("tamamButton"));
    connect(tamamButton, &QPushButton::clicked, this, &QDialog::close);

    auto *text = new QVBoxLayout;
    text->addWidget(versionLabel);
    text->addWidget(disclaimerLabel);
    text->addSpacing(8);
    text->addWidget(offer);
    text->addWidget(liability);
    text->addWidget(products);
    text->addSpacing(8);
    text->addWidget(contact);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    // Stretch 1 gives the spare width to the texts, while the picture keeps its own.
    top->addLayout(text, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamamButton);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    resize(560, 380);

    hakkindafrm = this;
}

Thakkindafrm::~Thakkindafrm()
{
    // Clears the global only if it still names this box. With A opened and then B, the global is
    // B; closing A must leave it alone.
    if (hakkindafrm == this) hakkindafrm = nullptr;
}

Thakkindafrm *Thakkindafrm::showAbout(QWidget *parent)
{
    auto *f = new Thakkindafrm(parent);
    f->showModeless();
    return f;
}

// Centres on the screen rather than on a parent, so the place does not depend on what showAbout
// was given.
void Thakkindafrm::formShow()
{
    kit::setCentreOn(this, kit::CentreOn::Screen);
}
