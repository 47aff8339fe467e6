/*
 * Lists the program's users and starts adding, editing, deleting and assigning rights. The grid
 * and the dataset DataModule1->kullanici are tied in both directions, so the handlers read the
 * dataset's current row and never ask the grid for its selection. Adding and editing fill the
 * shared Tyekulfrm and mark it "Yeni" or "Eski" before showing it. DataModule1 must exist before
 * this form is built.
 */
#include "shell/forms/kullaniciform.h"

#include "data/datamodule1.h"
#include "data/users.h"
#include "kit/db/datasetmodel.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"
#include "shell/forms/yekulform.h"
#include "shell/forms/yetkiform.h"

#include <QHeaderView>
#include <QVBoxLayout>

using kit::Msg;

Tkullanicifrm *kullanicifrm = nullptr;

namespace {

const QString kStatu = QStringLiteral("STATU");
const QString kAdi = QStringLiteral("KULLANICI_ADI");
const QString kSN = QStringLiteral("SN");

} // namespace

Tkullanicifrm::Tkullanicifrm(QWidget *parent) : kit::Form(parent)
{
    kullanicifrm = this;
    setObjectName(QStringLiteral("kullanicifrm"));
    setWindowTitle(QStringLiteral("Kullanıcı İşlemleri"));
    resize(760, 460);

    kit::Dataset *users = DataModule1->kullanici;
    // An open dataset is taken as it is, with its current row, which the grid then picks up.
    if (!users->isActive()) users->open();

    m_model = new kit::DatasetModel(users, this);
    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(m_model);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);

    // Only the four columns, in this order; the password never shows.
    kit::showColumns(cxGrid1DBTableView1, m_model,
                     {{"STATU", "Statü"}, {"KULLANICI", "Personel"}, {"KULLANICI_ADI", "Kullanıcı Adı"},
                      {"PAROLA", "Parola"}});
    const int parola = users->fieldIndex(QStringLiteral("PAROLA"));
    // The column shows one asterisk for each character, so "abcd" appears as "****"; the dataset
    // keeps the real value, which the edit handler needs.
    if (parola >= 0)
        m_model->setFormatter(parola, [](const QVariant &v) { return QString(v.toString().size(), u'*'); });

    auto *note = new QLabel(QStringLiteral("Kullanıcılara Yetkiler Belirleyerek Sadece Kullanmasını İstediğiniz "
                                           "Bölümlere Girme Yetkisi Verebilirsiniz."),
                            this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Yeni Kullanıcı"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Düzenle"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Kullanıcı Sil"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Yetki Ver"));
    RzBitBtn5 = kit::formButton(this, "RzBitBtn5", QStringLiteral("Çıkış"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cxGrid1DBTableView1, 1);
    lay->addWidget(note);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4}, RzBitBtn5));

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tkullanicifrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tkullanicifrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tkullanicifrm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tkullanicifrm::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &QDialog::close);
    // A double click edits the row: its first click has already made that row current in the
    // dataset.
    connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, &Tkullanicifrm::RzBitBtn2Click);

    // The grid and the dataset share one current row.
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [users](const QModelIndex &cur) {
                // The row comparison ends the round trip: setRow signals currentChanged,
                // syncViewToCursor finds the grid already there and stops. While a row is being
                // edited the dataset is not moved from here.
                if (cur.isValid() && users->isActive() && !users->isEditing() && cur.row() != users->row())
                    users->setRow(cur.row());
            });
    connect(users, &kit::Dataset::currentChanged, this, &Tkullanicifrm::syncViewToCursor);
    connect(users, &kit::Dataset::reset, this, &Tkullanicifrm::syncViewToCursor);
    // The signals report only later changes, so the first position is set by hand.
    syncViewToCursor();
}

Tkullanicifrm::~Tkullanicifrm()
{
    if (kullanicifrm == this) kullanicifrm = nullptr;
}

