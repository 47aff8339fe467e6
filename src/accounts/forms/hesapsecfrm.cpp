/*
 * Lets the user search the active accounts and pick one, then does with it what the caller's code
 * asks for. A registry shared by all pickers maps each code to a function; choosing a row looks up
 * islemdurum there, calls the function with the picker and the account, and closes the picker only
 * on true. The job move is the entry built in here, and moveJobFromServiceList is its caller. The
 * code and the fields that go with it must be set before showModal, and the code is gone after
 * closing.
 */
#include "accounts/forms/hesapsecfrm.h"

#include "accounts/accountservice.h"
#include "accounts/forms/musterikayitfrm.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Thesapsecfrm *hesapsecfrm = nullptr;

namespace {

// Uses the data module's connection while that is open and the default one otherwise. It throws
// when there is neither, and since the constructor calls it, a picker cannot be made without a
// connection.
kit::Connection &connection()
{
    if (DataModule1 && DataModule1->baglanti1.isOpen()) return DataModule1->baglanti1;
    kit::Connection *c = kit::Connection::defaultConnection();
    if (!c) throw kit::DbError(QStringLiteral("Veritabanı bağlantısı yok."));
    return *c;
}

// "TRANSFER": after the user agrees, the job and its part movements go to the
// chosen account and the service list shows them so.
bool moveJobHandOver(Thesapsecfrm &p, const accounts::PickedAccount &to)
{
    const QString question = QStringLiteral("Plaka : ") + p.PLAKA + QStringLiteral("\r\r\n") + p.ESKI_HESAPADI
                             + QStringLiteral(" Hesabına Açılmış Servis Kartı\r\n") + to.name
                             + QStringLiteral(" Hesabına Taşınacaktır.\r\n\rDEVAM ETMEK İSTİYORMUSUNUZ?");
    // Any answer but Yes returns false, which leaves the picker open for another choice.
    if (Msg::show(QStringLiteral("Uyarı"), question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // A customer deleted or made passive elsewhere since the list was read
    // takes no job: the user reads why, and the list shows the customers as
    // they are now, to choose again.
    if (!kit::served<accounts::AccountRefused>(
            [&] { accounts::moveJob(connection(), {p.ESKI_SERVISNO, p.ESKI_HESAPNO, to.code, to.ref, to.name}); })) {
        p.refreshList();
        return false;
    }
    // The job has already moved by now, so a failed reload of the service list is only reported
    // and the result stays true. Returning false would keep the picker open and invite a second
    // move of the same job.
    try {
        if (DataModule1 && DataModule1->sqltumservisler->isActive()) DataModule1->sqltumservisler->refresh();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    return true;
}

QHash<QString, Thesapsecfrm::HandOver> &handOvers()
{
    // Built on the first call with the job move already in it, so a registration can never come
    // before the map exists.
    static QHash<QString, Thesapsecfrm::HandOver> registry{{accounts::pickcode::MoveJob, moveJobHandOver}};
    return registry;
}

} // namespace

void Thesapsecfrm::registerHandOver(const QString &code, HandOver handOver)
{
    if (handOver) handOvers().insert(code, std::move(handOver));
    else handOvers().remove(code);
}

bool Thesapsecfrm::hasHandOver(const QString &code) { return handOvers().contains(code); }

// ---------------------------------------------------------------- construction

Thesapsecfrm::Thesapsecfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("hesapsecfrm"));
    setWindowTitle(QStringLiteral("Müşteri Listesi"));
    setDeleteOnClose(true);
    // The newest picker takes the global pointer; the destructor clears it only if it still points
    // to the picker being destroyed.
    hesapsecfrm = this;
    // Starting values from the session; a caller may replace them until the registration form is
    // opened.
    HOST = session().host;
    IP = session().ip;

    // Every active account, not open until the caller or a search opens it.
    const mainsearch::Statement all = accounts::activeAccountSearch(QString());
    // Only the statement and its parameters are set. Until something opens the query, choosing
    // does nothing and refreshList returns at once.
    sqlmusteri = new kit::SqlQuery(&connection(), QStringLiteral("sqlmusteri"), all.sql, this);
    // Parameters are bound by position, so their order must follow that of the placeholders in the
    // statement.
    for (int i = 0; i < all.params.size(); ++i) sqlmusteri->setParam(i, all.params[i]);

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Aranan"), this));
    cxButtonEdit1 = new kit::ButtonEdit(this);
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    cxButtonEdit1->addButton(QStringLiteral("Bul"),
                             QStringLiteral("Adı Soyadı - T.C Kimlik No - Gsm - E-Posta Adresine Göre Arama "
                                            "Yapabilirsiniz."));
    top->addWidget(cxButtonEdit1, 1);
    Label1 = kit::headingLabel(this, "Label1", QString());
    top->addWidget(Label1, 1);
    root->addLayout(top);

    musterieklegrid = new kit::Grid(this);
    musterieklegrid->setObjectName(QStringLiteral("musterieklegrid"));
    static const char *const columns[][2] = {{"HESAP_KODU", "Müşteri Kodu"},   {"HESAP_ADI", "Müşteri Adı"},
                                             {"ADRES", "Adres"},               {"BORC_TOPLAM", "Borç Toplam"},
                                             {"ALACAK_TOPLAM", "Alacak Toplam"}, {"BAKIYE", "Bakiye"}};
    for (const auto &c : columns) musterieklegrid->addColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    musterieklegrid->setDataset(sqlmusteri);
    musterieklegrid->setReadOnly(true);
    for (const char *f : {"BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE"}) {
        const QString field = QString::fromLatin1(f);
        musterieklegrid->setDisplayFormat(field, QStringLiteral(",0.00;-,0.00"));
        musterieklegrid->setSummary(field, kit::SummaryKind::Sum, QStringLiteral(",0.00 TL"));
    }
    musterieklegrid->setFooterVisible(true);
    root->addWidget(musterieklegrid, 1);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Seç   [Enter]"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Yeni Müşteri [F2]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış   [Esc]"));
    root->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn3}, RzBitBtn2));

    connect(cxButtonEdit1, &kit::ButtonEdit::buttonClicked, this, &Thesapsecfrm::cxButtonEdit1PropertiesButtonClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Thesapsecfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Thesapsecfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Thesapsecfrm::RzBitBtn3Click);
    // Double-clicking or activating a row goes through the same slot as the button, so its checks
    // for an open, non-empty list cover all three.
    connect(musterieklegrid, &kit::Grid::rowDoubleClicked, this, &Thesapsecfrm::RzBitBtn1Click);
    connect(musterieklegrid, &kit::Grid::rowActivated, this, &Thesapsecfrm::RzBitBtn1Click);
    // F2 registers a customer even where the caller hid the button.
    bindKey(Qt::Key_F2, [this] { RzBitBtn3Click(); });

    resize(900, 560);
    // The layout is saved in formClose instead. It is restored last, when the columns it applies
    // to have been added.
    musterieklegrid->setAutoSaveLayout(false);
    musterieklegrid->restoreLayout();
}

