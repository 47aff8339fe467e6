#pragma once
#include "collections/movements.h"
#include "kit/ui/form.h"
#include "stock/partlines.h"

#include "kit/text/money.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace kit {
class Connection;
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbMemo;
class DbMoneyEdit;
class DbTextEdit;
class DbTimeEdit;
class Dataset;
class Grid;
class SqlQuery;
namespace report {
class Report;
}
}

// "MÜŞTERİ KARTI": one customer with the service job being edited, the
// customer's earlier jobs, payment notices and account movements. The job's
// fields live in DataModule2's buffers (hafizaservis, hafizaparca); which job
// it is, whether it is saved and the version of its stored row are the card's
// own (currentJob()), and the card loads a saved job from its stored row
// itself: openers fill the customer buffer and call openJob() or, for a new
// job they started in the buffers, holdNewJob().
// Made for one opening and freed when it closes.
class TCariKart_Frm : public kit::Form, public stock::PartLineHost {
    Q_OBJECT
public:
    explicit TCariKart_Frm(QWidget *parent = nullptr);
    ~TCariKart_Frm() override;

    // The job the card edits. Only the card writes it: when it opens, starts,
    // saves, re-reads or cancels a job.
    struct CardJob {
        QString servisdurum;   // "Yeni": never saved, "Eski": saved, empty: no job
        QString SERVISREFNO;   // the job in the buffers (its number once it has one)
        qint64 SURUM = 0;      // the stored row's version as read or as the card's last save left it
        QString FATURANO;      // the invoice the stored row names
        // The job buffer's fields as the stored row filled them: a field that
        // differs from it now is one the user typed since.
        QVariantMap loaded;
    };
    const CardJob &currentJob() const { return m_job; }

    // Opens the saved job `serviceRef` from its stored row and lines as they
    // are now (never from a list's copy); false, with the buffers emptied,
    // when it has no row any more or its row names another customer than the
    // card's (moved to another account meanwhile).
    bool openJob(const QString &serviceRef);
    // The buffers hold a new job an opener started; it is not saved yet.
    void holdNewJob();
    // A window opened from the card closed, or a line write was refused: the
    // saved job is read again from its row. Its lines, totals, invoice, state
    // and version follow the row; a field the user typed since the job was
    // loaded keeps what was typed, unless the row's value of it changed too
    // (then the version is kept, so the save is refused rather than either
    // value lost unseen). The state is the invoice's: it follows the row
    // whenever the row's state changed. A job gone meanwhile stays as typed,
    // and so does one whose row now names another customer than the card's
    // (moved to another account): the card keeps its version, so its next
    // save is refused rather than moving the job back.
    void reloadJob();

    // ---- fields the openers and the editor share
    QString HESAPREFNO;       // the customer's reference
    qint64 accountVersion = 0;  // the customer's SURUM as this card read it; its delete claims it
    QString HOST, IP;
    QString servisno;         // the last number yeniservisno made
    QString servisontaki;     // and the prefix it used
    bool serinouretildi = false;
    bool ServisGridKilitli = false;
    QString hanegoruntu, haneedit;
    QString servisdegisim;    // "x" after the part picker changed a line

    // ---- what the openers ask of the card
    enum Page { JobPage = 0, VisitsPage = 1, NoticesPage = 2, MovementsPage = 3 };
    // The job page and the earlier visits open once the customer has a job;
    // while they are closed "Yeni Servis Aç" blinks to ask for one.
    void enableJobPages(bool on);
    void showPage(Page page);
    // The page control open, on the job page.
    void showJobPage();

