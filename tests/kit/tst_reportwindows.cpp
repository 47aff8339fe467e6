// The preview window and the designer, driven headless.
#include "kit/db/memtable.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/text/money.h"
#include "kit/ui/designerwindow.h"
#include "kit/ui/pageview.h"
#include "kit/ui/previewwindow.h"
#include "kit/ui/reportwindows.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kit;
using namespace kit::report;
using namespace Qt::StringLiterals;

namespace {

// 60 lines of 10 mm: three pages with a title and a page number.
struct Fixture {
    // Declared before the report that points to it, so it is destroyed after it.
    MemTable rows{u"r"_s, {{u"KOD"_s, FieldType::String, 10}, {u"AD"_s, FieldType::String, 40}}};
    Report report;

    Fixture()
    {
        rows.open();
        for (int i = 1; i <= 60; ++i) {
            rows.append();
            // Padded to two digits, K01 to K60.
            rows.fieldByName(u"KOD"_s).setValue(u"K%1"_s.arg(i, 2, 10, QChar(u'0')));
            rows.fieldByName(u"AD"_s).setValue(u"Satır %1"_s.arg(i));
            rows.post();
        }
        Template t;
        t.addBand(BandType::ReportTitle, u"Title"_s, 10).addText(u"Memo1"_s, {0, 0, 120, 8}, u"LİSTE"_s);
        auto &md = t.addBand(BandType::MasterData, u"MasterData1"_s, 10).setDataset(u"r"_s);
        md.addText(u"Memo2"_s, {0, 0, 30, 8}, u"[r.KOD]"_s);
        md.addText(u"Memo3"_s, {30, 0, 100, 8}, u"[r.AD]"_s);
        t.addBand(BandType::PageFooter, u"PageFooter1"_s, 6).addText(u"Memo4"_s, {0, 0, 60, 5}, u"Sayfa [Page#]"_s);
        report.setTemplate(t);
        // The name must be the one the template uses in setDataset and in [r.KOD].
        report.setDataset(u"r"_s, &rows);
    }
};

// Reads the designer's latest rendered preview, so after an edit the caller has to wait for
// previewRendered or call renderPreview first.
QStringList previewTexts(const DesignerWindow &w)
{
    QStringList out;
    for (const RenderedPage &p : w.preview().pages) out += p.texts();
    return out;
}

} // namespace

// Each test works on a fresh Fixture and drives the real windows through their child widgets,
// found by object name, or through their public methods. Windows that run modally are handled from
// a callback, and message boxes are answered in advance, because otherwise the call that opens
// them would wait for a user.
class TestReportWindows : public QObject {
    Q_OBJECT

private slots:
    void previewPagesThroughZoomsAndFinds()
    {
        Fixture f;
        PreviewWindow w(f.report.prepare());
        w.show();
        QCOMPARE(w.pageCount(), 3);
        QCOMPARE(w.currentPage(), 0);
        // Shows the page counted from 1, while currentPage counts from 0.
        auto *spin = testsupport::findChildNamed<QSpinBox>(&w, "pageSpin");
        QTest::mouseClick(testsupport::findChildNamed<QToolButton>(&w, "nextButton"), Qt::LeftButton);
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(spin->value(), 2);
        QTest::mouseClick(testsupport::findChildNamed<QToolButton>(&w, "lastButton"), Qt::LeftButton);
        QCOMPARE(w.currentPage(), 2);
        w.nextPage();   // stays on the last page
        QCOMPARE(w.currentPage(), 2);
        // Changing the number moves the view as well, so the spin box and the page follow each
        // other in both directions.
        spin->setValue(1);
        QCOMPARE(w.currentPage(), 0);
        QTest::keyClick(&w, Qt::Key_PageDown);
        QCOMPARE(w.currentPage(), 1);
        QTest::keyClick(&w, Qt::Key_Home);
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(w.pageView()->page()->texts(), w.report().pages[0].texts());

        // Zoom: the page's whole width at the start, without scrolling sideways.
        auto *scroll = w.findChild<QScrollArea *>(u"pageScroll"_s);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        // The check above would also pass for a tiny page, so this one demands more than nine
        // tenths of the available width.
        QVERIFY(w.pageView()->width() > scroll->viewport()->width() * 9 / 10);
        // The view grows with the zoom.
        w.setZoomPercent(100);
        QCOMPARE(w.zoom(), 1.0);
        const QSize at100 = w.pageView()->size();
        w.setZoomPercent(200);
        QCOMPARE(w.zoom(), 2.0);
        // Checked against 1.9 times instead of 2, which leaves room for any part of the view that
        // does not grow with the zoom.
        QVERIFY(w.pageView()->width() > at100.width() * 19 / 10);
        w.setZoomMode(PreviewWindow::ZoomMode::WholePage);
        QVERIFY(w.pageView()->height() <= w.findChild<QWidget *>(u"pageScroll"_s)->height());

        // Find runs over the pages and marks what it found.
        auto *find = testsupport::findChildNamed<QLineEdit>(&w, "findEdit");
        // Lower case on purpose: the row reads Satır 45, so the search has to ignore case. With
        // rows 26 to 51 on the second page, the match is on page index 1.
        find->setText(u"satır 45"_s);
        QTest::mouseClick(testsupport::findChildNamed<QToolButton>(&w, "findButton"), Qt::LeftButton);
        QCOMPARE(w.currentPage(), 1);   // 25 lines on page 1, 26 on page 2
        QVERIFY(!w.pageView()->highlight().isEmpty());
        QVERIFY(!w.findNext(u"yok böyle bir şey"_s));
        QVERIFY(testsupport::findChildNamed<QLabel>(&w, "statusLabel")->text().isEmpty() == false);
        // The same text again goes on to the next match, wrapping around.
        QVERIFY(w.findNext(u"LİSTE"_s));
        // LİSTE stands in the title on the first page, so the search had to wrap around from the
        // second.
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(w.findNext(u"Sayfa"_s));
        const int first = w.currentPage();
        QVERIFY(w.findNext(u"Sayfa"_s));
        // Sayfa occurs once a page, in the footer, so the next match is on the next page. The
        // remainder covers a start on the last page: (2 + 1) % 3 = 0.
        QCOMPARE(w.currentPage(), (first + 1) % 3);

        QTemporaryDir dir;
        QCOMPARE(w.exportTo(u"pdf"_s, dir.filePath(u"o.pdf"_s)), QStringList{dir.filePath(u"o.pdf"_s)});
        QVERIFY(QFileInfo(dir.filePath(u"o.pdf"_s)).size() > 0);
        // A JPEG holds one page, so three pages give three files. exportTo returns the paths it
        // wrote.
        QCOMPARE(w.exportTo(u"jpeg"_s, dir.filePath(u"j/"_s)).size(), 3);
        QVERIFY_THROWS_EXCEPTION(ReportError, w.exportTo(u"doc"_s, dir.filePath(u"o.doc"_s)));
    }

