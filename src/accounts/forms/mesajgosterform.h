#pragma once
#include "kit/ui/form.h"
#include "shell/customerwarning.h"

#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The customer's warning message, shown by the customer card when a new job
// is started for a customer whose warning is switched on. Ticking
// "Uyarı Mesajını Gösterme" and leaving with "Çıkış [Esc]" switches the
// warning off for that customer; Esc leaves it on.
class Tmesajgosterfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tmesajgosterfrm(QWidget *parent = nullptr);
    ~Tmesajgosterfrm() override;

    // The customer's HESAP_KODU, set by the opener.
    QString hesapkodu;

    QLabel *picture;
    QPlainTextEdit *mesajMemo;
    QCheckBox *gostermeCheckBox;
    QPushButton *cikisButton;

    // What the customer card does: a new form for the customer, shown
    // modally. When the user switched the warning off, the account's version
    // before and after that change.
    static std::optional<shell::VersionStep> showFor(const QString &hesapKodu, const QString &message,
                                                     QWidget *parent = nullptr);

public slots:
    void cikisClick();

protected:
    void formShow() override;

private:
    std::optional<shell::VersionStep> *m_silenced = nullptr;   // showFor's answer, while it waits
};

extern Tmesajgosterfrm *mesajgosterfrm;
