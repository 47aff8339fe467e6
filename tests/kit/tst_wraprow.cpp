// A row of buttons that wraps: wide enough, it stands exactly as the box
// layout the forms had (the same sizes and places, what follows the stretch
// at the right end); too narrow, it goes on to further lines, each button
// whole, in its order and within the row, what follows the stretch at the
// right end of its line, and its window may be as narrow as its widest button.
// A band of fields too wide for its window scrolls sideways instead.
#include "kit/ui/wraprow.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// One of the rows the forms build: widgets, each with its stretch factor,
// and where the stretch stands (-1: none).
struct RowKind {
    std::function<QList<QPair<QWidget *, int>>(QWidget *)> make;
    int stretchAt;
};

QPushButton *button(QWidget *p, const char *text) { return new QPushButton(QString::fromUtf8(text), p); }

RowKind buttonsAndExit()
{
    return {[](QWidget *p) {
                return QList<QPair<QWidget *, int>>{{button(p, "Yeni Satış [F2]"), 0}, {button(p, "Düzenle [F3]"), 0},
                                                    {button(p, "Yazdır"), 0}, {button(p, "Çıkış [Esc]"), 0}};
            },
            3};
}

RowKind twoLineButtons()
{
    return {[](QWidget *p) {
                return QList<QPair<QWidget *, int>>{{button(p, "Yeni\n[F2]"), 0}, {button(p, "Kaydet\n[F3]"), 0},
                                                    {button(p, "İptal Et\n[F4]"), 0}, {button(p, "Çıkış\n[Esc]"), 0}};
            },
            3};
}

RowKind buttonsOnly()
{
    return {[](QWidget *p) {
                return QList<QPair<QWidget *, int>>{{button(p, "A [12]"), 0}, {button(p, "K [3]"), 0}, {button(p, "T [15]"), 0},
                                                    {button(p, "Yeni Servis Aç"), 0}, {button(p, "Çıkış"), 0}};
            },
            -1};
}

// A search bar: a label, a list, a list and an editor that share the room
// left by their stretch factors (the editor may shrink), option buttons and
// tool buttons.
RowKind searchBar()
{
    return {[](QWidget *p) {
                auto *combo = new QComboBox(p);
                combo->addItems({QStringLiteral("Müşteri Bilgisine Göre"), QStringLiteral("Tarih Kriterine Göre")});
                auto *edit = new QLineEdit(p);
                edit->setMinimumWidth(180);
                auto *fields = new QComboBox(p);
                fields->addItems({QStringLiteral("Müşteri Kodu"), QStringLiteral("Personel Adı")});
                QList<QPair<QWidget *, int>> out{{new QLabel(QStringLiteral("Arama Türü"), p), 0}, {combo, 0}, {fields, 2}, {edit, 1},
                                                 {new QRadioButton(QStringLiteral("ile başlayan"), p), 0},
                                                 {new QRadioButton(QStringLiteral("içeren"), p), 0}};
                for (const char *t : {"Excel", "Html", "Xml"}) {
                    auto *tool = new QToolButton(p);
                    tool->setText(QString::fromLatin1(t));
                    out.append({tool, 0});
                }
                return out;
            },
            -1};
}

struct Built {
    std::unique_ptr<QWidget> host;
    QList<QWidget *> widgets;
};

Built build(const RowKind &kind, bool wrapping)
{
    Built b{std::make_unique<QWidget>(), {}};
    const auto items = kind.make(b.host.get());
    kit::WrapRow *wrap = wrapping ? new kit::WrapRow(b.host.get()) : nullptr;
    QHBoxLayout *box = wrapping ? nullptr : new QHBoxLayout(b.host.get());
    for (int i = 0; i < items.size(); ++i) {
        if (i == kind.stretchAt) wrapping ? wrap->addStretch() : box->addStretch();
        wrapping ? wrap->addWidget(items[i].first, items[i].second) : box->addWidget(items[i].first, items[i].second);
        b.widgets << items[i].first;
    }
    b.host->show();
    return b;
}

void layOut(QWidget *host, int width)
{
    host->resize(width, host->layout()->heightForWidth(width) > 0 ? host->layout()->heightForWidth(width) : 60);
    host->layout()->activate();
    QCoreApplication::processEvents();
}

// The least width a layout gives the widget.
int leastWidth(const QWidget *w) { return QWidgetItem(const_cast<QWidget *>(w)).minimumSize().width(); }

QString place(const QWidget *w)
{
    const QRect g = w->geometry();
    return QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

} // namespace

