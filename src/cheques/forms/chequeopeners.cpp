/*
 * Connects the menu, the pickers and the step dialogs to the cheque and note windows, and opens
 * the cards and lists. registerChequeOpeners has to run before these menu entries, pickers or
 * steps are used. Pickers know just a code or mode; the hand-overs registered here turn it into
 * the global pointer of the dialog concerned, read at the moment of the choice. Database errors
 * met while opening a card or reopening its lists are shown to the user and do not leave these
 * functions.
 */
#include "cheques/forms/chequeopeners.h"

#include "accounts/accountpicker.h"
#include "accounts/forms/hesapsecfrm.h"
#include "cashbank/forms/cardpicker.h"
#include "cheques/forms/bankaciroform.h"
#include "cheques/forms/bankacirosenetform.h"
#include "cheques/forms/ceklisteform.h"
#include "cheques/forms/cektahsilatform.h"
#include "cheques/forms/cektediyeform.h"
#include "cheques/forms/ciroform.h"
#include "cheques/forms/firmacekform.h"
#include "cheques/forms/firmasenetform.h"
#include "cheques/forms/muscekform.h"
#include "cheques/forms/mussenetform.h"
#include "cheques/forms/senetciroform.h"
#include "cheques/forms/senetlisteform.h"
#include "cheques/forms/senettahsilatform.h"
#include "cheques/forms/senettediyeform.h"
#include "cheques/papersteps.h"
#include "cheques/stepdialogs.h"
#include "data/datamodule1.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QScreen>

