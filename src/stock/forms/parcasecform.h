#pragma once
#include "kit/ui/form.h"
#include "stock/partpicker.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace kit {
class DbComboBox;
class DbMoneyEdit;
class DbTextEdit;
class Grid;
class MemTable;
class SqlQuery;
}

// "Stok Listesi": the one stock picker. An opener names itself with a caller
// code (islemdurum) and hands over where the chosen card goes (PickerCaller);
// "Seç" passes the card on, or, for a service job ("Parça"), shows the add
// page that stores the line. The customer card also opens the edit page of a
// line it already has. Made for one use and freed when closed.
class Tparcasecfrm : public kit::Form {
    Q_OBJECT
public:
    // `listFirst`: the window opens on its list (not on a line to edit), whose
    // first rows go to the server before the window is built.
    explicit Tparcasecfrm(QWidget *parent = nullptr, bool listFirst = true);
    ~Tparcasecfrm() override;

    // The openers' entries: create, prepare and show modally; returns when
    // the picker has closed (the opener then runs its own recompute).
    static int open(const QString &mode, const stock::PickerCaller &caller);
    // The edit page for a line of the job on the customer card (mode "Parça").
    static int openEdit(const stock::PartLine &line, stock::PartLineHost *host);

    // The caller of a code whose line buffer DataModule2 holds, for the
    // editors that open the picker on it: "SFATURA" and "GFATURA" append to
    // faturahafiza (DAHILMI from the header faturaust), "PERAKENDE" fills the
    // current line of hafizaliste. `hesapla` is the editor's recompute,
    // `newLine` the retail screen's focus of its next line. Any other code
    // gets an empty caller: its form hands over buffers of its own.
    static stock::PickerCaller dataModuleCaller(const QString &mode, std::function<void()> hesapla,
                                                std::function<void()> newLine = {});

    // What open() does before showing: the caller code, the hand-over, the
    // price column's format, and a freshly read list.
    void prepare(const QString &mode, const stock::PickerCaller &caller);
    // Shows the edit page filled from the line instead of the list.
    void prepareEdit(const stock::PartLine &line, stock::PartLineHost *host);

    // Opens a new stock card with the given code (the stock card's own
    // opener); while unset, "Yeni Stok [ F2 ]" is disabled.
    static std::function<void(const QString &code)> newStockCard;

    // Fields set by the opener
    QString islemdurum;          // caller code; cleared when the picker closes
    int DuzenlenenParcaSN = 0;   // the SN of the line the edit page rewrites
    QString HOST;                // workstation columns of the rows a service line writes
    QString IP;

    // Data
    kit::SqlQuery *sqlstok;      // the list; its current row is the card "Seç" hands on
    kit::MemTable *hafizagrup;   // operation codes with their balances, then "Tümü"
    kit::MemTable *hafizagiris;  // what the add or edit page shows and the user types
    kit::SqlQuery *sqlislemkod;  // operation codes for the pages' lookups

    // Window
    QStackedWidget *cxPageControl2;  // 0: list and add page, 1: edit page
    QStackedWidget *cxPageControl1;  // 0: stock list, 1: add page
    QLabel *statusLine;
    QPushButton *RzBitBtn3;   // "Yeni Stok [ F2 ]"
    QPushButton *RzBitBtn1;   // "Seç [ Enter ]"
    QPushButton *RzBitBtn2;   // "Çık [ Esc ]"
    kit::Grid *cxGrid2;       // the group list
    QLineEdit *cxTextEdit1;   // search box
    QComboBox *cxComboBox1;   // field chooser
    QRadioButton *RadioButton1;  // "ile başlayan"
    QRadioButton *RadioButton2;  // "ile biten"
    QRadioButton *RadioButton3;  // "içeren"
    QCheckBox *cxCheckBox1;      // "Seri Ekleme Modu"
    kit::Grid *parcaeklegrid;    // the stock list

