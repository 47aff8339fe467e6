#pragma once
// The invoice editor the sales, warranty, purchase and services-bought
// invoices share: the window's frame (heading, header pages, line toolbar,
// line grid, account and stock panel, buttons and keys), the glue between its
// widgets and the buffers (the line computation and the passes over every
// line, the pickers, the amount discount, a new and a reopened invoice, a
// save's refusal and its aftermath, the print guard and the cancel). Each
// kind says where it differs in its EditorKind and in the few hooks it
// overrides; its buffers are DataModule2's (sales, warranty) or its own.
#include "kit/text/money.h"
#include "kit/ui/form.h"
#include "sales/forms/invoiceformparts.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kit {
class Connection;
class DbComboBox;
class DbDateEdit;
class DbMemo;
}

namespace sales {

struct ReopenCaller;
struct Saved;

// What sets one kind of invoice editor apart; the kinds are one table.
struct EditorKind {
    enum Id { Sales, Warranty, Purchase, ServicesBought };
    enum Trait : unsigned {
        Prints = 1,                // "Yazdır [F5]"
        PrintBeforeCancel = 2,     // "Yazdır" stands before "İptal Et"
        BackToLineAfterVat = 4,    // after "Kdv :" the cursor returns to the line it was on
        ArrowsMoveFocus = 8,       // outside the lines Up and Down go from field to field
        HoldsPayment = 32,         // a closed invoice is paid through the payment dialog
        Withholds = 64,            // the header carries a withheld VAT total
    };
    QString objectName;     // the window's object name
    QString heading;        // its title and heading
    QString gridName;       // the line grid's object name
    QString gridView;       // the line grid's view, the name its layout is kept under
    QString pickCode;       // the caller code of the account, part and price pickers
    QString discountCode;   // the amount discount dialog's caller code
    unsigned traits;

    bool has(Trait t) const { return (traits & t) != 0; }
    static const EditorKind &of(Id id);
};

class InvoiceEditor : public kit::Form, public HeldPayment {
    Q_OBJECT
public:
    ~InvoiceEditor() override;

    const EditorKind &kind() const { return m_kind; }

    // The menu opener's part: the cash box and bank lists read again, a new
    // invoice as the menu opens it. Throws when the database cannot be read.
    void startNew();

    // ---- public fields
    QString kayitdurum;        // "Yeni" a new invoice, "Eski" a saved one
    QString faturanokontrol;   // the number as loaded or last saved; empty for a new invoice
    QString storedRef;         // REFNO the invoice's rows are stored under
    qint64 loadedVersion = 0;  // SURUM of the stored header as loaded or last saved
    QString HESAP_KODU;        // the header's account, key of the account summary
    QString HOST, IP;
    int kayitno = -1;          // the line a recompute started on
    int fiyatdurdevam = 0;     // 1 when the price picker put a price on the line

    kit::SqlQuery *sqlhesapbilgi;   // the account's totals (:OLD_HESAP_KODU)

    // ---- window
    QLabel *Label1;                     // the heading
    QLabel *Label4;                     // "Kalem Sayısı : "
    QTabWidget *cxPageControl1;         // "Hesap Bilgileri", "Ek Bilgiler"
    QTabWidget *cxPageControl2;         // "Hesap Bilgisi", "Stok Bilgisi"
    kit::DbDateEdit *cxDBDateEdit1;     // FATURATARIH
    kit::DbTextEdit *cxDBButtonEdit1;   // HESAP_KODU, with the account picker's button
    kit::DbTextEdit *cxDBTextEdit1;     // FATURANO
    kit::DbTextEdit *cxDBTextEdit2;     // HESAP_ADI
    kit::DbTextEdit *cxDBTextEdit3;     // VDAIRE
    kit::DbMemo *cxDBMemo1;             // ADRES
    kit::DbMemo *cxDBMemo2;             // ACIKLAMA
    kit::DbDateEdit *cxDBDateEdit2;     // VADETAR
    kit::DbComboBox *cxDBComboBox1;     // "Fatura Türü :" ODEME
    kit::DbComboBox *cxDBComboBox2;     // "Kdv :" KDVDH
    kit::DbMoneyEdit *cxDBCurrencyEdit1;   // DOLAR_KUR
    kit::DbMoneyEdit *cxDBCurrencyEdit2;   // EURO_KUR
    kit::DbMoneyEdit *cxDBCurrencyEdit3;   // ISKYUZDE
    kit::DbMoneyEdit *Toplamtutaredit, *iskontotutaredit, *kdvtutariedit, *geneltoplamedit;
    QToolButton *RzToolbarButton1;   // every line's first discount from ISKYUZDE
    QToolButton *RzToolbarButton2;   // every line at the rates now
    QToolButton *RzToolbarButton3;   // "Malzeme Ekle [F6]"
    QToolButton *RzToolbarButton4;   // "Malzeme Çıkar [F7]"
    QToolButton *RzToolbarButton5;   // the kind's own: a second "Güncelle", or clearing ISKYUZDE
    QToolButton *RzToolbarButton6;   // the amount discount
    QPushButton *cxButton3;          // "Yeni [F2]"
    QPushButton *cxButton8;          // "Kaydet [F3]"
    QPushButton *cxButton2 = nullptr;   // "Yazdır [F5]", where the kind prints
    QPushButton *cxButton10;         // "İptal Et [F4]"
    QPushButton *cxButton11;         // "Çıkış [Esc]"

