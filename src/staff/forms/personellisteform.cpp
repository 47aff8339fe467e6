/*
 * Shows the employees in a grid and opens the staff card of the current row. The constructor
 * prepares the query and grid but does not open the query; reopen() reads the rows. Opening a card
 * hides this window instead of closing it, and the card's destruction triggers a fresh read and
 * brings the list back. The user and host fields must be set before a card is opened, because they
 * are copied into it at that moment.
 */
#include "staff/forms/personellisteform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "staff/forms/personelform.h"
#include "staff/stafflists.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

TPersonelListeFrm *PersonelListeFrm = nullptr;

namespace {

// Columns in screen order: field, caption, width, shown at first.
struct Column {
    // A column with visible false is still added to the grid with its width, just hidden. The
    // field names must match those of the staff list statement, including the lower-case bakiye
    // and durum.
    const char *field, *caption;
    int width;
    bool visible;
};
const Column Columns[] = {
    {"TARIH", "Kayıt Tarih", 85, true},        {"PERSONELADI", "Adı Soyadı", 200, true},
    {"CEPTEL", "Cep Tel", 115, true},          {"GOREVI", "Görevi", 150, true},
    {"EVTEL", "Ev Tel", 115, false},           {"ADRES", "Adres", 200, false},
    {"TCKIMLIKNO", "T.C Kimlik No", 110, false}, {"EHLIYET", "Ehliyet", 70, false},
    {"SINIFI", "Sınıfı", 60, false},           {"KANGRUBU", "Kan Grubu", 80, false},
    {"ACIKLAMA", "Açıklama", 200, false},      {"bakiye", "Bakiye", 110, true},
    {"durum", "Durum", 80, true},
};

} // namespace

TPersonelListeFrm::TPersonelListeFrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("PersonelListeFrm"));
    setWindowTitle(QStringLiteral("PERSONEL"));
    setDeleteOnClose(true);
    PersonelListeFrm = this;

    sqlpersonelliste = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlpersonelliste->setObjectName(QStringLiteral("sqlpersonelliste"));
    cashbank::applyStatement(*sqlpersonelliste, staff::staffListStatement());

    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("PERSONEL LİSTESİ"), 1.4);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("personelgrid"));
    cxGrid1->setDataset(sqlpersonelliste);
    for (const Column &c : Columns) {
        cxGrid1->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.visible);
        cxGrid1->setColumnWidth(QString::fromLatin1(c.field), c.width);
    }
    cxGrid1->setDisplayFormat(QStringLiteral("TARIH"), QStringLiteral("dd.MM.yyyy"));
    cxGrid1->setDisplayFormat(QStringLiteral("bakiye"), QStringLiteral(",0.00;-,0.00"));
    cxGrid1->setReadOnly(true);
    // Has to follow the columns and their default widths: the saved layout is applied on top of
    // them, and setting widths later would overwrite what the user had arranged.
    cxGrid1->restoreLayout();

    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Kartı Aç [F2]"));
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Çıkış [Esc]"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({cxButton2}, cxButton1));
    resize(820, 520);

    bindKey(Qt::Key_F2, cxButton2);
    connect(cxButton2, &QPushButton::clicked, this, &TPersonelListeFrm::cxButton2Click);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &TPersonelListeFrm::cxButton2Click);
    connect(cxGrid1, &kit::Grid::rowActivated, this, &TPersonelListeFrm::cxButton2Click);
}

TPersonelListeFrm::~TPersonelListeFrm()
{
    // A newer list may have taken over the global pointer, so it is cleared just when it still
    // points to this one.
    if (PersonelListeFrm == this) PersonelListeFrm = nullptr;
}

void TPersonelListeFrm::formClose() { cxGrid1->saveLayout(); }

void TPersonelListeFrm::reopen()
{
    try {
        TDataModule1::reopen(sqlpersonelliste);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// Opens the card for the current row, and does nothing on a closed or empty list. An error while
// reopening personel_tablo is shown but does not stop the method; openEmployee then decides
// whether the card can be used.
void TPersonelListeFrm::cxButton2Click()
{
    if (!sqlpersonelliste->isActive() || sqlpersonelliste->isEmpty()) return;
    const QString code = sqlpersonelliste->fieldByName(QStringLiteral("PERSONEL_KODU")).asString();
    try {
        TDataModule1::reopen(DataModule1->personel_tablo);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    // The card gets the list's own parent, not the list, so the two windows are siblings and
    // freeing the list does not free an open card.
    auto *card = new TPersonelfrm(parentWidget());
    card->KULLANICI_ADI = KULLANICI_ADI;
    card->HOST = HOST;
    card->IP = IP;
    // On failure the card is deleted before the destroyed signal is connected and before the list
    // is hidden, so the list simply stays on screen.
    if (!card->openEmployee(code)) {
        delete card;
        return;
    }
    card->formdurum = QStringLiteral("Liste");
    // Back with the card's new transactions in the balances when it closes.
    connect(card, &QObject::destroyed, this, [this] {
        reopen();
        showModeless();
    });
    // Hidden, not closed: closing would free the list, and there would be nothing to come back to.
    hide();
    card->showModeless();
}
