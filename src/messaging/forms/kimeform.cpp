/*
 * Lets the user gather mail addresses from the customer accounts and returns them as one text to
 * the compose form. pickFor() drives a session: it notes the receiver, reads the accounts again,
 * shows the form modally and forgets the receiver afterwards. Within the session takeCurrent()
 * appends addresses to cxMemo1, and "Tamam" passes the memo's text on. No step here empties the
 * memo, so a later session starts with what earlier ones left in it.
 */
#include "messaging/forms/kimeform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "messaging/forms/maillistform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tkimefrm *kimefrm = nullptr;

Tkimefrm::Tkimefrm(QWidget *parent) : kit::Form(parent)
{
    kimefrm = this;
    setObjectName(QStringLiteral("kimefrm"));
    setWindowTitle(QStringLiteral("Kişi Seçmek için Tıklayınız"));
    resize(640, 560);

    sqlkime = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlkime"), listSql(), this);

    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setPlaceholderText(QStringLiteral("Kişi Ara.."));
    // The filter lets Up and Down move through the list while the focus stays in the search box.
    cxTextEdit1->installEventFilter(this);
    setEnterOptOut(cxTextEdit1);   // Enter takes the current address

    gridBand = new QGroupBox(QStringLiteral("E-Posta Gönderilecek Müşteriler"), this);
    gridBand->setObjectName(QStringLiteral("gridBand"));
    cxGrid1 = new kit::Grid(gridBand);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAutoSaveLayout(false);
    cxGrid1->setDataset(sqlkime);
    cxGrid1->setColumns({QStringLiteral("HESAP_ADI"), QStringLiteral("MAIL")});
    cxGrid1->setCaption(QStringLiteral("HESAP_ADI"), QStringLiteral("Müşteri Adı"));
    cxGrid1->setCaption(QStringLiteral("MAIL"), QStringLiteral("E-Posta"));
    cxGrid1->setColumnWidth(QStringLiteral("HESAP_ADI"), 310);
    cxGrid1->setColumnWidth(QStringLiteral("MAIL"), 270);
    cxGrid1->setReadOnly(true);
    auto *band = new QVBoxLayout(gridBand);
    band->addWidget(cxGrid1);

    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    // Room for three lines of text plus 14 pixels: with a line spacing of 16 the height is 62.
    cxMemo1->setFixedHeight(cxMemo1->fontMetrics().lineSpacing() * 3 + 14);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Tamam"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("İptal"));

    auto *collected = new QHBoxLayout;
    auto *toCaption = new QLabel(QStringLiteral("Kime :"), this);
    toCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    collected->addWidget(toCaption);
    collected->addWidget(cxMemo1, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cxTextEdit1);
    lay->addWidget(gridBand, 1);
    lay->addLayout(collected);
    lay->addLayout(kit::buttonRow({RzBitBtn1}, RzBitBtn2));

    connect(cxTextEdit1, &QLineEdit::textChanged, this, &Tkimefrm::searchChanged);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tkimefrm::takeCurrent);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tkimefrm::takeCurrent);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tkimefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tkimefrm::~Tkimefrm()
{
    if (kimefrm == this) kimefrm = nullptr;
}

Tkimefrm *Tkimefrm::instance()
{
    // The result of new is not stored here because the constructor itself sets kimefrm.
    if (!kimefrm) new Tkimefrm;
    return kimefrm;
}

QString Tkimefrm::listSql()
{
    // Accounts whose MAIL is NULL drop out too, as a comparison with NULL is never true.
    return QStringLiteral("Select HESAP_ADI,MAIL from hesapkart\nWhere MAIL<>''\nORDER BY HESAP_ADI");
}

void Tkimefrm::runQuery()
{
    try {
        // The old filter and search state are dropped before the reopen, so the new rows start out
        // unfiltered.
        sqlkime->clearFilter();
        m_search.clear();
        TDataModule1::reopen(sqlkime);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tkimefrm::pickFor(Tmaillistfrm *compose)
{
    // Set before the form is shown, because "Tamam" runs inside showModal() and needs it.
    m_compose = compose;
    runQuery();
    showModal();
    // The form outlives the call while the compose form may be deleted, so the pointer must not be
    // kept.
    m_compose = nullptr;
}

void Tkimefrm::formShow()
{
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

// Searches by name only, from its beginning; the address column is not searched.
void Tkimefrm::searchChanged()
{
    if (!sqlkime->isActive()) return;
    sqlkime->setFilter(
        m_search.filter(*sqlkime, QStringLiteral("HESAP_ADI"), cxTextEdit1->text(), stock::Match::StartsWith));
}

void Tkimefrm::takeCurrent()
{
    // Without an open query and a current row there is no address to take.
    if (!sqlkime->isActive() || sqlkime->isEmpty()) return;
    const QString address = sqlkime->fieldByName(QStringLiteral("MAIL")).asString();
    // Each address brings its own closing ";", so the next can simply follow: "A;" and then B
    // gives "A;B;". Taking the same customer twice lists the address twice.
    cxMemo1->setPlainText(cxMemo1->toPlainText() + address + u';');
    cxTextEdit1->clear();   // which turns the filter off
}

void Tkimefrm::RzBitBtn1Click()
{
    // The user may have broken the list into lines: each line is a piece.
    if (m_compose) m_compose->setRecipients(cxMemo1->toPlainText().replace(u'\n', u';'));
    close();
}

bool Tkimefrm::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, since only a key event may be read as a QKeyEvent.
    // While the query is closed the arrows go on to the base class.
    if (watched == cxTextEdit1 && event->type() == QEvent::KeyPress && sqlkime->isActive()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            if (key == Qt::Key_Down) sqlkime->next();
            else sqlkime->prior();
            // Returning true ends the event here, so the line editor never sees the arrow key.
            return true;
        }
    }
    return kit::Form::eventFilter(watched, event);
}
