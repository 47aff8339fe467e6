/*
 * Lets a user edit a report template in a dialog and see both a schematic layout and the rendered
 * pages. Edits go to m_template, the window's own template, and reach the Report only when a save
 * succeeds. The selection is held as a name in m_selection, which the tree, the property table and
 * the highlight look up again after a change. An edit runs through changed(), which marks the
 * template modified, redraws the layout at once and starts a short timer for the slower preview.
 * m_updating is set while tables and the tree are refilled, so that their signals are not taken
 * for user edits.
 */
#include "kit/ui/designerwindow.h"

#include "kit/report/barcode.h"
#include "kit/report/engine.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/textlayout.h"
#include "kit/ui/msg.h"
#include "kit/ui/pageview.h"
#include "kit/ui/reportwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kit::report {

namespace {

constexpr double BandGap = 1.5;     // mm between bands in the layout view
constexpr double LabelWidth = 40;   // mm right of the page for the band names

// The table is built once, on the first call. A property without an entry shows its raw key, so a
// new property still gets a usable row before a caption is added here.
QString captionOf(const PropDef &d)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("name"), QStringLiteral("Ad")},
        {QStringLiteral("left"), QStringLiteral("Sol (mm)")},
        {QStringLiteral("top"), QStringLiteral("Üst (mm)")},
        {QStringLiteral("width"), QStringLiteral("Genişlik (mm)")},
        {QStringLiteral("height"), QStringLiteral("Yükseklik (mm)")},
        {QStringLiteral("visible"), QStringLiteral("Görünür (koşul)")},
        {QStringLiteral("text"), QStringLiteral("Metin")},
        {QStringLiteral("data"), QStringLiteral("Barkod verisi")},
        {QStringLiteral("fontFamily"), QStringLiteral("Yazı tipi")},
        {QStringLiteral("fontSize"), QStringLiteral("Yazı boyu (pt)")},
        {QStringLiteral("bold"), QStringLiteral("Kalın")},
        {QStringLiteral("italic"), QStringLiteral("Eğik")},
        {QStringLiteral("underline"), QStringLiteral("Altı çizili")},
        {QStringLiteral("color"), QStringLiteral("Renk")},
        {QStringLiteral("fill"), QStringLiteral("Zemin rengi")},
        {QStringLiteral("hAlign"), QStringLiteral("Yatay hizalama")},
        {QStringLiteral("vAlign"), QStringLiteral("Dikey hizalama")},
        {QStringLiteral("wordWrap"), QStringLiteral("Satır kaydır")},
        {QStringLiteral("stretch"), QStringLiteral("Uzayabilir")},
        {QStringLiteral("shrinkToFit"), QStringLiteral("Sığmazsa küçült")},
        {QStringLiteral("frame"), QStringLiteral("Çerçeve (all, left,top,...)")},
        {QStringLiteral("frameWidth"), QStringLiteral("Çerçeve kalınlığı (mm)")},
        {QStringLiteral("frameColor"), QStringLiteral("Çerçeve rengi")},
        {QStringLiteral("padding"), QStringLiteral("İç boşluk (mm)")},
        {QStringLiteral("numberFormat"), QStringLiteral("Sayı biçimi")},
        {QStringLiteral("dateFormat"), QStringLiteral("Tarih biçimi")},
        {QStringLiteral("hideZeros"), QStringLiteral("Sıfırı gösterme")},
        {QStringLiteral("allowExpressions"), QStringLiteral("[İfade] çalışsın")},
        {QStringLiteral("file"), QStringLiteral("Dosya")},
        {QStringLiteral("variable"), QStringLiteral("Yolu tutan değişken")},
        {QStringLiteral("keepAspect"), QStringLiteral("Oranı koru")},
        {QStringLiteral("center"), QStringLiteral("Ortala")},
        {QStringLiteral("lineWidth"), QStringLiteral("Çizgi kalınlığı (mm)")},
        {QStringLiteral("style"), QStringLiteral("Çizgi türü")},
        {QStringLiteral("type"), QStringLiteral("Tür")},
        {QStringLiteral("showText"), QStringLiteral("Rakamları yaz")},
        {QStringLiteral("dataset"), QStringLiteral("Veri kümesi")},
        {QStringLiteral("parent"), QStringLiteral("Üst bant")},
        {QStringLiteral("masterField"), QStringLiteral("Ana alan")},
        {QStringLiteral("detailField"), QStringLiteral("Alt alan")},
        {QStringLiteral("condition"), QStringLiteral("Grup koşulu")},
        {QStringLiteral("startNewPage"), QStringLiteral("Yeni sayfada başla")},
        {QStringLiteral("rowsPerPage"), QStringLiteral("Sayfa başına satır")},
        {QStringLiteral("rowCount"), QStringLiteral("Satır sayısı (veri yoksa)")},
        {QStringLiteral("printOnFirstPage"), QStringLiteral("İlk sayfada bas")},
        {QStringLiteral("printOnLastPage"), QStringLiteral("Son sayfada bas")},
        {QStringLiteral("reprintOnNewPage"), QStringLiteral("Her sayfada tekrarla")},
        {QStringLiteral("paper"), QStringLiteral("Kağıt")},
        {QStringLiteral("orientation"), QStringLiteral("Yön")},
        {QStringLiteral("marginLeft"), QStringLiteral("Sol boşluk (mm)")},
        {QStringLiteral("marginTop"), QStringLiteral("Üst boşluk (mm)")},
        {QStringLiteral("marginRight"), QStringLiteral("Sağ boşluk (mm)")},
        {QStringLiteral("marginBottom"), QStringLiteral("Alt boşluk (mm)")},
        {QStringLiteral("columns"), QStringLiteral("Sütun sayısı")},
        {QStringLiteral("columnWidth"), QStringLiteral("Sütun genişliği (mm)")},
        {QStringLiteral("columnGap"), QStringLiteral("Sütun arası (mm)")},
    };
    return captions.value(d.key, d.key);
}

