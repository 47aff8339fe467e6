#pragma once
// The preview window: pages one at a time, zoom (at the start the page's
// whole width), paging, find, print through the print dialog and the export
// menu (PDF, JPEG, HTML, Excel).
#include "kit/report/prepared.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace kit::report {

class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, PageWidth, WholePage };

    explicit PreviewWindow(const PreparedReport &report, QWidget *parent = nullptr);

    const PreparedReport &report() const { return m_report; }
    int pageCount() const { return m_report.pageCount(); }
    int currentPage() const { return m_page; }   // 0-based
    void showPage(int index);
    void setZoomPercent(int percent);
    void setZoomMode(ZoomMode mode);
    double zoom() const;
    PageView *pageView() const { return m_view; }

    // Finds the next text containing `text` (Turkish letter case ignored),
    // from the one found last, over every page; shows and marks it.
    bool findNext(const QString &text);

    // What the export menu and the print button do after asking: write the
    // report as "pdf", "jpeg", "html" or "xlsx". Throws ReportError.
    QStringList exportTo(const QString &format, const QString &path);
    void printTo(QPrinter &printer);

public slots:
    void firstPage() { showPage(0); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(pageCount() - 1); }
    void printWithDialog();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void exportAsking(const QString &format);
    void applyZoom();
    void updateState();

    PreparedReport m_report;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;   // the whole width of the page in view
    int m_percent = 100;
    int m_foundPage = -1;
    int m_foundOp = -1;
    QString m_lastFind;

    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoomCombo = nullptr;
    QSpinBox *m_pageSpin = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace kit::report