    // Add page
    kit::DbComboBox *cxLookupComboBox1;
    QLabel *addOperationName;
    kit::DbTextEdit *cxTextEdit2;      // "Stok Kodu :" (read only)
    kit::DbTextEdit *cxTextEdit3;      // "Stok Adı :"
    kit::DbMoneyEdit *cxCurrencyEdit1; // "Miktar :"
    QLabel *addPriceCaption;    // "Birim Fiyat :" / "Tutar :"
    kit::DbMoneyEdit *cxCurrencyEdit2; // the price
    QRadioButton *cxRadioButton1;      // "Birim Fiyat"
    QRadioButton *cxRadioButton2;      // "Tutar"
    QPushButton *cxButton1;            // "Ekle"
    QPushButton *cxButton2;            // "Vazgeç"

    // Edit page
    kit::DbComboBox *cxLookupComboBox2;
    QLabel *editOperationName;
    kit::DbTextEdit *cxTextEdit4;
    kit::DbTextEdit *cxTextEdit5;
    kit::DbMoneyEdit *cxCurrencyEdit3;
    QLabel *editPriceCaption;
    kit::DbMoneyEdit *cxCurrencyEdit4;
    QRadioButton *cxRadioButton4;      // "Birim Fiyat"
    QRadioButton *cxRadioButton3;      // "Tutar"
    QPushButton *cxButton5;            // "Kaydet"
    QPushButton *cxButton4;            // "Vazgeç"

    // The list's search as the chooser and the match buttons stand.
    stock::SearchField searchField() const;
    stock::Match searchMatch() const;
    bool seriEklemeModu() const;
    // The group sums are on their way (sent at showing, taken after the first paint).
    bool groupsPending() const { return m_groups != nullptr; }

public slots:
    void RzBitBtn1Click();   // "Seç"
    void RzBitBtn2Click();   // "Çık"
    void RzBitBtn3Click();   // "Yeni Stok"
    void cxTextEdit1PropertiesChange();
    void cxGrid2DBTableView1DblClick();
    void cxButton1Click();   // "Ekle"
    void cxButton2Click();   // "Vazgeç" (add page)
    void cxButton5Click();   // "Kaydet"
    void cxButton4Click();   // "Vazgeç" (edit page)
    void cxRadioButton1Click();
    void cxRadioButton2Click();
    void cxRadioButton4Click();
    void cxRadioButton3Click();
    void cxLookupComboBox1PropertiesChange();
    void cxLookupComboBox2PropertiesChange();

protected:
    void formShow() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;

private:
    void takeGroups();
    std::shared_ptr<kit::SentSelect> m_groups;   // the group sums, sent and not yet taken
    QWidget *buildListPage();
    QWidget *buildAddPage();
    QWidget *buildEditPage();
    // The add and edit pages are the same rows over two buttons; each page
    // names its widgets (page first, then in this order) and its handlers.
    struct EntryWidgets {
        kit::DbComboBox *&lookup;
        QLabel *&opName;
        kit::DbTextEdit *&code;
        kit::DbTextEdit *&name;
        kit::DbMoneyEdit *&qty;
        QLabel *&priceCaption;
        kit::DbMoneyEdit *&price;
        QRadioButton *&byUnit;
        QRadioButton *&byAmount;
        QPushButton *&confirm;
        QPushButton *&cancel;
    };
    using Handler = void (Tparcasecfrm::*)();
    struct EntryHandlers {
        Handler confirm, cancel, byUnit, byAmount, lookupChanged;
    };
    QWidget *buildEntryPage(const char *const names[], const QString &confirmText, const EntryWidgets &w,
                            const EntryHandlers &h);
    void search();
    void reopenList();
    void showListPage();
    void showAddPage(const stock::PickedCard &card);
    void fillEntry(const QString &opCode, const QString &code, const QString &name, kit::Money qty, kit::Money price);
    stock::PartLineInput entry(bool byAmount);
    QString operationName(const QString &code);
    std::optional<stock::PickedCard> currentCard();
    stock::Workstation workstation() const;
    void updateButtons();

    stock::PickerCaller m_caller;
    stock::PickedCard m_chosen;   // the card the add page was filled from
    QString m_editServiceNo;      // the job of the line on the edit page
};

extern Tparcasecfrm *parcasecfrm;
