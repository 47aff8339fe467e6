// The customer card's service-job editor: numbers, a new job, the save, the
// cancel, the part and labour lines, the job total and the invoice lock.
#include "accounts/forms/carikartform.h"

#include "accounts/cardbuffers.h"
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/rights.h"
#include "data/session.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/text/dates.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "kit/ui/grid.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "stock/forms/parcasecform.h"
#include "stock/partpicker.h"

#include <QComboBox>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTime>

using kit::Msg;

namespace {

// These three give null when DataModule2 is not there, so the result has to be tested before use.
kit::Dataset *jobBuffer() { return DataModule2 ? DataModule2->hafizaservis : nullptr; }
kit::Dataset *lineBuffer() { return DataModule2 ? DataModule2->hafizaparca : nullptr; }
kit::Dataset *customerBuffer() { return DataModule2 ? DataModule2->hafizahesap : nullptr; }

QString customerField(const char *name)
{
    kit::Dataset *c = customerBuffer();
    if (!c || !c->isActive() || c->isEmpty()) return {};
    // findField is used with a validity check, so a column the buffer lacks reads as empty text
    // just as a missing customer does.
    const kit::Field f = c->findField(QLatin1String(name));
    return f.isValid() ? f.asString() : QString();
}

QString jobText(const char *name)
{
    kit::Dataset *j = jobBuffer();
    // Without a job row the text is empty, which callers such as ensureJobNumber take to mean that
    // the job has no number yet.
    if (!accounts::holdsRow(j)) return {};
    const kit::Field f = j->findField(QLatin1String(name));
    return f.isValid() ? f.asString() : QString();
}

// Runs one step of the job editor (kit::served): a refusal (`Refused`: the
// job's or a part line's) is shown as an error; the step reports false.
template <class Refused, class Step> bool runShown(Step step)
{
    // Only the `Refused` type named by the caller is treated as a refusal, so each call has to
    // name the one its service throws: ServiceJobRefused for jobs, PartLineRefused for part lines.
    return kit::served<Refused>(step, QMessageBox::Critical);
}

// Leaves the dataset ready for setValue whatever state it was in. An edit already under way is
// kept, and an empty dataset gets a new row, so a caller that must not create one has to test for
// a row first. Posting is left to the caller.
void editRow(kit::Dataset *ds)
{
    if (ds->isEditing()) return;
    if (ds->isEmpty()) ds->append();
    else ds->edit();
}

QString userLetters() { return DataModule1 ? DataModule1->KULLANICI_ : QString(); }

QString settingsPrefix(kit::Connection &conn)
{
    // The settings row already in memory is used when there is one; otherwise the prefix is read
    // through the connection.
    if (DataModule1 && DataModule1->parametreler->isActive() && !DataModule1->parametreler->isEmpty())
        return DataModule1->parametreler->fieldByName(QStringLiteral("SERVISONTAKI")).asString().trimmed();
    return accounts::serviceNumberPrefix(conn);
}

} // namespace

// ---------------------------------------------------------------- entry

void TCariKart_Frm::prepareJobEntry()
{
    // Enter and Tab walk the page as it reads: the job column top down, the
    // vehicle column, the requests, the accessories and the note, then the
    // lines.
    QList<QWidget *> order{servisNoEdit,  servisTuruBox,     gelisTarihiEdit,  baslangicSaatiEdit, servisDurumBox,
                           teknisyenBox,  kontrolUstasiBox,  teslimEdenBox,    teslimAlanEdit,     teslimAlanGsmEdit,
                           teslimTarihiEdit, teslimSaatiEdit, cxDBTextEdit2,   aracTipiBox,        markaBox,
                           modelBox,      yiliEdit,          kmEdit,           yakitEdit,          sasiNoEdit,
                           motorNoEdit,   renkEdit,          trafikCikisEdit,  gBaslangicEdit,     gBitisEdit};
    for (kit::DbTextEdit *e : istekEdits) order << e;
    order << radyoCheck << krikoCheck << ruhsatCheck << stepneCheck << servisNotuMemo << RzToolButton1 << RzToolButton2
          << RzToolButton5 << RzToolButton3;
    // Has to come before the chain is built, so that each link joins two fields that can take the
    // focus.
    order.removeIf([](const QWidget *w) { return w->focusPolicy() == Qt::NoFocus; });
    // Each call links one pair, and the pairs have to be set from first to last: for fields A, B,
    // C the calls are A to B, then B to C.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // A staff member no longer on the list still shows on the jobs he was named on.
    for (kit::DbComboBox *c : {teknisyenBox, teslimEdenBox, kontrolUstasiBox}) c->setShowsUnlisted(true);
}