    // ---- frame
    QTabWidget *cxPageControl1;
    QWidget *cxTabSheet1, *cxTabSheet2, *cxTabSheet3, *cxTabSheet4;
    QTimer *Timer1, *Timer2;
    QToolButton *RzToolbarButton6;    // "Yeni Servis Aç"
    QToolButton *RzToolbarButton7;    // "Servis Kayıt"
    QToolButton *RzToolbarButton8;    // "Servis İptal"
    QToolButton *RzToolbarButton19;   // "Müşteri Düzenle"
    QToolButton *RzToolbarButton20;   // "Müşteri Sil"
    QToolButton *RzToolbarButton21;   // "Ana Menü"
    QToolButton *yazdirButton;        // "  Yazdır"
    QAction *KabulFormuYazdr1, *ServisFormuYazdr1;
    QToolButton *RzShapeButton1, *RzShapeButton2;   // previous, next job
    QLabel *RzStatusPane1;            // job position

    // ---- header (hafizahesap)
    kit::DbTextEdit *hesapAdiEdit, *hesapKoduEdit, *vdaireEdit, *vnoEdit, *tel1Edit, *tel2Edit, *mailEdit,
        *adresEdit;
    kit::DbMoneyEdit *borcEdit, *alacakEdit, *bakiyeEdit;

    // ---- job page (hafizaservis)
    kit::DbComboBox *servisTuruBox, *aracTipiBox, *markaBox, *modelBox, *servisDurumBox, *teknisyenBox,
        *teslimEdenBox, *kontrolUstasiBox;
    kit::DbTextEdit *servisNoEdit, *cxDBTextEdit2 /* plate */, *sasiNoEdit, *motorNoEdit, *yiliEdit, *kmEdit,
        *yakitEdit, *renkEdit, *teslimAlanEdit, *teslimAlanGsmEdit;
    kit::DbTextEdit *istekEdits[12];
    kit::DbDateEdit *gelisTarihiEdit, *trafikCikisEdit, *gBaslangicEdit, *gBitisEdit, *teslimTarihiEdit;
    kit::DbTimeEdit *baslangicSaatiEdit, *teslimSaatiEdit;
    kit::DbMemo *servisNotuMemo;
    kit::DbCheckBox *radyoCheck, *krikoCheck, *ruhsatCheck, *stepneCheck;
    QLabel *sonBakimLabel, *sonKmLabel;
    QLabel *faturaNoLabel, *faturaLabel;   // invoice number, "Faturalandırılmış Servis Kartı"
    kit::Grid *parcagrid;
    QToolButton *RzToolButton1;   // "Parça Ekle"
    QToolButton *RzToolButton2;   // "Parça Çıkar"
    QToolButton *RzToolButton5;   // "Mail Gönder"
    QToolButton *RzToolButton3;   // "Sms Gönder"

    // ---- earlier jobs page
    kit::Grid *gelisgrid;
    QRadioButton *RadioButton1, *RadioButton2;   // by month, by date range
    QComboBox *listem;
    kit::DbDateEdit *cxDateEdit1, *cxDateEdit2;        // "İlk Tarih", "Son Tarih"
    QLabel *listemLabel, *ilkTarihLabel, *sonTarihLabel;
    QToolButton *RzToolbarButton9;    // "Listele"
    QToolButton *RzToolbarButton15;   // "Servis Aç"
    QToolButton *duzenleButton;       // "Düzenle"
    QLabel *gelisLabel;               // visit count

    // ---- payment notices and movements
    kit::Grid *bildirimgrid;
    kit::SqlQuery *sqlbildirim;
    QToolButton *yeniBildirimButton;   // "Yeni Ödeme Bildirimi Ekle"
    QToolButton *bildirimSilButton;    // "Sil"
    // The account's notices read again (sqlbildirim by the customer's code).
    void reloadNotices();
    kit::Grid *hesaphareketgrid;
    QLabel *hareketLabel;
    QMenu *PopupMenu1;
    QAction *HareketiptalEt1;            // "Hareketi İptal Et"
    QToolButton *RzMenuToolbarButton1;   // "İŞLEMLER"
    QMenu *Popupislemler;
    QAction *ahsilatYap1, *demeYap1, *BorDekontuEkle1, *AlacakDekontuEkle1, *skontoEkle1, *BorDevir1,
        *AlacakDevir1, *Bul1;
    QToolButton *RzToolButton4;          // "Hesap Ekstresini Yazdır"
    QToolButton *RzToolButton6;          // "Hesap Ekstresini Mail Gönder"
    QToolButton *gelisYazdirButton;      // "Yazdır" on the earlier jobs
    kit::report::Report *gelisrapor;     // the earlier jobs' print

