/*
 * Shows the cheques or the notes in a searchable, groupable grid and leads from there to the cards
 * and the exports. The paper table given at construction decides titles, columns, export codes and
 * which query of DataModule1 belongs to the list. The grid reads the form's own query, sqlliste,
 * while that shared query keeps the last successful search, which reopen runs again. Opening a
 * paper, or adding a cheque, is followed by a refresh and a new count. Database errors are shown
 * where they occur, and the form stays usable.
 */
#include "cheques/forms/paperlistform.h"

#include "cheques/forms/ceksecform.h"
#include "cheques/forms/chequeopeners.h"
#include "cheques/forms/senetsecform.h"
#include "cheques/paperlists.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/formparts.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

namespace cheques {

namespace {

struct Column {
    // The order of the entries is the order the columns are given to the grid. An entry that
    // leaves out visible gets a column that shows.
    const char *field, *caption;
    bool visible = true;
};
const Column ChequeColumns[] = {
    {"TARIH", "Tarih"},           {"SAAT", "Saat"},
    {"TIPI", "Tipi"},             {"PORTFOYNO", "Pörtföy No"},
    {"HESAP_KODU", "Müşteri Kodu"}, {"HESAP_ADI", "Müşteri Adı"},
    {"SERINO", "Çek No"},         {"VADE_TARIHI", "Vade Tarihi"},
    {"BANKA_KODU", "Banka Kodu"}, {"HESAP_NO", "Hesap No"},
    {"BANKA_ADI", "Banka Adı"},   {"MUHABIR_SUBE", "Muhabir Şube"},
    {"KESIDE_YERI", "Keşide Yeri"}, {"BORCLUSU", "Borçlusu"},
    {"TUTAR", "Tutar"},           {"DOVIZ_TUTAR", "Döviz Tutarı"},
    {"PARA_BIRIMI", "Para Birimi"}, {"DURUM", "Durum"},
    {"DOLAR_KURU", "Dolar Kuru"}, {"EURO_KURU", "Euro Kuru"},
    {"CIRO_KODU", "Ciro Müşteri Kodu"}, {"CIRO_ADI", "Ciro Müşteri Adı"}};
// The last four columns, the rates and the endorsement, belong to the grid but start hidden; the
// cheque list shows them.
const Column NoteColumns[] = {
    {"TARIH", "Tarih"},           {"SAAT", "Saat"},
    {"TIPI", "Tipi"},             {"PORTFOYNO", "Pörtföy No"},
    {"HESAP_KODU", "Müşteri Kodu"}, {"HESAP_ADI", "Müşteri Adı"},
    {"SERINO", "Senet No"},       {"VADE_TARIHI", "Vade Tarihi"},
    {"TUTAR", "Tutar"},           {"DOVIZ_TUTAR", "Döviz Tutarı"},
    {"PARA_BIRIMI", "Para Birimi"}, {"DURUM", "Durum"},
    {"DOLAR_KURU", "Dolar Kuru", false}, {"EURO_KURU", "Euro Kuru", false},
    {"CIRO_KODU", "Ciro Müşteri Kodu", false}, {"CIRO_ADI", "Ciro Müşteri Adı", false}};

QString u8(const char *s) { return QString::fromUtf8(s); }
QString l1(const char *s) { return QString::fromLatin1(s); }

// A sheet with the file kind's colour and short name: the export buttons of
// these lists carry no caption, only this picture and their hint.
QIcon fileKindIcon(const QString &kind, const QColor &colour)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    // A one-pixel pen is centred on its path, so the half-pixel offsets make the outline fill
    // whole pixels and stay sharp with antialiasing on. The coloured band is drawn after the sheet
    // and is wider than it, 30 pixels against 21, so the name fits.
    p.drawRect(QRectF(5.5, 1.5, 21, 29));
    p.fillRect(QRectF(1, 14, 30, 12), colour);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 14, 30, 12), Qt::AlignCenter, kind);
    return QIcon(pm);
}

QToolButton *toolButton(QWidget *parent, const char *name, const QIcon &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(l1(name));
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolTip(hint);
    // With no caption on the button, the hint is also the name a screen reader gets.
    b->setAccessibleName(hint);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    return b;
}

} // namespace

