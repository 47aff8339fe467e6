// The customer card's payment notices: the page over sqlbildirim with its
// "Düzenle" buttons, the entry form it opens and the delete.
#include "accounts/forms/carikartform.h"

#include "accounts/accountservice.h"
#include "accounts/forms/odemebildirimiform.h"
#include "accounts/paymentnotices.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

namespace {

// Names the blank computed column and is also the key the ButtonColumn is attached by, so both
// calls in buildNoticesPage have to use this same constant.
const QString EditButton = QStringLiteral("Column1");

// The card's customer as the buffer holds it.
QString customerField(const char *field)
{
    // A missing data module, a closed buffer and an empty one each give an empty string, so
    // callers can pass the result on without a check of their own.
    kit::Dataset *customer = DataModule2 ? DataModule2->hafizahesap : nullptr;
    return customer && customer->isActive() && !customer->isEmpty()
               ? customer->fieldByName(QLatin1String(field)).asString()
               : QString();
}

} // namespace

// Builds the page without a parent and returns it, so the caller has to place it in the card.
// sqlbildirim has to be set before this runs, since the grid is bound to it here; its rows come
// later, through reloadNotices.
QWidget *TCariKart_Frm::buildNoticesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("cxTabSheet3"));
    auto *v = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    yeniBildirimButton = new QToolButton(page);
    yeniBildirimButton->setObjectName(QStringLiteral("yeniBildirimButton"));
    yeniBildirimButton->setText(QStringLiteral("Yeni Ödeme Bildirimi Ekle"));
    bildirimSilButton = new QToolButton(page);
    bildirimSilButton->setObjectName(QStringLiteral("bildirimSilButton"));
    bildirimSilButton->setText(QStringLiteral("Sil"));
    for (QToolButton *b : {yeniBildirimButton, bildirimSilButton}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumSize(90, 30);
        bar->addWidget(b);
    }
    bar->addStretch();
    v->addLayout(bar);

    bildirimgrid = new kit::Grid(page);
    bildirimgrid->setObjectName(QStringLiteral("bildirimgrid"));
    const std::pair<const char *, const char *> cols[] = {{"ODEME_TARIHI", "Ödeme Tarihi"},
                                                          {"ACIKLAMA", "Açıklama"},
                                                          {"ODEME_TUTARI", "Ödeme Tutarı"},
                                                          {"DURUM", "Ödeme Durumu"}};
    for (const auto &[field, caption] : cols)
        bildirimgrid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    // The column has no field behind it in sqlbildirim; it is there to give the "Düzenle" buttons
    // a place in the row.
    bildirimgrid->addComputedColumn(EditButton, kit::ComputedKind::Blank);
    bildirimgrid->setDataset(sqlbildirim);
    bildirimgrid->setReadOnly(true);
    bildirimgrid->setAutoSaveLayout(false);
    bildirimgrid->setDisplayFormat(QStringLiteral("ODEME_TUTARI"), QStringLiteral(",0.00;-,0.00"));
    bildirimgrid->setSummary(QStringLiteral("ODEME_TUTARI"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
    bildirimgrid->setFooterVisible(true);
    bildirimgrid->setColumnsAutoWidth(true);
    auto *edit = new kit::ButtonColumn(bildirimgrid, EditButton, QStringLiteral("Düzenle"));
    v->addWidget(bildirimgrid, 1);
    auto *hint = new QLabel(QStringLiteral("Çift Tıklayarak Ödeme Bildirimini Düzenleyebilirsiniz."), page);
    hint->setObjectName(QStringLiteral("bildirimHint"));
    v->addWidget(hint);

    connect(yeniBildirimButton, &QToolButton::clicked, this, &TCariKart_Frm::yeniBildirimClick);
    connect(bildirimSilButton, &QToolButton::clicked, this, &TCariKart_Frm::bildirimSilClick);
    connect(bildirimgrid, &kit::Grid::rowDoubleClicked, this, &TCariKart_Frm::bildirimgridDblClick);
    // The button and the double click end in the same slot, and both hand over the row they were
    // used on, so a change to how a notice is edited is made once.
    connect(edit, &kit::ButtonColumn::clicked, this, &TCariKart_Frm::bildirimgridDblClick);
    return page;
}

// Reads the list anew for the customer now in the buffer: the query is closed, given the account
// code and opened again, so the new code is what it runs with. A database error is shown here and
// goes no further, which lets the callers carry on with their next step; the edit and delete
// handlers check isActive before they read a row.
void TCariKart_Frm::reloadNotices()
{
    try {
        sqlbildirim->close();
        sqlbildirim->setParam(QStringLiteral("OLD_HESAP_KODU"), customerField("HESAP_KODU"));
        sqlbildirim->open();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

void TCariKart_Frm::yeniBildirimClick()
{
    auto *form = new Todemebildirimifrm(this);
    form->startNew(customerField("HESAP_KODU"), customerField("HESAP_ADI"));
    form->showModal();
    // Runs once showModal has returned, with no look at whether a notice was saved, so the list
    // and the job are read again after a cancelled entry too.
    reloadNotices();
    reloadJob();
}

void TCariKart_Frm::bildirimgridDblClick(int row)
{
    // An empty page has no notice to edit.
    if (!sqlbildirim->isActive() || sqlbildirim->isEmpty()) return;
    // The field reads below work on the dataset's current row, so the clicked row has to be made
    // current first. A negative row leaves the current one as it is.
    if (row >= 0) sqlbildirim->setRow(row);
    // The notice as it is stored now, not the list's copy: a save made
    // elsewhere since the list was read is what the window shows and claims.
    const QString number = sqlbildirim->fieldByName(QStringLiteral("ODEMEREFNO")).asString();
    // There are three outcomes. A refusal makes served return false and the handler stops without
    // a reload; an empty value means the notice is no longer stored, which gives the warning; a
    // value opens the window with it.
    std::optional<accounts::PaymentNotice> saved;
    if (!kit::served<accounts::AccountRefused>([&] { saved = accounts::PaymentNotices(connection()).stored(number); }))
        return;
    if (saved) {
        auto *form = new Todemebildirimifrm(this);
        form->startEdit(*saved, customerField("HESAP_KODU"), customerField("HESAP_ADI"));
        form->showModal();
    } else {
        Msg::warn(accounts::PaymentNotices::goneText());
    }
    // Also reached after the warning, so a notice that has gone disappears from the list as well.
    reloadNotices();
    reloadJob();
}

// Goes from the cheapest test to the change itself: a row to delete, the delete right, the user's
// answer, then the service call. A user without the right is told so before being asked anything.
void TCariKart_Frm::bildirimSilClick()
{
    if (!sqlbildirim->isActive() || sqlbildirim->isEmpty()) return;
    if (!accounts::PaymentNotices::canDelete()) {
        Msg::error(rights::deleteRefusedText());
        return;
    }
    // "No" is the preselected button, so pressing Enter out of habit deletes nothing.
    if (Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Seçili Ödeme Bildirimi Silinecek Devam Etmek İstiyormusunuz?"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The notice as the list shows it: one deleted or changed elsewhere since
    // the list was read is refused and stays as it is.
    const QString number = sqlbildirim->fieldByName(QStringLiteral("ODEMEREFNO")).asString();
    // Number and version are both taken from the same listed row, before the reload. The version
    // is what lets the service tell the listed notice from one saved again since.
    const qint64 version = sqlbildirim->fieldByName(QStringLiteral("SURUM")).asLargeInt();
    // The result is not looked at because the next step is the same either way: after a refusal
    // the reload shows the notice as it is now stored.
    kit::served<accounts::AccountRefused>([&] { accounts::PaymentNotices(connection()).remove(number, version); });
    reloadNotices();
}
