// The warranty invoice window: its widgets, openers, keys and closing. What
// the buttons and the line grid do is in garantifaturalines.cpp, the save,
// print and cancel in garantifaturasave.cpp.
#include "sales/forms/garantifaturaform.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/forms/documentform.h"
#include "sales/forms/invoiceformparts.h"
#include "sales/invoicereopen.h"
#include "sales/forms/retailgridcells.h"
#include "shell/forms/anamenuform.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

Tgarantifaturafrm *garantifaturafrm = nullptr;

namespace {

const QString LiraColumn = QStringLiteral(",0.00");

// The line grid's columns in screen order (the row number stands before them).
const std::vector<sales::LineColumn> LineColumns = {
    {"STOKKODU", "Stok Kodu", true},
    {"STOKCINSI", "Stok Cinsi", true},
    {"SERINO", "Seri No", true},
    {"BARKOD", "Barkod", true},
    {"MARKA", "Marka", true},
    {"MODEL", "Model", true},
    {"BIRIMI", "Birimi", true},
    {"RENK", "Renk", true},
    {"PARA_BIRIMI", "Para Brimi", true},
    {"MIKTAR", "Miktar", true},
    {"BIRIMFIYATI", "Birim Fiyatı", true},
    {"KDV", "Kdv %", true},
    {"DAHILMI", "Dahil?", true},
    {"ISK1", "İsk1 %", true},
    {"ISK2", "İsk2 %", true},
    {"ISK3", "İsk3 %", true},
    {"BIRIMFIYATIYTL", "Birim Fiyatı (TL)", false},
    {"ISKBIRIMFIYATYTL", "İsk.Birim Fiyatı (TL)", false},
    {"TOPLAMTUTARYTL", "Toplam Tutar (TL)", false},
    {"ISKONTOYTL", "İskonto (TL)", false},
    {"KDVTUTARIYTL", "Kdv Tutarı (TL)", false},
    {"SATIRTOPLAMIYTL", "Satır Toplamı (TL)", false},
    {"ISKSUZ_SATIRTOPLAM", "ISKSUZ_SATIRTOPLAM", false},
    {"MALIYET", "MALIYET", false},
    {"KZ", "KZ", false},
};

} // namespace

// ---------------------------------------------------------------- construction