namespace cheques {

namespace {

// CompanyNote leaves the switch and reaches the last return, so the function returns a card on
// every path, while the switch still names each kind.
PaperCard *makeCard(PaperKind kind, QWidget *parent)
{
    switch (kind) {
    case PaperKind::CustomerCheque: return new Tmuscekfrm(parent);
    case PaperKind::CustomerNote: return new Tmussenetfrm(parent);
    case PaperKind::CompanyCheque: return new Tfirmacekfrm(parent);
    case PaperKind::CompanyNote: break;
    }
    return new Tfirmasenetfrm(parent);
}

// One try covers the whole loop: the first failure is reported once and the datasets after it are
// not reopened.
void reopenAll(std::initializer_list<kit::Dataset *> datasets)
{
    try {
        for (kit::Dataset *d : datasets) TDataModule1::reopen(d);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

void refreshAccounts()
{
    try {
        // An account list that is not open has no totals on show, so it is left closed.
        if (DataModule1->sqlhesap->isActive()) DataModule1->sqlhesap->refresh();
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
}

// The main menu's cards: a new paper; the customer cheque's list follows it,
// the others leave the account list with the new totals.
void menuCard(PaperKind kind)
{
    // Taken once, before the card appears, so that card and list get the same parent and not
    // whichever window is active afterwards.
    QWidget *main = QApplication::activeWindow();
    openNewPaper(kind, main);
    if (kind == PaperKind::CustomerCheque) openPaperList(PaperTable::Cheques, main);
    else refreshAccounts();
}

// The picker writes into the card that opened it: the latest of its kind.
template <class Card>
void handOverTo(const char *code, Card *const &card)
{
    // The lambda keeps a reference to the pointer variable, not its present value, which is still
    // null when this is registered at start. The variable must therefore live as long as the
    // registration, as the global form pointers do. With no card open, the choice is dropped and
    // the result is still true.
    Thesapsecfrm::registerHandOver(QString::fromLatin1(code), [&card](Thesapsecfrm &, const accounts::PickedAccount &a) {
        if (card) card->hesapSecildi(a);
        return true;
    });
}

// The dialog of each step for each kind, and the pickers' hand-overs into
// the dialog that opened them (the latest of its kind).
void registerStepDialogs()
{
    using PK = PaperKind;
    using DS = DialogStep;
    // Customer papers get Collect, GiveToBank and Endorse, company papers only Pay; no other pair
    // is registered here.
    registerStepDialog(DS::Collect, PK::CustomerCheque, StepForm::run<Tcektahsilatfrm>);
    registerStepDialog(DS::Collect, PK::CustomerNote, StepForm::run<Tsenettahsilatfrm>);
    registerStepDialog(DS::Pay, PK::CompanyCheque, StepForm::run<Tcektediyefrm>);
    registerStepDialog(DS::Pay, PK::CompanyNote, StepForm::run<Tsenettediyefrm>);
    registerStepDialog(DS::GiveToBank, PK::CustomerCheque, StepForm::run<Tbankacirofrm>);
    registerStepDialog(DS::GiveToBank, PK::CustomerNote, StepForm::run<Tbankacirosenetfrm>);
    registerStepDialog(DS::Endorse, PK::CustomerCheque, StepForm::run<Tcirofrm>);
    registerStepDialog(DS::Endorse, PK::CustomerNote, StepForm::run<Tsenetcirofrm>);

    using cashbank::CardKind;
    using cashbank::CardPicker;
    // The global pointer is read when the choice arrives, so the null test covers a dialog that is
    // already gone.
    CardPicker::registerHandOver(CardKind::Bank, cashbank::pickmode::ChequeToBank, [](const QString &no, const QString &name) {
        if (bankacirofrm) bankacirofrm->bankaSecildi(no, name);
    });
    CardPicker::registerHandOver(CardKind::Bank, cashbank::pickmode::NoteToBank, [](const QString &no, const QString &name) {
        if (bankacirosenetfrm) bankacirosenetfrm->bankaSecildi(no, name);
    });
    handOverTo("CIRO", cirofrm);
    handOverTo("SENETCIRO", senetcirofrm);
}

} // namespace

void openNewPaper(PaperKind kind, QWidget *parent, QWidget *chooser)
{
    const bool company = !isCustomer(kind);
    // The company cards pick the business's bank accounts.
    if (company) reopenAll({DataModule1->personel_tablo, DataModule1->kasa, DataModule1->banka});
    PaperCard *card = makeCard(kind, parent);
    // The menu gives every new paper the latest rates, a customer cheque the
    // time too; the chooser gives the company's cheque neither and the notes the time.
    PaperCard::NewPaper opening;
    opening.rates = !(company && chooser);
    // A company note from the chooser gets the time but no rates: company and chooser are both
    // set, so rates is false, and it is no cheque, so now is true. The same note from the menu has
    // no chooser and gets rates true, now false.
    opening.now = kind == PaperKind::CustomerCheque || (chooser && !isCheque(kind));
    card->startNew(opening);
    // Set after startNew, so that starting the new paper cannot undo them. The card keeps the
    // chooser's pointer, so the hidden chooser must outlive the card's use of it.
    if (chooser) {
        card->tipyer = QStringLiteral("Secim");
        card->chooser = chooser;
        chooser->hide();
    }
    card->showModal();
}

bool openStoredPaper(PaperTable table, const QString &portfolioNo, QWidget *parent)
{
    std::optional<Paper> paper;
    try {
        paper = readPaper(DataModule1->baglanti1, table, portfolioNo);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
    }
    // False covers two cases: the read failed, which the user has already been told, or no paper
    // has this number, which is left to the caller to report.
    if (!paper) return false;
    // A stored company paper needs only the bank accounts reopened, where a new one also reopens
    // staff and cash boxes.
    if (!isCustomer(paper->kind)) reopenAll({DataModule1->banka});
    PaperCard *card = makeCard(paper->kind, parent);
    card->showStored(*paper);
    card->showModal();
    return true;
}

void openPaperList(PaperTable table, QWidget *parent)
{
    // The two list classes share only a base, so one branch is cast to give the conditional
    // expression a common pointer type.
    PaperListForm *list = table == PaperTable::Cheques ? static_cast<PaperListForm *>(new Tceklistefrm(parent))
                                                       : new Tsenetlistefrm(parent);
    list->reopen();
    // Without a parent the primary screen is used; if there is no screen at all, the geometry
    // stays as it is.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        list->setGeometry(screen->availableGeometry());   // where no window manager maximizes
    list->showMaximized();
    list->raise();
    list->activateWindow();
}

} // namespace cheques

void registerChequeOpeners()
{
    using namespace cheques;
    // The texts are lookup keys and must match the menu's captions letter for letter, Turkish
    // characters included.
    kit::registerOpener(QStringLiteral("Müşteri Çek Girişi"), [] { menuCard(PaperKind::CustomerCheque); });
    kit::registerOpener(QStringLiteral("Firma Çek Girişi"), [] { menuCard(PaperKind::CompanyCheque); });
    kit::registerOpener(QStringLiteral("Müşteri Senet Girişi"), [] { menuCard(PaperKind::CustomerNote); });
    kit::registerOpener(QStringLiteral("Firma Senet Girişi"), [] { menuCard(PaperKind::CompanyNote); });
    kit::registerOpener(QStringLiteral("Çek Listesi"), [] { openPaperList(PaperTable::Cheques, QApplication::activeWindow()); });
    kit::registerOpener(QStringLiteral("Senet Listesi"), [] { openPaperList(PaperTable::Notes, QApplication::activeWindow()); });

    // The four card pointers are null at this point; handOverTo stores references to them, so
    // cards made later are found.
    handOverTo("CEK", muscekfrm);
    handOverTo("SENET", mussenetfrm);
    handOverTo("FIRMACEK", firmacekfrm);
    handOverTo("FIRMASENET", firmasenetfrm);
    registerStepDialogs();
}
