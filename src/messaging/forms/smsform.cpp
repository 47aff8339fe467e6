/*
 * Runs the window that collects mobile numbers and a message and sends them through the SMS
 * gateway. Numbers typed in the mask editor or handed to addNumber and addNumbers all end up in
 * the memory table hafizaliste, which the grid shows and numbers() reads back for sending. Showing
 * the form queues askGateway, which fills the sender titles and the credit; RzBitBtn2Click later
 * checks list, message and title and sends. Both requests run under a Waiting guard on m_waiting,
 * the flag formCloseQuery looks at before it lets the form close.
 */
#include "messaging/forms/smsform.h"

#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/text/turkish.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "messaging/forms/gsmlisteform.h"
#include "messaging/forms/smsgateway.h"
#include "messaging/smstext.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Msg;

Tsmsfrm *smsfrm = nullptr;

namespace {

// Field names of hafizaliste, used for the table, the grid columns and the lookups alike, so a
// renamed field changes in one place.
const QString Gsm = QStringLiteral("GSM");
const QString Name = QStringLiteral("ISIM");
const QString NoList = QStringLiteral("Lütfen Mesaj Göndereceğiniz Telefon Listesi Oluşturunuz.");

// While a request is out the window keeps painting (and timers run): the
// form may not close under it, and the busy cursor shows.
class Waiting {
public:
    // Raises the flag and pushes the wait cursor for as long as the object lives. Declared inside
    // a try block, it is gone before the catch body runs, so an error is handled with the normal
    // cursor and a form that may close.
    explicit Waiting(bool &flag) : m_flag(flag)
    {
        m_flag = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Waiting()
    {
        // Qt stacks override cursors, so each push in the constructor needs exactly this one pop.
        QApplication::restoreOverrideCursor();
        m_flag = false;
    }
    // A copy would pop the cursor a second time and drop the flag while the request is still out.
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

private:
    // Refers to the owner's flag, which must outlive the guard; here it is a member of the form.
    bool &m_flag;
};

QToolButton *smallButton(QWidget *parent, const char *name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(hint);
    b->setToolTip(hint);
    return b;
}

} // namespace

Tsmsfrm::Tsmsfrm(QWidget *parent) : kit::Form(parent)
{
    smsfrm = this;
    setObjectName(QStringLiteral("smsfrm"));
    setWindowTitle(QStringLiteral("SMS Gönder"));
    setDeleteOnClose(true);
    resize(820, 560);

    // The name is the customer's as the card holds it (HESAP_ADI's width).
    hafizaliste = new kit::MemTable(QStringLiteral("hafizaliste"),
                                    {{Gsm, kit::FieldType::String, 16}, {Name, kit::FieldType::String, 255}}, this);
    hafizaliste->open();

    // Header: the sender title and the credit.
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    kit::setTypedEntry(cxComboBox1, kit::TypedEntry::Free);   // the gateway's titles, or one typed
    cxComboBox1->setMinimumWidth(200);
    kontorLabel = new QLabel(this);
    kontorLabel->setObjectName(QStringLiteral("kontorLabel"));
    kontorLabel->setWordWrap(true);
    // The editors are created as children of the form; placing them in a group box's layout moves
    // them under that box.
    auto *header = new QGroupBox(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new QLabel(QStringLiteral("Kullanıcı :"), header));
    headerLayout->addWidget(cxComboBox1);
    headerLayout->addSpacing(24);
    headerLayout->addWidget(new QLabel(QStringLiteral("Kalan Kontörünüz :"), header));
    headerLayout->addWidget(kontorLabel, 1);

    // Left: the numbers.
    cxMaskEdit1 = new QLineEdit(this);
    cxMaskEdit1->setObjectName(QStringLiteral("cxMaskEdit1"));
    // Each 9 demands a digit, the backslash keeps the hyphen literal, and the space after the
    // semicolon is the blank, which text() leaves out. A half typed 532 therefore reads as "532-".
    cxMaskEdit1->setInputMask(QStringLiteral("999\\-9999999; "));
    cxMaskEdit1->setFixedWidth(cxMaskEdit1->fontMetrics().horizontalAdvance(QStringLiteral("000-00000000")) + 16);
    setEnterOptOut(cxMaskEdit1);   // Enter adds the number, complete or not
    cxMaskEdit1->installEventFilter(this);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Müşteri Listesi"));
    numaragrid = new kit::Grid(this);
    numaragrid->setObjectName(QStringLiteral("numaragrid"));
    numaragrid->setAutoSaveLayout(false);
    numaragrid->setDataset(hafizaliste);
    numaragrid->setColumns({Gsm, Name});
    numaragrid->setCaption(Gsm, QStringLiteral("Numara"));
    numaragrid->setCaption(Name, QStringLiteral("İsim"));
    // Rows change only through the form's own methods, so the duplicate check cannot be passed by
    // typing into a cell.
    numaragrid->setReadOnly(true);
    numaragrid->setColumnsAutoWidth(true);
    numaragrid->setFooterVisible(true);
    numaragrid->setSummary(Gsm, kit::SummaryKind::Count, QStringLiteral("'Toplam Numara : '0"));
    kayitSilButton = smallButton(this, "kayitSilButton", QStringLiteral("Kayıt Sil"));
    tumunuSilButton = smallButton(this, "tumunuSilButton", QStringLiteral("Tümünü Sil"));

    auto *numbers = new QGroupBox(QStringLiteral("Telefon Numarasını Giriniz"), this);
    auto *typed = new QHBoxLayout;
    typed->addWidget(cxMaskEdit1);
    typed->addWidget(new QLabel(QStringLiteral("Örnek"), numbers));
    auto *example = new QLabel(QStringLiteral("5xx-xxxxxxx"), numbers);
    example->setStyleSheet(QStringLiteral("color: gray"));
    typed->addWidget(example);
    typed->addStretch();
    typed->addWidget(RzBitBtn1);
    auto *listTools = new QHBoxLayout;
    listTools->addStretch();
    listTools->addWidget(kayitSilButton);
    listTools->addWidget(tumunuSilButton);
    auto *numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->addLayout(typed);
    numbersLayout->addWidget(numaragrid, 1);
    numbersLayout->addLayout(listTools);

    // Right: the message.
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    // The message goes out line by line as typed: Enter breaks a line here.
    kit::FormBehaviour::keepLineBreaks(cxMemo1);
    // Lets eventFilter see a key before the memo does and drop it when the line takes no more.
    cxMemo1->installEventFilter(this);
    karakterLabel = new QLabel(QStringLiteral("160/160"), this);
    karakterLabel->setObjectName(QStringLiteral("karakterLabel"));
    auto *message = new QGroupBox(QStringLiteral("Mesajınızı Yazınız"), this);
    auto *counter = new QHBoxLayout;
    counter->addStretch();
    counter->addWidget(new QLabel(QStringLiteral("Karakter :"), message));
    counter->addWidget(karakterLabel);
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->addWidget(cxMemo1, 1);
    messageLayout->addLayout(counter);

    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Sms Gönder"));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Mesajı Temizle"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", QStringLiteral("Çıkış"));

    auto *body = new QHBoxLayout;
    body->addWidget(numbers, 1);
    body->addWidget(message, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(header);
    lay->addLayout(body, 1);
    lay->addLayout(kit::buttonRow({RzBitBtn2, RzBitBtn3}, RzBitBtn4));

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsmsfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tsmsfrm::RzBitBtn2Click);
    // Clearing emits textChanged, so the counter follows without a call of its own.
    connect(RzBitBtn3, &QPushButton::clicked, cxMemo1, &QPlainTextEdit::clear);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::close);
    connect(kayitSilButton, &QToolButton::clicked, this, &Tsmsfrm::kayitSilClick);
    connect(tumunuSilButton, &QToolButton::clicked, this, &Tsmsfrm::tumunuSilClick);
    connect(cxMemo1, &QPlainTextEdit::textChanged, this, &Tsmsfrm::showCounter);
}

