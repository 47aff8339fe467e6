/*
 * Shows a prepared report one page at a time in a dialog and lets the user page, zoom, search,
 * print and export it. Paging from the buttons, the spin box, the keys and the search ends in
 * showPage(), which hands the page to the PageView, restores the search mark, fits the zoom and
 * refreshes the labels. m_zoomMode decides whether applyZoom() uses the fixed m_percent or works
 * the zoom out from the window and the page. The search remembers its last hit as a page index and
 * an operation index, which showPage() also reads.
 */
#include "kit/ui/previewwindow.h"

#include "kit/report/exporters.h"
#include "kit/report/reporterror.h"
#include "kit/text/turkish.h"
#include "kit/ui/msg.h"
#include "kit/ui/pageview.h"
#include "kit/ui/reportwindows.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kit::report {

PreviewWindow::PreviewWindow(const PreparedReport &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Önizleme") : QStringLiteral("Önizleme - %1").arg(report.title));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Returns the button so that a caller can add a tool tip; `slot` may be a member function or a
    // lambda, as connect() takes both.
    auto addButton = [&](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    addButton("printButton", QStringLiteral("Yazdır"), QStyle::SP_DialogSaveButton, &PreviewWindow::printWithDialog);

    auto *exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own: a click opens the menu at once.
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setAutoRaise(true);
    auto *menu = new QMenu(exportButton);
    menu->setObjectName(QStringLiteral("exportMenu"));
    menu->addAction(QStringLiteral("PDF Dosyası..."), this, [this] { exportAsking(QStringLiteral("pdf")); })
        ->setObjectName(QStringLiteral("exportPdf"));
    menu->addAction(QStringLiteral("JPEG Resmi..."), this, [this] { exportAsking(QStringLiteral("jpeg")); })
        ->setObjectName(QStringLiteral("exportJpeg"));
    menu->addAction(QStringLiteral("HTML Dosyası..."), this, [this] { exportAsking(QStringLiteral("html")); })
        ->setObjectName(QStringLiteral("exportHtml"));
    menu->addAction(QStringLiteral("Excel Dosyası..."), this, [this] { exportAsking(QStringLiteral("xlsx")); })
        ->setObjectName(QStringLiteral("exportXlsx"));
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    addButton("firstButton", QString(), QStyle::SP_MediaSkipBackward, &PreviewWindow::firstPage)->setToolTip(QStringLiteral("İlk Sayfa"));
    addButton("previousButton", QString(), QStyle::SP_MediaSeekBackward, &PreviewWindow::previousPage)->setToolTip(QStringLiteral("Önceki Sayfa"));
    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setObjectName(QStringLiteral("pageSpin"));
    // Set before valueChanged is connected: the new range moves the value from 0 to 1, and the
    // signal would run showPage() while m_view is still null. An empty report still gets the range
    // 1 to 1.
    m_pageSpin->setRange(1, std::max(1, pageCount()));
    bar->addWidget(m_pageSpin);
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_pageLabel);
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    addButton("nextButton", QString(), QStyle::SP_MediaSeekForward, &PreviewWindow::nextPage)->setToolTip(QStringLiteral("Sonraki Sayfa"));
    addButton("lastButton", QString(), QStyle::SP_MediaSkipForward, &PreviewWindow::lastPage)->setToolTip(QStringLiteral("Son Sayfa"));
    bar->addSeparator();

    m_zoomCombo = new QComboBox(bar);
    m_zoomCombo->setObjectName(QStringLiteral("zoomCombo"));
    // The first % stays as it is and %1 is replaced, so 25 reads "%25", the Turkish way. The item
    // data holds the percent; -1 and -2 below stand for the two fitting modes.
    for (int p : {25, 50, 75, 100, 125, 150, 200, 300, 400}) m_zoomCombo->addItem(QStringLiteral("%%1").arg(p), p);
    m_zoomCombo->addItem(QStringLiteral("Sayfa Genişliği"), -1);
    m_zoomCombo->addItem(QStringLiteral("Tüm Sayfa"), -2);
    m_zoomCombo->setCurrentIndex(m_zoomCombo->findData(-1));
    // activated comes from the user's choice alone, so the setCurrentIndex() calls in
    // setZoomPercent() and setZoomMode() do not come back here.
    connect(m_zoomCombo, &QComboBox::activated, this, [this](int index) {
        const int v = m_zoomCombo->itemData(index).toInt();
        if (v == -1) setZoomMode(ZoomMode::PageWidth);
        else if (v == -2) setZoomMode(ZoomMode::WholePage);
        else setZoomPercent(v);
    });
    bar->addWidget(m_zoomCombo);
    bar->addSeparator();

    m_findEdit = new QLineEdit(bar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Bul"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMinimumWidth(100);
    m_findEdit->setMaximumWidth(180);
    bar->addWidget(m_findEdit);
    // m_status is made further down, which is fine because this runs on a user's action, after
    // construction. The text stays until updateState() or a later hit replaces it.
    auto find = [this] {
        if (!findNext(m_findEdit->text())) m_status->setText(QStringLiteral("Bulunamadı: %1").arg(m_findEdit->text()));
    };
    connect(m_findEdit, &QLineEdit::returnPressed, this, find);
    addButton("findButton", QStringLiteral("Bul"), QStyle::SP_FileDialogContentsView, find);
    bar->addSeparator();
    addButton("closeButton", QStringLiteral("Kapat"), QStyle::SP_DialogCloseButton, &QDialog::accept);

    m_view = new PageView;
    m_view->setObjectName(QStringLiteral("pageView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    // The scroll area takes ownership of the view. It is not set to resize its widget, so the view
    // keeps the size PageView::refresh() gives it and the scroll bars follow that.
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);

    if (QScreen *screen = this->screen()) {
        // Nine tenths of the free screen, at most 1000 wide: 1920 x 1040 gives 1000 x 936.
        const QRect avail = screen->availableGeometry();
        resize(std::min(avail.width() * 9 / 10, 1000), avail.height() * 9 / 10);
    } else {
        resize(900, 800);
    }
    // Comes last because it uses the view, the scroll area, the spin box and both labels made
    // above.
    showPage(0);
}

// An index outside the report is clamped, so the paging slots can pass m_page - 1 or m_page + 1
// unchecked: -1 shows page 0. An empty report clears the view and leaves m_page as it is.
void PreviewWindow::showPage(int index)
{
    if (pageCount() == 0) {
        m_view->clearPage();
        updateState();
        return;
    }
    m_page = std::clamp(index, 0, pageCount() - 1);
    m_view->setPage(m_report.pages.at(m_page));
    const RenderedPage &shown = *m_view->page();
    // m_foundOp indexes the operations of m_foundPage and means nothing on another page. Coming
    // back to the found page brings its mark back.
    m_view->setHighlight(m_page == m_foundPage && m_foundOp >= 0 ? shown.ops[size_t(m_foundOp)].rect : QRectF());
    applyZoom();
    updateState();
}

void PreviewWindow::updateState()
{
    // Without the blocker setValue() would emit valueChanged and call showPage() again from inside
    // showPage().
    const QSignalBlocker block(m_pageSpin);
    m_pageSpin->setValue(m_page + 1);
    m_pageLabel->setText(QStringLiteral(" / %1 ").arg(pageCount()));
    m_status->setText(QStringLiteral("Sayfa %1 / %2").arg(pageCount() ? m_page + 1 : 0).arg(pageCount()));
}

void PreviewWindow::setZoomPercent(int percent)
{
    m_zoomMode = ZoomMode::Percent;
    // The same limits as PageView::setZoom (0.1 to 8.0), so m_percent agrees with the zoom shown
    // in this mode.
    m_percent = std::clamp(percent, 10, 800);
    const int i = m_zoomCombo->findData(m_percent);
    // A percent the list lacks, such as 156, gives -1, and setCurrentIndex(-1) would blank the
    // combo.
    if (i >= 0) m_zoomCombo->setCurrentIndex(i);
    applyZoom();
}

// The fitting modes leave m_percent alone, so going back to Percent restores the percent last set.
void PreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    if (mode == ZoomMode::Percent) setZoomPercent(m_percent);
    else {
        m_zoomCombo->setCurrentIndex(m_zoomCombo->findData(mode == ZoomMode::PageWidth ? -1 : -2));
        applyZoom();
    }
}

double PreviewWindow::zoom() const { return m_view->zoom(); }

// Must run again whenever the page, the mode or the window size changes, as a fitted zoom depends
// on all three.
void PreviewWindow::applyZoom()
{
    if (m_zoomMode == ZoomMode::Percent || pageCount() == 0) {
        m_view->setZoom(m_percent / 100.0);
        return;
    }
    const QSizeF page = m_report.pages.sizeMm(m_page);
    // Pixels a millimetre at zoom 1.0, so the quotients below are the zoom itself. With 965 pixels
    // left for a 210 mm page at 96 dpi, z is 965 / 793.7, about 1.22.
    const double perMm = m_view->logicalDpiX() / 25.4;
    // The page with the view's margin round it; at page width beside the
    // vertical scroll bar that a page taller than the window brings.
    QSize area = m_scroll->maximumViewportSize() - QSize(2, 2) * (PageView::Margin + 1);
    if (m_zoomMode == ZoomMode::PageWidth)
        area.rwidth() -= m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll->verticalScrollBar());
    double z = area.width() / (page.width() * perMm);
    // The smaller of the two ratios lets both width and height fit.
    if (m_zoomMode == ZoomMode::WholePage) z = std::min(z, area.height() / (page.height() * perMm));
    m_view->setZoom(std::max(0.1, z));
}