    // ---- methods other forms and pickers call
    // The current line's amounts and the totals, the line count and
    // "Malzeme Çıkar". Says "Birim Fiyat Format Hatası" when the line cannot be computed.
    void hesapla();
    // The line-count label.
    void kalemsayisi();
    // The stored totals of the account, cash box and bank the invoice shows
    // (HESAP_KODU, kasakodu, bankakodu), rebuilt from their journals.
    void bakiyeguncelle();
    // The price picker's hand-over: the price into the current line's unit price.
    void fiyatSecildi(kit::Money price);
    // The amount discount's hand-over: the percentage as ISKYUZDE, given to every line.
    void tutarIskontoUygula(kit::Money percent);

public slots:
    void cxButton3Click();                // "Yeni"
    virtual void cxButton8Click() = 0;    // "Kaydet"
    virtual void cxButton10Click() = 0;   // "İptal Et"
    virtual void cxButton2Click() {}      // "Yazdır", where the kind prints
    void cxButton11Click();               // "Çıkış"
    void RzToolbarButton1Click();         // every line's first discount from ISKYUZDE
    void RzToolbarButton2Click();         // every line at the rates now
    void RzToolbarButton3Click();         // "Malzeme Ekle"
    virtual void RzToolbarButton4Click(); // "Malzeme Çıkar"
    void RzToolbarButton6Click();         // the amount discount
    void cxDBComboBox2PropertiesCloseUp();
    void cxDBButtonEdit1PropertiesButtonClick();
    void cxDBButtonEdit1Exit();

protected:
    // The kind's constructor then calls build().
    InvoiceEditor(EditorKind::Id kind, QWidget *parent);

    // The window, in the order its fields are reached by Tab, on `header` and
    // `lines`, the buffers the widgets are bound to; `stockInfo` is the
    // current line's card for "Stok Bilgisi".
    void build(kit::Dataset *header, kit::Dataset *lines, kit::Dataset *stockInfo);
    // The kind's header editors on the page "Hesap Bilgileri".
    virtual void buildHeader(QWidget *page) = 0;
    // The kind's columns, formats and cells of the line grid (`lineGrid`).
    virtual void buildGrid() = 0;
    // The header in three columns of captioned fields (the account, the
    // invoice, the totals), as the warranty and the supplier's invoices have it.
    struct ColumnsHeader {
        const char *taxNoName;         // the object name of the VNO editor
        bool kindBeforeNumber;         // "Fatura Türü :" above "Fatura No :" and "Vade Tarihi :"
        QString rateHint;              // the hint of the two "Güncelle" buttons
        QString applyCaption;          // the button that applies "K.İsk% :" to every line
        QString applyHint;
        bool discountTyped;            // "İskonto Tutarı :" can be typed
        bool specialTax;               // "Ötv Tutar :" (OTVTUTAR), typed, below the discount
        bool totalsInLira;             // the totals read " TL" and are not on the Tab round
    };
    struct ColumnsHeaderEditors {
        kit::DbTextEdit *taxNo;        // VNO
        kit::DbMoneyEdit *specialTax;  // OTVTUTAR, where the style has it
    };
    ColumnsHeaderEditors buildColumnsHeader(QWidget *page, const ColumnsHeader &style);
    // A heading beside the window's heading; a group beside the header pages;
    // buttons at the right of the line toolbar. None unless the kind has them.
    virtual QWidget *buildSideHeading() { return nullptr; }
    virtual QWidget *buildSideGroup() { return nullptr; }
    virtual void buildToolbarEnd(QHBoxLayout *) {}
    // What only the kind's widgets do, after the shared handlers are connected.
    virtual void connectKind() {}

    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;