PaperListForm::PaperListForm(PaperTable table, QWidget *parent) : kit::Form(parent), m_table(table)
{
    const bool cheques = table == PaperTable::Cheques;
    setObjectName(cheques ? QStringLiteral("ceklistefrm") : QStringLiteral("senetlistefrm"));
    setWindowTitle(cheques ? QStringLiteral("ÇEK") : QStringLiteral("SENET"));
    setDeleteOnClose(true);
    HOST = session().host;
    IP = session().ip;

    sqlliste = new kit::SqlQuery(&DataModule1->baglanti1, this);
    sqlliste->setObjectName(QStringLiteral("sqlliste"));

    Label1 = kit::headingLabel(this, "Label1", cheques ? QStringLiteral("ÇEK LİSTESİ") : QStringLiteral("SENET LİSTESİ"), 1.4);

    // ---- search bar
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // The position in this box is cast to SearchBy when searching, so the captions must come in
    // the order of that enum.
    cxComboBox1->addItems(searchCaptions(table));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    // Enter in this box runs the search through returnPressed, so the form's own handling of Enter
    // is kept off it.
    Form::setEnterOptOut(cxTextEdit1);
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("   Bul   "));
    RzPanel1 = new QLabel(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFrameShape(QFrame::StyledPanel);
    RzPanel1->setMinimumWidth(160);
    RzPanel1->setAlignment(Qt::AlignCenter);
    RzToolbarButton1 = toolButton(this, "RzToolbarButton1", fileKindIcon(QStringLiteral("XLS"), QColor(0x21, 0x73, 0x46)),
                                  QStringLiteral("Liste Excel'e Gönderilecek"));
    RzToolbarButton2 = toolButton(this, "RzToolbarButton2", fileKindIcon(QStringLiteral("HTML"), QColor(0xd3, 0x54, 0x00)),
                                  QStringLiteral("Liste Html'e Gönderilecek"));
    RzToolbarButton3 = toolButton(this, "RzToolbarButton3", fileKindIcon(QStringLiteral("XML"), QColor(0x1f, 0x5f, 0xa8)),
                                  QStringLiteral("Liste Xml'e Gönderilecek"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Arama Kriterleri"), this));
    bar->addWidget(cxComboBox1);
    bar->addWidget(cxTextEdit1, 1);
    bar->addWidget(cxButton1);
    bar->addWidget(RzPanel1);
    bar->addSpacing(20);
    bar->addWidget(RzToolbarButton1);
    bar->addWidget(RzToolbarButton2);
    bar->addWidget(RzToolbarButton3);

    // ---- grid
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(cheques ? QStringLiteral("ceklistegrid") : QStringLiteral("senetlistegrid"));
    cxGrid1->setDataset(sqlliste);
    QStringList fields;
    // The two column tables are arrays of different lengths and so of different types, which is
    // why this lambda takes its argument by auto.
    const auto addColumns = [&](const auto &columns) {
        for (const Column &c : columns) fields << l1(c.field);
        // All the columns are set in one go first, because the captions and the hiding below refer
        // to them by field name.
        cxGrid1->setColumns(fields);
        for (const Column &c : columns) {
            cxGrid1->setCaption(l1(c.field), u8(c.caption));
            if (!c.visible) cxGrid1->setColumnVisible(l1(c.field), false);
        }
    };
    if (cheques) addColumns(ChequeColumns);
    else addColumns(NoteColumns);
    for (const char *f : {"TARIH", "VADE_TARIHI"}) cxGrid1->setDisplayFormat(l1(f), QStringLiteral("dd.MM.yyyy"));
    // haneduzenle: amounts and the lira sum in the settings' decimals and currency.
    hanegoruntu = listMoneyPattern();
    // Keeps what stands before the first space, the number part without the currency: from a
    // pattern like ",0.00 TL" it takes ",0.00". A pattern without a space is taken whole.
    haneedit = hanegoruntu.section(u' ', 0, 0);
    for (const char *f : {"TUTAR", "DOVIZ_TUTAR"}) cxGrid1->setDisplayFormat(l1(f), hanegoruntu);
    // A rate as its editor takes it, and a longer stored one whole.
    for (const char *f : {"DOLAR_KURU", "EURO_KURU"}) cxGrid1->setDisplayFormat(l1(f), kit::ratePattern());
    // Only the lira amounts add up: face amounts of several currencies do not.
    cxGrid1->setSummary(QStringLiteral("DOVIZ_TUTAR"), kit::SummaryKind::Sum, hanegoruntu);
    cxGrid1->setReadOnly(true);
    cxGrid1->setColumnsAutoWidth(true);
    cxGrid1->setGroupByBoxVisible(true);   // the dark area the hint under the list names
    cxGrid1->setFilterAppliesToDataset(true);
    cxGrid1->setFooterVisible(true);
    // Restoring comes after the columns, formats and options above, so a saved layout is laid over
    // these defaults and not overwritten by them.
    cxGrid1->restoreLayout();
    // Each list has three export codes in a row for Excel, Html and Xml: 32, 33 and 34 for
    // cheques, 39, 40 and 41 for notes. The grid is registered under the first, and the buttons
    // and the menu add 0, 1 or 2 to it.
    const int firstCode = cheques ? 32 : 39;
    Tgonderyolfrm::registerGrid(firstCode, cxGrid1);

    auto *hint = new QLabel(QStringLiteral("Liste başlıklarını listenin üstündeki koyu renkli bölüme sürükleyip istediğiniz "
                                           "gruplandırmayı yapabilirsiniz."),
                            this);
    hint->setObjectName(QStringLiteral("Label2"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *edit = PopupMenu1->addAction(QStringLiteral("Düzenle"));
    const QString heads[] = {QStringLiteral("Listeyi Excel'e Gönder"), QStringLiteral("Listeyi Html'e Gönder"),
                             QStringLiteral("Listeyi Xml'e Gönder")};
    for (int i = 0; i < 3; ++i)
        connect(PopupMenu1->addAction(heads[i]), &QAction::triggered, this, [this, firstCode, i] { exportList(firstCode + i); });
    PopupMenu1->addAction(QStringLiteral("Yazıcıya Gönder"));   // the list does not print
    cxGrid1->setRowContextMenu(PopupMenu1);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Düzenle [F3]"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", cheques ? QStringLiteral("Yeni Çek [F2]") : QStringLiteral("Yeni Senet [F2]"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Çıkış [Esc]"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(bar);
    lay->addWidget(cxGrid1, 1);
    lay->addWidget(hint);
    lay->addLayout(kit::buttonRow({RzBitBtn1, RzBitBtn2}, RzBitBtn3));
    resize(1200, 700);

    bindKey(Qt::Key_F3, RzBitBtn1);
    bindKey(Qt::Key_F2, RzBitBtn2);
    connect(cxButton1, &QPushButton::clicked, this, &PaperListForm::cxButton1Click);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &PaperListForm::cxButton1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &PaperListForm::RzBitBtn1Click);
    connect(edit, &QAction::triggered, this, &PaperListForm::RzBitBtn1Click);
    // The button, F3, the menu entry, a double click and row activation all end in the same slot,
    // which checks for itself that there is a row to open.
    connect(cxGrid1, &kit::Grid::rowDoubleClicked, this, &PaperListForm::RzBitBtn1Click);
    connect(cxGrid1, &kit::Grid::rowActivated, this, &PaperListForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &PaperListForm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::close);
    connect(RzToolbarButton1, &QToolButton::clicked, this, [this, firstCode] { exportList(firstCode); });
    connect(RzToolbarButton2, &QToolButton::clicked, this, [this, firstCode] { exportList(firstCode + 1); });
    connect(RzToolbarButton3, &QToolButton::clicked, this, [this, firstCode] { exportList(firstCode + 2); });
}

PaperListForm::~PaperListForm() = default;

// The query of DataModule1 for the same table. This form does not show its rows; it uses it to
// hand the last search on to the next reopen.
kit::SqlQuery *PaperListForm::shared() const
{
    return m_table == PaperTable::Cheques ? DataModule1->sqlcek : DataModule1->sqlsenet;
}

void PaperListForm::formShow()
{
    // The count is of whatever the query holds at this moment, so an opener that wants rows on
    // show has to fill the list first. The search text starts empty with each showing, but the
    // chosen criterion stays.
    showCount();
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void PaperListForm::showCount()
{
    // A query that is not open counts as 0, which gives "0 Kayıt Bulundu" and avoids asking it for
    // a record count.
    RzPanel1->setText(QString::number(sqlliste->isActive() ? sqlliste->recordCount() : 0) + QStringLiteral(" Kayıt Bulundu"));
}

void PaperListForm::reopen()
{
    try {
        // Runs the shared query's statement on the form's own query, which brings back the last
        // remembered search. An error is shown, and the count below then tells what the list still
        // holds.
        mainsearch::run(*sqlliste, statementOf(*shared()));
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    showCount();
}

void PaperListForm::cxButton1Click()
{
    const int item = cxComboBox1->currentIndex();
    // With nothing chosen the index is -1, which must not be cast to SearchBy; listSearch gets an
    // empty optional and only the text.
    const auto by = item < 0 ? std::nullopt : std::optional<SearchBy>(SearchBy(item));
    const mainsearch::Statement s = listSearch(m_table, by, cxTextEdit1->text());
    try {
        mainsearch::run(*sqlliste, s);
        // Remembered only after run has come back without an exception, so a search that fails
        // does not replace the last good one that reopen uses.
        remember(*shared(), s);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    showCount();
}

void PaperListForm::RzBitBtn1Click()
{
    // Without an open query and a row there is no PORTFOYNO to read. A double click or F3 on an
    // empty list therefore does nothing.
    if (!sqlliste->isActive() || sqlliste->isEmpty()) return;
    openStoredPaper(m_table, sqlliste->fieldByName(QStringLiteral("PORTFOYNO")).asString(), this);
    try {
        // The card may have changed or cancelled the paper, so the rows are read again whether or
        // not something was done.
        sqlliste->refresh();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    showCount();
}

void PaperListForm::RzBitBtn2Click()
{
    // This chooser is modeless, so the call returns at once, before a note can have been entered.
    // A refresh here would come too early, and the slot ends without one.
    if (m_table == PaperTable::Notes) {
        // The note chooser does not hold the list.
        (new Tsenetsecfrm(this))->showModeless();
        return;
    }
    (new Tceksecfrm(this))->showModalUntilClosed();
    // showModalUntilClosed has returned by now, so a cheque entered through the chooser can appear
    // in the list and in the count.
    try {
        sqlliste->refresh();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
    showCount();
}

// code is the list's first export code plus 0, 1 or 2, and it alone tells gonder which list and
// file kind are meant.
void PaperListForm::exportList(int code) { Tgonderyolfrm::gonder(code); }

} // namespace cheques
