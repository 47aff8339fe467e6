/*
 * Builds one borderless notice and shows it again for each save. instance() makes it on first
 * need, the constructor publishes it in kayitfrm and the destructor withdraws it, so a later call
 * makes a new one. Both showNotice calls pass it to kit::showSaveNotice.
 */
#include "kit/ui/kayitform.h"

#include "kit/ui/mainwindow.h"
#include "kit/ui/savenotice.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

Tkayitfrm *kayitfrm = nullptr;

Tkayitfrm::Tkayitfrm(QWidget *parent)
    : kit::Form(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("kayitfrm"));
    setModal(true);

    // Without a window border the notice draws its own frame.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));

    textLabel = new QLabel(QStringLiteral("KAYIT TAMAMLANDI"), frame);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    QFont f = textLabel->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    textLabel->setFont(f);

    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(16);
    row->addWidget(picture);
    row->addWidget(textLabel);

    // instance() depends on this: it drops the pointer that new returns and reads kayitfrm.
    kayitfrm = this;
}

Tkayitfrm::~Tkayitfrm()
{
    // Destroying some other Tkayitfrm leaves the current one in place.
    if (kayitfrm == this) kayitfrm = nullptr;
}

Tkayitfrm *Tkayitfrm::instance()
{
    if (!kayitfrm) new Tkayitfrm;
    return kayitfrm;
}

void Tkayitfrm::showNotice() { kit::showSaveNotice(instance()); }

void Tkayitfrm::showNotice(const QString &text)
{
    Tkayitfrm *notice = instance();
    // Every later notice shares this label, so its text is kept here and put back once the modal
    // showing returns.
    const QString own = notice->textLabel->text();
    notice->textLabel->setText(text);
    kit::showSaveNotice(notice);
    notice->textLabel->setText(own);
}

void Tkayitfrm::formShow()
{
    // Sized before centring, since the text may have changed since the last showing.
    adjustSize();
    kit::centreOnMainWindow(this);
}