void PreviewWindow::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // A fixed percent does not depend on the window, so the view need not be rendered again.
    if (m_zoomMode != ZoomMode::Percent) applyZoom();
}

bool PreviewWindow::findNext(const QString &text)
{
    if (text.isEmpty() || pageCount() == 0) return false;
    // A new text starts at the top of the page on show; the same text goes on after the last hit,
    // even if the user has paged elsewhere since.
    if (text != m_lastFind) {
        m_lastFind = text;
        m_foundPage = m_page;
        m_foundOp = -1;
    }
    int page = m_foundPage < 0 ? m_page : m_foundPage;
    int op = m_foundOp;
    // One round more than there are pages, so the starting page is searched twice: first after the
    // last hit, at the end from its top. With 3 pages and a hit on page index 1 the order is 1, 2,
    // 0, 1, which finds a lone hit again.
    for (int visited = 0; visited <= pageCount(); ++visited) {
        const RenderedPage searched = m_report.pages.at(page);
        const auto &ops = searched.ops;
        for (int i = op + 1; i < int(ops.size()); ++i) {
            const RenderOp &o = ops[size_t(i)];
            if ((o.kind == RenderOp::Kind::Text || o.kind == RenderOp::Kind::Barcode) && kit::trContainsCI(o.text, text)) {
                // Stored before showPage(), which reads both to place the mark.
                m_foundPage = page;
                m_foundOp = i;
                showPage(page);
                // Read after showPage(), since fitting a page of another size changes the scale.
                // The status text is also set after it, because updateState() writes the page
                // number there.
                const double s = m_view->pixelsPerMm();
                m_scroll->ensureVisible(int(o.rect.center().x() * s), int(o.rect.center().y() * s), 50, 80);
                m_status->setText(QStringLiteral("Sayfa %1: %2").arg(page + 1).arg(o.text));
                return true;
            }
        }
        page = (page + 1) % pageCount();
        op = -1;
    }
    // Nothing found: the next search for the same text starts from the top of m_foundPage.
    m_foundOp = -1;
    m_view->setHighlight({});
    return false;
}