Tsmsfrm::~Tsmsfrm()
{
    // A newer form may have taken over the global pointer; only the form it still points to resets
    // it.
    if (smsfrm == this) smsfrm = nullptr;
}

// Resets the counter and queues the gateway query with a zero timer, which fires once control is
// back in the event loop. With this form as its context, the call is dropped if the form is gone
// by then. A form shown again after its query has finished does not ask again.
void Tsmsfrm::formShow()
{
    karakterLabel->setText(messaging::counterText(messaging::LineLimit));
    cxMaskEdit1->setFocus();
    // Asked once the window is up, so the user sees what it waits for.
    if (!m_asked) QTimer::singleShot(0, this, &Tsmsfrm::askGateway);
}

// Reads address and account anew, asks for titles and credit, and puts the outcome in the header.
// A failure ends up as red text in the credit label instead of a message box, and the title box
// still accepts a typed title.
void Tsmsfrm::askGateway()
{
    m_asked = false;
    cxComboBox1->clear();
    kontorLabel->setStyleSheet(QString());
    kontorLabel->setText(QStringLiteral("Sorgulanıyor..."));
    try {
        const Waiting waiting(m_waiting);
        const messaging::SmsGateway gateway(messaging::gatewayAddress(),
                                            messaging::readSmsAccount(*DataModule1->sms));
        // Both replies are fetched before either widget is filled, so a credit request that fails
        // does not leave titles beside an error.
        const QStringList titles = gateway.titles();
        const QString credit = gateway.credit();
        cxComboBox1->addItems(titles);
        // Without titles there is nothing to select, and index -1 leaves the box with no current
        // item.
        cxComboBox1->setCurrentIndex(titles.isEmpty() ? -1 : 0);
        kontorLabel->setText(credit);
    } catch (const std::exception &e) {
        cxComboBox1->clear();
        kontorLabel->setStyleSheet(QStringLiteral("color: #b00000"));
        kontorLabel->setText(Msg::errorText(e));
    }
    // Set after success and failure alike: gatewayAsked() tells that the query is over, not that
    // it worked.
    m_asked = true;
}