// ---------------------------------------------------------------- numbers

QString TCariKart_Frm::servisnouret(const QString &prefix)
{
    // Returns a number without touching the card's state; yeniservisno is the one that takes a
    // number for the job.
    return accounts::ServiceNumbers(connection()).candidate(prefix, userLetters(), QDate::currentDate());
}

bool TCariKart_Frm::ServisNoVarMi(const QString &number) { return accounts::ServiceNumbers(connection()).exists(number); }

// Takes the next number and records it in both servisno and the job's reference. A refusal leaves
// as an exception, so callers run this inside runShown; by then only servisontaki has changed, and
// the previous number and reference still stand.
void TCariKart_Frm::yeniservisno()
{
    servisontaki = settingsPrefix(connection());
    servisno = accounts::ServiceNumbers(connection()).next(servisontaki, userLetters(), QDate::currentDate());
    m_job.SERVISREFNO = servisno;
}

bool TCariKart_Frm::tarihbosmu(const QVariant &value) { return kit::tarihbosmu(value); }

// ---------------------------------------------------------------- a new job

void TCariKart_Frm::startNewJobBuffers()
{
    // Clears the job and its lines together, so no line of the previous job stays under the new
    // one. The new row is left open for editing, and the caller posts it once the number is in.
    // The buffers are not tested for null here, so DataModule2 has to exist.
    kit::Dataset *job = jobBuffer();
    TDataModule2::emptyBuffer(job);
    TDataModule2::emptyBuffer(lineBuffer());
    job->append();
    job->fieldByName(QStringLiteral("GELIS_TARIHI")).setValue(QDate::currentDate());
    job->fieldByName(QStringLiteral("BASLANGIC_SAATI")).setValue(QTime::currentTime());
    job->fieldByName(QStringLiteral("SERVISDURUM")).setValue(QStringLiteral("Açık"));
}

