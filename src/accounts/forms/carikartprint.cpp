// The customer card's printed forms: the job form and the acceptance form
// (DataModule2's raporservis), the account statement (ektre) and the list of
// earlier jobs (the card's gelisrapor), each loaded from its template each
// time; the job form and the statement are also mailed as JPEG pictures.
#include "accounts/cardbuffers.h"
#include "accounts/forms/carikartform.h"

#include "accounts/servicejob.h"
#include "collections/statement.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/io/mailer.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/text/switches.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "kit/ui/reportwindows.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTabWidget>

using kit::Msg;

namespace {

// Reads one column of the parametreler dataset as text, opening the dataset first if it is closed.
// With no data module or no settings row the result is empty, so callers see a missing setting and
// an unset one alike.
QString setting(const char *column)
{
    kit::Dataset *p = DataModule1 ? DataModule1->parametreler : nullptr;
    if (!p) return {};
    if (!p->isActive()) TDataModule1::reopen(p);
    if (p->isEmpty()) return {};
    return p->fieldByName(QLatin1String(column)).asString();
}

// Tells whether an accessory box of the job in the buffer is marked, by the X text its field
// holds. With no job row the answer is false, so the form's script is still built, with nothing
// marked.
bool ticked(const char *field)
{
    kit::Dataset *job = DataModule2 ? DataModule2->hafizaservis : nullptr;
    if (!accounts::holdsRow(job)) return false;
    return kit::isXText(job->fieldByName(QLatin1String(field)).asString());
}

} // namespace

// Each user's own folder: the program's folder may be shared or read-only,
// and one user's mailed form must not be replaced by another's.
QString TCariKart_Frm::jobFormFolder()
{
    // Only puts the path together; the folder may not exist yet, and mailReport creates it before
    // it writes there.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Servisler");
}

// Lies under the program's own folder, unlike the pictures written to jobFormFolder. mailReport
// checks that the file is there before it uses it.
QString TCariKart_Frm::logoFile() { return kit::appHome() + QStringLiteral("/Resimler/logo.png"); }