// Moves the grid to the dataset's current row. A row below zero or past the model's end leaves the
// grid untouched.
void Tkullanicifrm::syncViewToCursor()
{
    kit::Dataset *users = DataModule1->kullanici;
    const int r = users->row();
    if (r < 0 || r >= m_model->rowCount()) return;
    const QModelIndex cur = cxGrid1DBTableView1->currentIndex();
    if (cur.isValid() && cur.row() == r) return;
    // Picks the lowest-numbered column that is not hidden: with columns 0 and 1 hidden, the loop
    // stops at 2.
    int col = 0;
    while (col < m_model->columnCount() && cxGrid1DBTableView1->isColumnHidden(col)) ++col;
    cxGrid1DBTableView1->setCurrentIndex(m_model->index(r, col));
}

// Sets every input before showing the form, so nothing from an earlier use is left in it. The
// sn_no of 0 goes with "Yeni": there is no existing row to point to.
void Tkullanicifrm::RzBitBtn1Click()
{
    Tyekulfrm *f = Tyekulfrm::instance();
    f->cxComboBox1->setEditText(QString());
    f->cxTextEdit1->clear();
    f->cxTextEdit2->clear();
    f->cxTextEdit3->clear();
    f->kayitdurum = QStringLiteral("Yeni");
    f->statu = QStringLiteral("user");
    f->sn_no = 0;
    f->setStaffVisible(true);
    f->showModal();
}

// Does nothing on a closed or empty list. The row's SN travels in sn_no, so the account stays
// identified even if its name is changed in the form.
void Tkullanicifrm::RzBitBtn2Click()
{
    kit::Dataset *list = DataModule1->kullanici;
    if (!list->isActive() || list->isEmpty()) return;
    Tyekulfrm *f = Tyekulfrm::instance();
    f->kayitdurum = QStringLiteral("Eski");
    f->statu = list->fieldByName(kStatu).asString();
    f->sn_no = list->fieldByName(kSN).asInteger();
    // An administrator's account belongs to no staff member; every other one does.
    f->setStaffVisible(!users::isAdministrator(f->statu));
    f->cxComboBox1->setEditText(list->fieldByName(QStringLiteral("KULLANICI")).asString());
    f->cxTextEdit1->setText(list->fieldByName(kAdi).asString());
    f->cxTextEdit2->setText(list->fieldByName(QStringLiteral("PAROLA")).asString());
    // Both boxes start with the same text, so they agree until the user changes one.
    f->cxTextEdit3->setText(f->cxTextEdit2->text());
    f->showModal();
}

// Checks the status, asks, then deletes by SN. The name is used only for the question.
void Tkullanicifrm::RzBitBtn3Click()
{
    kit::Dataset *list = DataModule1->kullanici;
    if (!list->isActive() || list->isEmpty()) return;
    // Refused before the question: the answer would change nothing.
    if (users::isAdministrator(list->fieldByName(kStatu).asString()))
        return Msg::error(users::UserRefused(users::UserRefused::Reason::Administrator).message());
    const QString name = list->fieldByName(kAdi).asString();
    if (!Msg::ask(name + QStringLiteral(" İsimli Kullanıcı Silinecek\nDevam Etmek İstiyormusunuz?"))) return;
    try {
        users::remove(DataModule1->baglanti1, list->fieldByName(kSN).asInteger());
        // The deletion goes straight to the database, so the open list must be read again to lose
        // the row. An error in this refresh is reported like one in the deletion.
        list->refresh();
    } catch (const users::UserRefused &r) {
        Msg::error(r.message());
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tkullanicifrm::RzBitBtn4Click()
{
    kit::Dataset *users = DataModule1->kullanici;
    if (!users->isActive() || users->isEmpty()) return;
    // Rights are looked up by the user's SN, not by the row's place in the grid.
    Tyetkifrm::execute(users->fieldByName(kSN).asInteger(), this);
}
