/*
 * Collects the date, time and name for a count and has StockCount approve it. formShow() resets
 * the fields at showing time, and sayimYapClick() does the rest in one blocking call on the user
 * interface thread. On success it keeps the new number in sayimno, refreshes the sheet through the
 * global sayimfrm and closes; on failure it puts the controls back for another try.
 */
#include "stock/forms/sayimonayform.h"

#include "data/datamodule1.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "stock/forms/sayimform.h"
#include "stock/stockcount.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

Tsayimonayfrm::Tsayimonayfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("sayimonayfrm"));
    setWindowTitle(QStringLiteral("Sayım Onayla"));
    resize(420, 230);
    tarihEdit = new kit::DbDateEdit(QDate::currentDate(), this);
    tarihEdit->setObjectName(QStringLiteral("tarihEdit"));
    tarihEdit->setBlankable(false);
    saatEdit = new QTimeEdit(this);
    saatEdit->setObjectName(QStringLiteral("saatEdit"));
    saatEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    personelEdit = new QLineEdit(this);
    personelEdit->setObjectName(QStringLiteral("personelEdit"));
    personelEdit->setMaxLength(50);
    bekleLabel = new QLabel(QStringLiteral("Lütfen Bekleyin"), this);
    bekleLabel->setObjectName(QStringLiteral("bekleLabel"));
    bekleLabel->hide();
    ilerleme = new QProgressBar(this);
    ilerleme->setObjectName(QStringLiteral("ilerleme"));
    // An empty range makes Qt draw a moving busy bar, as approve() reports no progress that could
    // be counted.
    ilerleme->setRange(0, 0);
    ilerleme->hide();
    sayimBtn = kit::formButton(this, "sayimBtn", QStringLiteral("Sayımı Yap"));
    cikisBtn = kit::formButton(this, "cikisBtn", QStringLiteral("Çıkış"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Sayım Tarihi :"), tarihEdit);
    fields->addRow(QStringLiteral("Sayım Saati :"), saatEdit);
    fields->addRow(QStringLiteral("Sayımı Yapan :"), personelEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bekleLabel);
    buttons->addStretch(1);
    buttons->addWidget(sayimBtn);
    buttons->addWidget(cikisBtn);
    auto *col = new QVBoxLayout(this);
    col->addLayout(fields);
    col->addWidget(ilerleme);
    col->addStretch(1);
    col->addLayout(buttons);

    connect(sayimBtn, &QPushButton::clicked, this, &Tsayimonayfrm::sayimYapClick);
    connect(cikisBtn, &QPushButton::clicked, this, &QDialog::close);
}

void Tsayimonayfrm::formShow()
{
    // Date and time come from one reading of the clock, so they cannot fall on either side of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    tarihEdit->setDate(now.date());
    // Seconds are dropped to match the HH:mm display: 14:37:52 becomes 14:37:00, so the time
    // approved is the time seen.
    saatEdit->setTime(QTime(now.time().hour(), now.time().minute()));
    personelEdit->clear();
    personelEdit->setFocus();
}

void Tsayimonayfrm::sayimYapClick()
{
    // The fields are read before events are processed below, and the name is passed on as typed.
    const stock::CountApproval approval{tarihEdit->date(), saatEdit->time(), personelEdit->text()};
    bekleLabel->show();
    ilerleme->show();
    // Must come before processEvents(): a second click already waiting in the queue would
    // otherwise start another approval inside this one.
    sayimBtn->setEnabled(false);
    // Lets the label and the bar be painted now, since approve() then holds the event loop until
    // it returns.
    QApplication::processEvents();
    try {
        sayimno = stock::StockCount(DataModule1->baglanti1).approve(approval);
    } catch (const std::exception &e) {
        // Undoes the waiting state before the message appears, so the form is usable again with
        // its entries kept.
        bekleLabel->hide();
        ilerleme->hide();
        sayimBtn->setEnabled(true);
        kit::Msg::dbError(e);
        return;
    }
    // The global is null when no sheet exists; the approval itself does not depend on it.
    if (sayimfrm) {
        sayimfrm->yenile();
        sayimfrm->onaylandi();
    }
    Tkayitfrm::showNotice(QStringLiteral("SAYIM TAMAMLANDI"));
    close();
}