// Returns the paths written: the JPEG exporter supplies its own list, the other formats give back
// `path`. An unknown format throws before any exporter is called.
QStringList PreviewWindow::exportTo(const QString &format, const QString &path)
{
    if (format == u"pdf") kit::report::exportPdf(m_report, path);
    else if (format == u"html") kit::report::exportHtml(m_report, path);
    else if (format == u"xlsx") kit::report::exportXlsx(m_report, path);
    else if (format == u"jpeg") return kit::report::exportJpeg(m_report, path);
    else throw ReportError(QStringLiteral("Bilinmeyen dışa aktarma biçimi: %1").arg(format));
    return {path};
}

void PreviewWindow::exportAsking(const QString &format)
{
    struct Kind {
        const char16_t *format, *caption, *filter, *suffix;
    };
    // `format` is the key exportTo() knows, `suffix` the ending of the proposed file name; they
    // differ for JPEG ("jpeg" and "jpg"). An untitled report is proposed as "rapor.pdf" and so on.
    static const Kind kinds[] = {
        {u"pdf", u"PDF olarak kaydet", u"PDF Dosyası (*.pdf)", u"pdf"},
        {u"jpeg", u"JPEG olarak kaydet", u"JPEG Resmi (*.jpg *.jpeg)", u"jpg"},
        {u"html", u"HTML olarak kaydet", u"HTML Dosyası (*.html *.htm)", u"html"},
        {u"xlsx", u"Excel olarak kaydet", u"Excel Dosyası (*.xlsx)", u"xlsx"},
    };
    for (const Kind &k : kinds) {
        if (format != QStringView(k.format)) continue;
        const QString base = m_report.title.isEmpty() ? QStringLiteral("rapor") : m_report.title;
        QString path = QFileDialog::getSaveFileName(this, QString::fromUtf16(k.caption),
                                                    base + QLatin1Char('.') + QString::fromUtf16(k.suffix),
                                                    QString::fromUtf16(k.filter));
        // An empty path means the user cancelled the dialog.
        if (path.isEmpty()) return;
        try {
            exportTo(format, path);
        } catch (const ReportError &e) {
            kit::Msg::error(e.message());
        }
        return;
    }
}