// Doubles are written with two decimals and then lose their trailing zeros: 12.5 goes "12.50" to
// "12.5", and 12 goes "12.00" to "12". The loop stops once the point is gone, so the zeros of 100
// stay. The result is rounded, which the line editors in rebuildProperties have to allow for.
QString valueText(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Double) {
        QString s = QString::number(v.toDouble(), 'f', 2);
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
        return s;
    }
    return v.toString();
}

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later; a value outside the cases gives an empty string.
QString kindCaption(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Text: return QStringLiteral("Metin");
    case ObjectKind::Picture: return QStringLiteral("Resim");
    case ObjectKind::Line: return QStringLiteral("Çizgi");
    case ObjectKind::Rect: return QStringLiteral("Dikdörtgen");
    case ObjectKind::Barcode: return QStringLiteral("Barkod");
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- layout view

RenderedPage designPage(const Template &t)
{
    RenderedPage page;
    const QSizeF size = t.page.sizeMm();
    const QRectF area = t.page.printableRect();
    double y = area.top();
    FontStyle labelFont;
    labelFont.size = 6;
    for (const auto &bp : t.bands) {
        const Band &b = *bp;
        // Title, page header, page footer and summary span the whole printable width. The other
        // bands are as wide as one column when the page has several, so objects are placed against
        // the width they will really have.
        const double width = b.type == BandType::ReportTitle || b.type == BandType::PageHeader
                                     || b.type == BandType::PageFooter || b.type == BandType::Summary
                                 ? area.width()
                                 : (t.page.columns > 1 ? t.page.effectiveColumnWidth() : area.width());
        RenderOp strip;
        strip.kind = RenderOp::Kind::Rect;
        strip.objectName = b.name;
        // A very low band still gets a strip 2 mm high, so it stays visible and can be clicked.
        // The step to the next band at the end of the loop uses the same minimum; if the two
        // differed, strips would overlap or drift apart.
        strip.rect = QRectF(area.left(), y, width, std::max(b.height, 2.0));
        strip.fill = b.isDataBand() ? QColor(235, 244, 255) : QColor(246, 246, 246);
        strip.color = QColor(150, 150, 150);
        strip.lineWidth = 0.1;
        strip.lineStyle = LineStyle::Dash;
        page.ops.push_back(strip);

        RenderOp label;
        label.kind = RenderOp::Kind::Text;
        // The label shares its band's name, so there are two operations under one name; showDesign
        // skips the text one when it looks for a selected band.
        label.objectName = b.name;
        label.text = b.name + QStringLiteral(": ") + Band::typeCaption(b.type)
                     + (b.dataset.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(b.dataset));
        label.font = labelFont;
        label.color = QColor(90, 110, 160);
        // Starts 1 mm right of the strip and is 38 mm wide, which leaves 1 mm free at each side of
        // the 40 mm kept for labels.
        label.rect = QRectF(area.left() + width + 1, y, LabelWidth - 2, std::max(b.height, 4.0));
        label.lines = wrapText(label.text, labelFont, label.rect.width(), true);
        page.ops.push_back(label);

        for (const auto &op : b.objects) {
            RenderOp r;
            r.objectName = op->name;
            // Object positions are relative to their band. An object at (5, 1) in a band drawn at
            // y 19.5, on a page with a 10 mm left margin, lands at (15, 20.5).
            r.rect = op->rect.translated(area.left(), y);
            switch (op->kind()) {
            case ObjectKind::Text: {
                const auto &tx = static_cast<const TextObject &>(*op);
                // The text goes in as it is stored, with its expressions unevaluated, because the
                // layout view has no data to evaluate them with.
                r.setFrom(tx, tx.text);
                // Only the draw operation gets this frame; the template's object keeps having
                // none, so nothing of it is saved or printed.
                if (!tx.frame.any()) {
                    // Show where a frameless text sits.
                    r.frame = Frame::parse(QStringLiteral("all"));
                    r.frame.color = QColor(200, 200, 200);
                    r.frame.width = 0.05;
                }
                break;
            }
            case ObjectKind::Picture: {
                const auto &p = static_cast<const PictureObject &>(*op);
                // A picture is drawn as a text box naming its file, or the variable when no file
                // is set. The image itself is not loaded here, so a missing file does not disturb
                // the layout view.
                r.kind = RenderOp::Kind::Text;
                r.text = QStringLiteral("Resim: %1").arg(p.file.isEmpty() ? p.variable : p.file);
                // The wrap width is 1 mm less than the box, for the padding of 0.5 mm on both
                // sides set below.
                r.lines = wrapText(r.text, labelFont, op->rect.width() - 1, true);
                r.font = labelFont;
                r.padding = 0.5;
                r.fill = QColor(250, 240, 220);
                r.frame = Frame::parse(QStringLiteral("all"));
                break;
            }
            case ObjectKind::Line: r.setFrom(static_cast<const LineObject &>(*op)); break;
            case ObjectKind::Rect: r.setFrom(static_cast<const RectObject &>(*op)); break;
            case ObjectKind::Barcode: {
                const auto &bc = static_cast<const BarcodeObject &>(*op);
                r.kind = RenderOp::Kind::Barcode;
                // A sample of the right kind stands for data that comes from an expression.
                QString sample = bc.data;
                if (sample.contains(QLatin1Char('['))) {
                    sample = bc.type == BarcodeType::Ean8 ? QStringLiteral("1234567")
                             : bc.type == BarcodeType::Code128 ? QStringLiteral("ABC123")
                                                               : QStringLiteral("869000000000");
                }
                // The bars come from the sample, while the text below them stays the stored data,
                // so the user still sees the expression that the barcode depends on.
                const barcode::Encoded e = barcode::encode(bc.type, sample);
                r.modules = e.modules;
                r.text = bc.data;
                r.showText = bc.showText;
                r.font.size = bc.fontSize;
                r.color = bc.color;
                break;
            }
            }
            page.ops.push_back(std::move(r));
        }
        // With a printable area starting at 10 mm, a first band 8 mm high puts the second one at
        // 10 + 8 + 1.5 = 19.5 mm.
        y += std::max(b.height, 2.0) + BandGap;
    }
    // The sheet grows beyond the paper when needed. On a 210 mm page whose printable area ends at
    // 200 mm, the labels make it 240 mm wide, and bands that together are taller than the paper
    // make it longer.
    page.sizeMm = QSizeF(std::max(size.width(), area.right() + LabelWidth), std::max(size.height(), y + t.page.marginBottom));
    return page;
}

// ---------------------------------------------------------------- window

DesignerWindow::DesignerWindow(Report *report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("DesignerWindow"));
    // The window edits its own template, so closing without saving leaves the report as it was.
    // Without a report it starts from a default template.
    if (report) m_template = report->templ();
    const QString file = report ? report->fileName() : QString();
    setWindowTitle(file.isEmpty() ? QStringLiteral("Rapor Tasarımı") : QStringLiteral("Rapor Tasarımı - %1").arg(file));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("designerToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Returns the action so that a caller can go on setting it up, as the save action does with
    // its shortcut.
    auto action = [&](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    action("saveAction", QStringLiteral("Kaydet"), QStyle::SP_DialogSaveButton, [this] { save(); })
        ->setShortcut(QKeySequence::Save);
    action("saveAsAction", QStringLiteral("Farklı Kaydet"), QStyle::SP_DirHomeIcon, [this] { saveAsAsking(); });
    bar->addSeparator();

    auto *bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("addBandButton"));
    bandButton->setText(QStringLiteral("Bant Ekle"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    // The menu follows the order of this list. The type is captured by value, since the loop
    // variable is gone by the time an entry is chosen.
    for (BandType t : {BandType::ReportTitle, BandType::PageHeader, BandType::DataHeader, BandType::GroupHeader,
                       BandType::MasterData, BandType::DetailData, BandType::GroupFooter, BandType::DataFooter,
                       BandType::Summary, BandType::PageFooter, BandType::Child}) {
        bandMenu->addAction(Band::typeCaption(t), this, [this, t] { addBand(t); });
    }
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    action("addTextAction", QStringLiteral("Metin"), QStyle::SP_FileIcon, [this] { addObject(ObjectKind::Text); });
    action("addPictureAction", QStringLiteral("Resim"), QStyle::SP_DesktopIcon, [this] { addObject(ObjectKind::Picture); });
    action("addLineAction", QStringLiteral("Çizgi"), QStyle::SP_ToolBarHorizontalExtensionButton, [this] { addObject(ObjectKind::Line); });
    action("addRectAction", QStringLiteral("Dikdörtgen"), QStyle::SP_TitleBarNormalButton, [this] { addObject(ObjectKind::Rect); });
    action("addBarcodeAction", QStringLiteral("Barkod"), QStyle::SP_FileDialogListView, [this] { addObject(ObjectKind::Barcode); });
    bar->addSeparator();
    action("deleteAction", QStringLiteral("Sil"), QStyle::SP_TrashIcon, [this] { deleteSelection(); });
    action("upAction", QStringLiteral("Yukarı"), QStyle::SP_ArrowUp, [this] { moveSelectedBand(-1); });
    action("downAction", QStringLiteral("Aşağı"), QStyle::SP_ArrowDown, [this] { moveSelectedBand(1); });
    bar->addSeparator();
    auto *zoom = new QComboBox(bar);
    zoom->setObjectName(QStringLiteral("zoomCombo"));
    // The percentage is also kept as item data, so the zoom handler reads a number and does not
    // have to parse the "%100" shown to the user.
    for (int p : {50, 75, 100, 150, 200, 300}) zoom->addItem(QStringLiteral("%%1").arg(p), p);
    // Small sheets (labels, receipts) are easier to work on enlarged.
    const int startZoom = m_template.page.sizeMm().width() < 150 ? 200 : 100;
    // Both possible starting values, 100 and 200, have to stay in the list above; otherwise
    // findData gives -1 and the box shows no choice.
    zoom->setCurrentIndex(zoom->findData(startZoom));
    // The signal comes only from a choice by the user, not from setCurrentIndex. That matters
    // because the two views used here are created further down.
    connect(zoom, &QComboBox::activated, this, [this, zoom](int i) {
        const double z = zoom->itemData(i).toInt() / 100.0;
        m_designView->setZoom(z);
        m_previewView->setZoom(z);
    });
    bar->addWidget(zoom);
    bar->addSeparator();
    action("closeAction", QStringLiteral("Kapat"), QStyle::SP_DialogCloseButton, [this] { reject(); });

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("elementTree"));
    m_tree->setHeaderLabels({QStringLiteral("Sayfa, bantlar ve nesneler")});
    // Clearing and refilling the tree also changes its current item, which the flag filters out.
    // The handler does not call select(), because that would rebuild the tree and delete the item
    // whose signal is being handled.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_updating || !item) return;
        m_selection = item->data(0, Qt::UserRole).toString();
        rebuildProperties();
        showDesign();
    });

    m_props = new QTableWidget(0, 2);
    m_props->setObjectName(QStringLiteral("propertyTable"));
    m_props->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->verticalHeader()->setVisible(false);
    m_props->setSelectionMode(QAbstractItemView::NoSelection);

    auto *left = new QSplitter(Qt::Vertical);
    left->addWidget(m_tree);
    left->addWidget(m_props);
    left->setStretchFactor(1, 2);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("designerTabs"));
    auto scrolled = [](PageView *view) {
        auto *s = new QScrollArea;
        s->setWidget(view);
        s->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        s->setBackgroundRole(QPalette::Dark);
        return s;
    };
    m_designView = new PageView;
    m_designView->setObjectName(QStringLiteral("designView"));
    m_designView->setZoom(startZoom / 100.0);
    // A click that hits nothing named leaves the selection as it is.
    connect(m_designView, &PageView::clicked, this, [this](const QPointF &, const QString &name) {
        if (!name.isEmpty()) select(name);
    });
    // The order in which tabs are added matters: the preview must come second, because the tab
    // handler below knows it by index 1.
    m_tabs->addTab(scrolled(m_designView), QStringLiteral("Tasarım"));

    auto *previewPane = new QWidget;
    auto *pv = new QVBoxLayout(previewPane);
    pv->setContentsMargins(0, 0, 0, 0);
    auto *nav = new QHBoxLayout;
    nav->addWidget(new QLabel(QStringLiteral("Sayfa:")));
    m_previewPage = new QSpinBox;
    m_previewPage->setObjectName(QStringLiteral("previewPageSpin"));
    m_previewPage->setMinimum(1);
    // The spin box counts pages from 1 and showPreviewPage from 0.
    connect(m_previewPage, &QSpinBox::valueChanged, this, [this](int v) { showPreviewPage(v - 1); });
    nav->addWidget(m_previewPage);
    auto *refresh = new QPushButton(QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("refreshButton"));
    // Push buttons in a dialog are auto-default, so without this Enter in a property field could
    // press the button as well.
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, &DesignerWindow::renderPreview);
    nav->addWidget(refresh);
    nav->addStretch();
    pv->addLayout(nav);
    m_previewView = new PageView;
    m_previewView->setObjectName(QStringLiteral("previewView"));
    m_previewView->setZoom(startZoom / 100.0);
    connect(m_previewView, &PageView::clicked, this, [this](const QPointF &, const QString &name) {
        if (!name.isEmpty()) select(name);
    });
    pv->addWidget(scrolled(m_previewView), 1);
    m_tabs->addTab(previewPane, QStringLiteral("Önizleme"));

    m_script = new QPlainTextEdit;
    m_script->setObjectName(QStringLiteral("scriptEdit"));
    // The text is set before the signal is connected, so that loading the script does not mark the
    // template as modified.
    m_script->setPlainText(m_template.script.join(QLatin1Char('\n')));
    connect(m_script, &QPlainTextEdit::textChanged, this, [this] {
        if (m_updating) return;
        m_template.script = m_script->toPlainText().split(QLatin1Char('\n'));
        // Splitting an empty text gives a list with one empty line. It is turned into an empty
        // list, so that clearing the editor leaves no script at all.
        if (m_template.script.size() == 1 && m_template.script.front().isEmpty()) m_template.script.clear();
        changed(false);
    });
    m_tabs->addTab(m_script, QStringLiteral("Betik"));

    m_variables = new QTableWidget(0, 2);
    m_variables->setObjectName(QStringLiteral("variableTable"));
    m_variables->setHorizontalHeaderLabels({QStringLiteral("Değişken"), QStringLiteral("Değer (ifade)")});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    // Reads the whole table back into the template whichever cell changed. Rows without a name are
    // skipped, which also covers the blank last row, and the second column is stored as an
    // expression.
    connect(m_variables, &QTableWidget::cellChanged, this, [this] {
        if (m_updating) return;
        QList<Variable> vars;
        for (int r = 0; r < m_variables->rowCount(); ++r) {
            const QString name = m_variables->item(r, 0) ? m_variables->item(r, 0)->text().trimmed() : QString();
            if (name.isEmpty()) continue;
            vars.append(Variable{name, m_variables->item(r, 1) ? m_variables->item(r, 1)->text() : QString(), QVariant()});
        }
        m_template.variables = vars;
        // Once the last row has a name, the table is refilled to get a new blank row. With two
        // variables there are three rows; naming the third makes three variables and four rows.
        if (!m_variables->item(m_variables->rowCount() - 1, 0)
            || !m_variables->item(m_variables->rowCount() - 1, 0)->text().isEmpty())
            rebuildVariables();
        changed(false);
    });
    m_tabs->addTab(m_variables, QStringLiteral("Değişkenler"));
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab, and renderPreview needs the timer and status label created below.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) renderPreview();
    });

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(m_tabs);
    split->setStretchFactor(1, 3);
    split->setSizes({400, 800});

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);

    // Each start() restarts the wait, so a run of quick edits, such as typing in the script, is
    // rendered once, 250 ms after the last one.
    m_renderTimer = new QTimer(this);
    m_renderTimer->setSingleShot(true);
    m_renderTimer->setInterval(250);
    connect(m_renderTimer, &QTimer::timeout, this, &DesignerWindow::renderPreview);

    // Its frame and title bar included, inside a 1280x800 screen.
    resize(1200, 740);
    // From here on the widgets and the timer exist, as the functions below need. The selection is
    // set first because the tree, the properties and the highlight are derived from it.
    m_selection = QStringLiteral("page");
    rebuildTree();
    rebuildProperties();
    rebuildVariables();
    showDesign();
    renderPreview();
}

