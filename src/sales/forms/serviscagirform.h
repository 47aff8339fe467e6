#pragma once
#include "kit/ui/form.h"

#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace accounts {
struct PickedAccount;
}
namespace kit {
class Grid;
class SqlQuery;
}
namespace sales::billing {
struct JobPick;
}

// "Servis Bul": the service jobs, at first only the open ones, from which the
// sales invoice takes one to bill. "Seç" (or a double click) hands the chosen
// job and its account to the opener, which copies it into the invoice; the
// finder closes when the opener took it. Made by each opener, shown modally
// and freed when closed.
class Tserviscagirfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tserviscagirfrm(QWidget *parent = nullptr);
    ~Tserviscagirfrm() override;

    // The opener takes the job; true when it did (the finder then closes).
    using HandOver = std::function<bool(const sales::billing::JobPick &job, const accounts::PickedAccount &account)>;
    HandOver handOver;

    QString FATURANO;   // the number of the invoice being written, for the link row

    kit::SqlQuery *sqlservisliste;   // every job
    kit::SqlQuery *sqlhesap;         // the chosen job's account (:HESAP_KODU)
    QLineEdit *cxTextEdit1;          // "Aranan İfade"
    QComboBox *cxComboBox1;          // "Servis No", "Plaka", "Müşteri Adı"
    QToolButton *cxButton1;          // "A": open jobs
    QToolButton *cxButton2;          // "K": closed jobs
    QToolButton *cxButton3;          // "T": all jobs
    QLabel *Label1;                  // "N Kayıt Sayısı"
    kit::Grid *servisbulgrid;
    QPushButton *RzBitBtn1;          // "Seç"
    QPushButton *RzBitBtn2;          // "Çıkış"

    // (Re)reads the list and shows the jobs of `state` ("Açık", "Kapalı";
    // empty: all).
    void openList(const QString &state);
    // Shows the jobs of `state` among those read.
    void filterState(const QString &state);

public slots:
    void RzBitBtn1Click();               // "Seç"
    void RzBitBtn2Click();               // "Çıkış"
    void cxTextEdit1PropertiesChange();  // the search text

protected:
    void formShow() override;
    void formClose() override;

private:
    void applyFilter();

    QString m_state;
};

extern Tserviscagirfrm *serviscagirfrm;
