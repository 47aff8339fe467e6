/*
 * Builds the bar a retail list is searched from and turns its controls into two signals plus
 * readers for the current choice; it runs no query itself. cxComboBox1 decides which of two panels
 * is seen: the search panel emits searchChanged at each change of its text, while the date panel
 * emits listRequested from its button. A month and a typed range end up in the same two date
 * editors, so firstDate() and lastDate() serve both. The constructor sets the starting state by
 * calling showMonth, kindChanged and setOpen itself, before the connections exist.
 */
#include "sales/forms/retaillistbar.h"

#include "kit/text/dates.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/wraprow.h"
#include "sales/retaillists.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sales {

namespace {

// Qt makes radio buttons with the same parent exclude each other, so the parent also decides the
// group: the three match options hang on the search panel, month and range on the date panel, and
// neither group unchecks the other.
QRadioButton *radio(QWidget *parent, const char *name, const QString &text, const QString &hint = {})
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) r->setToolTip(hint);
    return r;
}

} // namespace

RetailListBar::RetailListBar(QWidget *parent, const QStringList &kinds, bool dateFirst, const QStringList &fields,
                             int initialField)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RzPanel1"));
    cxButton1 = new QToolButton(this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setText(QStringLiteral("Arama Kriterleri"));
    cxButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cxButton1->setArrowType(Qt::DownArrow);
    cxButton1->setCheckable(true);
    cxButton1->setChecked(true);
    cxButton1->setAutoRaise(true);
    cxButton1->setFixedHeight(23);

    m_content = new QFrame(this);
    m_content->setObjectName(QStringLiteral("cxGroupBox1"));
    m_content->setFrameShape(QFrame::StyledPanel);

    cxComboBox1 = new QComboBox(m_content);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->addItems(kinds);

    // ---- search panel
    m_searchPanel = new QWidget(m_content);
    cxComboBox2 = new QComboBox(m_searchPanel);
    cxComboBox2->setObjectName(QStringLiteral("cxComboBox2"));
    cxComboBox2->addItems(fields);
    // The position in this list is all that field() reports, and the sales list casts it straight
    // to its search enum, so reordering the entries changes which column is searched.
    cxComboBox2->setCurrentIndex(initialField);
    cxComboBox2->setMinimumWidth(130);
    cxTextEdit1 = new QLineEdit(m_searchPanel);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setPlaceholderText(QStringLiteral("Aranan İfade"));
    cxTextEdit1->setMinimumWidth(180);
    cxRadioButton1 = radio(m_searchPanel, "cxRadioButton1", QStringLiteral("ile başlayan"),
                           QStringLiteral("Aranan İfadenin Başlangıç Karakterlerini İçeren"));
    cxRadioButton2 = radio(m_searchPanel, "cxRadioButton2", QStringLiteral("ile biten"),
                           QStringLiteral("Aranan İfadenin Bitiş Karakterlerini İçeren"));
    cxRadioButton3 = radio(m_searchPanel, "cxRadioButton3", QStringLiteral("içeren"),
                           QStringLiteral("Aranan İfadenin İçinde Bulunan Karakterleri İçeren"));
    cxRadioButton1->setChecked(true);
    auto *s = new QHBoxLayout(m_searchPanel);
    s->setContentsMargins(0, 0, 0, 0);
    s->addWidget(new QLabel(QStringLiteral("Başlık"), m_searchPanel));
    s->addWidget(cxComboBox2);
    s->addWidget(new QLabel(QStringLiteral("Aranan"), m_searchPanel));
    s->addWidget(cxTextEdit1, 1);
    s->addWidget(cxRadioButton1);
    s->addWidget(cxRadioButton2);
    s->addWidget(cxRadioButton3);

    // ---- date panel
    m_datePanel = new QWidget(m_content);
    RadioButton4 = radio(m_datePanel, "RadioButton4", QStringLiteral("Ay Bazında Sorgula"));
    RadioButton5 = radio(m_datePanel, "RadioButton5", QStringLiteral("Tarih Aralığına Göre Sorgula"));
    listem2 = new QComboBox(m_datePanel);
    listem2->setObjectName(QStringLiteral("listem2"));
    // The blank first entry is the one shown at the start, so no month looks chosen, and picking
    // even the first month is a change of index that runs monthChanged.
    listem2->addItem(QString());
    listem2->addItems(kit::monthNames());
    listem2->setMinimumWidth(120);
    cxDateEdit6 = kit::blankableDateEdit(m_datePanel, "cxDateEdit6");
    cxDateEdit7 = kit::blankableDateEdit(m_datePanel, "cxDateEdit7");
    RzToolbarButton32 = kit::formToolButton(m_datePanel, "RzToolbarButton32", QStringLiteral("Listele"));
    auto *monthLabel = new QLabel(QStringLiteral("İncelemek İstediğiniz Ay'ı Seçiniz"), m_datePanel);
    auto *firstLabel = new QLabel(QStringLiteral("İlk Tarih"), m_datePanel);
    auto *lastLabel = new QLabel(QStringLiteral("Son Tarih"), m_datePanel);
    m_monthWidgets = {monthLabel, listem2};
    m_rangeWidgets = {firstLabel, cxDateEdit6, lastLabel, cxDateEdit7};
    auto *d = new QHBoxLayout(m_datePanel);
    d->setContentsMargins(0, 0, 0, 0);
    auto *choice = new QVBoxLayout;
    choice->setSpacing(0);
    choice->addWidget(RadioButton4);
    choice->addWidget(RadioButton5);
    d->addLayout(choice);
    for (QWidget *w : m_monthWidgets) d->addWidget(w);
    for (QWidget *w : m_rangeWidgets) d->addWidget(w);
    d->addWidget(RzToolbarButton32);
    d->addStretch();

    // On a narrow screen the tool buttons go on to a second line.
    m_row = new kit::WrapRow(m_content);
    m_row->setContentsMargins(6, 2, 6, 2);
    m_row->addWidget(new QLabel(QStringLiteral("Arama Türü"), m_content));
    m_row->addWidget(cxComboBox1);
    m_row->addWidget(m_searchPanel, 1);
    m_row->addWidget(m_datePanel, 1);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(cxButton1);
    lay->addWidget(m_content, 1);

    // Must precede kindChanged(), which reads the chosen kind: index 1 is the date panel, index 0
    // the search panel.
    cxComboBox1->setCurrentIndex(dateFirst ? 1 : 0);
    // The item list opens on a range, the sales list on a month.
    (dateFirst ? RadioButton5 : RadioButton4)->setChecked(true);
    showMonth(!dateFirst);
    kindChanged();
    setOpen(true);

    connect(cxButton1, &QToolButton::toggled, this, &RetailListBar::setOpen);
    connect(cxComboBox1, &QComboBox::currentIndexChanged, this, &RetailListBar::kindChanged);
    // activated fires on the user's choice alone; it moves the focus to the box without a query,
    // so the new field counts from the next text change.
    connect(cxComboBox2, &QComboBox::activated, this, [this] { cxTextEdit1->setFocus(); });
    connect(cxTextEdit1, &QLineEdit::textChanged, this, &RetailListBar::searchChanged);
    for (QRadioButton *r : {cxRadioButton1, cxRadioButton2, cxRadioButton3})
        connect(r, &QRadioButton::clicked, this, [this] {
            cxTextEdit1->clear();
            emit searchChanged();   // an empty box lists everything, also when it was empty
            cxTextEdit1->setFocus();
        });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { showMonth(true); });
    connect(RadioButton5, &QRadioButton::clicked, this, [this] { showMonth(false); });
    connect(listem2, &QComboBox::currentIndexChanged, this, &RetailListBar::monthChanged);
    connect(RzToolbarButton32, &QToolButton::clicked, this, &RetailListBar::listRequested);
}