void PreviewWindow::printTo(QPrinter &printer) { printPages(m_report, printer); }

void PreviewWindow::printWithDialog()
{
    if (pageCount() == 0) return;
    try {
        // The qualified name is needed: a plain printWithDialog would find this member instead of
        // the free function.
        kit::report::printWithDialog(m_report, this);
    } catch (const ReportError &e) {
        kit::Msg::error(e.message());
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent *e)
{
    // Page Up, Page Down, Home and End turn pages only while the find box lacks the focus, so they
    // do not page under someone typing there; the print, find and zoom shortcuts work in both
    // cases.
    const bool inFind = m_findEdit->hasFocus();
    if (e->matches(QKeySequence::Print)) {
        printWithDialog();
        return;
    }
    if (e->matches(QKeySequence::Find)) {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        findNext(m_findEdit->text());
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal) {
            // Steps from the zoom on show, not from m_percent, so it goes on smoothly from a
            // fitted page and switches to Percent mode. int() drops the fraction: 100 goes to 125,
            // then 156, and 156 steps back to 124.
            setZoomPercent(int(zoom() * 100 * 1.25));
            return;
        }
        if (e->key() == Qt::Key_Minus) {
            setZoomPercent(int(zoom() * 100 / 1.25));
            return;
        }
    }
    if (!inFind) {
        switch (e->key()) {
        case Qt::Key_PageDown: nextPage(); return;
        case Qt::Key_PageUp: previousPage(); return;
        case Qt::Key_Home: firstPage(); return;
        case Qt::Key_End: lastPage(); return;
        default: break;
        }
    }
    // QLineEdit lets Return travel on to the dialog after returnPressed, and QDialog would take it
    // as the key for a default button.
    if (inFind && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) return;   // the edit finds
    QDialog::keyPressEvent(e);
}

} // namespace kit::report
