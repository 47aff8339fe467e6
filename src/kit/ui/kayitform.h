#pragma once
#include "kit/ui/form.h"

class QLabel;

// The save notice: a small borderless window "KAYIT TAMAMLANDI" that every
// saving form shows for about a second. One instance lives for the whole run
// and is only hidden when closed.
class Tkayitfrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tkayitfrm(QWidget *parent = nullptr);
    ~Tkayitfrm() override;

    QLabel *picture;
    QLabel *textLabel;

    // The long-lived instance; made here when start-up has not made it yet.
    static Tkayitfrm *instance();
    // What a form does after its save: shows the notice modally and returns
    // once it has closed itself (after kit::SaveNotice::durationMs()).
    static void showNotice();
    // The same with another text ("BİLGİLER GÜNCELLENDİ"), back to its own afterwards.
    static void showNotice(const QString &text);

protected:
    void formShow() override;
};

extern Tkayitfrm *kayitfrm;
