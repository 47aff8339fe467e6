#include "staff/forms/pperformansform.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"
#include "staff/stafflists.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

Tpperformansfrm *pperformansfrm = nullptr;

namespace {

const QString Technician = QStringLiteral("TEKNISYEN");
const QString First = QStringLiteral("ILKTARIH");
const QString Last = QStringLiteral("SONTARIH");

// Columns in screen order: field, caption, shown at first.
struct Column {
    const char *field, *caption;
    bool visible;
};
const Column Columns[] = {
    {"GELIS_TARIHI", "Tarih", true},         {"TEKNISYEN", "Teknisyen", true},
    {"HESAP_KODU", "Müşteri Kodu", true},    {"HESAP_ADI", "Müşteri Adı", true},
    {"SERVISNO", "Servis No", true},         {"PLAKA_NO", "Plaka No", true},
    {"MARKA", "Marka", true},                {"MODEL", "Model", true},
    {"KM", "Km", true},                      {"TESLIMTARIHI", "Teslim Tarihi", true},
    {"SERVISTURU", "Servis Türü", false},    {"ARAC_TIPI", "Araç Tipi", false},
    {"YETKILI_SATICI", "Yetkili Satıcı", false}, {"SASI_NO", "Şasi No", false},
    {"MOTOR_NO", "Motor No", false},         {"YAKIT", "Yakıt", false},
    {"RENK", "Renk", false},                 {"SERVIS_NOTU", "Servis Notu", false},
    {"TESLIM_EDEN", "Teslim Eden", false},   {"TESLIM_ALAN", "Teslim Alan", false},
    {"TRAFIK_CIKIS", "Trafik Çıkış Tarihi", false}, {"BASLANGIC_SAATI", "Başlangıç Saati", false},
    {"SON_BAKIM_TARIHI", "Son Bakım Tarihi", false}, {"SON_KM", "Son Km", false},
    {"SERVISDURUM", "Servis Durum", false},  {"TESLIMSAATI", "Teslim Saati", false},
};

QVariant setting(const char *column)
{
    kit::Dataset *p = DataModule1->parametreler;
    if (!p->isActive()) TDataModule1::reopen(p);
    return p->isEmpty() ? QVariant() : p->fieldByName(QString::fromLatin1(column)).value();
}

} // namespace

Tpperformansfrm::Tpperformansfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("pperformansfrm"));
    setWindowTitle(QStringLiteral("Performans"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    pperformansfrm = this;

    sqlsorgu = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlsorgu->setObjectName(QStringLiteral("sqlsorgu"));
    secim = new kit::MemTable(QStringLiteral("secim"),
                              {{Technician, kit::FieldType::String, 50, {}},
                               {First, kit::FieldType::Date, 0, {}},
                               {Last, kit::FieldType::Date, 0, {}}},
                              this);
    secim->open();
    secim->append();
    secim->post();

    Label1 = kit::headingLabel(this, "Label1", QStringLiteral("PERSONEL PERFORMAN LİSTESİ"), 1.4);
    auto *filter = new QGroupBox(this);
    filter->setObjectName(QStringLiteral("RzPanel1"));
    cxLookupComboBox1 = new kit::DbComboBox(filter);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setToolTip(QStringLiteral("Personel Listesi"));
    cxLookupComboBox1->setMinimumWidth(220);
    cxLookupComboBox1->setLookup(DataModule1->personel_tablo, QStringLiteral("PERSONELADI"));
    cxLookupComboBox1->bind(secim, Technician);
    cxDateEdit1 = new kit::DbDateEdit(filter);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->bind(secim, First);
    cxDateEdit2 = new kit::DbDateEdit(filter);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxDateEdit2->bind(secim, Last);
    RzBitBtn1 = kit::formButton(filter, "RzBitBtn1", QStringLiteral("Listele"));
    RzBitBtn2 = kit::formButton(filter, "RzBitBtn2", QStringLiteral("Tümünü Listele"));
    auto *g = new QGridLayout(filter);
    g->addWidget(new QLabel(QStringLiteral("Lütfen Personel Seçiniz"), filter), 0, 0);
    g->addWidget(cxLookupComboBox1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("İlk Tarih :"), filter), 0, 2);
    g->addWidget(cxDateEdit1, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Son Tarih :"), filter), 0, 4);
    g->addWidget(cxDateEdit2, 0, 5);
    g->addWidget(RzBitBtn1, 0, 6);
    g->addWidget(RzBitBtn2, 0, 7);
    g->setColumnStretch(8, 1);

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("performansgrid"));
    cxGrid1->setDataset(sqlsorgu);
    for (const Column &c : Columns)
        cxGrid1->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.visible);
    for (const char *f : {"GELIS_TARIHI", "TESLIMTARIHI", "TRAFIK_CIKIS", "SON_BAKIM_TARIHI"})
        cxGrid1->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("dd.MM.yyyy"));
    cxGrid1->setReadOnly(true);
    cxGrid1->restoreLayout();

    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Yazdır"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Çıkış"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(filter);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn3}, RzBitBtn4));
    resize(1100, 640);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tpperformansfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tpperformansfrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tpperformansfrm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);
}

Tpperformansfrm::~Tpperformansfrm()
{
    if (pperformansfrm == this) pperformansfrm = nullptr;
}

void Tpperformansfrm::formShow()
{
    clearChoices();
    setWindowState(windowState() | Qt::WindowMaximized);
    cxLookupComboBox1->setFocus();
}

void Tpperformansfrm::formClose() { cxGrid1->saveLayout(); }

void Tpperformansfrm::clearChoices()
{
    if (!secim->isEditing()) secim->edit();
    for (const QString &f : {Technician, First, Last}) secim->fieldByName(f).clear();
    secim->post();
}

void Tpperformansfrm::openStatement(const cashbank::Statement &statement)
{
    try {
        sqlsorgu->close();
        cashbank::applyStatement(*sqlsorgu, statement);
        sqlsorgu->open();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tpperformansfrm::listAll()
{
    clearChoices();
    openStatement(staff::allJobsStatement());
}

void Tpperformansfrm::RzBitBtn1Click()
{
    const auto s = staff::performanceStatement(secim->fieldByName(Technician).asString(), cxDateEdit1->date(),
                                               cxDateEdit2->date());
    if (s) openStatement(*s);
}

void Tpperformansfrm::RzBitBtn2Click() { openStatement(staff::allJobsStatement()); }

kit::report::Report *Tpperformansfrm::preparePrint()
{
    const QString path = kit::report::resolveTemplate(setting("FATURA_YOL").toString(), QStringLiteral("\\performans.fr3"));
    if (!DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    if (!m_report) m_report = new kit::report::Report(this);
    m_report->loadFromFile(path, kit::report::Report::MissingFile::Throw);
    m_report->setDataset(QStringLiteral("performans"), sqlsorgu);
    m_report->setDataset(QStringLiteral("carisirketdata"), DataModule1->sirket);
    m_report->setVariableValue(QStringLiteral("personeladi"), secim->fieldByName(Technician).asString());
    return m_report;
}

void Tpperformansfrm::RzBitBtn3Click()
{
    try {
        kit::report::showPreview(*preparePrint(), this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}
