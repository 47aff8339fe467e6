/*
 * Fills a customer picker from one query and passes phone numbers to the SMS form given as target.
 * The constructor only builds the query and the widgets; runQuery() has to open the query before
 * searching or adding does anything, because each of those handlers returns while it is inactive.
 * Typing narrows the open rows through a filter and does not read the database again. One button
 * adds the current row's number, the other walks the stored rows and ignores the filter.
 */
#include "messaging/forms/gsmlisteform.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "messaging/forms/smsform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using kit::Msg;

Tgsmlistefrm *gsmlistefrm = nullptr;

namespace {

// Names the column for the grid, the search and both add handlers. listSql() spells the same name
// out literally, so a change here has to be made there too.
const QString Number = QStringLiteral("CEPTEL");

} // namespace

// Without a parent of its own the form becomes a child of the target. The target may be null: the
// add handlers test it and then do nothing.
Tgsmlistefrm::Tgsmlistefrm(Tsmsfrm *target, QWidget *parent)
    : kit::Form(parent ? parent : target), m_target(target)
{
    gsmlistefrm = this;
    setObjectName(QStringLiteral("gsmlistefrm"));
    setWindowTitle(QStringLiteral("Müşteri Listesi"));
    setDeleteOnClose(true);
    resize(760, 560);

    sqlgsm = new kit::SqlQuery(&DataModule1->baglanti1, QStringLiteral("sqlgsm"), listSql(), this);

    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->addItems({QStringLiteral("Gsm No"), QStringLiteral("Ad Soyad")});
    cxComboBox1->setCurrentIndex(1);
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxRadioButton1 = new QRadioButton(QStringLiteral("ile başlayan"), this);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton1->setChecked(true);
    cxRadioButton2 = new QRadioButton(QStringLiteral("ile biten"), this);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton3 = new QRadioButton(QStringLiteral("içeren"), this);
    cxRadioButton3->setObjectName(QStringLiteral("cxRadioButton3"));

    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAutoSaveLayout(false);
    cxGrid1->setDataset(sqlgsm);
    cxGrid1->setColumns({QStringLiteral("GRUBU"), QStringLiteral("HESAP_ADI"), Number});
    cxGrid1->setCaption(QStringLiteral("GRUBU"), QStringLiteral("Müşteri Grubu"));
    cxGrid1->setCaption(QStringLiteral("HESAP_ADI"), QStringLiteral("Müşteri Adı"));
    cxGrid1->setCaption(Number, QStringLiteral("Numara"));
    cxGrid1->setColumnWidth(QStringLiteral("GRUBU"), 160);
    cxGrid1->setColumnWidth(QStringLiteral("HESAP_ADI"), 360);
    cxGrid1->setColumnWidth(Number, 170);
    cxGrid1->setReadOnly(true);
    // With sorting by the user off, the rows keep the order the statement gives them, by
    // HESAP_ADI.
    cxGrid1->setUserSortable(false);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Listeye Ekle"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Tümünü Ekle"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Çıkış"));

    auto *search = new QGroupBox(this);
    auto *row = new QHBoxLayout(search);
    row->addWidget(new QLabel(QStringLiteral("Arama Türü :"), search));
    row->addWidget(cxComboBox1);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Aranan :"), search));
    row->addWidget(cxTextEdit1, 1);
    row->addSpacing(12);
    row->addWidget(cxRadioButton1);
    row->addWidget(cxRadioButton2);
    row->addWidget(cxRadioButton3);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(search);
    lay->addWidget(cxGrid1, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2}, RzBitBtn3));

    // The list and the buttons take effect at the next change of the text.
    connect(cxTextEdit1, &QLineEdit::textChanged, this, &Tgsmlistefrm::searchChanged);
    // A double click takes the same path as the "Listeye Ekle" button, so both add the current
    // row.
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &Tgsmlistefrm::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tgsmlistefrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tgsmlistefrm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::close);
}

Tgsmlistefrm::~Tgsmlistefrm()
{
    // Cleared only while it still points here: a form made later has already put itself in the
    // global, and this one's end must not wipe that.
    if (gsmlistefrm == this) gsmlistefrm = nullptr;
}

// Customers registered here without a mobile number hold "-" (the empty
// mask, trimmed); older records hold the untrimmed mask or nothing.
QString Tgsmlistefrm::listSql()
{
    // A NULL CEPTEL is left out as well, since NOT IN gives NULL for it, which is not true.
    return QStringLiteral("Select GRUBU,CEPTEL,HESAP_ADI from hesapkart\n"
                          "where TRIM(CEPTEL) NOT IN ('', '-')\n"
                          "ORDER BY HESAP_ADI ASC");
}

void Tgsmlistefrm::runQuery()
{
    try {
        // The filter and the search state of the last reading go first, so the rows read next
        // start out unfiltered. A failure is reported here and does not reach the caller.
        sqlgsm->clearFilter();
        m_search.clear();
        TDataModule1::reopen(sqlgsm);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tgsmlistefrm::formShow()
{
    // Clearing a box that holds text emits textChanged and so runs searchChanged(); clearing an
    // empty one emits nothing.
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void Tgsmlistefrm::searchChanged()
{
    if (!sqlgsm->isActive()) return;
    // "ile başlayan" is the fallback and is never tested itself. With "ile biten" checked and "Gsm
    // No" chosen, the text is matched against the end of CEPTEL.
    const stock::Match match = cxRadioButton2->isChecked()   ? stock::Match::EndsWith
                               : cxRadioButton3->isChecked() ? stock::Match::Contains
                                                             : stock::Match::StartsWith;
    const QString field = cxComboBox1->currentIndex() == 0 ? Number : QStringLiteral("HESAP_ADI");
    sqlgsm->setFilter(m_search.filter(*sqlgsm, field, cxTextEdit1->text(), match));
}

void Tgsmlistefrm::RzBitBtn1Click()
{
    // The form stays open afterwards, so several numbers can be added one after another.
    if (!sqlgsm->isActive() || sqlgsm->isEmpty() || !m_target) return;
    m_target->addNumber(sqlgsm->fieldByName(Number).asString().trimmed());
}

void Tgsmlistefrm::RzBitBtn2Click()
{
    if (!sqlgsm->isActive() || !m_target) return;
    // The column is looked up once, before the loop; the rows are then read by index, which leaves
    // the current row where it is.
    const int col = sqlgsm->fieldIndex(Number);
    QStringList all;
    all.reserve(sqlgsm->storeRowCount());
    for (int r = 0; r < sqlgsm->storeRowCount(); ++r) all << sqlgsm->storeValue(r, col).toString().trimmed();
    // The numbers go over in a single call, with duplicates still among them.
    m_target->addNumbers(all);
}
