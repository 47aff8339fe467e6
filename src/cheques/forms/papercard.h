#pragma once
// What the four paper cards share: the memory record the editors are bound
// to (hafizacek / hafizasenet), the buttons, the button set by record state
// and DURUM, and the slots that gather the card's input and hand it to
// cheques::PaperSteps. Tmuscekfrm, Tmussenetfrm, Tfirmacekfrm and
// Tfirmasenetfrm are this card for their kind.
#include "cheques/papers.h"
#include "kit/ui/form.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace accounts {
struct PickedAccount;
}

namespace kit {
class MemTable;
}

namespace cheques {

enum class DialogStep;

class PaperCard : public kit::Form {
    Q_OBJECT
public:
    PaperCard(PaperKind kind, QWidget *parent);
    ~PaperCard() override;

    PaperKind kind() const { return m_kind; }

    // Fields the openers and the steps hand over.
    QString kayitdurum;   // "Yeni" or "Eski"
    QString tipyer;       // "Secim" when a type chooser opened the card
    QString HESAP_KODU;   // the account the card works on
    QString HOST, IP;
    quint8 tahsil = 0, odendimi = 0, ciroedildimi = 0;   // 1: the step's dialog did its step
    QPointer<QWidget> chooser;   // closed with the card when tipyer is "Secim"

    kit::MemTable *hafiza;   // "hafizacek" / "hafizasenet"
    QLabel *Label1;          // heading
    QPushButton *RzBitBtn1;  // "Kaydet"
    QPushButton *RzBitBtn2;  // "Yeni Çek" / "Yeni [F2]"
    QPushButton *RzBitBtn3;  // "Ciro Et"
    QPushButton *RzBitBtn4;  // "Çıkış"
    QPushButton *RzBitBtn5;  // "İptal" / "Sil [F4]"
    QPushButton *RzBitBtn6;  // "Tahsil Et" / "Öde"
    QPushButton *RzBitBtn7;  // "Pörtföye İade"
    QPushButton *RzBitBtn8;  // "Bankaya Ver"
    QPushButton *RzBitBtn9;  // "M. İade"
    QToolButton *hesapButton;   // the account editor's button: the account picker

    QPushButton *button(Button b) const;
    // The editor bound to a field of the record (nullptr when the card shows none).
    QWidget *editor(const QString &field) const;

    // A new paper: a fresh row with today's date, "TL" and what the opener
    // adds (the latest rates, the time), the new-paper buttons.
    struct NewPaper {
        bool rates = true;   // the latest selling rates of the dollar and the euro
        bool now = false;    // the time now
    };
    void startNew(const NewPaper &opening);
    // A stored paper, as read from its table.
    void showStored(const Paper &paper);
    // The paper as the card holds it now.
    Paper paper();
    // Shows the buttons of the card's record state and DURUM.
    void applyButtons();
    // The account picker's choice.
    void hesapSecildi(const accounts::PickedAccount &account);

public slots:
    void RzBitBtn1Click();   // save
    void RzBitBtn2Click();   // new paper
    void RzBitBtn3Click();   // endorse
    void RzBitBtn4Click();   // exit
    void RzBitBtn5Click();   // cancel / delete
    void RzBitBtn6Click();   // collect / pay
    void RzBitBtn7Click();   // back into the portfolio
    void RzBitBtn8Click();   // give to a bank
    void RzBitBtn9Click();   // back to the customer
    void hesapButtonClick();

protected:
    void formClose() override;

private:
    void buildEditors(QGridLayout *grid);
    void fieldEdited(const QString &field);
    bool postRecord();
    void setState(const QString &state);
    void refuse(const Refusal &r);
    template <class Call>
    bool served(Call call);
    // The stored paper when the card may take `step` from what it holds
    // (nothing typed since it was loaded or saved, its version the stored
    // one); else the refusal is shown and nothing returned.
    std::optional<Paper> stepFrom(Step step);
    void openStep(DialogStep dialog, Step step, quint8 &flag);
    void stepDone(const QString &state);

    PaperKind m_kind;
    QHash<QString, QWidget *> m_editors;
};

} // namespace cheques