// Prepares the one shared raporservis for either form, so it has to run before each preview or
// mailing: what the report holds otherwise is the form loaded last. It lets exceptions through,
// and its callers decide how to show them.
void TCariKart_Frm::loadServiceForm(ServiceForm form)
{
    const QString path = form == ServiceForm::Job ? accounts::jobFormTemplate(setting("RAPORYOL"))
                                                  : accounts::acceptanceFormTemplate(setting("KABULYOL"));
    // The company dataset is opened here, ahead of loading, so that its row is there when the
    // report is later rendered.
    if (DataModule1 && !DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    kit::report::Report *report = DataModule2->raporservis;
    // With MissingFile::Throw a template that is not there ends up in the caller's catch block
    // instead of leaving an earlier form in place to be printed. The script lines follow the load
    // because they belong to the template just read.
    report->loadFromFile(path, kit::report::Report::MissingFile::Throw);
    report->setScriptLines(
        accounts::accessoryScript(ticked("RADYO"), ticked("KRIKO"), ticked("RUHSAT"), ticked("STEPNE")));
}

void TCariKart_Frm::printServiceForm(ServiceForm form)
{
    // The same two switches saveJob tests: with either the pages or the job tab disabled there is
    // no open job to print.
    if (!cxPageControl1->isEnabled() || !cxTabSheet1->isEnabled()) {
        Msg::error(QStringLiteral("Lütfen Yeni Servis Kaydı Açınız"));
        return;
    }
    // The form is filled from the buffers, and a job still marked "Yeni" has not been stored. A
    // successful saveJob changes the mark to "Eski", after which printing goes ahead.
    if (m_job.servisdurum == u"Yeni") {
        Msg::error(QStringLiteral("Lütfen Servis Kaydını Tamamlayınız"));
        return;
    }
    try {
        loadServiceForm(form);
        kit::report::showPreview(*DataModule2->raporservis, this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void TCariKart_Frm::ServisFormuYazdr1Click() { printServiceForm(ServiceForm::Job); }

void TCariKart_Frm::KabulFormuYazdr1Click() { printServiceForm(ServiceForm::Acceptance); }

// Renders the report, writes its pages as pictures and sends them in one message. It reports
// failure by throwing and shows nothing itself, so callers wrap it in a try block and treat a
// normal return as sent. The report has to be loaded beforehand.
void TCariKart_Frm::mailReport(kit::report::Report &report, const QString &fileStem, const QString &to,
                               const QString &senderName, const QString &subject, const QString &body)
{
    // A workshop without a logo still mails its forms.
    if (QFileInfo(logoFile()).isFile()) report.setPictureFile(QStringLiteral("Picture1"), logoFile());
    // Rendering comes after the logo is set and before the export: a picture set later would be
    // missing from the pages that are written out.
    report.prepare();
    // mkpath also creates missing parent folders and returns true when the folder is already
    // there, so only a real failure is turned into an error.
    if (!QDir().mkpath(jobFormFolder()))
        throw kit::report::ReportError(QStringLiteral("Klasör oluşturulamadı: %1").arg(jobFormFolder()));
    // Page 2 on, if any, as <stem>_2.JPEG, ...
    const QStringList pictures = report.exportJpeg(jobFormFolder() + QLatin1Char('/') + fileStem + QStringLiteral(".JPEG"));
    kit::MailMessage m;
    m.to = {to};
    m.fromAddress = setting("MAIL_USERNAME");
    m.fromName = senderName;
    m.subject = subject;
    m.body = body;
    // One attachment per page, under its bare file name so the recipient does not see the local
    // folder. For stem 1204 and two pages these are 1204.JPEG and 1204_2.JPEG.
    for (const QString &p : pictures) m.attachments.append({p, QFileInfo(p).fileName(), QStringLiteral("image/jpeg")});
    kit::SmtpSettings s;
    s.host = setting("MAIL_HOST");
    s.port = setting("MAIL_PORT").toInt();
    // toInt gives 0 for empty or non-numeric text, so an unset port becomes 587, the standard mail
    // submission port. "465" stays 465, while "" and "-1" both become 587.
    if (s.port <= 0) s.port = 587;
    s.user = setting("MAIL_USERNAME");
    s.password = setting("MAIL_PASS");
    s.timeoutSeconds = 60;
    kit::Mailer(s).send(m);
}

namespace {

// The customer's address, or nothing after the warning that there is none.
std::optional<QString> customerMail()
{
    // The address is trimmed before the test, so one made of blanks counts as missing. The warning
    // is shown here, which is why the callers just return on an empty result.
    kit::Dataset *customer = DataModule2 ? DataModule2->hafizahesap : nullptr;
    const QString to = accounts::holdsRow(customer) ? customer->fieldByName(QStringLiteral("MAIL")).asString().trimmed()
                                                    : QString();
    if (!to.isEmpty()) return to;
    Msg::show(QStringLiteral("Uyarı"), QStringLiteral("Hesaba Tanımlı E-Posta Adresi Bulunamadı."), QMessageBox::Critical);
    return std::nullopt;
}

} // namespace

void TCariKart_Frm::RzToolButton5Click()
{
    // The address is looked up first, so that no template is loaded and no picture written for a
    // customer who cannot be mailed.
    const std::optional<QString> to = customerMail();
    if (!to) return;
    try {
        loadServiceForm(ServiceForm::Job);
        const QString number = DataModule2->hafizaservis->isEmpty()
                                   ? QString()
                                   : DataModule2->hafizaservis->fieldByName(QStringLiteral("SERVISNO")).asString();
        // Named after the job; an earlier copy is replaced without asking.
        mailReport(*DataModule2->raporservis, number, *to, QStringLiteral("Servis Formu"), QStringLiteral("Servis Bilgisi"),
                   QStringLiteral("Servis Bilgileriniz Ektedir."));
    } catch (const std::exception &e) {
        // The technical reason goes to the log, and the user gets a general message. This one
        // handler covers a missing template, a folder that cannot be made and a failed send.
        qWarning("job form not mailed: %s", e.what());
        Msg::notice(QStringLiteral("Mail Gönderilemedi. Lütfen Sistem Yöneticinizle İletişime Geçiniz"));
        return;
    }
    // Reached only when mailReport came back without throwing.
    Msg::notice(QStringLiteral("Servis Formu Mail olarak Gönderildi"));
}

// ---------------------------------------------------------------- statements

void TCariKart_Frm::RzToolButton4Click()
{
    // The movements the card shows now, with the last query's carry-over.
    try {
        kit::report::showPreview(collections::loadStatement(collections::statementTemplate(), DEVIRBAKIYE), this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void TCariKart_Frm::RzToolButton6Click()
{
    const std::optional<QString> to = customerMail();
    if (!to) return;
    try {
        // The mailed statement has a template of its own, chosen with the FATURA_YOL setting,
        // while the preview takes statementTemplate(). Both get the same carry-over balance, so
        // the figures start from the same point.
        kit::report::Report &r =
            collections::loadStatement(collections::mailedStatementTemplate(setting("FATURA_YOL")), DEVIRBAKIYE);
        // Named after the account, so one customer's statement never takes another's name.
        mailReport(r, bufferText("HESAPREFNO"), *to, QStringLiteral("Hesap Formu"), QStringLiteral("Hesap Bilgisi"),
                   QStringLiteral("Hesap Ekstreniz Ektedir."));
    } catch (const std::exception &e) {
        qWarning("statement not mailed: %s", e.what());
        Msg::notice(QStringLiteral("Mail Gönderilemedi. Lütfen Sistem Yöneticinizle İletişime Geçiniz"));
        return;
    }
    Msg::notice(QStringLiteral("Hesap Ekstresi Mail olarak Gönderildi"));
}

void TCariKart_Frm::gelisYazdirClick()
{
    try {
        if (DataModule1 && !DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
        // The fixed path is passed through resolveTemplate, and the file is loaded from wherever
        // that points. A missing file throws and is shown by the handler below.
        gelisrapor->loadFromFile(kit::report::resolveTemplate(QStringLiteral("c:\\Arvelon5\\Rapor\\gelisler.fr3")),
                                 kit::report::Report::MissingFile::Throw);
        kit::report::showPreview(*gelisrapor, this);
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}
