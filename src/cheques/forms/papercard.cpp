/*
 * Builds and drives one entry card for a cheque or a note, with the paper kind choosing texts,
 * editors and buttons from static tables. The editors are bound to a one-row memory record, and
 * edits of it come back through fieldEdited, which fills the fields that depend on others. A step
 * button goes through stepFrom, which posts the record, checks the state and fetches the stored
 * paper before PaperSteps or a step dialog does the work. kayitdurum and DURUM together decide the
 * buttons, so both must be set before applyButtons runs. A step that succeeds refreshes the
 * account list and closes the card.
 */
#include "cheques/forms/papercard.h"

#include "accounts/accountpicker.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cheques/forms/stepform.h"
#include "cheques/papersteps.h"
#include "cheques/stepdialogs.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "data/session.h"
#include "kit/text/format.h"
#include "kit/db/memtable.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using kit::Money;
using kit::Msg;

namespace cheques {

namespace {

const QString Crlf = QStringLiteral("\r");

// What tells the four cards apart.
struct CardTexts {
    // The tables in textsOf fill these members by position, so a new member or a changed order has
    // to be repeated in all four of them. record names the memory table, and pickCode is handed to
    // the account picker.
    const char *objectName, *caption, *heading, *record, *stateBox, *pickCode;
    const char *newButton, *saveButton, *cancelButton, *exitButton, *collectButton;
};
const CardTexts &textsOf(PaperKind kind)
{
    static const CardTexts customerCheque{"muscekfrm", "Müşteri Çek Girişi", "MÜŞTERİ ÇEK BİLGİLERİ", "hafizacek",
                                          "Çekin Durumu", "CEK", "Yeni Çek", "Kaydet", "İptal", "Çıkış", "Tahsil Et"};
    static const CardTexts customerNote{"mussenetfrm", "Müşteri Senet Girişi", "MÜŞTERİ SENET BİLGİLERİ", "hafizasenet",
                                        "Senet Durumu", "SENET", "Yeni [F2]", "Kaydet [F3]", "İptal [F4]", "Çıkış [Esc]",
                                        "Tahsil Et"};
    static const CardTexts companyCheque{"firmacekfrm", "Firma Çek Girişi", "FİRMA ÇEK BİLGİLERİ", "hafizacek",
                                         "Çekin Durumu", "FIRMACEK", "Yeni [F2]", "Kaydet [F3]", "Sil [F4]", "Çıkış [Esc]",
                                         "Öde"};
    static const CardTexts companyNote{"firmasenetfrm", "Firma Senet Girişi", "FİRMA SENET BİLGİLERİ", "hafizasenet",
                                       "Senet Durumu", "FIRMASENET", "Yeni [F2]", "Kaydet [F3]", "Sil [F4]", "Çıkış [Esc]",
                                       "Öde"};
    // There is no default, so the compiler can warn when a kind is added without a case. The last
    // kind leaves by break and takes the return below, which gives the function a value on each
    // path.
    switch (kind) {
    case PaperKind::CustomerCheque: return customerCheque;
    case PaperKind::CustomerNote: return customerNote;
    case PaperKind::CompanyCheque: return companyCheque;
    case PaperKind::CompanyNote: break;
    }
    return companyNote;
}

// The editors of a card, by field: caption, kind and the column of the card they stand in.
enum class Editor { Text, ReadOnly, Account, DateTime, Date, Currency, Amount, Rate, Lira, BankAccount };
struct EditorSpec {
    // field is the column of the record and also the key the editor is found under. column is 0
    // for the left half of the card and 1 for the right half.
    const char *field, *caption;
    Editor editor;
    int column;
};

// Order matters in these lists, because buildEditors fills each half from top to bottom as it
// reads them. The customer cheque puts 5 head fields and 3 of its own on the left, and 4 of its
// own and 5 money fields on the right, so 8 rows stand beside 9.
const std::vector<EditorSpec> &editorsOf(PaperKind kind)
{
    static const std::vector<EditorSpec> head{{"PORTFOYNO", "Pörtföy No :", Editor::ReadOnly, 0},
                                              {"HESAP_KODU", "Müşteri Kodu :", Editor::Account, 0},
                                              {"HESAP_ADI", "Müşteri Adı :", Editor::ReadOnly, 0},
                                              {"TARIH", "İşlem Tarihi :", Editor::DateTime, 0},
                                              {"VADE_TARIHI", "Vade Tarihi :", Editor::Date, 0}};
    static const std::vector<EditorSpec> money{{"PARA_BIRIMI", "Döviz :", Editor::Currency, 1},
                                               {"TUTAR", "Tutarı :", Editor::Amount, 1},
                                               {"DOLAR_KURU", "Dolar Kuru :", Editor::Rate, 1},
                                               {"EURO_KURU", "Euro Kuru :", Editor::Rate, 1},
                                               {"DOVIZ_TUTAR", "Döviz Tutarı :", Editor::Lira, 1}};
    // Copies the parts one after another into a new list. head and money are declared above the
    // lists made from them, so they are already built when the first join runs.
    const auto join = [](std::initializer_list<std::vector<EditorSpec>> parts) {
        std::vector<EditorSpec> all;
        for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    static const std::vector<EditorSpec> customerCheque =
        join({head,
              {{"SERINO", "Çek Seri No :", Editor::Text, 0},
               {"BORCLUSU", "Borçlusu :", Editor::Text, 0},
               {"KESIDE_YERI", "Keşide Yeri :", Editor::Text, 0},
               {"BANKA_ADI", "Banka Adı :", Editor::Text, 1},
               {"BANKA_KODU", "Şube Kodu :", Editor::Text, 1},
               {"HESAP_NO", "Hesap No :", Editor::Text, 1},
               {"MUHABIR_SUBE", "Muhabir Şube :", Editor::Text, 1}},
              money});
    // Here the account number is picked from the business's own bank accounts, and the bank's name
    // is read-only because fieldEdited fills it from that choice. On a customer's cheque both are
    // plain text.
    static const std::vector<EditorSpec> companyCheque =
        join({head,
              {{"SERINO", "Çek Seri No :", Editor::Text, 0},
               {"KESIDE_YERI", "Keşide Yeri :", Editor::Text, 0},
               {"BORCLUSU", "Borçlusu :", Editor::Text, 0},
               {"HESAP_NO", "Hesap No :", Editor::BankAccount, 1},
               {"BANKA_ADI", "Banka Adı :", Editor::ReadOnly, 1},
               {"MUHABIR_SUBE", "Muhabir Şube :", Editor::Text, 1}},
              money});
    static const std::vector<EditorSpec> noteTexts{{"SERINO", "Senet Seri No :", Editor::Text, 0},
                                                   {"BELGENO", "Belge No :", Editor::Text, 0},
                                                   {"OZELKOD", "Özel Kod :", Editor::Text, 0}};
    static const std::vector<EditorSpec> customerNote = join({head,
                                                              noteTexts,
                                                              {{"ASIL_SAHIBI", "Asıl Sahibi :", Editor::Text, 1},
                                                               {"KEFIL1", "1. Kefil :", Editor::Text, 1},
                                                               {"KEFIL2", "2. Kefil :", Editor::Text, 1},
                                                               {"ACIKLAMA", "Açıklama :", Editor::Text, 1}},
                                                              money});
    static const std::vector<EditorSpec> companyNote =
        join({head, noteTexts, {{"ACIKLAMA", "Açıklama :", Editor::Text, 1}}, money});
    switch (kind) {
    case PaperKind::CustomerCheque: return customerCheque;
    case PaperKind::CustomerNote: return customerNote;
    case PaperKind::CompanyCheque: return companyCheque;
    case PaperKind::CompanyNote: break;
    }
    return companyNote;
}

// Captions hold Turkish letters such as ş and ı that Latin-1 lacks, so they are read as UTF-8. l1
// is for field and object names, which are plain ASCII.
QString u8(const char *s) { return QString::fromUtf8(s); }
QString l1(const char *s) { return QString::fromLatin1(s); }

const QString AmountPattern = QStringLiteral(",0.00;-,0.00");

kit::Connection &db() { return DataModule1->baglanti1; }

void refreshIfOpen(kit::Dataset *ds)
{
    // The error is shown and goes no further. Callers get here after their own work is stored, or
    // while the card closes, and a list that cannot be reread must not stop them.
    try {
        if (ds && ds->isActive()) ds->refresh();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

// The account list of the main window shows the totals a step rewrote.
void refreshAccounts()
{
    if (DataModule1) refreshIfOpen(DataModule1->sqlhesap);
}

} // namespace

PaperCard::PaperCard(PaperKind kind, QWidget *parent) : kit::Form(parent), m_kind(kind)
{
    const CardTexts &t = textsOf(kind);
    setObjectName(l1(t.objectName));
    setWindowTitle(u8(t.caption));
    setDeleteOnClose(true);
    HOST = session().host;
    IP = session().ip;

    // The record must exist and be open before buildEditors and the state box below bind their
    // editors to it.
    hafiza = new kit::MemTable(l1(t.record), recordFields(kind), this);
    hafiza->setSchemaTable(tableName(tableOf(kind)));
    hafiza->open();
    hafiza->onFieldEdited = [this](kit::Dataset &, kit::Field f) { fieldEdited(f.name()); };

    Label1 = kit::headingLabel(this, "Label1", u8(t.heading), 1.4);
    Label1->setAlignment(Qt::AlignCenter);

    auto *grid = new QGridLayout;
    buildEditors(grid);

    const bool customer = isCustomer(kind);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", u8(t.saveButton));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", u8(t.newButton));
    RzBitBtn3 = kit::formButton(this, "RzBitBtn3", QStringLiteral("Ciro Et"));
    RzBitBtn4 = kit::formButton(this, "RzBitBtn4", u8(t.exitButton));
    RzBitBtn5 = kit::formButton(this, "RzBitBtn5", u8(t.cancelButton));
    RzBitBtn6 = kit::formButton(this, "RzBitBtn6", u8(t.collectButton));
    RzBitBtn7 = kit::formButton(this, "RzBitBtn7", QStringLiteral("Pörtföye İade"));
    RzBitBtn8 = kit::formButton(this, "RzBitBtn8", QStringLiteral("Bankaya Ver"));
    RzBitBtn9 = kit::formButton(this, "RzBitBtn9", QStringLiteral("M. İade"));
    RzBitBtn9->setToolTip(QStringLiteral("Çeki Müşteriye İade Et"));

    // The state, and the steps that lead out of it.
    auto *stateBox = new QGroupBox(u8(t.stateBox), this);
    stateBox->setObjectName(QStringLiteral("cxGroupBox1"));
    auto *stateEdit = new kit::DbTextEdit(stateBox);
    stateEdit->setObjectName(QStringLiteral("DURUM"));
    stateEdit->bind(hafiza, QStringLiteral("DURUM"));
    // The state is shown here but not typed: it reaches the record through setState after a step,
    // or with the whole paper in showStored.
    stateEdit->setEnabled(false);
    stateEdit->setAlignment(Qt::AlignCenter);
    QFont bold = stateEdit->font();
    bold.setBold(true);
    stateEdit->setFont(bold);
    // Disabled, yet read as easily as the other fields.
    QPalette readable = stateEdit->palette();
    readable.setColor(QPalette::Disabled, QPalette::Text, readable.color(QPalette::Active, QPalette::Text));
    stateEdit->setPalette(readable);
    m_editors.insert(QStringLiteral("DURUM"), stateEdit);
    auto *steps = new QHBoxLayout(stateBox);
    steps->addWidget(stateEdit, 1);
    for (QPushButton *b : {RzBitBtn3, RzBitBtn6, RzBitBtn8, RzBitBtn7, RzBitBtn9}) {
        b->setMinimumWidth(b->sizeHint().width() + 8);
        steps->addWidget(b);
    }

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(grid);
    lay->addWidget(stateBox);
    lay->addStretch();
    lay->addLayout(kit::buttonRow({RzBitBtn2, RzBitBtn1, RzBitBtn5}, RzBitBtn4));
    resize(820, customer ? 440 : 420);

    // The three keys work on all four cards, though the captions of the customer cheque card do
    // not name them.
    bindKey(Qt::Key_F2, RzBitBtn2);
    bindKey(Qt::Key_F3, RzBitBtn1);
    bindKey(Qt::Key_F4, RzBitBtn5);
    connect(RzBitBtn1, &QPushButton::clicked, this, &PaperCard::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &PaperCard::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &PaperCard::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &PaperCard::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &PaperCard::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &PaperCard::RzBitBtn6Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &PaperCard::RzBitBtn7Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &PaperCard::RzBitBtn8Click);
    connect(RzBitBtn9, &QPushButton::clicked, this, &PaperCard::RzBitBtn9Click);
    // buildEditors creates hesapButton when it meets the Account entry, which every kind has
    // through head. The pointer has no initial value, so a list without that entry would make this
    // line use garbage.
    connect(hesapButton, &QToolButton::clicked, this, &PaperCard::hesapButtonClick);
    // With an empty record and a blank kayitdurum this sets the buttons of a new paper, until
    // startNew or showStored sets them again.
    applyButtons();
}

PaperCard::~PaperCard() = default;

void PaperCard::buildEditors(QGridLayout *grid)
{
    const auto side = [this](QWidget *editor, QWidget *beside) { return besideCell(this, editor, beside); };
    // The next free row of each half. A half takes two grid columns, label then editor, so a field
    // with column 1 gets its label in grid column 2 and its editor in grid column 3. The row moves
    // on only with the second addWidget, which keeps the two side by side.
    int rows[2] = {0, 0};
    for (const EditorSpec &s : editorsOf(m_kind)) {
        const QString field = l1(s.field);
        QWidget *shown = nullptr;    // what goes into the grid
        kit::DataEditor *bound = nullptr;
        QWidget *focus = nullptr;    // what the checks put the focus on
        switch (s.editor) {
        case Editor::Text:
        case Editor::ReadOnly:
        case Editor::Account: {
            auto *e = new kit::DbTextEdit(this);
            if (s.editor == Editor::ReadOnly) {
                e->setReadOnly(true);
                // Tab passes over fields that cannot be typed in.
                e->setFocusPolicy(Qt::NoFocus);
            }
            bound = e;
            shown = focus = e;
            if (s.editor == Editor::Account) {
                hesapButton = new QToolButton(this);
                hesapButton->setObjectName(QStringLiteral("hesapButton"));
                hesapButton->setText(QStringLiteral("..."));
                hesapButton->setToolTip(QStringLiteral("Müşteri Listesi"));
                hesapButton->setFocusPolicy(Qt::NoFocus);
                shown = side(e, hesapButton);
            }
            break;
        }
        case Editor::Date:
        case Editor::DateTime: {
            auto *e = new kit::DbDateEdit(this);
            bound = e;
            shown = focus = e;
            // The time has no entry in the lists. It is bound to SAAT here and stands beside the
            // date, while the label and the focus stay with TARIH.
            if (s.editor == Editor::DateTime) {
                auto *t = new kit::DbTimeEdit(this);
                t->setObjectName(QStringLiteral("SAAT"));
                t->setDisplayFormat(QStringLiteral("HH:mm"));
                t->bind(hafiza, QStringLiteral("SAAT"));
                m_editors.insert(QStringLiteral("SAAT"), t);
                shown = side(e, t);
            }
            break;
        }
        case Editor::Currency:
        case Editor::BankAccount: {
            auto *e = new kit::DbComboBox(this);
            if (s.editor == Editor::Currency) {
                e->setItems(currencies());
            } else {
                e->setEditable(true);
                kit::setTypedEntry(e, kit::TypedEntry::ListOnly);
                // The choices come from BANKA_NO, the same column fieldEdited later searches to
                // find the bank's name.
                e->setLookup(DataModule1->banka, QStringLiteral("BANKA_NO"));
            }
            bound = e;
            shown = focus = e;
            break;
        }
        case Editor::Amount:
        case Editor::Rate:
        case Editor::Lira: {
            auto *e = new kit::DbMoneyEdit(this);
            e->setDecimals(s.editor == Editor::Rate ? kit::RateDecimals : 2);
            // The lira value is worked out in fieldEdited from the amount, the currency and the
            // rates, so it cannot be typed over.
            if (s.editor == Editor::Lira) {
                e->setReadOnly(true);
                e->setFocusPolicy(Qt::NoFocus);
            }
            bound = e;
            shown = focus = e;
            break;
        }
        }
        focus->setObjectName(field);
        bound->bind(hafiza, field);
        // The map holds the editor itself, not the cell that may wrap it with a button or the
        // time, so refuse can put the focus straight into the field.
        m_editors.insert(field, focus);
        auto *label = new QLabel(u8(s.caption), this);
        label->setBuddy(focus);
        grid->addWidget(label, rows[s.column], s.column * 2);
        grid->addWidget(shown, rows[s.column]++, s.column * 2 + 1);
    }
    // Spare width goes to the two editor columns. Grid column 2, the labels of the right half,
    // keeps at least 110 pixels.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, 110);
    grid->setHorizontalSpacing(10);
}

// applyButtons walks the values from 0 up to ButtonCount and uses the result unchecked, so a value
// added to Button needs its case here. nullptr is left for a value outside the enum.
QPushButton *PaperCard::button(Button b) const
{
    switch (b) {
    case Button::Save: return RzBitBtn1;
    case Button::New: return RzBitBtn2;
    case Button::Endorse: return RzBitBtn3;
    case Button::Exit: return RzBitBtn4;
    case Button::Cancel: return RzBitBtn5;
    case Button::Collect: return RzBitBtn6;
    case Button::ToPortfolio: return RzBitBtn7;
    case Button::ToBank: return RzBitBtn8;
    case Button::ToCustomer: return RzBitBtn9;
    }
    return nullptr;
}

QWidget *PaperCard::editor(const QString &field) const { return m_editors.value(field); }

// ---------------------------------------------------------------- record

void PaperCard::startNew(const NewPaper &opening)
{
    // A row still being edited is dropped before the table is emptied. The new row is not posted
    // here; that waits for a save or a step.
    if (hafiza->isEditing()) hafiza->cancel();
    hafiza->emptyTable();
    hafiza->append();
    hafiza->fieldByName(QStringLiteral("TARIH")).setValue(QDate::currentDate());
    hafiza->fieldByName(QStringLiteral("PARA_BIRIMI")).setValue(currencies().first());
    if (opening.now) {
        const QTime now = QTime::currentTime();
        // Seconds are cut off to match the HH:mm editor, so 14:35:42 is kept as 14:35:00.
        hafiza->fieldByName(QStringLiteral("SAAT")).setValue(QTime(now.hour(), now.minute()));
    }
    // Without DataModule2 there is nowhere to read rates from, and the two fields stay as append
    // left them.
    if (opening.rates && DataModule2) {
        const linecalc::Rates rates = DataModule2->latestRates();
        hafiza->fieldByName(QStringLiteral("DOLAR_KURU")).setValue(QVariant::fromValue(rates.dollar));
        hafiza->fieldByName(QStringLiteral("EURO_KURU")).setValue(QVariant::fromValue(rates.euro));
    }
    kayitdurum = QStringLiteral("Yeni");
    HESAP_KODU.clear();
    applyButtons();
}

void PaperCard::showStored(const Paper &p)
{
    if (hafiza->isEditing()) hafiza->cancel();
    hafiza->emptyTable();
    hafiza->append();
    paperToRecord(p, *hafiza);
    // Posting at once leaves the record as loaded rather than being edited. kayitdurum follows
    // before applyButtons, which would otherwise choose the buttons by the previous paper's
    // status.
    hafiza->post();
    kayitdurum = QStringLiteral("Eski");
    HESAP_KODU = p.accountCode;
    applyButtons();
}

Paper PaperCard::paper()
{
    Paper p = paperFromRecord(*hafiza, m_kind);
    // Unless the card shows a stored paper, whatever number the field holds is blanked. A new
    // paper gets its number from save().
    if (kayitdurum != QStringLiteral("Eski")) p.portfolioNo.clear();
    return p;
}

// Callers stop on false without a message of their own, as the refusal has been shown by then.
bool PaperCard::postRecord() { return postShowingRefusal(*hafiza); }

// Changes the card's own record and nothing else: the step has already been stored by the service
// or by its dialog. The buttons are not set anew, because each caller goes on to close the card.
void PaperCard::setState(const QString &s)
{
    if (!hafiza->isEditing()) hafiza->edit();
    hafiza->fieldByName(QStringLiteral("DURUM")).setValue(s);
    hafiza->post();
}

// Fills the fields that depend on the edited one. The two it writes, DOVIZ_TUTAR and BANKA_ADI,
// have no branch of their own here, so its writes cannot start a chain of further edits.
void PaperCard::fieldEdited(const QString &field)
{
    const auto value = [this](const char *f) { return hafiza->fieldByName(l1(f)); };
    if (field == u"HESAP_KODU") {
        HESAP_KODU = value("HESAP_KODU").asString();
    } else if (field == u"TUTAR" || field == u"DOLAR_KURU" || field == u"EURO_KURU" || field == u"PARA_BIRIMI") {
        try {
            // The present lira amount goes in as the last argument. A NumberError leaves before
            // setValue, so the user gets a warning and DOVIZ_TUTAR keeps the value it had.
            const Money lira = dovizhesapla(value("PARA_BIRIMI").asString(), value("TUTAR").asMoney(),
                                            value("DOLAR_KURU").asMoney(), value("EURO_KURU").asMoney(),
                                            value("DOVIZ_TUTAR").asMoney());
            value("DOVIZ_TUTAR").setValue(QVariant::fromValue(lira));
        } catch (const kit::NumberError &e) {
            Msg::warn(e.message());
        }
    } else if (field == u"HESAP_NO" && m_kind == PaperKind::CompanyCheque) {
        // The business's bank account the cheque is drawn on gives the bank's name.
        if (const auto bank = lookupCard(DataModule1->banka, QStringLiteral("BANKA_NO"), QStringLiteral("BANKA_ADI"),
                                         value("HESAP_NO").asString()))
            value("BANKA_ADI").setValue(bank->name);
    }
}

// ---------------------------------------------------------------- buttons

void PaperCard::applyButtons()
{
    // An empty table has no row to read DURUM from, so its state counts as blank.
    const QString s = hafiza->isEmpty() ? QString() : hafiza->fieldByName(QStringLiteral("DURUM")).asString();
    const ButtonSet set = buttonSet(m_kind, kayitdurum == QStringLiteral("Eski"), s);
    for (int i = 0; i < ButtonCount; ++i) {
        QPushButton *b = button(Button(i));
        b->setVisible(set[size_t(i)].shown);
        b->setEnabled(set[size_t(i)].enabled);
    }
    // A step whose dialog the program does not have cannot be started.
    const bool customer = isCustomer(m_kind);
    const std::pair<Button, DialogStep> steps[] = {{Button::Endorse, DialogStep::Endorse},
                                                   {Button::Collect, customer ? DialogStep::Collect : DialogStep::Pay},
                                                   {Button::ToBank, DialogStep::GiveToBank}};
    // This has to follow the loop above, which would otherwise enable these buttons again. It only
    // ever disables, so a button that buttonSet turned off stays off even when its dialog exists.
    for (const auto &[b, d] : steps)
        if (!hasStepDialog(d, m_kind)) button(b)->setEnabled(false);
}

void PaperCard::refuse(const Refusal &r)
{
    // The message comes before the focus is moved, so the user ends up in the field to correct.
    r.icon == Icon::Information ? Msg::info(r.text) : Msg::error(r.text);
    const char *field = nullptr;
    switch (r.focus) {
    case Focus::None:
    case Focus::Box:    // the step dialogs' own editors
    case Focus::Bank: return;
    case Focus::Serial: field = "SERINO"; break;
    case Focus::Account: field = "HESAP_KODU"; break;
    case Focus::Amount: field = "TUTAR"; break;
    case Focus::DueDate: field = "VADE_TARIHI"; break;
    // On a company cheque BANKA_ADI takes no focus and is filled from the account number, so the
    // account number is the field to correct.
    case Focus::BankName: field = m_kind == PaperKind::CompanyCheque ? "HESAP_NO" : "BANKA_ADI"; break;
    }
    // A card need not have the field: notes have no BANKA_ADI, for example. editor() then gives
    // nullptr and the focus stays where it is.
    if (QWidget *w = editor(l1(field))) w->setFocus();
}

// Runs one step of the service; a refusal or a database error is shown and
// the step reports false (nothing was written).
template <class Call>
bool PaperCard::served(Call call)
{
    // The call gets a PaperSteps on the main connection and hands its results back through
    // captured references. Those may be relied on only when this returns true.
    return kit::served<StepRefused>([&] { call(PaperSteps(db())); }, [this](const StepRefused &r) { refuse(r.refusal()); });
}

void PaperCard::RzBitBtn1Click()
{
    // The record is posted first so that paper() reads a settled row, and a refused post ends the
    // save.
    if (!postRecord()) return;
    const Paper p = paper();
    // The state the card is showing goes along with the paper, to the check and to save() alike. A
    // paper not stored yet has none, so a blank string is sent.
    const QString shown = kayitdurum == QStringLiteral("Eski") ? p.state : QString();
    if (auto r = saveRefusal(p, shown)) return refuse(*r);
    QString number;
    if (!served([&](PaperSteps s) { number = s.save(p, shown); })) return;
    kayitdurum = QStringLiteral("Eski");
    HESAP_KODU = p.accountCode;
    refreshAccounts();
    Tkayitfrm::showNotice();
    // The customer cheque card has done its work; the others stay for the
    // next paper, showing this one as stored (its number, its account's name).
    if (m_kind == PaperKind::CustomerCheque) {
        close();
        return;
    }
    // readPaper uses the connection directly, and served is here for its error handling, hence the
    // unnamed argument. For a new company note, save() returns the number, readPaper fetches the
    // row under it, and showStored brings that number into PORTFOYNO.
    served([&](PaperSteps) {
        if (const auto stored = readPaper(db(), tableOf(m_kind), number)) showStored(*stored);
    });
}

// This button fills in no rates on any kind of card, and the time only on the customer cheque
// card.
void PaperCard::RzBitBtn2Click() { startNew({false, m_kind == PaperKind::CustomerCheque}); }

void PaperCard::RzBitBtn4Click() { close(); }

void PaperCard::RzBitBtn5Click()
{
    // The right to delete is checked before the record is posted or the database read. The stored
    // paper, the question and the cancelling follow in that order, and stopping at any of them
    // leaves the card open.
    if (const auto noRight = deleteRefusal()) return Msg::error(*noRight);
    const auto p = stepFrom(Step::Cancel);
    if (!p) return;
    const QString what = isCheque(m_kind) ? QStringLiteral(" Pörtföy Nolu Çek İptal Edilecek.")
                                          : QStringLiteral(" Pörtföy Nolu Senet İptal Edilecek.");
    if (!Msg::ask(p->portfolioNo + what + Crlf + QStringLiteral("Devam Etmek İstiyormusunuz?"))) return;
    if (!served([&](PaperSteps s) { s.cancel(*p); })) return;
    refreshAccounts();
    close();
}

void PaperCard::RzBitBtn7Click()
{
    const auto p = stepFrom(Step::ToPortfolio);
    // The || keeps served from running without a paper. This step starts without a question,
    // unlike cancelling and returning to the customer.
    if (!p || !served([&](PaperSteps s) { s.returnToPortfolio(*p); })) return;
    setState(state::Portfolio);
    refreshAccounts();
    close();
}

void PaperCard::RzBitBtn9Click()
{
    const auto p = stepFrom(Step::ToCustomer);
    if (!p) return;
    if (!Msg::ask(p->portfolioNo + QStringLiteral(" Pörtföy Nolu Çek Müşteriye İade Edilecek.") + Crlf
                  + QStringLiteral("Devam Etmek İstiyormusunuz?")))
        return;
    if (!served([&](PaperSteps s) { s.returnToCustomer(*p); })) return;
    // The record takes the new state only once the service has succeeded, and before close(),
    // because the card is set to delete itself on closing.
    setState(state::Returned);
    refreshAccounts();
    close();
}

// Endorsing and giving to a bank set the same flag, so ciroedildimi alone does not tell which of
// the two was done; DURUM does.
void PaperCard::RzBitBtn3Click() { openStep(DialogStep::Endorse, Step::Endorse, ciroedildimi); }
void PaperCard::RzBitBtn8Click() { openStep(DialogStep::GiveToBank, Step::GiveToBank, ciroedildimi); }

void PaperCard::RzBitBtn6Click()
{
    // A customer's paper is collected and the business's own is paid, so this one button leads to
    // two dialogs and reports through two flags.
    if (isCustomer(m_kind)) openStep(DialogStep::Collect, Step::Collect, tahsil);
    else openStep(DialogStep::Pay, Step::Pay, odendimi);
}

std::optional<Paper> PaperCard::stepFrom(Step step)
{
    // The checks go from near to far: the record must post, its state must allow the step, and
    // only then is the database asked. Callers work on the stored paper this returns, not on the
    // card's fields.
    if (!postRecord()) return std::nullopt;
    const Paper shown = paper();
    if (auto r = stateRefusal(step, m_kind, shown.state)) {
        refuse(*r);
        return std::nullopt;
    }
    // Asked before a question or a dialog: a card holding a change it has not
    // saved, or a copy another workstation's save made old, takes no step.
    std::optional<Paper> stored;
    if (!served([&](PaperSteps s) { stored = s.current(step, shown); })) return std::nullopt;
    return stored;
}

void PaperCard::openStep(DialogStep dialog, Step step, quint8 &flag)
{
    // The dialog shows, and its step posts, the paper as it is stored.
    const auto p = stepFrom(step);
    if (!p) return;
    // flag is one of tahsil, odendimi and ciroedildimi. Clearing it before the dialog means that
    // giving up leaves 0, while a start refused by stepFrom returns earlier and does not touch it.
    flag = 0;
    const auto done = runStepDialog(dialog, this, {*p, stepNote(dialog, *p)});
    // An empty result means the dialog did no step, and the card stays open as it was. Otherwise
    // it holds the paper's new state, which goes into DURUM.
    if (!done) return;
    flag = 1;
    setState(*done);
    refreshAccounts();
    close();
}

void PaperCard::hesapButtonClick()
{
    auto *picker = new Thesapsecfrm(this);
    // The code goes in before the picker is shown, as it tells the picker which kind of card is
    // asking.
    picker->islemdurum = l1(textsOf(m_kind).pickCode);
    // A supplier is picked from the whole list; a customer is searched for.
    if (!isCustomer(m_kind)) picker->listAll();
    picker->showModal();
}

void PaperCard::hesapSecildi(const accounts::PickedAccount &a)
{
    // A stored paper's record is already posted and has to be opened for editing again. It is left
    // open here, and the next save or step posts it.
    if (!hafiza->isEditing()) hafiza->edit();
    hafiza->fieldByName(QStringLiteral("HESAP_KODU")).setValue(a.code);
    hafiza->fieldByName(QStringLiteral("HESAP_ADI")).setValue(a.name);
    // No editor of the card shows this field; the balance is only carried in the record.
    hafiza->fieldByName(QStringLiteral("HESAPBAKIYE")).setValue(QVariant::fromValue(a.balance));
    HESAP_KODU = a.code;
}

void PaperCard::formClose()
{
    // The company note card's way out ("Çıkış [Esc]") shows the note list anew.
    if (m_kind == PaperKind::CompanyNote && DataModule1) refreshIfOpen(DataModule1->sqlsenet);
    // chooser is a QPointer, so it reads as null if that window is already gone. tipyer is cleared
    // afterwards, so a later close does not act on the chooser again.
    if (tipyer == QStringLiteral("Secim") && chooser) chooser->close();
    tipyer.clear();
}

} // namespace cheques
