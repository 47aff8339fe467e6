#pragma once
#include "kit/db/dataset.h"
#include "kit/ui/form.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace kit {
class Grid;
class SqlQuery;
}
namespace mainsearch {
enum class Criterion;
enum class ServiceList;
enum class CustomerList;
struct Statement;
}
class CalendarPage;
class YeniServisPage;
class QMenu;

// The main window: the hub of the program. The customer and service-job
// lists, the search over them, the quick filters, the due-papers page, the
// calendar, the menus and the status bar.
class TAnaMenu_Frm : public QMainWindow {
    Q_OBJECT
public:
    explicit TAnaMenu_Frm(QWidget *parent = nullptr);
    ~TAnaMenu_Frm() override;

    // Public fields other forms read and set.
    QString donem, kullanici, HOST, IP, sdurum;
    QString hanegoruntu, haneedit;
    int say = 0;

    // Pages of cxPageControl1.
    enum Page { CustomerPage = 0, ServicePage = 1, WebPage = 2, CalendarPage = 3, DuePapersPage = 4, NewServicePage = 5 };

    QTabWidget *cxPageControl1;
    QLineEdit *cxTextEdit1;
    QPushButton *cxTextEdit1Button;
    QCheckBox *RzCheckBox1, *RzCheckBox2, *RzCheckBox3, *RzCheckBox4, *RzCheckBox5, *RzCheckBox6;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QPushButton *RzBitBtn1, *RzBitBtn2, *RzBitBtn3, *RzBitBtn4, *RzBitBtn5;
    QLabel *Label1, *Label3, *Label4;
    QLabel *RzStatusPane1, *RzStatusPane2, *RzGlyphStatus3, *RzGlyphStatus4, *USD_SATIS, *EUR_SATIS;
    QLabel *USD_ALIS, *EUR_ALIS;
    QLabel *Label16, *Label17, *Label19;
    QToolButton *RzToolbarButton1, *RzToolbarButton2, *RzToolbarButton3, *RzToolbarButton4, *RzToolbarButton5,
        *RzToolbarButton6, *RzToolbarButton7, *RzToolbarButton10, *RzToolbarButton12;
    kit::Grid *hesapgrid;
    kit::Grid *servisgrid;
    kit::Grid *cekgrid, *senetgrid;
    ::CalendarPage *calendarPage;   // the page at index CalendarPage
    YeniServisPage *yeniServisPage; // the page at index NewServicePage
    QPushButton *cxButton1;   // due papers "Kapat"
    QMenu *PopupMenu1, *PopupMenu4;
    QTimer *Timer1;
    kit::SqlQuery *sqlservisdurum;

    kit::FormBehaviour *behaviour() const { return m_behaviour; }

    void showDuePapers();
    // Refreshes the job counts on the quick-filter buttons.
    void servisdurum();
    // Money display formats from the settings row's decimals.
    void haneduzenle();
    // Trims the menus by the logged-in user's rights.
    void yetkiler();
    // The layout folder of the list grids.
    static QString iniklasoru();

    // The whole search of the search box ("Bul").
    void search();
    // The fixed lists of the quick buttons, the tool bar and the menu.
    void serviceFilter(mainsearch::ServiceList list);
    void customerFilter(mainsearch::CustomerList list);
    void showCalendar(bool toggle = true);
    void showWebPage(bool toggle = true);
    void newServicePage();
    // Shows the latest exchange rates in the status bar.
    void showRates();
    // Re-queries the two lists with their current statements (after a card closes).
    void refreshLists();
    // The service list from a statement built elsewhere (the detailed service
    // query): the service page, searched by "Servis No", headed by the count.
    // False when the query failed (the error has been shown).
    bool showServiceQuery(const mainsearch::Statement &s);

    QAction *menuItem(const QString &caption) const;
    QMenu *topMenu(const QString &caption) const;
    // Enables the items whose forms are part of the program (after openers are registered).
    void refreshMenuItems();

    // Asked before the window closes; tests answer it through the message sink.
    bool closeQuestion = true;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QAction *addMenuItem(QMenu *menu, const QString &caption, bool checkable = false);
    void buildMainMenu();
    void buildPopupMenus();
    void registerOwnOpeners();
    QWidget *buildCustomerPage();
    QWidget *buildServicePage();
    QWidget *buildWebPage();
    QWidget *buildCalendarPage();
    QWidget *buildDuePapersPage();
    QWidget *buildNewServicePage();
    void buildTopPanel(QWidget *host);
    void buildToolbar(QWidget *host);
    void buildStatusBar();
    void criterionChecked(QCheckBox *box);
    mainsearch::Criterion checkedCriterion() const;
    void checkOnly(QCheckBox *box);
    void setCustomerTitle(const QString &suffix);
    void setServiceTitle(const QString &suffix);
    // The heading counts the rows of `list` (the text for a count); a list
    // left closed by a read that failed is counted again, so the heading
    // never claims the rows of a list no longer shown.
    void setHeading(kit::Dataset *list, std::function<QString(int)> text);
    void headingListChanged(kit::Dataset *list);
    void moveRecord(int how);
    void blink();
    void showListPage();
    static QString makerAddress();

    kit::FormBehaviour *m_behaviour;
    QHash<QString, QAction *> m_items;
    QList<QCheckBox *> m_criteria;
    QPointer<kit::Dataset> m_headingList;
    std::function<QString(int)> m_headingText;

    // ---- asked of the main window by the forms it opens
public:
    // Stops the blinking of the new-service page's messages.
    void stopBlink();
    // Empties the search box.
    void clearSearch();
};

extern TAnaMenu_Frm *AnaMenu_Frm;
