/*
 * Shows the due payment notices held in DataModule1's sqlodemeler and leads from a row to the card
 * of its account. openDue reads that dataset anew and then calls showList, which by itself shows
 * whatever the dataset already holds. A double click moves sqlodemeler to the clicked row, finds
 * the same account in the main window's sqlhesap and opens the card from there. Both datasets are
 * shared through DataModule1, so the row moves made here are seen by other code that uses them.
 */
#include "accounts/forms/odemelisteform.h"

#include "accounts/forms/accountopeners.h"
#include "accounts/paymentnotices.h"
#include "data/datamodule1.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Todemelistefrm *odemelistefrm = nullptr;

Todemelistefrm::Todemelistefrm(QWidget *parent) : kit::Form(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("odemelistefrm"));
    setWindowTitle(QStringLiteral("Ödeme Bildirimi"));
    setDeleteOnClose(true);
    // The global points to the list made last; the destructor clears it only while it still points
    // to the window being destroyed.
    odemelistefrm = this;

    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("VADESİ GELMİŞ TAHSİLAT LİSTESİ"), 1.3);
    Label1->setAlignment(Qt::AlignCenter);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Pairs of dataset field and column caption, in display order. Field names are plain ASCII,
    // while captions need fromUtf8 for their Turkish letters.
    const std::pair<const char *, const char *> cols[] = {{"ODEME_TARIHI", "Vade Tarihi"},
                                                          {"HESAP_KODU", "Hesap Kodu"},
                                                          {"HESAP_ADI", "Hesap Adı"},
                                                          {"ACIKLAMA", "Açıklama"},
                                                          {"ODEME_TUTARI", "Tutar"}};
    for (const auto &[field, caption] : cols) cxGrid1->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    cxGrid1->addColumn(QStringLiteral("DURUM"), QStringLiteral("Durum"), false);
    cxGrid1->setDisplayFormat(QStringLiteral("ODEME_TUTARI"), QStringLiteral(",0.00;-,0.00"));
    cxGrid1->setSummary(QStringLiteral("ODEME_TUTARI"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    cxGrid1->setFooterVisible(true);
    cxGrid1->setReadOnly(true);
    cxGrid1->setColumnsAutoWidth(true);
    cxGrid1->setAutoSaveLayout(false);
    // Without a data module the grid simply gets no dataset, so the form can still be built.
    cxGrid1->setDataset(DataModule1 ? DataModule1->sqlodemeler : nullptr);
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Kapat"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({}, cxButton1));
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Todemelistefrm::cxGrid1DblClick);
    connect(cxButton1, &QPushButton::clicked, this, &Todemelistefrm::cxButton1Click);
    resize(860, 420);
}

Todemelistefrm::~Todemelistefrm()
{
    // With two lists open, closing the older one must not clear the pointer, which by then belongs
    // to the newer one.
    if (odemelistefrm == this) odemelistefrm = nullptr;
}

// Each call makes another window. It frees itself on close, so the returned pointer is good only
// until then.
Todemelistefrm *Todemelistefrm::showList()
{
    auto *list = new Todemelistefrm(kit::mainWindow());
    list->showModeless();
    return list;
}

void Todemelistefrm::openDue()
{
    if (!DataModule1) return;
    // When the read fails the user gets the database message and no list appears, so a half-read
    // dataset is never shown as the list of due notices.
    try {
        accounts::PaymentNotices::dueFrom(*DataModule1->sqlodemeler, QDate::currentDate());
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    showList();
}

void Todemelistefrm::cxGrid1DblClick(int row)
{
    kit::Dataset *due = DataModule1 ? DataModule1->sqlodemeler : nullptr;
    if (!due || !due->isActive() || due->isEmpty()) return;
    // Row -1, the default, keeps the dataset's current row; a row from the grid is made current
    // first, because the account code below is read from the current row.
    if (row >= 0) due->setRow(row);
    // The card opens as from the customer list, so the account must be one
    // of the rows the main window's list holds now.
    const QString code = due->fieldByName(QStringLiteral("HESAP_KODU")).asString();
    kit::Dataset *customers = DataModule1->sqlhesap;
    // locate does more than test for the account: it also moves sqlhesap to it, and that is the
    // row a card opened the customer list's way works from. When the account is not among the
    // rows, the list just stays open.
    if (!customers->isActive() || !customers->locate(QStringLiteral("HESAP_KODU"), code, kit::LocateOption::CaseInsensitive))
        return;
    // This window stays on top of the others and would cover the card. It is therefore hidden
    // first, shown again if the card did not open, and closed, which frees it, once the card did.
    hide();
    if (!accounts::openCard(accounts::CardOpener::CustomerGrid, {}, TCariKart_Frm::NoticesPage)) {
        showModeless();
        return;
    }
    close();
}

void Todemelistefrm::cxButton1Click() { close(); }

void registerPaymentNoticeOpeners()
{
    // The two entries differ in the read: the menu's one queries from today's date, the login's
    // one shows sqlodemeler as it stands.
    kit::registerOpener(QStringLiteral("Ödeme Bildirim Listesi"), [] { Todemelistefrm::openDue(); });
    // The list the login shows when notices are due.
    kit::registerOpener(QStringLiteral("Giriş: Ödeme Bildirimleri"), [] { Todemelistefrm::showList(); });
}
