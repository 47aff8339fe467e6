#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;

// The About box: disclaimer, version and the maker's lines. Made on each
// opening, shown non-modally, deletes itself when closed ("Tamam" or Esc).
class Thakkindafrm : public kit::Form {
    Q_OBJECT
public:
    explicit Thakkindafrm(QWidget *parent = nullptr);
    ~Thakkindafrm() override;

    static QString disclaimerText();
    static QString versionText();   // "Versiyon 6.0.1"

    QLabel *picture;
    QLabel *disclaimerLabel;
    QLabel *versionLabel;
    QPushButton *tamamButton;

    // The main menu's "Hakkında": a new box, shown non-modally.
    static Thakkindafrm *showAbout(QWidget *parent = nullptr);

protected:
    void formShow() override;
};

extern Thakkindafrm *hakkindafrm;