    // ---- the buffers
    kit::Dataset &header() const { return *m_header; }
    kit::Dataset &lines() const { return *m_lines; }
    bool hasLines() const;
    int currentLine() const;

    // ---- the computation, the sales arithmetic of DataModule2 unless the kind has its own
    // The current line and the totals; false when the line cannot be computed.
    virtual bool computeCurrent();
    // `setLine` and the computation on every line, the totals once; false
    // when a line could not be computed.
    virtual bool computeAll(const std::function<void(kit::Dataset &)> &setLine);
    // What a typed cell of a line is followed by.
    virtual void lineEdited(const QString &field);
    // The part picker opened with the kind's hand-over (where the chosen card
    // goes); false, after telling the user, when it could not be opened.
    virtual bool openPartPickerFor();
    void hepsiniHesapla(const std::function<void(kit::Dataset &)> &setLine);
    void afterCompute(bool ok);

    // ---- lines
    // An empty line ready for typing (the trailing empty one when there is).
    void newLine();
    void focusCell(const QString &field);
    // The part picker, after the page "Stok Bilgisi" is shown and a blank
    // current line is dropped; then the line computed and its "Miktar" focused.
    // `again`: an empty line is started when the picker took nothing after a blank line was dropped.
    void openPartPicker(bool again = false);
    void openPricePicker();
    // The settings row's `column`.
    static QString setting(const char *column);
    // The same; nothing, after telling the user, when it cannot be read.
    static std::optional<QString> settingOrTell(const char *column);
    static void setMoney(kit::Dataset &d, const char *field, kit::Money v);

    // ---- a new and a saved invoice
    // "Yeni": empty buffers, a new header, the form's fields back to a new invoice.
    virtual void yeniFatura() = 0;
    // A new invoice as the menu opens it: "Yeni"'s unless the kind's differs.
    virtual void yeniFaturaMenuden() { yeniFatura(); }
    // The form's fields back to a new invoice whose buffers were just prepared.
    void newInvoiceShown();
    // The fields of a saved invoice (a stored fatura_ust row) whose buffers were just filled.
    void savedInvoiceShown(const QVariantMap &row, const QString &host, const QString &ip);
    // A saved invoice put into this editor by `load`, which is then shown
    // modally and freed when closed; the caller's afterClose runs then. A
    // database error is shown and the editor freed unshown.
    void showSaved(const std::function<void()> &load, const ReopenCaller &caller);
    void hesapBilgisiOku();

    // ---- the save, print and cancel
    // What is being typed counts: the number trimmed, the edits posted.
    void postTyped();
    // The fields every save request carries from the form.
    template <class Request>
    void fillRequest(Request &r) const
    {
        r.isNew = kayitdurum == QLatin1String("Yeni");
        r.storedRef = storedRef;
        r.loadedNumber = faturanokontrol;
        r.loadedVersion = loadedVersion;
        r.shownAccount = HESAP_KODU;
        r.shownBox = kasakodu;
        r.shownBank = bankakodu;
        r.host = HOST;
        r.ip = IP;
    }
    // The payment of a closed invoice: asks, opens the payment dialog on Yes.
    // False when the dialog was left without a payment (the save stops).
    template <class Dialog>
    bool odemeAl(collections::InvoiceSide side, bool proposeFirstBox)
    {
        kontrol = 0;
        if (!paymentWanted()) return true;
        Dialog dialog(this);
        return takePaymentFrom(dialog, side, proposeFirstBox);
    }
    void kayitReddi(const SaveRefused &e);
    // A save done: the header, the account summary, the notice, "Eski"; the
    // version the invoice is stored with is kept for the next save.
    void kaydedildi(const Saved &saved);
    // "Yazdır": refused for an unsaved invoice, else the template `file` of
    // the folder the settings name (the folder's own invoice form without one).
    void yazdir(const QString &file);
    // "İptal Et": asked, then `cancel` writes it; the window closes.
    void iptalEt(const std::function<void(kit::Connection &)> &cancel);

    kit::Grid *lineGrid = nullptr;

private:
    void connectHandlers();
    bool paymentWanted();
    bool takePaymentFrom(collections::InvoicePaymentDialog &dialog, collections::InvoiceSide side, bool proposeFirstBox);

    const EditorKind &m_kind;
    kit::Dataset *m_header = nullptr;
    kit::Dataset *m_lines = nullptr;
};

} // namespace sales