// Scans the table row by row, comparing as text. Only the ends of the given number are trimmed, so
// it has to be written the way the list holds it, hyphen included.
bool Tsmsfrm::holdsNumber(const QString &gsm) const
{
    const int col = hafizaliste->fieldIndex(Gsm);
    for (int r = 0; r < hafizaliste->recordCount(); ++r)
        if (kit::trEqualsCI(hafizaliste->valueAt(r, col).toString(), gsm.trimmed())) return true;
    return false;
}

// The duplicate check comes before append(), so a refused number leaves no half-made row behind.
bool Tsmsfrm::addNumber(const QString &gsm, const QString &name)
{
    if (holdsNumber(gsm)) {
        Msg::info(gsm.trimmed() + QStringLiteral(" Nolu Numara Daha Önceden Eklenmiştir."));
        return false;
    }
    hafizaliste->append();
    hafizaliste->fieldByName(Gsm).setValue(gsm.trimmed());
    hafizaliste->fieldByName(Name).setValue(name);
    hafizaliste->post();
    return true;
}

// Collects the listed numbers in a set, which also takes in each number as it is added. With A
// listed and A, B, B passed in, one row for B is added. The name field of such rows is left unset.
void Tsmsfrm::addNumbers(const QStringList &gsms)
{
    QSet<QString> held;
    for (const QString &n : numbers()) held.insert(kit::trFold(n));
    // Built aside and taken over at once: the grid is told once, not per row.
    kit::MemTable all(QString(), hafizaliste->fieldDefs());
    all.copyFrom(*hafizaliste);
    const int before = all.recordCount();
    for (const QString &gsm : gsms) {
        const QString key = kit::trFold(gsm);
        if (held.contains(key)) continue;
        held.insert(key);
        all.append();
        all.fieldByName(Gsm).setValue(gsm.trimmed());
        all.post();
    }
    // When no row was added the table is left alone, and the grid has nothing to redraw.
    if (all.recordCount() != before) hafizaliste->copyFrom(all);
}