DesignerWindow::~DesignerWindow() = default;

// The style sheet doubles as the record of whether the message is an error: changed() clears a
// message only when the style is empty.
void DesignerWindow::status(const QString &text, bool error)
{
    m_status->setText(text);
    m_status->setStyleSheet(error ? QStringLiteral("color:#b00000;") : QString());
}

// The word "page" is tested first and stands for the page setup; other names are looked up as a
// band, then as an object. The result is null for an empty or unknown name. It points into
// m_template, so it must not be kept after the element is deleted.
Element *DesignerWindow::selectedElement() const
{
    if (m_selection == u"page") return const_cast<PageSetup *>(&m_template.page);
    if (m_selection.isEmpty()) return nullptr;
    if (Band *b = m_template.band(m_selection)) return b;
    return m_template.object(m_selection);
}

// For a selected object this is the band that holds it, so a new object can be added beside it.
// Null when the name matches neither a band nor an object.
Band *DesignerWindow::selectedBand() const
{
    if (Band *b = m_template.band(m_selection)) return b;
    if (ReportObject *o = m_template.object(m_selection)) return m_template.bandOf(o);
    return nullptr;
}

// The tree's own handler is muted during rebuildTree, so the properties and the highlight have to
// be refreshed here. A selection is no edit, so changed() is not called.
void DesignerWindow::select(const QString &name)
{
    m_selection = name;
    rebuildTree();
    rebuildProperties();
    showDesign();
}