    // The carry-over of the statement: set by each "Göster" of the date-range query.
    kit::Money DEVIRBAKIYE;

    // Reopens the invoice of a movement row ("Satış Faturası", "Alış
    // Faturası") in its editor, shown modally; the invoice subsystem
    // registers it. Until one is registered "Düzenle" on those rows does nothing.
    using InvoiceReopener = std::function<void(TCariKart_Frm &card, const QString &invoiceKind, const QString &number)>;
    static void registerInvoiceReopener(InvoiceReopener reopener);

    // The postings page's windows (a collection or payment, a note, the
    // statement's date-range query) belong to the collections subsystem,
    // which registers them at start-up: each is given the card and, to edit
    // one, the movement. Until one is registered its button does nothing.
    struct PostingWindows {
        std::function<void(TCariKart_Frm &card, bool collection, const std::optional<collections::Movement> &edited)> money;
        std::function<void(TCariKart_Frm &card, int kind, const std::optional<collections::Movement> &edited)> note;
        std::function<void(TCariKart_Frm &card)> query;
    };
    static void registerPostingWindows(PostingWindows windows);
    // A buffered field of the customer, "" when no customer is held.
    QString bufferText(const char *field) const;

    // The stored totals of the account, the current movement's cash box and
    // bank account rebuilt from their journals.
    void bakiyeguncelle();
    // The header's totals read again from the account card.
    void reloadHeaderTotals();

    // The vehicle history of the plate and customer, left on its last row.
    kit::SqlQuery *sqlbakimkontrol;

    // ---- operations of the job editor
    void yeniservisno();
    QString servisnouret(const QString &prefix);
    bool ServisNoVarMi(const QString &number);
    void hesapla() override;
    void markServiceChanged() override { servisdegisim = QStringLiteral("x"); }
    stock::JobRow jobRow() const override;
    QString jobAccount() const override;
    void gridkilitle();
    void ServisGridKilitle();
    void ServisGridKilitAc();
    static bool tarihbosmu(const QVariant &value);
    void haneduzenle();
    // The save; true when the job was written.
    bool saveJob();

    // The vehicle history for a plate and the customer (sqlbakimkontrol).
    void reopenVehicleHistory(const QString &plate);
    // The job the current row of the customer's job list names, opened from its stored row.
    void loadJobFromList();
    void showJobPosition();

    enum class ServiceForm { Job, Acceptance };
    // Loads the form's template into raporservis and sets its script; throws
    // kit::report::ReportError when the template is missing or broken.
    void loadServiceForm(ServiceForm form);
    // Where the mailed job form goes, and the logo it carries.
    static QString jobFormFolder();
    static QString logoFile();

    // The connection the card writes through (DataModule1's).
    static kit::Connection &connection();

