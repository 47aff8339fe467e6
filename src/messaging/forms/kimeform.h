#pragma once
#include "kit/ui/form.h"
#include "messaging/listfilter.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Tmaillistfrm;

namespace kit {
class Grid;
class SqlQuery;
}

// "Kişi Seçmek için Tıklayınız": collects customers' e-mail addresses into a
// ";"-separated list for the compose form. Made once at start-up and only
// hidden when closed: what it collected lasts for the whole run.
class Tkimefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tkimefrm(QWidget *parent = nullptr);
    ~Tkimefrm() override;

    // The long-lived instance; made here when start-up has not made it yet.
    static Tkimefrm *instance();
    static QString listSql();

    kit::SqlQuery *sqlkime;       // HESAP_ADI, MAIL of every account with an address
    QLineEdit *cxTextEdit1;       // "Kişi Ara.."
    QGroupBox *gridBand;          // "E-Posta Gönderilecek Müşteriler"
    kit::Grid *cxGrid1;
    QPlainTextEdit *cxMemo1;      // "Kime :": the collected addresses
    QPushButton *RzBitBtn1;       // "Tamam"
    QPushButton *RzBitBtn2;       // "İptal"

    // Reads the accounts again, shows the picker modally and hands its list
    // to `compose` on "Tamam".
    void pickFor(Tmaillistfrm *compose);
    void runQuery();

public slots:
    void takeCurrent();       // Enter in the search box, a double click
    void RzBitBtn1Click();    // "Tamam"
    void searchChanged();

protected:
    void formShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tmaillistfrm *m_compose = nullptr;
    messaging::TextSearch m_search;
};

extern Tkimefrm *kimefrm;