class TestWrapRow : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("buttons and the exit") << 0;
        QTest::newRow("buttons of two lines") << 1;
        QTest::newRow("buttons without a stretch") << 2;
        QTest::newRow("a search bar") << 3;
    }

    // As wide as a box layout takes it whole or squeezed, the row stands as
    // that box layout does, height included.
    void standsAsABoxWhereItFits_data() { rows_data(); }
    void standsAsABoxWhereItFits()
    {
        QFETCH(int, kind);
        const RowKind k = kind == 0 ? buttonsAndExit() : kind == 1 ? twoLineButtons() : kind == 2 ? buttonsOnly() : searchBar();
        Built box = build(k, false);
        Built wrap = build(k, true);
        QCOMPARE(wrap.host->layout()->sizeHint(), box.host->layout()->sizeHint());
        const int least = box.host->layout()->minimumSize().width();
        const int hint = box.host->layout()->sizeHint().width();
        for (int width : {least, (least + hint) / 2, hint, hint + 1, hint + 37, hint + 400}) {
            box.host->resize(width, 80);
            wrap.host->resize(width, 80);
            box.host->layout()->activate();
            wrap.host->layout()->activate();
            QCoreApplication::processEvents();
            QCOMPARE(static_cast<kit::WrapRow *>(wrap.host->layout())->lineCount(), 1);
            for (int i = 0; i < box.widgets.size(); ++i)
                QVERIFY2(box.widgets[i]->geometry() == wrap.widgets[i]->geometry(),
                         qPrintable(QStringLiteral("width %1, item %2: %3 in the box, %4 in the row")
                                        .arg(width).arg(i).arg(place(box.widgets[i]), place(wrap.widgets[i]))));
        }
    }

    // Narrower than the box layout's least: the row's least is its widest
    // item; on every width down to it each item stands whole at its hint (or
    // its least, alone on a too narrow line), in order, within the row and
    // apart from the others, what follows the stretch at its line's right end.
    void wrapsWhereItDoesNot_data() { rows_data(); }
    void wrapsWhereItDoesNot()
    {
        QFETCH(int, kind);
        const RowKind k = kind == 0 ? buttonsAndExit() : kind == 1 ? twoLineButtons() : kind == 2 ? buttonsOnly() : searchBar();
        Built wrap = build(k, true);
        auto *row = static_cast<kit::WrapRow *>(wrap.host->layout());
        const int boxLeast = build(k, false).host->layout()->minimumSize().width();
        int widest = 0;
        for (QWidget *w : wrap.widgets) widest = qMax(widest, leastWidth(w));
        int left, top, right, bottom;
        row->getContentsMargins(&left, &top, &right, &bottom);
        QCOMPARE(row->minimumSize().width(), widest + left + right);
        for (int width = boxLeast - 1; width >= row->minimumSize().width(); width -= 23) {
            layOut(wrap.host.get(), width);
            QVERIFY2(row->lineCount() > 1, qPrintable(QString::number(width)));
            const QRect inside = wrap.host->rect().marginsRemoved(QMargins(left, top, right, bottom));
            for (int i = 0; i < wrap.widgets.size(); ++i) {
                const QWidget *w = wrap.widgets[i];
                const QString where = QStringLiteral("width %1, item %2 at %3").arg(width).arg(i).arg(place(w));
                QVERIFY2(inside.contains(w->geometry()), qPrintable(where));
                QVERIFY2(w->width() >= leastWidth(w), qPrintable(where));
                if (qobject_cast<const QAbstractButton *>(w)) QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(where));
                if (i == 0) continue;
                const QWidget *before = wrap.widgets[i - 1];
                QVERIFY2(!before->geometry().intersects(w->geometry()), qPrintable(where));
                // In order: further right on its line, or on a line below.
                QVERIFY2(w->y() > before->geometry().bottom() || w->x() > before->geometry().right(), qPrintable(where));
            }
            if (k.stretchAt >= 0) {
                const QWidget *last = wrap.widgets.last();
                QVERIFY2(last->geometry().right() == inside.right(), qPrintable(QStringLiteral("width %1: %2").arg(width).arg(place(last))));
            }
        }
    }

    // A band of fields in a window: where the window holds it, it stands as
    // the band alone would, as tall as the band and with no scroll bar; in a
    // narrower window it keeps its least width and scrolls, the bar below it
    // and nothing of it cut in height.
    void aBandScrollsSidewaysOnlyWhereItCannotStand()
    {
        QWidget window;
        auto *band = new QWidget;
        auto *fields = new QHBoxLayout(band);
        for (int i = 0; i < 4; ++i) {
            auto *amount = new QLineEdit(QStringLiteral("1.234.567,89"));
            amount->setMinimumWidth(150);
            fields->addWidget(amount);
        }
        auto *scroll = new kit::SideScroll(band);
        auto *below = new QLabel(QStringLiteral("Kalem Sayısı : 0"));
        auto *lay = new QVBoxLayout(&window);
        lay->addWidget(scroll);
        lay->addWidget(below, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int least = band->minimumSizeHint().width();
        const int height = band->sizeHint().height();
        for (const int width : {least + 200, least - 200}) {
            window.resize(width, 300);
            const QString where = QStringLiteral("window %1 px, band's least %2: ").arg(width).arg(least);
            const bool fits = width > least + 50;
            // What is still wrong once the window has taken its new width and laid out its band.
            const auto wrong = [&] {
                QStringList out;
                if (window.width() != width) out << QStringLiteral("the window is %1 px").arg(window.width());
                if (scroll->horizontalScrollBar()->isVisible() == fits) out << QStringLiteral("the bar shown: %1").arg(!fits);
                if (band->width() != (fits ? scroll->viewport()->width() : least))
                    out << QStringLiteral("the band %1 px in %2").arg(band->width()).arg(scroll->viewport()->width());
                if (scroll->viewport()->height() != band->height() || band->height() < height)
                    out << QStringLiteral("the band %1 px high in %2").arg(band->height()).arg(scroll->viewport()->height());
                if (below->geometry().top() < scroll->geometry().bottom()) out << QStringLiteral("the label overlaps the band");
                return out.join(QStringLiteral(", "));
            };
            QTRY_VERIFY2(wrong().isEmpty(), qPrintable(where + wrong()));
        }
    }

    // However the focus comes to a field of a band that scrolls (the form
    // putting it there, a click), the field comes whole into sight, its start
    // first where the view is narrower than the field; a field already whole
    // in sight leaves the band where it stands; a band that fits stays
    // unscrolled whatever field takes the focus.
    void theFocusedFieldComesIntoSight()
    {
        QWidget window;
        auto *outside = new QLineEdit;
        auto *band = new QWidget;
        auto *fields = new QHBoxLayout(band);
        QList<QLineEdit *> edits;
        for (int i = 0; i < 6; ++i) {
            edits << new QLineEdit(QStringLiteral("1.234.567,89"));
            edits.last()->setMinimumWidth(i == 5 ? 500 : 150);
            fields->addWidget(edits.last());
        }
        auto *scroll = new kit::SideScroll(band);
        auto *lay = new QVBoxLayout(&window);
        lay->addWidget(outside);
        lay->addWidget(scroll);
        window.resize(420, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QScrollBar *bar = scroll->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        const auto shown = [scroll](const QWidget *w) {
            return QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        };
        const auto inSight = [&](const QWidget *w) { return scroll->viewport()->rect().contains(shown(w)); };

        edits[4]->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY2(inSight(edits[4]), qPrintable(QStringLiteral("the form's own focus: field at %1").arg(shown(edits[4]).x())));
        bar->setValue(0);
        QTest::mouseClick(edits[3], Qt::LeftButton, {}, QPoint(2, edits[3]->height() / 2));
        QTRY_VERIFY2(inSight(edits[3]), qPrintable(QStringLiteral("a click: field at %1").arg(shown(edits[3]).x())));
        edits[5]->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(shown(edits[5]).x(), 0);   // wider than the view: its start

        // Already whole in sight: the band stays where it stands.
        bar->setValue(shown(edits[1]).x() + bar->value() - 10);
        const int at = bar->value();
        QVERIFY(inSight(edits[1]));
        outside->setFocus(Qt::OtherFocusReason);
        edits[1]->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), edits[1]);
        QCOMPARE(bar->value(), at);

        // Where the band fits, it stands unscrolled whatever field takes the focus.
        window.resize(band->minimumSizeHint().width() + 100, 200);
        QTRY_COMPARE(bar->maximum(), 0);
        for (QLineEdit *e : edits) {
            e->setFocus(Qt::OtherFocusReason);
            QCOMPARE(QApplication::focusWidget(), e);
            QCOMPARE(bar->value(), 0);
            QCOMPARE(band->pos(), QPoint(0, 0));
        }
    }
};

QTEST_MAIN(TestWrapRow)
#include "tst_wraprow.moc"
