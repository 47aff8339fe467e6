#pragma once
#include "sales/forms/invoiceeditor.h"

// "GARANTİ FATURASI": warranty work billed to a customer's account. It
// works on DataModule2's invoice buffers (faturaust, faturahafiza) with the
// sales invoice's line arithmetic, without withholding; its save writes the
// invoice, one "G" movement per line (no card's quantities change) and one
// debit, through the sales save's service. Made anew for each invoice,
// shown modally and freed when closed.
class Tgarantifaturafrm : public sales::InvoiceEditor {
    Q_OBJECT
public:
    explicit Tgarantifaturafrm(QWidget *parent = nullptr);
    ~Tgarantifaturafrm() override;

    // ---- openers
    // "Garanti Faturası": a new invoice (today, the latest rates, "Açık
    // Fatura", "Hariç"), made ready but not shown; null after telling the
    // user when the buffers cannot be prepared.
    static Tgarantifaturafrm *createNew(QWidget *parent = nullptr);
    static void openNew();
    // A saved invoice (a stored fatura_ust row) reopened, shown modally; the
    // caller's afterClose runs when it closes. A database error is shown and
    // nothing opens.
    static void reopen(const QVariantMap &row, const QString &host, const QString &ip,
                       const sales::ReopenCaller &caller);

    // ---- public fields
    QString &SFATURAREFNO = storedRef;   // REFNO the invoice's rows are stored under
    QString sfno;              // the number otosfno built
    QString SERVISNO, PERAKENDE_REFNO;   // stored with the header; nothing here sets them
    QString TEKNISYEN;
    QString servis;            // "0"

    // ---- window
    kit::DbTextEdit *cxDBTextEdit4;   // "Vergi No :" VNO
    kit::Grid *&gfaturagrid = lineGrid;   // the lines (view gfaturagridayar)

    // The number a new invoice would be given now (the sales counter, no year).
    QString otosfno();
    // The account picker's "GFATURA": the chosen account into the header.
    void hesapSecildi(kit::Dataset &account);

public slots:
    void cxButton8Click() override;    // "Kaydet"
    void cxButton2Click() override;    // "Yazdır"
    void cxButton10Click() override;   // "İptal Et"
    void gfaturagridayarSTOKKODUPropertiesButtonClick();
    void gfaturagridayarSTOKCINSIPropertiesButtonClick();
    void gfaturagridayarBIRIMFIYATIPropertiesButtonClick();

protected:
    void buildHeader(QWidget *page) override;
    void buildGrid() override;
    void connectKind() override;

private:
    void yeniFatura() override;
    // The state of a saved invoice whose buffers were just filled.
    void eskiFatura(const QVariantMap &row, const QString &host, const QString &ip);
};

extern Tgarantifaturafrm *garantifaturafrm;