void DesignerWindow::rebuildTree()
{
    // The flag is a plain bool, not a counter. The rebuild functions must therefore not run inside
    // one another, or the inner one would clear it while the outer is still filling its widget.
    m_updating = true;
    m_tree->clear();
    auto *pageItem = new QTreeWidgetItem(m_tree, {QStringLiteral("Sayfa (%1)").arg(paperName(m_template.page.paper))});
    pageItem->setData(0, Qt::UserRole, QStringLiteral("page"));
    QTreeWidgetItem *current = m_selection == u"page" ? pageItem : nullptr;
    for (const auto &b : m_template.bands) {
        auto *bi = new QTreeWidgetItem(m_tree, {QStringLiteral("%1 (%2)").arg(b->name, Band::typeCaption(b->type))});
        // Items carry the element's name rather than a pointer, so an item never refers to a
        // deleted element; the selection handler reads the name back from here.
        bi->setData(0, Qt::UserRole, b->name);
        if (b->name == m_selection) current = bi;
        for (const auto &o : b->objects) {
            QString label = QStringLiteral("%1 (%2)").arg(o->name, kindCaption(o->kind()));
            if (o->kind() == ObjectKind::Text) {
                // Line breaks and runs of spaces are folded to keep the label on one line. A text
                // of 35 characters shows its first 30 and an ellipsis, one of exactly 30 is shown
                // whole.
                const QString t = static_cast<const TextObject &>(*o).text.simplified();
                if (!t.isEmpty()) label += QStringLiteral(": ") + (t.size() > 30 ? t.left(30) + QStringLiteral("…") : t);
            }
            auto *oi = new QTreeWidgetItem(bi, {label});
            oi->setData(0, Qt::UserRole, o->name);
            if (o->name == m_selection) current = oi;
        }
    }
    m_tree->expandAll();
    if (current) m_tree->setCurrentItem(current);
    m_updating = false;
}