Thesapsecfrm::~Thesapsecfrm()
{
    if (hesapsecfrm == this) hesapsecfrm = nullptr;
}

void Thesapsecfrm::formShow()
{
    // Only the search text is cleared; a list the caller opened before showing the picker keeps
    // its rows.
    cxButtonEdit1->clear();
    cxButtonEdit1->setFocus();
}

void Thesapsecfrm::formClose()
{
    islemdurum.clear();
    musterieklegrid->saveLayout();
}

// ---------------------------------------------------------------- list

void Thesapsecfrm::openList(const QString &text)
{
    try {
        // Database errors are shown here and go no further, so listAll and the search button need
        // no handling of their own.
        mainsearch::run(*sqlmusteri, accounts::activeAccountSearch(text));
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

void Thesapsecfrm::listAll() { openList(QString()); }

void Thesapsecfrm::refreshList()
{
    // A list that was never opened stays closed, even after a new customer has been registered.
    if (!sqlmusteri->isActive()) return;
    try {
        sqlmusteri->refresh();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
}

// An empty box gives the same search as listAll, so it brings back every active account.
void Thesapsecfrm::cxButtonEdit1PropertiesButtonClick() { openList(cxButtonEdit1->text()); }

// ---------------------------------------------------------------- buttons

void Thesapsecfrm::RzBitBtn1Click()
{
    if (!sqlmusteri->isActive() || sqlmusteri->isEmpty()) return;
    const auto it = handOvers().constFind(islemdurum);
    if (it == handOvers().constEnd()) return;
    const HandOver handOver = *it;   // the hand-over may register others
    // The account comes from the query's current row. On false the picker stays as it is, with its
    // code still set, so the user can choose again.
    if (handOver(*this, accounts::PickedAccount::fromRow(*sqlmusteri))) accept();
}

void Thesapsecfrm::RzBitBtn3Click()
{
    if (!DataModule1) return;
    Tmusterikayitform *f = Tmusterikayitform::createNew(cxButtonEdit1->text(), this);
    // A customer registered for an invoice gets no job from here.
    f->RzBitBtn6->setVisible(islemdurum != accounts::pickcode::SalesInvoice
                             && islemdurum != accounts::pickcode::PurchaseInvoice);
    // These must be set before showModal, which returns only when the form has closed; the form is
    // not touched after that.
    f->host_adi = HOST;
    f->ip_adi = IP;
    f->cxCheckBox1->setVisible(true);
    f->RzBitBtn3->setVisible(true);
    f->showModal();
    // Runs whether or not a customer was saved. It repeats the last search, so a new customer
    // appears only if it matches that search.
    refreshList();
}

void Thesapsecfrm::RzBitBtn2Click() { reject(); }

// ---------------------------------------------------------------- the service list's caller

void accounts::moveJobFromServiceList()
{
    // Without a data module or a current job there is nothing to move, and the call ends without a
    // message.
    if (!DataModule1) return;
    kit::SqlQuery *jobs = DataModule1->sqltumservisler;
    if (!jobs->isActive() || jobs->isEmpty()) return;
    // Remembered because the hand-over refreshes this same query, which may leave it on another
    // row.
    const int row = jobs->row();
    auto *p = new Thesapsecfrm(QApplication::activeWindow());
    p->Label1->setText(QStringLiteral("Lütfen Servisin Taşınacağı Müşteriyi Seçiniz"));
    const auto text = [jobs](const char *f) { return jobs->fieldByName(QString::fromLatin1(f)).asString(); };
    // The job's values are copied into the picker, so refreshing the service list later cannot
    // change which job is moved.
    p->ESKI_HESAPNO = text("HESAP_KODU");
    p->ESKI_HESAPADI = text("HESAP_ADI");
    p->ESKI_SERVISNO = text("SERVISNO");
    p->PLAKA = text("PLAKA_NO");
    p->RzBitBtn3->hide();
    p->islemdurum = pickcode::MoveJob;
    p->showModal();
    // The picker has freed itself by now, so only the job query is used. The row is held within
    // the list: if row 9 was current and 7 rows remain, qMin(9, 6) selects row 6, the last one. An
    // empty list has no row to select and is skipped.
    if (jobs->isActive() && !jobs->isEmpty()) jobs->setRow(qMin(row, jobs->recordCount() - 1));
}
