#pragma once
#include "kit/ui/form.h"

#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

// The main window: the hub of the program (lists, search, menus, status bar).
class TAnaMenu_Frm : public QMainWindow {
    Q_OBJECT
public:
    explicit TAnaMenu_Frm(QWidget *parent = nullptr);
    ~TAnaMenu_Frm() override;

    // Public fields other forms read and set.
    QString donem, kullanici, HOST, IP, sdurum;
    QString hanegoruntu, haneedit;

    QTabWidget *cxPageControl1;
    QLabel *RzStatusPane1, *RzStatusPane2, *RzGlyphStatus3, *RzGlyphStatus4;

    kit::FormBehaviour *behaviour() const { return m_behaviour; }

    // Shows the due-papers page (cheques and notes due within ten days).
    void showDuePapers();
    // Re-queries the service-job list for the state in `sdurum`.
    void servisdurum();
    // Money display formats from the settings row's decimals.
    void haneduzenle();
    // Trims the menus by the logged-in user's rights.
    void yetkiler();

    static constexpr int DuePapersPage = 4;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    kit::FormBehaviour *m_behaviour;
};

extern TAnaMenu_Frm *AnaMenu_Frm;
