/*
 * Builds a search panel with a text page and a date page and tells its owner what the user asks
 * for, without running a query itself. The kind list picks the page. A typed text is announced at
 * each change through textChanged, while dates wait for the button behind listRequested. The owner
 * then reads the kind, column, match and dates back through the getters. A chosen month merely
 * fills the two date editors, so a month and a free range are both read as a first and a last
 * date.
 */
#include "stock/forms/listsearchpanel.h"

#include "kit/text/dates.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "kit/ui/formparts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock {

namespace {

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

ListSearchPanel::ListSearchPanel(const QString &textKind, const QStringList &columns, int defaultColumn, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("AramaKriterleri"));
    setFrameShape(QFrame::StyledPanel);

    fold = named(new QToolButton(this), "fold");
    fold->setAutoRaise(true);
    fold->setArrowType(Qt::DownArrow);
    fold->setFixedSize(18, 18);
    auto *title = new QLabel(QStringLiteral("Arama Kriterleri"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(fold);
    head->addWidget(title);
    head->addStretch();

    // Holds everything below the title line, so that hiding this one widget folds the panel.
    m_body = new QWidget(this);
    aramaTuru = named(new QComboBox(m_body), "aramaTuru");
    aramaTuru->addItems({textKind, QStringLiteral("Tarih Kriterine Göre")});

    // The text search, in one row.
    auto *textPage = new QWidget;
    baslik = named(new QComboBox(textPage), "baslik");
    baslik->addItems(columns);
    baslik->setCurrentIndex(defaultColumn);
    aranan = named(new QLineEdit(textPage), "aranan");
    aranan->setPlaceholderText(QStringLiteral("Aranan İfade"));
    aranan->setMinimumWidth(220);
    // Lets eventFilter see Up and Down before the line edit handles them.
    aranan->installEventFilter(this);
    kit::Form::setEnterOptOut(aranan);
    ileBaslayan = named(new QRadioButton(QStringLiteral("ile başlayan"), textPage), "ileBaslayan");
    ileBiten = named(new QRadioButton(QStringLiteral("ile biten"), textPage), "ileBiten");
    iceren = named(new QRadioButton(QStringLiteral("içeren"), textPage), "iceren");
    // Radio buttons exclude each other among the children of one parent, so these three and the
    // two on the date page form separate groups.
    ileBaslayan->setChecked(true);
    auto *textRow = new QHBoxLayout(textPage);
    textRow->setContentsMargins(0, 0, 0, 0);
    textRow->addWidget(new QLabel(QStringLiteral("Başlık"), textPage));
    textRow->addWidget(baslik);
    textRow->addSpacing(8);
    textRow->addWidget(new QLabel(QStringLiteral("Aranan"), textPage));
    textRow->addWidget(aranan, 1);
    for (QRadioButton *b : {ileBaslayan, ileBiten, iceren}) textRow->addWidget(b);

    // The month or the range, in one row.
    auto *datePage = new QWidget;
    ayBazinda = named(new QRadioButton(QStringLiteral("Ay Bazında Sorgula"), datePage), "ayBazinda");
    tarihAraligi = named(new QRadioButton(QStringLiteral("Tarih Aralığına Göre Sorgula"), datePage), "tarihAraligi");
    ayBazinda->setChecked(true);
    auto *monthLabel = new QLabel(QStringLiteral("İncelemek İstediğiniz Ay'ı Seçiniz"), datePage);
    aylar = named(new QComboBox(datePage), "aylar");
    // The blank entry takes index 0 and the first month index 1. Choosing it makes chooseMonth
    // clear both dates.
    aylar->addItem(QString());
    aylar->addItems(kit::monthNames());
    auto *firstLabel = new QLabel(QStringLiteral("İlk Tarih"), datePage);
    auto *lastLabel = new QLabel(QStringLiteral("Son Tarih"), datePage);
    // Blank at first: no bound on that end.
    ilkTarih = kit::blankableDateEdit(datePage, "ilkTarih", QDate());
    sonTarih = kit::blankableDateEdit(datePage, "sonTarih", QDate());
    listele = named(new QPushButton(QStringLiteral("Listele"), datePage), "listele");
    // In a dialog an auto-default button could be pressed by Return typed in another field.
    listele->setAutoDefault(false);
    // Each label is listed with its editor so that showRange shows and hides them together.
    m_monthEditors = {monthLabel, aylar};
    m_rangeEditors = {firstLabel, ilkTarih, lastLabel, sonTarih};
    auto *dateRow = new QHBoxLayout(datePage);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->addWidget(ayBazinda);
    dateRow->addWidget(tarihAraligi);
    dateRow->addSpacing(12);
    for (QWidget *w : m_monthEditors) dateRow->addWidget(w);
    for (QWidget *w : m_rangeEditors) dateRow->addWidget(w);
    dateRow->addWidget(listele);
    dateRow->addStretch();

    // The pages are added in the order of the kind list: 0 is text, 1 is dates. showKind relies on
    // this.
    m_pages = new QStackedWidget(m_body);
    m_pages->addWidget(textPage);
    m_pages->addWidget(datePage);
    auto *kindRow = new QHBoxLayout;
    kindRow->setContentsMargins(0, 0, 0, 0);
    kindRow->addWidget(new QLabel(QStringLiteral("Arama Türü"), m_body));
    kindRow->addWidget(aramaTuru);
    kindRow->addStretch();
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(4, 0, 4, 2);
    body->setSpacing(2);
    body->addLayout(kindRow);
    body->addWidget(m_pages);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 1, 2, 1);
    lay->setSpacing(1);
    lay->addLayout(head);
    lay->addWidget(m_body, 1);
    // The starting state is set by direct calls, before the signals are connected.
    // showRange(false) matches the month button checked above.
    setFolded(false);
    showRange(false);

    connect(fold, &QToolButton::clicked, this, [this] { setFolded(!isFolded()); });
    connect(aramaTuru, &QComboBox::currentIndexChanged, this, &ListSearchPanel::showKind);
    connect(aranan, &QLineEdit::textChanged, this, &ListSearchPanel::textChanged);
    // A new way of matching starts with an empty text.
    for (QRadioButton *b : {ileBaslayan, ileBiten, iceren})
        connect(b, &QRadioButton::clicked, this, &ListSearchPanel::clearText);
    connect(ayBazinda, &QRadioButton::clicked, this, [this] { showRange(false); });
    connect(tarihAraligi, &QRadioButton::clicked, this, [this] { showRange(true); });
    // activated also fires when the same month is picked again, which refills dates edited by hand
    // since. currentIndexChanged below covers a change made from code.
    connect(aylar, &QComboBox::activated, this, [this](int i) { chooseMonth(i, QDate::currentDate().year()); });
    connect(aylar, &QComboBox::currentIndexChanged, this, [this](int i) { chooseMonth(i, QDate::currentDate().year()); });
    connect(listele, &QPushButton::clicked, this, &ListSearchPanel::listRequested);
}

bool ListSearchPanel::isTextSearch() const { return aramaTuru->currentIndex() == 0; }
int ListSearchPanel::column() const { return baslik->currentIndex(); }

// The three buttons exclude each other, so "begins with" is what remains when neither of the
// others is checked.
mainsearch::Match ListSearchPanel::match() const
{
    if (ileBiten->isChecked()) return mainsearch::Match::EndsWith;
    if (iceren->isChecked()) return mainsearch::Match::Contains;
    return mainsearch::Match::StartsWith;
}

QDate ListSearchPanel::firstDate() const { return ilkTarih->date(); }
QDate ListSearchPanel::lastDate() const { return sonTarih->date(); }

// The month is found by the entry's text, not by its index. "Şubat" with year 2024 puts 1 and 29
// February 2024 in the editors. Nothing is listed until the button is pressed.
void ListSearchPanel::chooseMonth(int index, int year)
{
    const auto range = kit::monthRange(aylar->itemText(index), year);
    if (!range) {
        ilkTarih->clearDate();
        sonTarih->clearDate();
        return;
    }
    ilkTarih->setDate(range->first);
    sonTarih->setDate(range->second);
}

// The height is fixed in both states, 23 or 80 pixels, so a surrounding layout cannot stretch the
// panel.
void ListSearchPanel::setFolded(bool folded)
{
    m_body->setVisible(!folded);
    fold->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    setFixedHeight(folded ? FoldedHeight : OpenHeight);
}

// isHidden reports the body's own flag. isVisible would also be false while the window around the
// panel is not yet shown, and an open panel would then count as folded.
bool ListSearchPanel::isFolded() const { return m_body->isHidden(); }

// QLineEdit emits textChanged here only if there was text to remove.
void ListSearchPanel::clearText()
{
    aranan->clear();
    aranan->setFocus();
}

// Going back to the text search starts it empty. Going to the dates leaves the typed text in
// place.
void ListSearchPanel::showKind(int kind)
{
    m_pages->setCurrentIndex(kind == 0 ? 0 : 1);
    if (kind == 0) clearText();
}

void ListSearchPanel::showRange(bool range)
{
    for (QWidget *w : m_monthEditors) w->setVisible(!range);
    for (QWidget *w : m_rangeEditors) w->setVisible(range);
}

// Returning true keeps the arrow key from the line edit, so the cursor stays in the text while the
// owner moves its row. Without an onArrow callback the keys take their usual course.
bool ListSearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == aranan && event->type() == QEvent::KeyPress && onArrow) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            onArrow(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace stock