QToolButton *RetailListBar::addTool(const char *name, const QString &text, const QString &hint)
{
    // A child of m_content, so it is hidden with the rest when the bar closes; the buttons are
    // added in the order of the calls, after the panels.
    QToolButton *b = kit::formToolButton(m_content, name, text, hint);
    m_row->addWidget(b);
    return b;
}

bool RetailListBar::searchPanelShown() const { return cxComboBox1->currentIndex() == 0; }

// Falls back to StartsWith, which is also the option the constructor checks.
mainsearch::Match RetailListBar::match() const
{
    if (cxRadioButton2->isChecked()) return mainsearch::Match::EndsWith;
    if (cxRadioButton3->isChecked()) return mainsearch::Match::Contains;
    return mainsearch::Match::StartsWith;
}

int RetailListBar::field() const { return cxComboBox2->currentIndex(); }
QDate RetailListBar::firstDate() const { return cxDateEdit6->date(); }
QDate RetailListBar::lastDate() const { return cxDateEdit7->date(); }

void RetailListBar::setDates(const QDate &first, const QDate &last)
{
    cxDateEdit6->setDate(first);
    cxDateEdit7->setDate(last);
}

// Closed, minimum and maximum are both 23, the fixed height of cxButton1, so only that button
// remains; open, the maximum is lifted so that the layout can give more than 80.
void RetailListBar::setOpen(bool open)
{
    cxButton1->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(open);
    // Open, 80 high, more when its row takes a second line.
    setMinimumHeight(open ? 80 : 23);
    setMaximumHeight(open ? QWIDGETSIZE_MAX : 23);
}

// Switching to the date kind leaves the list as it was. Switching back empties the box: with "abc"
// still in it, clear() leads to searchChanged and the list is queried again without a term; an
// empty box emits nothing.
void RetailListBar::kindChanged()
{
    const bool search = searchPanelShown();
    // The panel going away first: both shown at once would widen the window for good.
    (search ? m_datePanel : m_searchPanel)->hide();
    (search ? m_searchPanel : m_datePanel)->show();
    if (!search) return;
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void RetailListBar::monthChanged()
{
    // The year is taken at each choice, so the month is one of the current year. When monthChoice
    // gives no range, the editors keep their dates.
    if (const auto range = monthChoice(listem2->currentText(), QDate::currentDate().year()))
        setDates(range->first, range->second);
}

// Changes visibility only: the dates in cxDateEdit6 and cxDateEdit7 stay when they are hidden, and
// in month mode they hold the range that "Listele" will use.
void RetailListBar::showMonth(bool month)
{
    // Hidden first, as in kindChanged: both sets at once would widen the window past the screen.
    for (QWidget *w : month ? m_rangeWidgets : m_monthWidgets) w->hide();
    for (QWidget *w : month ? m_monthWidgets : m_rangeWidgets) w->show();
}

} // namespace sales
