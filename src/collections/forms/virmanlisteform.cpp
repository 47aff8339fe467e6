/*
 * Shows the transfers found by a search and lets the user edit or cancel one. The search, the grid
 * and both row actions share the query DataModule1->sqlliste, so an action first makes its row
 * current there and then reads the fields. Editing reads the transfer again from the database and
 * picks one of two windows by its kind; cancelling passes on the version the row was listed with.
 */
#include "collections/forms/virmanlisteform.h"

#include "collections/forms/bankavirmanform.h"
#include "collections/forms/carivirmanform.h"
#include "collections/forms/collectionwidgets.h"
#include "cashbank/postings.h"
#include "collections/transfers.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridrows.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

// Points to the window built last; the constructor sets it and the destructor clears it.
Tvirmanlistefrm *virmanlistefrm = nullptr;

namespace {

const QString Buttons = QStringLiteral("Buttons");

// Catches its own database errors, so the row actions can call it as their last step without a try
// block.
void refreshList()
{
    try {
        DataModule1->sqlliste->refresh();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

} // namespace

Tvirmanlistefrm::Tvirmanlistefrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("virmanlistefrm"));
    setWindowTitle(QStringLiteral("Virman Listesi"));
    setDeleteOnClose(true);
    virmanlistefrm = this;

    Label1 = new QLabel(QStringLiteral("Aranan"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cxButtonEdit1 = new kit::ButtonEdit(this);
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    cxButtonEdit1->addButton(QStringLiteral("   Bul   "));
    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(cxButtonEdit1, 1);

    kit::Grid *g = cxGrid1DBTableView1 = new kit::Grid(this);
    g->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    g->setDataset(DataModule1->sqlliste);
    // The codes are not columns at all, so no column chooser offers them.
    const std::pair<const char *, const char *> columns[] = {
        {"ISLEMNO", "İşlem No"}, {"ISLEM_TARIH", "İşlem Tarihi"}, {"ISLEM_SAAT", "Saat"},
        {"ISLEM", "İşlem"},      {"K_HESAPADI", "Kaynak Hesap"},  {"H_HESAPADI", "Hedef Hesap"},
        {"DEKONT", "Dekont"},    {"ACIKLAMA", "Açıklama"},        {"TUTAR", "Tutar"}};
    // The field names are plain ASCII, while the captions hold Turkish letters and must be decoded
    // as UTF-8.
    for (const auto &[field, caption] : columns) g->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    // This column has no field behind it; it only makes room for the row buttons attached below.
    g->addComputedColumn(Buttons, kit::ComputedKind::Blank);
    g->setColumnWidth(Buttons, 150);
    g->setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00;-,0.00"));
    g->setReadOnly(true);
    g->setFilterableColumns({QStringLiteral("ISLEM"), QStringLiteral("DEKONT")});
    g->setFilterRowVisible(true);
    g->setAutoSaveLayout(false);
    // The order of the captions fixes the index the click handler receives: 0 is "Düzenle", 1 is
    // "İptal". Reordering them without changing the handler would swap the two actions.
    auto *buttons = new kit::ButtonColumn(g, Buttons, QStringList{QStringLiteral("Düzenle"), QStringLiteral("İptal")});

    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Çıkış [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(kit::headingLabel(this, "Label2", QStringLiteral("VİRMAN LİSTESİ"), 1.4));
    lay->addLayout(search);
    lay->addWidget(g, 1);
    lay->addLayout(kit::buttonRow({}, RzBitBtn4));
    resize(1100, 640);
    setWindowState(Qt::WindowMaximized);

    connect(buttons, &kit::ButtonColumn::buttonClicked, this, [this](int row, int button) {
        if (button == 0) duzenle(row);
        else iptal(row);
    });
    connect(g, &kit::Grid::rowDoubleClicked, this, &Tvirmanlistefrm::duzenle);
    connect(cxButtonEdit1, &kit::ButtonEdit::buttonClicked, this, &Tvirmanlistefrm::cxButtonEdit1PropertiesButtonClick);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);
}

Tvirmanlistefrm::~Tvirmanlistefrm()
{
    // If a second window was made while this one was open, the pointer already belongs to that one
    // and must stay.
    if (virmanlistefrm == this) virmanlistefrm = nullptr;
}

void Tvirmanlistefrm::duzenle(int row)
{
    kit::SqlQuery *list = DataModule1->sqlliste;
    // Rows count from 0, so with 5 records 0 to 4 pass, while -1 and 5 are ignored.
    if (!list->isActive() || row < 0 || row >= list->recordCount()) return;
    list->setRow(row);
    // The list only names the transfer: its window gets the row as stored
    // now, so a save made elsewhere after the list was read is what it shows
    // and claims. One cancelled meanwhile leaves the list.
    std::optional<collections::TransferRecord> stored;
    try {
        stored = collections::readTransfer(DataModule1->baglanti1, list->fieldByName(QStringLiteral("ISLEMNO")).asString());
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    // An empty result is not an error: the transfer no longer exists as listed, so the user is
    // told and the list is read again to drop the row.
    if (!stored) {
        Msg::info(collections::transferGoneText());
        refreshList();
        return;
    }
    // Transfers between two customer accounts and those involving the bank have separate windows.
    // Either is filled from the stored record before it is shown.
    if (stored->betweenAccounts()) {
        auto *f = new Tcarivirmanfrm(this);
        f->loadStored(*stored);
        f->showModal();
    } else {
        auto *f = new Tbankavirmanfrm(this);
        f->loadStored(*stored);
        f->showModal();
    }
}

// Asks first, then cancels the row's transfer. The list is read again after a "No" as well as
// after an attempt.
void Tvirmanlistefrm::iptal(int row)
{
    kit::SqlQuery *list = DataModule1->sqlliste;
    if (!list->isActive() || row < 0 || row >= list->recordCount()) return;
    list->setRow(row);
    const QString number = list->fieldByName(QStringLiteral("ISLEMNO")).asString();
    // "No" is the default button, so pressing Enter by habit cancels nothing.
    if (Msg::show(QStringLiteral("Uyarı"), number + QStringLiteral(" Nolu Virman İşlemi İptal Edilecek Devam Etmek İstiyormusunuz?"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        refreshList();
        return;
    }
    // The version the row was listed with: a transfer saved or cancelled
    // elsewhere since the list showed it is refused, and the list shown anew.
    const qint64 listed = list->fieldByName(QStringLiteral("SURUM")).asLargeInt();
    kit::served<cashbank::PostingRefused>(
        [&] {
            // The account list is read again only after a cancellation that returned true, and
            // only if it is open; the order of the two tests matters, since the first one does the
            // cancelling.
            if (collections::cancelTransfer(DataModule1->baglanti1, number, listed) && DataModule1->sqlhesap->isActive())
                DataModule1->sqlhesap->refresh();
        },
        QMessageBox::Critical);
    refreshList();
}

// Runs the search into the query the grid is bound to, so its result replaces the listed rows and
// the row actions work on it from then on. A failure is shown and the window stays open.
void Tvirmanlistefrm::cxButtonEdit1PropertiesButtonClick()
{
    try {
        mainsearch::run(*DataModule1->sqlliste, collections::transferSearch(cxButtonEdit1->text()));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}
