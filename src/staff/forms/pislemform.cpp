/*
 * Offers eight transaction buttons and sends the chosen one to the payment form or the entry form.
 * One table, choices(), drives both the buttons and the dispatch: a click stores its position plus
 * one in tik, and secim() looks the row up again by that number. The employee's code must be set
 * before a button is pressed, since it is copied into the form that opens.
 */
#include "staff/forms/pislemform.h"

#include "staff/forms/paylikform.h"
#include "staff/forms/personelislemform.h"
#include "staff/staffledger.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tpislemfrm *pislemfrm = nullptr;

namespace {

// The buttons in order (tik 1..8): caption, mark, and what they open: a
// payment item, or an entry kind.
struct Choice {
    const char *caption, *mark;
    bool payment;
    QString preset;
};
// The list is built on the first call, so its strings are not needed during static initialisation.
// Its order is part of the contract: the position gives tik, which openEntry passes on, and the
// ledger page uses 6 and 7 for the two notes. Add new choices at the end.
const QList<Choice> &choices()
{
    static const QList<Choice> c{
        {"Maaş Ödemesi Yap", "B", true, QStringLiteral("Maaş")},
        {"Avans Ödemesi Yap", "B", true, QStringLiteral("Avans")},
        {"Prim Ver", "A", true, QStringLiteral("Prim")},
        {"Aile Geçim İndirimi", "A", false, staff::entry::FamilyAllowance},
        {"Mesai Ücreti Yatır", "A", false, staff::entry::Overtime},
        {"Borç Dekontu", "B", false, staff::entry::DebitNote},
        {"Alacak Dekontu", "A", false, staff::entry::CreditNote},
        {"Diğer", "B", true, QString()},
    };
    return c;
}

} // namespace

Tpislemfrm::Tpislemfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("pislemfrm"));
    setWindowTitle(QStringLiteral("Seç"));
    setDeleteOnClose(true);
    pislemfrm = this;

    RzGroupBox1 = new QGroupBox(QStringLiteral("İşlem Türü Seçiniz   "), this);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *grid = new QGridLayout(RzGroupBox1);
    grid->setColumnStretch(1, 1);
    QFont markFont = font();
    markFont.setBold(true);
    for (int i = 0; i < choices().size(); ++i) {
        const Choice &c = choices().at(i);
        auto *mark = new QLabel(QString::fromLatin1(c.mark), RzGroupBox1);
        mark->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        mark->setFont(markFont);
        mark->setAlignment(Qt::AlignCenter);
        mark->setMinimumWidth(24);
        auto *b = new QPushButton(QString::fromUtf8(c.caption), RzGroupBox1);
        b->setObjectName(QStringLiteral("cxButton%1").arg(i + 1));
        // Push buttons in a dialog are auto-default, so without this Enter could start a
        // transaction by accident.
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        grid->addWidget(mark, i, 0);
        grid->addWidget(b, i, 1);
        marks << mark;
        buttons << b;
        connect(b, &QPushButton::clicked, this, [this, i] {
            tik = i + 1;
            secim();
        });
    }
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(RzGroupBox1);
    resize(300, 340);
}

Tpislemfrm::~Tpislemfrm()
{
    if (pislemfrm == this) pislemfrm = nullptr;
}

// With tik 2 it takes row 1, "Avans Ödemesi Yap", and opens a payment for "Avans". A tik outside
// 1..8, such as the initial 0, leaves the chooser open. close() must come last, as the opened form
// is a child of this window, which is freed on closing.
void Tpislemfrm::secim()
{
    if (tik < 1 || tik > choices().size()) return;
    const Choice &c = choices().at(tik - 1);
    if (c.payment) openPayment(c.preset);
    else openEntry(c.preset);
    close();
}

// The item is the one value preset; "Diğer" passes it empty. Kind and card go in empty and the
// amount as zero.
void Tpislemfrm::openPayment(const QString &item)
{
    auto *f = new Tpersonelislemfrm(this);
    f->PERSONEL_KODU = PERSONEL_KODU;
    f->host = host;
    f->ip = ip;
    f->tediyedurum = QStringLiteral("Yeni");
    f->setPayment(QDate::currentDate(), QString(), item, QString(), kit::Money(), QString());
    f->showModal();
}

void Tpislemfrm::openEntry(const QString &kind)
{
    auto *f = new Tpaylikfrm(this);
    f->PERSONEL_KODU = PERSONEL_KODU;
    f->tik = tik;
    f->startNew(kind);
    f->showModal();
}