    void reportShowsItsPreviewModally()
    {
        Fixture f;
        // A failed QVERIFY inside the callback returns from the callback alone. The flag lets the
        // test itself notice that the checks there were not reached.
        bool seen = false;
        QVERIFY(testsupport::withModal([&] { kit::report::showPreview(f.report, nullptr, true); },
                                       [&](QWidget *w) {
                                           auto *preview = qobject_cast<PreviewWindow *>(w);
                                           QVERIFY(preview);
                                           seen = preview->pageCount() == 3;
                                           // The first callback blocks inside showPreview until
                                           // the window closes, so this click is what lets the
                                           // test go on.
                                           QTest::mouseClick(testsupport::findChildNamed<QToolButton>(w, "closeButton"), Qt::LeftButton);
                                       }));
        QVERIFY(seen);
        QVERIFY(f.report.isPrepared());
    }

    void nonModalPreviewDeletesItselfOnClose()
    {
        Fixture f;
        // Returns at once and hands back no window, so the test has to look for it among the
        // application's top-level widgets.
        kit::report::showPreview(f.report, nullptr, false);
        PreviewWindow *w = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<PreviewWindow *>(top); p && p->isVisible()) w = p;
        QVERIFY(w);
        // Becomes null when the window is destroyed, whereas the plain pointer w would be left
        // dangling.
        QPointer<PreviewWindow> guard(w);
        w->close();
        // The deletion may wait for the event loop, so this keeps processing events until it has
        // happened or the time runs out.
        QTRY_VERIFY(guard.isNull());
    }

    void designerEditsAndPreviewsLive()
    {
        Fixture f;
        DesignerWindow w(&f.report);
        w.show();
        QVERIFY(w.previewError().isEmpty());
        QCOMPARE(w.preview().pageCount(), 3);

        w.select(u"Memo1"_s);
        QCOMPARE(w.selection(), u"Memo1"_s);
        // The property editors are named prop_ plus the property, and they show the values of the
        // selected object.
        auto *text = testsupport::findChildNamed<QPlainTextEdit>(&w, "prop_text");
        QCOMPARE(text->toPlainText(), u"LİSTE"_s);
        // Set up before the edit so that the signal cannot be missed. The preview is rendered some
        // time after the typing, not within setPlainText.
        QSignalSpy rendered(&w, &DesignerWindow::previewRendered);
        text->setPlainText(u"MÜŞTERİLER ([COUNT(MasterData1)])"_s);
        QVERIFY(rendered.wait(3000));
        // The title is printed before the first row, so the count of MasterData1 is still 0 at
        // that point.
        QVERIFY2(previewTexts(w).contains(u"MÜŞTERİLER (0)"_s), qPrintable(previewTexts(w).join(u" | ")));
        QVERIFY(w.isModified());

        // Geometry through the property editor.
        auto *left = testsupport::findChildNamed<QLineEdit>(&w, "prop_left");
        left->setText(u"25"_s);
        // setText from code does not emit editingFinished, so the test emits it in place of the
        // user leaving the field.
        emit left->editingFinished();
        QCOMPARE(w.templ().object(u"Memo1"_s)->rect.left(), 25.0);

        // A value that does not fit is refused and said so.
        QVERIFY(!w.setProperty(u"fontSize"_s, u"büyük"_s));
        QVERIFY(!testsupport::findChildNamed<QLabel>(&w, "statusLabel")->text().isEmpty());
        QVERIFY(!w.setProperty(u"name"_s, u"Memo2"_s));   // taken

        // An expression error shows in the status line; the designer stays usable.
        QVERIFY(w.setProperty(u"text"_s, u"[1 +]"_s));
        // Renders at once, so the error can be checked without waiting for the delayed preview.
        w.renderPreview();
        QVERIFY(w.previewError().contains(u"Memo1"_s));
        QVERIFY(w.setProperty(u"text"_s, u"BAŞLIK"_s));
        w.renderPreview();
        QVERIFY(w.previewError().isEmpty());

        // Adding and removing.
        w.select(u"MasterData1"_s);
        // The new object goes into the selected band and becomes the selection itself, which is
        // why setProperty below reaches the barcode's data.
        ReportObject *added = w.addObject(ObjectKind::Barcode);
        QVERIFY(added);
        QCOMPARE(w.templ().bandOf(added)->name, u"MasterData1"_s);
        QVERIFY(w.setProperty(u"data"_s, u"[r.KOD]"_s));
        w.renderPreview();
        QVERIFY(previewTexts(w).contains(u"K01"_s));
        Band *summary = w.addBand(BandType::Summary);
        QVERIFY(summary);
        QCOMPARE(w.selection(), summary->name);
        QVERIFY(w.addObject(ObjectKind::Text));
        // The summary is printed after the rows, so COUNT gives 60 here, unlike the 0 in the
        // title.
        QVERIFY(w.setProperty(u"text"_s, u"[COUNT()] satır"_s));
        w.renderPreview();
        QVERIFY(previewTexts(w).contains(u"60 satır"_s));
        w.select(u"Memo3"_s);
        w.deleteSelection();
        QVERIFY(!w.templ().object(u"Memo3"_s));
        // Renaming a band keeps the bands that name it pointing at it.
        w.select(u"MasterData1"_s);
        // The new band is appended at the end, where bands.back() finds it below. Adding it also
        // moves the selection, so MasterData1 has to be selected again before the rename.
        w.addBand(BandType::DataFooter)->parent = u"MasterData1"_s;
        w.select(u"MasterData1"_s);
        QVERIFY(w.setProperty(u"name"_s, u"Satirlar"_s));
        QCOMPARE(w.templ().bands.back()->parent, u"Satirlar"_s);

        // Saving writes the file and hands the template back to the report.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"tasarim.fr3"_s);
        QVERIFY(w.saveAs(file));
        QVERIFY(!w.isModified());
        QCOMPARE(f.report.fileName(), file);
        // The object added above was named Barcode1 by the designer. Finding it in the report
        // shows that saving passed the edits on.
        QVERIFY(f.report.templ().object(u"Barcode1"_s));
        Report fromFile;
        // The file names its dataset but does not contain it, so the fresh report needs r bound
        // again.
        fromFile.setDataset(u"r"_s, &f.rows);
        QVERIFY(fromFile.loadFromFile(file, Report::MissingFile::Throw));
        const PreparedReport &p = fromFile.prepare();
        QCOMPARE(p.pages.back().texts().contains(u"60 satır"_s), true);
    }

    // Values the program gives as they stand (an amount, a date) show in the
    // variable table as expressions and survive an edit of another row.
    void designerKeepsVariablesGivenAsValues()
    {
        Fixture f;
        f.report.setVariableValue(u"devir"_s, QVariant::fromValue(Money::fromString(u"1234.5"_s)));
        f.report.setVariableValue(u"gun"_s, QDate(2024, 3, 1));
        // The table lists the variables in the order they were set: devir is row 0, gun row 1 and
        // aciklama row 2, with the expression in column 1.
        f.report.setVariable(u"aciklama"_s, u"'x'"_s);
        DesignerWindow w(&f.report);
        auto *table = testsupport::findChildNamed<QTableWidget>(&w, "variableTable");
        QCOMPARE(table->item(0, 1)->text(), u"1234.500000"_s);
        QCOMPARE(table->item(1, 1)->text(), u"'01.03.2024'"_s);
        // Editing this cell must not disturb the two variables that were given as values.
        table->item(2, 1)->setText(u"'y'"_s);
        QCOMPARE(w.templ().variables.size(), 3);
        Report edited;
        edited.setTemplate(w.templ());
        QCOMPARE(edited.variable(u"devir"_s).value<Money>(), Money::fromString(u"1234.5"_s));
        // The date was turned into a quoted string, so it comes back as text, while the amount
        // above still reads as Money.
        QCOMPARE(edited.variable(u"gun"_s).toString(), u"01.03.2024"_s);
        QCOMPARE(edited.variable(u"aciklama"_s).toString(), u"y"_s);
    }

    void closingAsksAboutUnsavedChanges()
    {
        Fixture f;
        QTemporaryDir dir;
        const QString file = dir.filePath(u"liste.fr3"_s);
        // Gives the report a file name, so that answering Yes further down can save without asking
        // for one.
        f.report.saveToFile(file);
        const QByteArray saved = [&] {
            QFile in(file);
            in.open(QIODevice::ReadOnly);
            return in.readAll();
        }();

        DesignerWindow w(&f.report);
        w.show();
        w.select(u"Memo1"_s);
        QVERIFY(w.setProperty(u"text"_s, u"DEĞİŞTİ"_s));

        testsupport::MessageRecorder messages;
        // Answers are queued before reject is called, since the message box would otherwise hold
        // the test inside that call.
        messages.answerNext(QMessageBox::Cancel);
        w.reject();
        // Cancel keeps the window open with the edit still in it, so the next reject asks again.
        QVERIFY(w.isVisible());
        QCOMPARE(messages.last().text, u"Değişiklikler kaydedilsin mi?"_s);

        messages.answerNext(QMessageBox::No);
        w.reject();
        QVERIFY(!w.isVisible());
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), saved);
        // The designer works on its own copy of the template, so after answering No neither the
        // file nor the report has changed.
        QCOMPARE(static_cast<TextObject *>(f.report.templ().object(u"Memo1"_s))->text, u"LİSTE"_s);

        DesignerWindow again(&f.report);
        again.show();
        again.select(u"Memo1"_s);
        QVERIFY(again.setProperty(u"text"_s, u"KAYDEDİLDİ"_s));
        messages.answerNext(QMessageBox::Yes);
        again.reject();
        QVERIFY(!again.isVisible());
        // Read from the file itself, which shows that Yes wrote to the name the report already
        // had.
        QCOMPARE(Template::loadFile(file).object(u"Memo1"_s)->prop(u"text"_s).toString(), u"KAYDEDİLDİ"_s);
    }

    void designPageShowsEveryBandOnce()
    {
        Fixture f;
        const RenderedPage page = designPage(f.report.templ());
        QStringList texts = page.texts();
        QVERIFY(texts.contains(u"[r.KOD]"_s));   // texts as written, not evaluated
        QVERIFY(texts.contains(u"Sayfa [Page#]"_s));
        int labels = 0;
        // Each band is drawn with a label that starts with its name and a colon. The fixture has
        // three bands, so a band drawn twice or left out would change the count.
        for (const QString &t : texts)
            if (t.startsWith(u"Title:"_s) || t.startsWith(u"MasterData1:"_s) || t.startsWith(u"PageFooter1:"_s)) ++labels;
        QCOMPARE(labels, 3);
        // Clicking an object in the layout selects it.
        DesignerWindow w(&f.report);
        w.show();
        auto *view = testsupport::findChildNamed<PageView>(&w, "designView");
        const RenderOp *memo2 = nullptr;
        for (const RenderOp &op : view->page()->ops)
            if (op.objectName == u"Memo2") memo2 = &op;
        QVERIFY(memo2);
        // The op's rectangle is in millimetres, so its centre is scaled to pixels first. The shift
        // of 8 pixels each way is added afterwards and does not depend on the zoom.
        const QPointF at = memo2->rect.center() * view->pixelsPerMm() + QPointF(8, 8);
        QTest::mouseClick(view, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(w.selection(), u"Memo2"_s);
    }

    void reportOpensTheDesignerModally()
    {
        Fixture f;
        QVERIFY(testsupport::withModal([&] { kit::report::showDesigner(f.report, nullptr, true); },
                                       [&](QWidget *w) {
                                           QVERIFY(qobject_cast<DesignerWindow *>(w));
                                           // Nothing was edited, so reject closes the window
                                           // without asking and showDesigner can return.
                                           qobject_cast<DesignerWindow *>(w)->reject();
                                       }));
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