// Returns the number of each listed row in table order, incomplete ones too; the send step filters
// those out.
QStringList Tsmsfrm::numbers() const
{
    QStringList out;
    const int col = hafizaliste->fieldIndex(Gsm);
    for (int r = 0; r < hafizaliste->recordCount(); ++r) out << hafizaliste->valueAt(r, col).toString();
    return out;
}

// Clears the editor whether the number was added, refused as a duplicate or held no digit, so the
// next one can be typed at once.
void Tsmsfrm::cxMaskEdit1KeyPress()
{
    const QString typed = cxMaskEdit1->text();
    // An editor with no digit in it adds nothing (it would list a lone hyphen).
    if (typed.contains(QRegularExpression(QStringLiteral("\\d")))) addNumber(typed);
    cxMaskEdit1->clear();
    cxMaskEdit1->setFocus();
}

void Tsmsfrm::RzBitBtn1Click()
{
    auto *picker = new Tgsmlistefrm(this);
    // The query runs before the modal call, which would otherwise hold it back until the picker is
    // closed.
    picker->runQuery();
    picker->showModal();
}

void Tsmsfrm::kayitSilClick()
{
    // deleteRecord needs a current record, which an empty list does not have.
    if (!hafizaliste->isEmpty()) hafizaliste->deleteRecord();
}

void Tsmsfrm::tumunuSilClick() { hafizaliste->emptyTable(); }

// Checks list, message and title in that order, then the completeness of the numbers. The first
// check that fails shows its message, puts the focus on the editor concerned and stops. After
// sending, the list and the message stay in the form.
void Tsmsfrm::RzBitBtn2Click()
{
    if (hafizaliste->isEmpty()) {
        Msg::error(NoList);
        cxMaskEdit1->setFocus();
        return;
    }
    const QString message = cxMemo1->toPlainText().trimmed();
    // Shows the user the text that is really sent. It is written back only when trimming changed
    // it, because setPlainText discards the undo history.
    if (message != cxMemo1->toPlainText()) cxMemo1->setPlainText(message);
    if (message.isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Mesajınızı Yazınız"));
        cxMemo1->setFocus();
        return;
    }
    const QString title = cxComboBox1->currentText().trimmed();
    if (title.isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Başlık Seçimi Yapınızz"));
        cxComboBox1->setFocus();
        return;
    }
    // Incomplete numbers stay listed but are not sent; with none complete
    // there is nobody to send to.
    const QStringList complete = messaging::completeNumbers(numbers());
    if (complete.isEmpty()) {
        Msg::error(NoList);
        cxMaskEdit1->setFocus();
        return;
    }
    // Holds the error text until the try block is left, so the message box opens after the request
    // has ended.
    QString failure;
    try {
        const Waiting waiting(m_waiting);
        const messaging::SmsGateway gateway(messaging::gatewayAddress(),
                                            messaging::readSmsAccount(*DataModule1->sms));
        gateway.send(title, complete, message);
    } catch (const std::exception &e) {
        failure = Msg::errorText(e);
    }
    if (!failure.isEmpty()) Msg::error(failure);
}

// Counts within the cursor's own line, not the whole text: after "abc", Enter and "de" the
// position is 2.
void Tsmsfrm::showCounter() { karakterLabel->setText(messaging::counterText(cxMemo1->textCursor().positionInBlock())); }

bool Tsmsfrm::eventFilter(QObject *watched, QEvent *event)
{
    // The editor's own returnPressed comes only for a complete number.
    if (watched == cxMaskEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cxMaskEdit1KeyPress();
            // Consumes the key, so neither the editor nor the base form handles Enter as well.
            return true;
        }
    }
    if (watched == cxMemo1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Backspace and Delete carry text like ordinary characters, so they are flagged for
        // refusesKey to tell apart. Arrow keys and the like have no text and skip the check.
        const bool erases = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        if (!key->text().isEmpty()
            && messaging::refusesKey(karakterLabel->text(), cxMemo1->document()->isEmpty(), erases))
            return true;
    }
    // Other events go on to the base class, whose own key handling depends on seeing them.
    return kit::Form::eventFilter(watched, event);
}
