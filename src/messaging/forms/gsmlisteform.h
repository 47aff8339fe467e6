#pragma once
#include "kit/ui/form.h"
#include "messaging/listfilter.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tsmsfrm;

namespace kit {
class Grid;
class SqlQuery;
}

// "Müşteri Listesi": every customer with a mobile number, searched in memory
// by name or number; adds the chosen number, or all of them, to the SMS
// form's list. Made by the SMS form for each opening, freed when closed.
class Tgsmlistefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tgsmlistefrm(Tsmsfrm *target, QWidget *parent = nullptr);
    ~Tgsmlistefrm() override;

    // The statement behind the list.
    static QString listSql();

    kit::SqlQuery *sqlgsm;
    QComboBox *cxComboBox1;         // "Arama Türü :" "Gsm No" / "Ad Soyad"
    QLineEdit *cxTextEdit1;         // "Aranan :"
    QRadioButton *cxRadioButton1;   // "ile başlayan"
    QRadioButton *cxRadioButton2;   // "ile biten"
    QRadioButton *cxRadioButton3;   // "içeren"
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;         // "Listeye Ekle"
    QPushButton *RzBitBtn2;         // "Tümünü Ekle"
    QPushButton *RzBitBtn3;         // "Çıkış"

    void runQuery();

public slots:
    void RzBitBtn1Click();   // the current row's number
    void RzBitBtn2Click();   // every number of the query, whatever the filter shows
    void searchChanged();

protected:
    void formShow() override;

private:
    Tsmsfrm *m_target;
    messaging::TextSearch m_search;
};

extern Tgsmlistefrm *gsmlistefrm;