    // The account was deleted from a form the card opened: the card goes,
    // its jobs gone with the account and a new job's lines back in stock.
    void closeAfterAccountDeleted();

public slots:
    void RzToolbarButton6Click();   // Yeni Servis Aç
    void RzToolbarButton7Click();   // Servis Kayıt
    void RzToolbarButton8Click();   // Servis İptal
    void RzToolButton1Click();      // Parça Ekle
    void parcagridSTOK_KODUPropertiesButtonClick();
    void parcagridDblClick();
    void RzToolButton2Click();      // Parça Çıkar
    void RzToolButton5Click();      // Mail Gönder
    void RzToolButton3Click();      // Sms Gönder: the SMS form with the customer's mobile number
    void ServisFormuYazdr1Click();
    void KabulFormuYazdr1Click();
    void cxPageControl1Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void listemPropertiesChange();
    void RzToolbarButton9Click();   // Listele
    void gelisgridDblClick();
    void RzShapeButton1Click();     // previous job
    void RzShapeButton2Click();     // next job
    void RzToolbarButton15Click();  // Servis Aç
    void cxDBTextEdit2Exit();       // plate box left
    void Timer1Timer();
    void Timer2Timer();
    void PopupMenu1Popup();         // the movement grid's pop-up opens
    void mHareketleriGster1Click(); // Tüm Hareketleri Göster
    void RzToolbarButton21Click();  // Ana Menü
    void RzToolbarButton19Click();  // Müşteri Düzenle
    void RzToolbarButton20Click();  // Müşteri Sil
    // ---- account operations and the movement's edit and cancel
    void ahsilatYap1Click();        // Tahsilat Yap
    void demeYap1Click();           // Ödeme Yap
    void noteClick(int kind);       // the five notes, by kind index
    void Bul1Click();               // Detaylı Ara
    void hesaphareketgridColumn2PropertiesButtonClick(int row, int button);   // Düzenle, Sil
    void hesaphareketgridDblClick(int row);
    void HareketiptalEt1Click();    // the pop-up's cancel
    // ---- payment notices
    void yeniBildirimClick();             // Yeni Ödeme Bildirimi Ekle
    void bildirimgridDblClick(int row);   // and the row's "Düzenle"
    void bildirimSilClick();              // Sil
    // ---- statements and the earlier jobs' print
    void RzToolButton4Click();      // Hesap Ekstresini Yazdır
    void RzToolButton6Click();      // Hesap Ekstresini Mail Gönder
    void gelisYazdirClick();

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool formKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader(QWidget *host);
    void buildTools(QWidget *host);
    QWidget *buildJobPage();
    QWidget *buildVisitsPage();
    QWidget *buildNoticesPage();
    QWidget *buildMovementsPage();
    // The movement grid with its running balance, its pop-up menu and exports.
    void buildMovementGrid(QWidget *page);
    void bindJobEditors();
    // How the job page is walked by Enter and Tab (carikartservis.cpp).
    void prepareJobEntry();

    // Common steps of the job editor.
    void startNewJobBuffers();
    void setBlinking(bool on);
    void openParts(bool fromCodeButton);
    bool refuseIfBilled(const QString &separator);
    bool ensureJobNumber();
    void printServiceForm(ServiceForm form);
    void makeLeave();
    void modelEnter();
    void modelLeave();
    void yearOrKmLeave();
    void stepJob(int direction);
    // A new job that was never saved loses its lines (and their stock
    // movements) when the card moves on without saving it.
    bool discardUnsavedLines();
    // Asked when the job in the buffers would be dropped: save it, or throw
    // its lines away. False when the user's save failed (stay where we are).
    bool leaveCurrentJob();
    // Whether to save the changed job before the card leaves it.
    static bool askToSaveJob();
    QVariantMap currentVehicleHistoryRow() const;
    // Mails the prepared report as JPEG pictures named `fileStem` in the
    // user's output folder; throws on any failure.
    void mailReport(kit::report::Report &report, const QString &fileStem, const QString &to, const QString &senderName,
                    const QString &subject, const QString &body);
    // The account of the card's buffer and the header's three totals as shown.
    void openMoneyForm(bool collection);
    void editMovement(int row);
    void cancelMovementRow(int row, bool fromPopup);

    // Fills the job buffer from a stored row and its lines from parca, and
    // takes the row's reference, version and invoice.
    void takeStoredJob(const QVariantMap &row);
    // The stored job row names the customer this card shows.
    bool rowOfThisCustomer(const QVariantMap &row) const;
    QVariantMap jobBufferValues() const;

    CardJob m_job;
    QStringList m_typedFields;   // the job buffer's fields the page's editors write
    bool m_cleanClose = false;
    bool m_saveDeclined = false;   // the save's year question was answered No
    bool m_inPlateLeave = false;
    bool m_blinkRed = false;
    QString m_modelFilterMake;
};

extern TCariKart_Frm *CariKart_Frm;