Tgarantifaturafrm::Tgarantifaturafrm(QWidget *parent) : kit::Form(parent)
{
    garantifaturafrm = this;
    setObjectName(QStringLiteral("garantifaturafrm"));
    setWindowTitle(QStringLiteral("GARANTİ FATURASI"));
    HOST = session().host;
    IP = session().ip;
    sqlhesapbilgi = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlhesapbilgi"),
                                      QStringLiteral("Select BORC_TOPLAM,ALACAK_TOPLAM,BAKIYE,HESAP_KODU,HESAP_ADI from "
                                                     "hesapkart\nWhere HESAP_KODU=:OLD_HESAP_KODU"),
                                      this);

    auto *heading = kit::headingLabel(this, "Label1", QStringLiteral("GARANTİ FATURASI"), 1.4);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    auto *accountPage = new QWidget(cxPageControl1);
    buildHeader(accountPage);
    cxPageControl1->addTab(accountPage, QStringLiteral("Hesap Bilgileri"));
    auto *notePage = new QWidget(cxPageControl1);
    cxDBMemo2 = sales::boundEditor<kit::DbMemo>(notePage, "cxDBMemo2", DataModule2->faturaust, "ACIKLAMA");
    auto *noteLay = new QVBoxLayout(notePage);
    noteLay->addWidget(sales::caption(QStringLiteral("Açıklama"), notePage, cxDBMemo2));
    noteLay->addWidget(cxDBMemo2, 1);
    cxPageControl1->addTab(notePage, QStringLiteral("Ek Bilgiler"));

    RzToolbarButton3 = kit::formToolButton(this, "RzToolbarButton3", QStringLiteral("Malzeme Ekle [F6]"));
    RzToolbarButton4 = kit::formToolButton(this, "RzToolbarButton4", QStringLiteral("Malzeme Çıkar [F7]"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(RzToolbarButton3);
    toolbar->addWidget(RzToolbarButton4);
    toolbar->addSpacing(16);
    toolbar->addWidget(Label4);
    toolbar->addStretch();

    buildGrid();

    cxButton3 = kit::formButton(this, "cxButton3", QStringLiteral("Yeni\n[F2]"));
    cxButton8 = kit::formButton(this, "cxButton8", QStringLiteral("Kaydet\n[F3]"));
    cxButton10 = kit::formButton(this, "cxButton10", QStringLiteral("İptal Et\n[F4]"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Yazdır\n[F5]"));
    cxButton11 = kit::formButton(this, "cxButton11", QStringLiteral("Çıkış\n[Esc]"));
    cxPageControl2 = sales::infoPanel(this, sqlhesapbilgi, DataModule2->sqlstokbilgi);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(cxPageControl1);
    lay->addLayout(toolbar);
    lay->addWidget(gfaturagrid, 1);
    lay->addWidget(cxPageControl2);
    lay->addLayout(kit::buttonRow({cxButton3, cxButton8, cxButton10, cxButton2}, cxButton11));

    // The keys the captions name, as on the sales invoice.
    bindKey(Qt::Key_F2, cxButton3);
    bindKey(Qt::Key_F3, cxButton8);
    bindKey(Qt::Key_F4, cxButton10);
    bindKey(Qt::Key_F5, cxButton2);
    bindKey(Qt::Key_F6, RzToolbarButton3);
    bindKey(Qt::Key_F7, RzToolbarButton4);
    connectHandlers();
    resize(1280, 800);
}

Tgarantifaturafrm::~Tgarantifaturafrm()
{
    if (garantifaturafrm == this) garantifaturafrm = nullptr;
}

void Tgarantifaturafrm::buildHeader(QWidget *page)
{
    using sales::boundEditor;
    using sales::moneyEditor;
    kit::Dataset *ust = DataModule2->faturaust;
    cxDBDateEdit1 = boundEditor<kit::DbDateEdit>(page, "cxDBDateEdit1", ust, "FATURATARIH");
    cxDBButtonEdit1 = sales::accountCodeEditor(page, ust, [this] { cxDBButtonEdit1PropertiesButtonClick(); });
    cxDBTextEdit2 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit2", ust, "HESAP_ADI");
    cxDBMemo1 = boundEditor<kit::DbMemo>(page, "cxDBMemo1", ust, "ADRES");
    cxDBMemo1->setFixedHeight(cxDBTextEdit2->sizeHint().height() * 2);
    cxDBTextEdit3 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit3", ust, "VDAIRE");
    cxDBTextEdit4 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit4", ust, "VNO");
    cxDBCurrencyEdit1 = moneyEditor(page, "cxDBCurrencyEdit1", ust, "DOLAR_KUR", 4, false);
    cxDBCurrencyEdit2 = moneyEditor(page, "cxDBCurrencyEdit2", ust, "EURO_KUR", 4, false);
    RzToolbarButton2 = kit::formToolButton(page, "RzToolbarButton2", QStringLiteral("Güncelle"));
    RzToolbarButton5 = kit::formToolButton(page, "RzToolbarButton5", QStringLiteral("Güncelle"));
    cxDBTextEdit1 = boundEditor<kit::DbTextEdit>(page, "cxDBTextEdit1", ust, "FATURANO");
    cxDBDateEdit2 = boundEditor<kit::DbDateEdit>(page, "cxDBDateEdit2", ust, "VADETAR");
    cxDBComboBox1 = boundEditor<kit::DbComboBox>(page, "cxDBComboBox1", ust, "ODEME");
    cxDBComboBox1->setItems({QStringLiteral("Açık Fatura"), QStringLiteral("Kapalı Fatura")});
    cxDBComboBox2 = boundEditor<kit::DbComboBox>(page, "cxDBComboBox2", ust, "KDVDH");
    cxDBComboBox2->setItems({QStringLiteral("Dahil"), QStringLiteral("Hariç")});
    cxDBCurrencyEdit3 = moneyEditor(page, "cxDBCurrencyEdit3", ust, "ISKYUZDE", 2, false);
    RzToolbarButton1 = kit::formToolButton(page, "RzToolbarButton1", QStringLiteral("Kalem İskonto Uygula"));
    RzToolbarButton6 = kit::formToolButton(page, "RzToolbarButton6", QStringLiteral("T. İsk"),
                                           QStringLiteral("Tutar İskonto Uygula"));
    Toplamtutaredit = moneyEditor(page, "Toplamtutaredit", ust, "TOPLAMTUTAR", 2, true);
    iskontotutaredit = moneyEditor(page, "iskontotutaredit", ust, "ISKTUTAR", 2, false);
    kdvtutariedit = moneyEditor(page, "kdvtutariedit", ust, "KDVTUTAR", 2, true);
    geneltoplamedit = moneyEditor(page, "geneltoplamedit", ust, "GENELTOPLAM", 2, true);
    QFont bold = geneltoplamedit->font();
    bold.setBold(true);
    geneltoplamedit->setFont(bold);

    const auto beside = [](std::initializer_list<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        for (QWidget *w : widgets) row->addWidget(w, qobject_cast<QToolButton *>(w) ? 0 : 1);
        return row;
    };
    // Three columns of captioned fields: the customer, the invoice, the totals.
    QGridLayout *g = sales::captionedGrid(page, {
        {0, 0, "Fatura Tarih :", cxDBDateEdit1},
        {1, 0, "Müşteri Kodu :", cxDBButtonEdit1},
        {2, 0, "Müşteri Adı :", cxDBTextEdit2},
        {3, 0, "Adres :", cxDBMemo1, nullptr, 2},
        {5, 0, "Vergi Dairesi :", cxDBTextEdit3},
        {6, 0, "Vergi No :", cxDBTextEdit4},
        {0, 2, "Dolar :", cxDBCurrencyEdit1, beside({cxDBCurrencyEdit1, RzToolbarButton2})},
        {1, 2, "Euro :", cxDBCurrencyEdit2, beside({cxDBCurrencyEdit2, RzToolbarButton5})},
        {2, 2, "Fatura No :", cxDBTextEdit1},
        {3, 2, "Vade Tarihi :", cxDBDateEdit2},
        {4, 2, "Fatura Türü :", cxDBComboBox1},
        {5, 2, "Kdv :", cxDBComboBox2},
        {6, 2, "K.İsk% :", cxDBCurrencyEdit3, beside({cxDBCurrencyEdit3, RzToolbarButton1, RzToolbarButton6})},
        {0, 4, "Toplam Tutar :", Toplamtutaredit},
        {1, 4, "İskonto Tutarı :", iskontotutaredit},
        {2, 4, "Kdv Tutarı :", kdvtutariedit},
        {3, 4, "Genel Toplam :", geneltoplamedit},
    });
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 2);
}

void Tgarantifaturafrm::buildGrid()
{
    gfaturagrid = new kit::Grid(this);
    gfaturagrid->setObjectName(QStringLiteral("gfaturagrid"));
    gfaturagrid->setViewName(QStringLiteral("gfaturagridayar"));
    kit::Dataset *lines = DataModule2->faturahafiza;
    sales::addLineColumns(gfaturagrid, lines, LineColumns);
    for (const char *f : {"ISK1", "ISK2", "ISK3"}) gfaturagrid->setDisplayFormat(QString::fromLatin1(f), LiraColumn);
    for (const char *f : {"BIRIMFIYATIYTL", "ISKBIRIMFIYATYTL", "TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL",
                          "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM"})
        gfaturagrid->setDisplayFormat(QString::fromLatin1(f), LiraColumn);
    for (const char *f : {"TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM"})
        gfaturagrid->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, LiraColumn);
    gfaturagrid->setFooterVisible(true);
    gfaturagrid->setFormatter(QStringLiteral("DAHILMI"), [](const QVariant &) { return QString(); });
    gfaturagrid->setColumnWidth(QStringLiteral("STOKKODU"), 110);
    gfaturagrid->setColumnWidth(QStringLiteral("STOKCINSI"), 220);
    gfaturagrid->setColumnWidth(QStringLiteral("BARKOD"), 120);
    gfaturagrid->setColumnWidth(QStringLiteral("DAHILMI"), 50);
    gfaturagrid->restoreLayout();
    gfaturagrid->setColumnVisible(QStringLiteral("BIRIMFIYATIYTL"), false);

    sales::setupLineView(gfaturagrid);
    gfaturagrid->view()->setItemDelegateForColumn(gfaturagrid->model()->columnOf(QStringLiteral("DAHILMI")),
                                                  new sales::CheckCell(gfaturagrid));
    sales::addButtonCell(gfaturagrid, lines, "STOKKODU", [this] { gfaturagridayarSTOKKODUPropertiesButtonClick(); });
    sales::addButtonCell(gfaturagrid, lines, "STOKCINSI", [this] { gfaturagridayarSTOKCINSIPropertiesButtonClick(); });
    sales::addButtonCell(gfaturagrid, lines, "BIRIMFIYATI", [this] { gfaturagridayarBIRIMFIYATIPropertiesButtonClick(); });
}

void Tgarantifaturafrm::connectHandlers()
{
    connect(cxButton3, &QPushButton::clicked, this, &Tgarantifaturafrm::cxButton3Click);
    connect(cxButton8, &QPushButton::clicked, this, &Tgarantifaturafrm::cxButton8Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tgarantifaturafrm::cxButton2Click);
    connect(cxButton10, &QPushButton::clicked, this, &Tgarantifaturafrm::cxButton10Click);
    connect(cxButton11, &QPushButton::clicked, this, &Tgarantifaturafrm::cxButton11Click);
    connect(RzToolbarButton1, &QToolButton::clicked, this, &Tgarantifaturafrm::RzToolbarButton1Click);
    connect(RzToolbarButton2, &QToolButton::clicked, this, &Tgarantifaturafrm::RzToolbarButton2Click);
    connect(RzToolbarButton5, &QToolButton::clicked, this, &Tgarantifaturafrm::RzToolbarButton2Click);
    connect(RzToolbarButton3, &QToolButton::clicked, this, &Tgarantifaturafrm::RzToolbarButton3Click);
    connect(RzToolbarButton4, &QToolButton::clicked, this, &Tgarantifaturafrm::RzToolbarButton4Click);
    connect(RzToolbarButton6, &QToolButton::clicked, this, &Tgarantifaturafrm::RzToolbarButton6Click);
    connect(cxDBComboBox2, &QComboBox::activated, this, &Tgarantifaturafrm::cxDBComboBox2PropertiesCloseUp);
    connect(cxDBButtonEdit1, &QLineEdit::editingFinished, this, &Tgarantifaturafrm::cxDBButtonEdit1Exit);
    // A typed cell is followed up once its edit is stored.
    connect(gfaturagrid->model(), &kit::GridModel::cellEdited, this, &Tgarantifaturafrm::lineEdited);
}

// ---------------------------------------------------------------- openers

Tgarantifaturafrm *Tgarantifaturafrm::createNew(QWidget *parent)
{
    return sales::makeDocumentForm<Tgarantifaturafrm>(parent, [](Tgarantifaturafrm &f) {
        TDataModule1::reopen(DataModule1->kasa);
        TDataModule1::reopen(DataModule1->banka);
        f.yeniFatura();
    });
}

void Tgarantifaturafrm::openNew() { sales::showDocumentForm(createNew(AnaMenu_Frm)); }

void Tgarantifaturafrm::reopen(const QVariantMap &row, const QString &host, const QString &ip,
                               const sales::ReopenCaller &caller)
{
    auto *f = new Tgarantifaturafrm(caller.parent);
    f->setDeleteOnClose(true);
    // Many lines load without the grid redrawing for each of them.
    f->gfaturagrid->hide();
    try {
        sales::fillBuffers(DataModule1->baglanti1, sales::ReopenKind::Warranty, row, *DataModule2->faturaust,
                           *DataModule2->faturahafiza);
        f->eskiFatura(row, host, ip);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        delete f;
        return;
    }
    f->gfaturagrid->show();
    if (caller.afterClose) connect(f, &QObject::destroyed, qApp, caller.afterClose);
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModal();
}

void Tgarantifaturafrm::eskiFatura(const QVariantMap &row, const QString &host, const QString &ip)
{
    const auto v = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };
    SFATURAREFNO = v("REFNO");
    TEKNISYEN = v("TEKNISYEN");
    HOST = host;
    IP = ip;
    faturanokontrol = v("FATURANO");
    kasakodu = v("KASA_NO");
    bankakodu = v("BANKA_NO");
    HESAP_KODU = v("HESAP_KODU");
    kayitdurum = QStringLiteral("Eski");
    kalemsayisi();
    RzToolbarButton4->setEnabled(DataModule2->faturahafiza->recordCount() > 0);
    hesapBilgisiOku();
}

// ---------------------------------------------------------------- showing, keys, closing

void Tgarantifaturafrm::formShow() { cxDBButtonEdit1->setFocus(); }

bool Tgarantifaturafrm::formCloseQuery() { return sales::mayCloseInvoice(kayitdurum); }

void Tgarantifaturafrm::formClose() { gfaturagrid->saveLayout(); }

bool Tgarantifaturafrm::formKeyDown(QKeyEvent *e)
{
    QWidget *focus = focusWidget();
    if (sales::accountPickerKey(e, focus, cxDBButtonEdit1, [this] { cxDBButtonEdit1PropertiesButtonClick(); }))
        return true;
    return sales::lineGridKey(gfaturagrid, *DataModule2->faturahafiza, focus, e, [this] {
        newLine();
        focusCell(QStringLiteral("STOKKODU"));
    });
}

void Tgarantifaturafrm::kalemsayisi()
{
    kit::Dataset *lines = DataModule2->faturahafiza;
    Label4->setText(QStringLiteral("Kalem Sayısı : ") + QString::number(lines->isActive() ? lines->recordCount() : 0));
}

void Tgarantifaturafrm::cxButton11Click() { close(); }
