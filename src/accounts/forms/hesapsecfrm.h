#pragma once
#include "accounts/accountpicker.h"
#include "kit/ui/form.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace kit {
class ButtonEdit;
class Grid;
class SqlQuery;
}

// "Müşteri Listesi": the one account picker. The caller sets its code
// (islemdurum) and, for some codes, the fields below, then shows it modally.
// "Seç" runs the hand-over registered for the code: it passes the chosen
// account on and says whether the picker closes. A code with no hand-over
// passes nothing on and leaves the picker open. Only active accounts are
// listed. Made by each caller and freed when it closes.
class Thesapsecfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Thesapsecfrm(QWidget *parent = nullptr);
    ~Thesapsecfrm() override;

    // A hand-over reads the picker's fields and the chosen account; true
    // closes the picker.
    using HandOver = std::function<bool(Thesapsecfrm &picker, const accounts::PickedAccount &account)>;
    // One hand-over per caller code; a later registration replaces it, an
    // empty function removes it. "TRANSFER" is the picker's own.
    static void registerHandOver(const QString &code, HandOver handOver);
    static bool hasHandOver(const QString &code);

    // Fields set by the caller
    QString islemdurum;   // caller code; cleared when the picker closes
    QString HOST, IP;     // handed on to the registration form
    // "TRANSFER": the job to move and its present account.
    QString PLAKA, ESKI_HESAPNO, ESKI_HESAPADI, ESKI_SERVISNO;

    kit::SqlQuery *sqlmusteri;   // the list; not open until the caller or a search opens it
    QLabel *Label1;              // bold line the caller may set
    kit::ButtonEdit *cxButtonEdit1;   // search box, button 0 "Bul"
    kit::Grid *musterieklegrid;
    QPushButton *RzBitBtn1;      // "Seç   [Enter]"
    QPushButton *RzBitBtn3;      // "Yeni Müşteri [F2]"
    QPushButton *RzBitBtn2;      // "Çıkış   [Esc]"

    // Every active account, as a caller that shows the whole list at once opens it.
    void listAll();
    // An open list read again as it stands (the same search).
    void refreshList();

public slots:
    void cxButtonEdit1PropertiesButtonClick();   // "Bul"
    void RzBitBtn1Click();                       // "Seç"
    void RzBitBtn3Click();                       // "Yeni Müşteri"
    void RzBitBtn2Click();                       // "Çıkış"

protected:
    void formShow() override;
    void formClose() override;

private:
    void openList(const QString &text);
};

extern Thesapsecfrm *hesapsecfrm;

namespace accounts {
// The service list's "Servis Taşı": the picker moves the list's current job
// to the account the user chooses; the list keeps its row by position.
void moveJobFromServiceList();
} // namespace accounts