// Creates one row and one editor for each property the selected element defines. Every editor gets
// its value before its signal is connected and later hands changes to setProperty by key, so it
// always acts on the element selected at that moment.
void DesignerWindow::rebuildProperties()
{
    m_updating = true;
    m_props->clearContents();
    m_props->setRowCount(0);
    Element *e = selectedElement();
    if (!e) {
        // The early return must clear the flag too, or later edits in the window would be ignored.
        m_updating = false;
        return;
    }
    const QList<PropDef> defs = e->propDefs();
    m_props->setRowCount(int(defs.size()));
    for (int row = 0; row < defs.size(); ++row) {
        const PropDef &d = defs[row];
        auto *caption = new QTableWidgetItem(captionOf(d));
        caption->setFlags(Qt::ItemIsEnabled);
        caption->setToolTip(d.key);
        caption->setData(Qt::UserRole, d.key);
        m_props->setItem(row, 0, caption);
        const QVariant value = e->prop(d.key);
        // The editors' handlers capture this copy, because the definitions list is local and gone
        // when they run.
        const QString key = d.key;
        QWidget *editor = nullptr;
        switch (d.kind) {
        case PropKind::Bool: {
            auto *c = new QCheckBox;
            c->setChecked(value.toBool());
            connect(c, &QCheckBox::toggled, this, [this, key](bool on) { setProperty(key, on); });
            editor = c;
            break;
        }
        case PropKind::Choice: {
            auto *c = new QComboBox;
            c->addItems(d.choices);
            c->setCurrentText(value.toString());
            connect(c, &QComboBox::textActivated, this, [this, key](const QString &t) { setProperty(key, t); });
            editor = c;
            break;
        }
        case PropKind::Content: {
            auto *t = new QPlainTextEdit;
            t->setPlainText(value.toString());
            t->setMinimumHeight(70);
            // Stores on each keystroke. A successful setProperty does not rebuild this table, so
            // the editor keeps its focus and cursor while the user types.
            connect(t, &QPlainTextEdit::textChanged, this, [this, key, t] { setProperty(key, t->toPlainText()); });
            editor = t;
            m_props->setRowHeight(row, 80);
            break;
        }
        default: {
            auto *l = new QLineEdit(valueText(value));
            connect(l, &QLineEdit::editingFinished, this, [this, key, l] {
                // Leaving a field also ends editing, so an untouched value must not be written
                // back. A stored 12.346 is shown as "12.35"; without this comparison, tabbing
                // through the field would round it to 12.35 and mark the template modified.
                if (valueText(property(key)) != l->text()) setProperty(key, l->text());
            });
            editor = l;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("prop_") + key);
        m_props->setCellWidget(row, 1, editor);
    }
    m_props->resizeColumnToContents(0);
    m_updating = false;
}

void DesignerWindow::rebuildVariables()
{
    m_updating = true;
    // One row more than there are variables: the blank last row is where the user adds a new one.
    // An empty list gives just that row.
    m_variables->setRowCount(int(m_template.variables.size()) + 1);
    for (int r = 0; r < m_template.variables.size(); ++r) {
        const Variable &v = m_template.variables[r];
        m_variables->setItem(r, 0, new QTableWidgetItem(v.name));
        // A value the program gave as it stands shows (and is kept, when the
        // table is edited) as the expression that gives it back.
        m_variables->setItem(r, 1, new QTableWidgetItem(v.expressionText()));
    }
    const int last = m_variables->rowCount() - 1;
    m_variables->setItem(last, 0, new QTableWidgetItem());
    m_variables->setItem(last, 1, new QTableWidgetItem());
    m_updating = false;
}

// Gives an invalid QVariant when nothing is selected or the element has no such property.
QVariant DesignerWindow::property(const QString &key) const
{
    Element *e = selectedElement();
    return e && e->hasProp(key) ? e->prop(key) : QVariant();
}

// The way in for the property editors. Returns false when the table is being refilled, nothing is
// selected, the new name is taken or the element rejects the value; the last two also show an
// error in the status line.
bool DesignerWindow::setProperty(const QString &key, const QVariant &value)
{
    if (m_updating) return false;
    Element *e = selectedElement();
    if (!e) return false;
    const bool rename = key == u"name";
    if (rename) {
        const QString n = value.toString().trimmed();
        // Names are compared without regard to case, so changing only the case of the element's
        // own name, "Memo1" to "MEMO1", is allowed although the lookup may find the element
        // itself.
        if (n.compare(m_selection, Qt::CaseInsensitive) != 0 && (m_template.band(n) || m_template.object(n))) {
            status(QStringLiteral("\"%1\" adı zaten kullanılıyor").arg(n), true);
            // Puts the old name back in the editor, which still shows the refused one.
            rebuildProperties();
            return false;
        }
    }
    try {
        e->setProp(key, value);
    } catch (const ReportError &err) {
        status(err.message(), true);
        return false;
    }
    if (rename) {
        // Bands that named the renamed one keep pointing at it.
        const QString old = m_selection;
        // Read back from the element, so that the parent links and the selection carry the name as
        // it was stored.
        const QString now = e->prop(QStringLiteral("name")).toString();
        for (const auto &b : m_template.bands)
            if (b->parent.compare(old, Qt::CaseInsensitive) == 0) b->parent = now;
        // Must precede changed(), which finds the tree item and the highlight by this name.
        m_selection = now;
    }
    // Name, text and type are part of the tree labels, so changing them rebuilds the tree as well.
    changed(rename || key == u"text" || key == u"type");
    return true;
}

// The new band goes through the template with a unique name made from its type, becomes the
// selection and is returned. The template owns it; the pointer is good until the band is deleted.
Band *DesignerWindow::addBand(BandType type)
{
    const QString prefix = Band::typeName(type);
    // Master and detail data bands start 6 mm high, the others 10 mm.
    Band &b = m_template.addBand(type, m_template.uniqueName(prefix), type == BandType::MasterData || type == BandType::DetailData ? 6 : 10);
    m_selection = b.name;
    changed(true);
    rebuildProperties();
    return &b;
}

// Adds to the selected band or to the band of the selected object, at its top left corner. Returns
// null with an error in the status line when neither is selected, for instance when the page is.
ReportObject *DesignerWindow::addObject(ObjectKind kind)
{
    Band *b = selectedBand();
    if (!b) {
        status(QStringLiteral("Önce nesnenin ekleneceği bandı seçiniz"), true);
        return nullptr;
    }
    ReportObject *o = nullptr;
    // The starting height follows the band but stays between 1 and 5 mm: a band of 3 gives 3, one
    // of 10 gives 5, and one of 0 gives 1.
    const double h = std::max(1.0, std::min(5.0, b->height));
    switch (kind) {
    case ObjectKind::Text: o = &b->addText(m_template.uniqueName(QStringLiteral("Memo")), QRectF(0, 0, 40, h), QStringLiteral("Metin")); break;
    case ObjectKind::Picture: o = &b->addPicture(m_template.uniqueName(QStringLiteral("Picture")), QRectF(0, 0, 30, std::max(h, 10.0))); break;
    case ObjectKind::Line: o = &b->addLine(m_template.uniqueName(QStringLiteral("Line")), QPointF(0, 0), QPointF(50, 0)); break;
    case ObjectKind::Rect: o = &b->addRect(m_template.uniqueName(QStringLiteral("Shape")), QRectF(0, 0, 30, h)); break;
    case ObjectKind::Barcode:
        // Barcodes start at least 15 mm high and pictures at least 10 mm, even in a lower band,
        // where they reach past its bottom edge.
        o = &b->addBarcode(m_template.uniqueName(QStringLiteral("Barcode")), QRectF(0, 0, 40, std::max(h, 15.0)),
                           BarcodeType::Auto, QStringLiteral("869000000000"));
        break;
    }
    m_selection = o->name;
    changed(true);
    rebuildProperties();
    return o;
}

// Deleting a band deletes its objects with it, since the band owns them. The page matches neither
// lookup and cannot be deleted.
void DesignerWindow::deleteSelection()
{
    if (Band *b = m_template.band(m_selection)) {
        std::erase_if(m_template.bands, [b](const std::unique_ptr<Band> &p) { return p.get() == b; });
    } else if (ReportObject *o = m_template.object(m_selection)) {
        Band *owner = m_template.bandOf(o);
        std::erase_if(owner->objects, [o](const std::unique_ptr<ReportObject> &p) { return p.get() == o; });
    } else {
        return;
    }
    // The deleted name must not stay selected, so the selection falls back to the page before the
    // tree and properties are rebuilt.
    m_selection = QStringLiteral("page");
    changed(true);
    rebuildProperties();
}

void DesignerWindow::moveSelectedBand(int delta)
{
    Band *b = m_template.band(m_selection);
    if (!b) return;
    auto &bands = m_template.bands;
    // Found by address, because the position in the list is needed for the swap.
    const auto it = std::find_if(bands.begin(), bands.end(), [b](const auto &p) { return p.get() == b; });
    const long index = it - bands.begin();
    const long target = index + delta;
    // The first band cannot go up nor the last one down: index 0 with delta -1 gives -1 and
    // nothing changes, not even the modified mark.
    if (target < 0 || target >= long(bands.size())) return;
    std::swap(bands[size_t(index)], bands[size_t(target)]);
    changed(true);
}

// Goes through the editor, whose textChanged handler stores the lines in the template and marks it
// modified.
void DesignerWindow::setScriptText(const QString &text) { m_script->setPlainText(text); }

// The refill mutes the table's handler, so the template is set directly and changed() is called
// here.
void DesignerWindow::setVariables(const QList<Variable> &variables)
{
    m_template.variables = variables;
    rebuildVariables();
    changed(false);
}

// Call after each edit of m_template. Pass true when the tree's items or labels are affected; the
// selection must already be up to date by then.
void DesignerWindow::changed(bool structure)
{
    m_modified = true;
    if (structure) rebuildTree();
    showDesign();
    m_renderTimer->start();
    // An edit clears an ordinary message such as the page count or "saved", which no longer holds.
    // An error stays until another message replaces it.
    if (!m_status->text().isEmpty() && m_status->styleSheet().isEmpty()) status(QString());
}

void DesignerWindow::showDesign()
{
    m_design = designPage(m_template);
    m_designView->setPage(m_design);
    QRectF highlight;
    for (const RenderOp &op : m_design.ops) {
        // Text operations are skipped for a band, so its strip is outlined and not its label; for
        // an object they count, since text objects are drawn as text. With the page selected no
        // operation normally matches, and the empty rectangle is passed on.
        if (op.objectName == m_selection && (op.kind != RenderOp::Kind::Text || !m_template.band(m_selection))) {
            highlight = op.rect;
            break;
        }
    }
    m_designView->setHighlight(highlight);
}

// Runs from the timer, the refresh button, the preview tab and the constructor. It asks the report
// for its datasets each time, or uses none without a report.
void DesignerWindow::renderPreview()
{
    // A render asked for directly also covers the waiting one, so the timer is stopped to avoid
    // doing the work twice.
    m_renderTimer->stop();
    const QList<DatasetBinding> data = m_report ? m_report->datasets() : QList<DatasetBinding>();
    try {
        // If rendering throws, the assignment does not happen and the pages of the last successful
        // render stay on view beside the error.
        m_preview = kit::report::render(m_template, data);
        m_previewError.clear();
        status(QStringLiteral("Önizleme: %1 sayfa").arg(m_preview.pageCount()));
    } catch (const ReportError &e) {
        m_previewError = e.message();
        status(e.message(), true);
    }
    // The maximum is at least 1 to agree with the spin box's minimum when there are no pages. If
    // the report got shorter, the box pulls its value back to the last page.
    m_previewPage->setMaximum(std::max(1, m_preview.pageCount()));
    showPreviewPage(m_previewPage->value() - 1);
    // Sent after a failed render too.
    emit previewRendered();
}

void DesignerWindow::showPreviewPage(int index)
{
    if (m_preview.pageCount() == 0) {
        m_previewView->clearPage();
        return;
    }
    // The index is kept within the pages: asking for index 4 of a 3-page preview shows index 2.
    m_previewView->setPage(m_preview.pages.at(std::clamp(index, 0, m_preview.pageCount() - 1)));
}

// The file is written first. If that fails, the report, its file name and the modified mark stay
// untouched, and the user can try again.
bool DesignerWindow::saveAs(const QString &path)
{
    if (path.isEmpty()) return false;
    try {
        m_template.saveFile(path);
    } catch (const ReportError &e) {
        kit::Msg::error(e.message());
        return false;
    }
    // Set before the template is handed to the report, so that the report gets the new folder too.
    m_template.sourceDir = QFileInfo(path).absolutePath();
    if (m_report) {
        m_report->setTemplate(m_template);
        m_report->setFileName(path);
    }
    m_modified = false;
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1").arg(path));
    status(QStringLiteral("Kaydedildi: %1").arg(path));
    return true;
}

bool DesignerWindow::save()
{
    const QString file = m_report ? m_report->fileName() : QString();
    if (file.isEmpty()) {
        saveAsAsking();
        // When there were changes, a cancelled or failed dialog leaves the modified mark set and
        // this gives false, which makes reject() keep the window open.
        return !m_modified;
    }
    return saveAs(file);
}

void DesignerWindow::saveAsAsking()
{
    const QString start = m_report && !m_report->fileName().isEmpty() ? m_report->fileName() : QStringLiteral("rapor.fr3");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Rapor Şablonunu Kaydet"), start,
                                                      QStringLiteral("Rapor Dosyaları (*.fr3);;Tüm Dosyalar (*)"));
    // The path is empty when the user cancels the file dialog.
    if (!path.isEmpty()) saveAs(path);
}

// QDialog sends Escape and the window's close button here as well as the toolbar action, so the
// question about unsaved changes is asked in one place.
void DesignerWindow::reject()
{
    if (m_modified) {
        const auto answer = kit::Msg::show(QStringLiteral("Rapor Tasarımı"), QStringLiteral("Değişiklikler kaydedilsin mi?"),
                                           QMessageBox::Question,
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel) return;
        // If the save fails or its file dialog is cancelled, the window stays open with the
        // changes. Answering No goes on to close and drops them, as the report was never given the
        // edited template.
        if (answer == QMessageBox::Yes && !save()) return;
    }
    QDialog::reject();
}

} // namespace kit::report