void TCariKart_Frm::RzToolbarButton6Click()
{
    // The flag goes up once a new job has its number and comes down in saveJob, so pressing the
    // button again on an unsaved new job does nothing. ensureJobNumber raises it too when it draws
    // a number.
    if (serinouretildi || !DataModule2) return;
    if (customerField("UYARIMESAJ_DURUM") == u"X" && !customerField("UYARIMESAJ").isEmpty()) {
        const auto answer = Msg::show(Msg::defaultTitle(),
                                      customerField("UYARIMESAJ") + QStringLiteral("\r\r\nDevam Etmek İstiyor Musunuz?"),
                                      QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    // Has to come before the buffers are emptied, because saving or discarding the previous job
    // works from what they hold. A false result leaves that job on the card.
    if (!leaveCurrentJob()) return;

    cxPageControl1->setEnabled(true);
    holdNewJob();
    startNewJobBuffers();
    // On a refusal the handler ends before serinouretildi is set, so the button can be tried
    // again.
    if (!runShown<accounts::ServiceJobRefused>([this] { yeniservisno(); })) return;
    kit::Dataset *job = jobBuffer();
    // The number is written only while the number field on the page is blank; one already shown
    // there is kept.
    if (servisNoEdit->text().trimmed().isEmpty()) {
        editRow(job);
        job->fieldByName(QStringLiteral("SERVISNO")).setValue(servisno);
        job->fieldByName(QStringLiteral("SERVISREFNO")).setValue(servisno);
    }
    job->post();
    serinouretildi = true;

    enableJobPages(true);
    showJobPage();
    gridkilitle();
    servisTuruBox->setFocus();
    reopenVehicleHistory(cxDBTextEdit2->text());
}

// Removes the stored lines of a job that was never saved. True means there is nothing left to hold
// the card back, which includes the case of a job that is not new. The lines are stored under the
// job's number, so the buffer's SERVISNO is used, with the reference standing in when it is blank.
bool TCariKart_Frm::discardUnsavedLines()
{
    if (m_job.servisdurum != u"Yeni" || !DataModule2) return true;
    const QString no = jobText("SERVISNO").trimmed().isEmpty() ? m_job.SERVISREFNO : jobText("SERVISNO");
    try {
        accounts::discardUnsavedJob(connection(), no);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return false;
    }
    // The buffer is emptied only after the stored lines are gone. On an error both keep their
    // lines and the user can try again.
    TDataModule2::emptyBuffer(lineBuffer());
    return true;
}

bool TCariKart_Frm::askToSaveJob()
{
    return Msg::ask(QStringLiteral("Servis Kaydı Değişti.\rKayıt Etmek İstiyormusunuz?"));
}

// Answers whether the card may move on to another job. "Yes" passes on the result of saveJob, so a
// save that is refused, declined or incomplete keeps the card where it is; "No" discards the
// lines, and an error there holds the card as well.
bool TCariKart_Frm::leaveCurrentJob()
{
    // Only a new job whose lines are already stored has something to lose.
    kit::Dataset *lines = lineBuffer();
    if (m_job.servisdurum != u"Yeni" || !lines || lines->isEmpty()) return true;
    if (askToSaveJob()) return saveJob();
    return discardUnsavedLines();
}

// ---------------------------------------------------------------- save

void TCariKart_Frm::RzToolbarButton7Click()
{
    // What the focused editor holds first: a km refused there saves nothing.
    if (kit::takeFocusedEntry(this)) saveJob();
}

// Checks the entry, posts the buffers, stores the job through the service, then writes the
// service's results back to the buffers and the card's state. It returns true only when the job
// has been stored. The order matters: until the service accepts the job, its status, version and
// reference stay as they were, so a failed attempt can simply be repeated.
bool TCariKart_Frm::saveJob()
{
    // Cleared at the start of each attempt and set only when the user says no to the year
    // question, so a deliberate no can be told from other reasons for false.
    m_saveDeclined = false;
    kit::Dataset *job = jobBuffer();
    kit::Dataset *lines = lineBuffer();
    if (!job || !lines) return false;

    // A missing or unreadable arrival date counts as today, so it does not raise the year
    // question.
    QDate arrival = !accounts::holdsRow(job) ? QDate() : kit::dateFromVariant(job->fieldByName(QStringLiteral("GELIS_TARIHI")).value());
    if (!arrival.isValid()) arrival = QDate::currentDate();
    // Calendar years are compared, not the days between: an arrival on 30 December saved on 2
    // January asks, while one on 2 January saved on 30 December of the same year does not.
    if (arrival.year() != QDate::currentDate().year()
        && !Msg::ask(QStringLiteral("Çalışma Yılı ile Servis Yılı Farklıdır.\rStok Bakiyeleriniz Değişebilir Devam "
                                    "etmek İstiyor musunuz"),
                     QMessageBox::Information)) {
        m_saveDeclined = true;
        return false;
    }
    if (!cxTabSheet1->isEnabled() || !cxPageControl1->isEnabled() || !accounts::holdsRow(job)) {
        Msg::error(QStringLiteral("Lütfen Yeni Servis Kaydı Açınız"));
        return false;
    }
    // Shows the message, turns to the first page and puts the cursor in the field. It returns
    // false so that each check below can end the save in one statement.
    const auto missing = [this](QWidget *box, const QString &text) {
        Msg::info(text);
        cxPageControl1->setCurrentIndex(0);
        box->setFocus();
        return false;
    };
    if (markaBox->currentText().trimmed().isEmpty()) return missing(markaBox, QStringLiteral("Lütfen Aracın Markasını Seçiniz"));
    if (kmEdit->text().trimmed().isEmpty()) return missing(kmEdit, QStringLiteral("Lütfen Aracın Kmsini Giriniz"));
    if (cxDBTextEdit2->text().trimmed().isEmpty())
        return missing(cxDBTextEdit2, QStringLiteral("Lütfen Aracın Plakasını Giriniz"));

    try {
        // A line still being edited is posted first, so that it counts among the line numbers
        // gathered further down.
        if (lines->isEditing()) lines->post();
        editRow(job);
        if (!kit::dateFromVariant(job->fieldByName(QStringLiteral("GELIS_TARIHI")).value()).isValid())
            job->fieldByName(QStringLiteral("GELIS_TARIHI")).setValue(QDate::currentDate());
        // The trimmed plate is written to the buffer and posted before JobRecord::fromBuffer reads
        // it, so the stored job has no stray blanks. The same goes for the arrival date filled in
        // above.
        job->fieldByName(QStringLiteral("PLAKA_NO")).setValue(cxDBTextEdit2->text().trimmed());
        job->post();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return false;
    }
    if (cxPageControl1->currentIndex() == 0) gelisTarihiEdit->setFocus();

    accounts::JobSaveInput in;
    in.job = accounts::JobRecord::fromBuffer(*job);
    in.accountCode = customerField("HESAP_KODU");
    in.accountName = customerField("HESAP_ADI");
    in.accountRef = HESAPREFNO;
    in.serviceRef = m_job.SERVISREFNO;
    // Tells the service whether to treat this as a stored job or a new one. The status becomes
    // "Eski" after a successful save, so a second save of the same job takes the other path.
    in.existing = m_job.servisdurum == u"Eski";
    in.user = session().userName;
    in.host = HOST;
    in.ip = IP;
    if (sqlbakimkontrol->isActive() && !sqlbakimkontrol->isEmpty())
        in.historyLastService = kit::dateFromVariant(sqlbakimkontrol->fieldByName(QStringLiteral("SON_BAKIM_TARIHI")).value());
    // servisontaki is filled when the card draws a number itself; for a job that never needed one
    // it is empty, and the prefix is read from the settings.
    in.numberPrefix = servisontaki.isEmpty() ? settingsPrefix(connection()) : servisontaki;
    in.userLetters = userLetters();
    const int snCol = lines->fieldIndex(QStringLiteral("SN"));
    // If the buffer has no SN column, snCol is negative and the loop does not run, leaving the
    // list empty.
    for (int r = 0; snCol >= 0 && r < lines->recordCount(); ++r) in.lineSns << lines->valueAt(r, snCol).toInt();
    // The version this card last read or saved. It is replaced by the service's new one after the
    // save, without which the next save from the same card would go in under an outdated version.
    in.loadedVersion = m_job.SURUM;

    accounts::JobSaveResult result;
    if (!runShown<accounts::ServiceJobRefused>(
            [&] { result = accounts::saveJob(connection(), in, accounts::ServiceNumbers(connection())); }))
        return false;

    // The buffers now hold the job as it was saved.
    job->edit();
    // An unchanged number is left alone. It is written when the service had to give the job
    // another one, or when the buffer had none.
    if (result.renumbered || job->fieldByName(QStringLiteral("SERVISNO")).asString().trimmed().isEmpty())
        job->fieldByName(QStringLiteral("SERVISNO")).setValue(result.serviceNo);
    job->fieldByName(QStringLiteral("SERVISREFNO")).setValue(result.serviceNo);
    // The customer the row was stored under: a new job's buffer starts
    // without it, and the forms printed from the buffer read it there.
    job->fieldByName(QStringLiteral("HESAP_KODU")).setValue(in.accountCode);
    job->fieldByName(QStringLiteral("HESAP_ADI")).setValue(in.accountName);
    job->fieldByName(QStringLiteral("HESAPREFNO")).setValue(in.accountRef);
    // The totals are taken from the service's result and not summed again here, so the card and
    // the printed forms show the same figures that were returned for the stored job.
    job->fieldByName(QStringLiteral("ISCILIKTOPLAM")).setValue(QVariant::fromValue(result.labour));
    job->fieldByName(QStringLiteral("PARCATOPLAM")).setValue(QVariant::fromValue(result.parts));
    job->fieldByName(QStringLiteral("UPTOPLAM")).setValue(QVariant::fromValue(result.up));
    job->fieldByName(QStringLiteral("ISKONTO")).setValue(QVariant::fromValue(result.discount));
    job->fieldByName(QStringLiteral("TUTAR")).setValue(QVariant::fromValue(result.total));
    job->post();
    // The lines in the buffer still carry the old number after a renumbering, and both number
    // fields have to follow, since RzToolButton2Click reads a line's own SERVISREFNO when removing
    // it.
    if (result.renumbered) {
        for (lines->first(); !lines->eof(); lines->next()) {
            lines->edit();
            lines->fieldByName(QStringLiteral("SERVISNO")).setValue(result.serviceNo);
            lines->fieldByName(QStringLiteral("SERVISREFNO")).setValue(result.serviceNo);
            lines->post();
        }
    }
    // A blank line the grid may have left behind.
    if (lines->recordCount() == 1 && lines->fieldByName(QStringLiteral("STOK_KODU")).asString().trimmed().isEmpty())
        TDataModule2::emptyBuffer(lines);
    // From here on the card treats the job as stored: "Eski" makes gridkilitle and refuseIfBilled
    // look for an invoice, and lets the job be printed and cancelled.
    m_job.SERVISREFNO = result.serviceNo;
    servisno = result.serviceNo;
    m_job.SURUM = result.version;
    m_job.servisdurum = QStringLiteral("Eski");
    // Taken after the last change to the job's buffer, so the values kept match the saved state
    // and not the entry before it.
    m_job.loaded = jobBufferValues();

    // The job is stored by now, so an error while reading the list again is shown but does not
    // turn the result into false.
    try {
        kit::SqlQuery *list = DataModule1->sqlservisliste;
        list->close();
        list->setParam(QStringLiteral("OLD_HESAPREFNO"), HESAPREFNO);
        list->open();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    // Lets the new-job button work again.
    serinouretildi = false;
    cxTabSheet2->setEnabled(true);
    showJobPosition();
    Tkayitfrm::showNotice();
    return true;
}

// ---------------------------------------------------------------- cancel

void TCariKart_Frm::RzToolbarButton8Click()
{
    if (!cxPageControl1->isEnabled()) {
        Msg::error(QStringLiteral("Lütfen Yeni Servis Kaydı Açınız"));
        return;
    }
    // A job without a reference has nothing stored to cancel either.
    if (m_job.servisdurum == u"Yeni" || m_job.SERVISREFNO.trimmed().isEmpty()) {
        Msg::error(QStringLiteral("Lütfen Servis Kaydını Tamamlayınız"));
        return;
    }
    // The right is tested before the invoice is looked up and before the user is asked.
    if (const auto refused = deleteRefusal()) return Msg::error(*refused);
    try {
        // A job with an invoice is not cancelled. When the lookup itself fails the handler stops
        // too, as it cannot tell whether there is one.
        const QString invoice = accounts::billingInvoice(connection(), m_job.SERVISREFNO);
        if (!invoice.isEmpty()) {
            Msg::error(accounts::billedText(invoice));
            return;
        }
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    kit::SqlQuery *list = DataModule1->sqlservisliste;
    if (!list->isActive() || list->isEmpty()) return;
    if (!Msg::ask(m_job.SERVISREFNO + QStringLiteral(" Nolu Servis Kartı İptal Edilecek\rDevam etmek istiyormusunuz?")))
        return;

    // The version goes along with the reference, so the service is told which state of the job the
    // user was looking at. On a refusal the buffers and the list are left untouched.
    if (!runShown<accounts::ServiceJobRefused>(
            [this] { accounts::cancelJob(connection(), m_job.SERVISREFNO, m_job.SURUM); }))
        return;
    // Logged only after the cancel has gone through, so refused attempts leave no such entry.
    DataModule1->logAction(session().userName, QStringLiteral("servis"), QStringLiteral("Servis Sil"), QString());

    try {
        if (DataModule1->sqlhesaphareket->isActive()) DataModule1->sqlhesaphareket->refresh();
        // The cancelled job's row and lines are cleared before the list is read again, so nothing
        // of it is left to be edited or saved once more.
        TDataModule2::emptyBuffer(jobBuffer());
        TDataModule2::emptyBuffer(lineBuffer());
        list->close();
        list->setParam(QStringLiteral("OLD_HESAPREFNO"), HESAPREFNO);
        list->open();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    if (list->isEmpty()) {
        // With no job left for the customer the card goes on to a new one through the button's own
        // handler, including the customer's warning message. The status is not "Yeni" at this
        // point, so leaveCurrentJob has nothing to ask.
        RzToolbarButton6Click();
    } else {
        // Otherwise the first remaining job is loaded in place of the cancelled one.
        list->first();
        loadJobFromList();
        Msg::notice(QStringLiteral("Servis Kartı Silindi"));
    }
    showJobPosition();
    // Comes last because the lock has to follow the job now on the card, not the one just
    // cancelled.
    gridkilitle();
}

// ---------------------------------------------------------------- lines

bool TCariKart_Frm::refuseIfBilled(const QString &separator)
{
    // True means the caller must stop, and the message has then been shown. A job that is not yet
    // stored is let through without a lookup. If the lookup fails the answer is also true, so no
    // line is changed while it is unknown whether an invoice exists. The separator is passed on to
    // the message text.
    if (m_job.servisdurum != u"Eski") return false;
    try {
        const QString invoice = accounts::billingInvoice(connection(), m_job.SERVISREFNO);
        if (invoice.isEmpty()) return false;
        Msg::error(accounts::billedText(invoice, separator));
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    return true;
}

bool TCariKart_Frm::ensureJobNumber()
{
    // The row is tested here because editRow further down would otherwise append one to an empty
    // buffer and create a job nobody opened.
    kit::Dataset *job = jobBuffer();
    if (!accounts::holdsRow(job) || !cxTabSheet1->isEnabled()) {
        Msg::error(QStringLiteral("Lütfen Yeni Servis Kaydı Açınız"));
        return false;
    }
    if (!jobText("SERVISNO").trimmed().isEmpty()) return true;
    // Lines are stored under the job's number the moment they are added, so
    // a job without one gets its number first.
    QString number = m_job.servisdurum == u"Eski" ? m_job.SERVISREFNO.trimmed() : QString();
    // A stored job whose number field is blank keeps its reference: with reference 1204 the number
    // becomes 1204 again. A new job, or one with a blank reference, draws a fresh number.
    if (number.isEmpty()) {
        if (!runShown<accounts::ServiceJobRefused>([this] { yeniservisno(); })) return false;
        number = servisno;
        // Marks the number as drawn but not saved, which keeps the new-job button from starting
        // another job over it.
        serinouretildi = true;
    }
    editRow(job);
    // The number goes into both buffer fields and into m_job, since saving, the invoice lookup and
    // the line removal read it from different ones of these.
    job->fieldByName(QStringLiteral("SERVISNO")).setValue(number);
    job->fieldByName(QStringLiteral("SERVISREFNO")).setValue(number);
    job->post();
    m_job.SERVISREFNO = number;
    return true;
}

void TCariKart_Frm::openParts(bool fromCodeButton)
{
    // The invoice test comes before the numbering, so that no number is drawn for a job whose
    // lines cannot be changed.
    if (refuseIfBilled(fromCodeButton ? QStringLiteral("\r") : QStringLiteral("\r\n"))) return;
    if (!ensureJobNumber()) return;
    haneduzenle();
    try {
        // The labour and part codes are read again only when the toolbar button opens the picker;
        // from the code cell's button they stay as they are.
        if (!fromCodeButton) TDataModule1::reopen(DataModule1->islemkod);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    stock::PickerCaller caller;
    caller.host = this;
    caller.priceFormat = hanegoruntu;
    Tparcasecfrm::open(stock::pickmode::Part, caller);
    // hesapla adds up the line buffer, so it has to follow the picker and the reload; run earlier
    // it would give the total without the lines just added.
    reloadJob();
    hesapla();
    if (!fromCodeButton && lineBuffer() && !lineBuffer()->isEmpty()) {
        parcagrid->view()->setFocus();
        // Puts the cursor on the quantity of the current line after adding from the toolbar.
        // Coming from the code cell it is left alone, and a missing column or no current cell
        // leaves it where it was.
        const int col = lineBuffer()->fieldIndex(QStringLiteral("MIKTAR"));
        const QModelIndex cur = parcagrid->view()->currentIndex();
        if (cur.isValid() && col >= 0) parcagrid->view()->setCurrentIndex(cur.siblingAtColumn(col));
    }
}

void TCariKart_Frm::RzToolButton1Click() { openParts(false); }

void TCariKart_Frm::parcagridSTOK_KODUPropertiesButtonClick() { openParts(true); }

void TCariKart_Frm::parcagridDblClick()
{
    // The flag is a quick first test that needs no database. The lookup after it is still needed,
    // because an invoice may have been made elsewhere since the flag was last set.
    if (ServisGridKilitli) return;
    if (refuseIfBilled(QStringLiteral("\r"))) return;
    kit::Dataset *lines = lineBuffer();
    if (!lines || lines->isEmpty()) return;
    try {
        TDataModule1::reopen(DataModule1->islemkod);
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
        return;
    }
    Tparcasecfrm::openEdit(stock::partLineFromBuffer(*lines), this);
    reloadJob();
    hesapla();
    parcagrid->view()->setFocus();
}

void TCariKart_Frm::RzToolButton2Click()
{
    if (refuseIfBilled(QStringLiteral("\r\n"))) return;
    kit::Dataset *lines = lineBuffer();
    if (!lines || lines->isEmpty()) return;
    const int sn = lines->fieldByName(QStringLiteral("SN")).asInteger();
    const QString code = lines->fieldByName(QStringLiteral("STOK_KODU")).asString().trimmed();
    // A line without a positive SN or without a code is a blank grid row, with nothing to remove
    // from the database.
    if (sn <= 0 || code.isEmpty()) return;
    // The line's own reference is preferred, and the card's is used only when the line has none.
    QString ref = lines->fieldByName(QStringLiteral("SERVISREFNO")).asString().trimmed();
    if (ref.isEmpty()) ref = m_job.SERVISREFNO;
    // After a refusal the job is read again, so the user sees the lines as they are stored now.
    if (!runShown<stock::PartLineRefused>([&] { stock::PartLines(connection()).remove(sn, ref, jobRow(), jobAccount()); })) {
        reloadJob();
        return;
    }
    // The line leaves the buffer only after the service has removed it, so a refusal cannot hide a
    // line that is still stored.
    stock::removeFromCard(*lines, sn, this);
    parcagrid->view()->setFocus();
}

QString TCariKart_Frm::jobAccount() const { return customerField("HESAP_KODU"); }

void TCariKart_Frm::hesapla()
{
    kit::Dataset *job = jobBuffer();
    kit::Dataset *lines = lineBuffer();
    // Leaves before editRow, which would append a row to an empty job buffer.
    if (!lines || !accounts::holdsRow(job)) return;
    kit::Money total;
    if (!lines->isEmpty()) {
        // A line still open for editing is posted first, so that its new amount is in the sum.
        if (lines->isEditing()) lines->post();
        const int col = lines->fieldIndex(QStringLiteral("TUTAR"));
        for (int r = 0; r < lines->recordCount(); ++r) total += kit::moneyFromVariant(lines->valueAt(r, col));
    }
    editRow(job);
    // Without lines the parts total is set to zero along with the job's total. With lines only
    // TUTAR is written here: amounts of 100.00 and 50.50 give 150.50, and PARCATOPLAM keeps its
    // value.
    if (lines->isEmpty()) job->fieldByName(QStringLiteral("PARCATOPLAM")).setValue(QVariant::fromValue(kit::Money()));
    job->fieldByName(QStringLiteral("TUTAR")).setValue(QVariant::fromValue(total));
    job->post();
}

// ---------------------------------------------------------------- invoice lock

void TCariKart_Frm::gridkilitle()
{
    // Only a stored job can have an invoice, so a new one is unlocked without a lookup, and other
    // statuses leave lock and labels as they are. An error in the lookup is shown and leaves the
    // invoice text empty; the handlers that change lines ask again through refuseIfBilled, which
    // then refuses.
    if (m_job.servisdurum == u"Eski") {
        QString invoice;
        try {
            invoice = accounts::billingInvoice(connection(), m_job.SERVISREFNO);
        } catch (const kit::DbError &e) {
            Msg::dbError(e);
        }
        if (!invoice.isEmpty()) {
            // The number goes into the label before it is shown, so an earlier job's invoice does
            // not appear with it.
            faturaNoLabel->setText(invoice);
            faturaLabel->show();
            ServisGridKilitle();
        } else {
            faturaNoLabel->clear();
            parcagrid->setEnabled(true);
            faturaLabel->hide();
            // A lock left by an earlier, billed job does not carry over.
            ServisGridKilitAc();
        }
    } else if (m_job.servisdurum == u"Yeni") {
        faturaNoLabel->clear();
        faturaLabel->hide();
        ServisGridKilitAc();
    }
}

// Sets a flag and leaves the grid itself enabled, so a billed job's lines can still be read. The
// lock holds only where the flag is tested, as in parcagridDblClick; a new way to edit lines has
// to test it or call refuseIfBilled.
void TCariKart_Frm::ServisGridKilitle() { ServisGridKilitli = true; }

void TCariKart_Frm::ServisGridKilitAc() { ServisGridKilitli = false; }
