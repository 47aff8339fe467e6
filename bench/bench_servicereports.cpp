// The service reports of the main menu on a seeded period database (200,000
// jobs): "Göster" of the detailed service query with every choice set (and
// with none: every job), the repeat-arrival query over all jobs, and the
// overdue-maintenance list over all plates. Each runs through its form as
// the user does it, beside its bare statements (see benchsupport.h).
//
// Needs a database filled by bench_seed (scripts/bench.sh servicereports
// does it all); skips with a message otherwise.

#include "benchsupport.h"

#include "accounts/forms/arackontrolform.h"
#include "accounts/forms/gelisform.h"
#include "accounts/forms/gelislisteform.h"
#include "accounts/forms/servissecform.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/application.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "shell/forms/anamenuform.h"

#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using benchsupport::Case;
using benchsupport::Runner;

namespace {

kit::Connection *g_conn = nullptr;

// The commonest value of a job column, so the query with every choice set
// still finds rows.
QString commonest(const char *column)
{
    QSqlQuery q = g_conn->exec(QStringLiteral("SELECT %1 FROM serviskart GROUP BY %1 ORDER BY COUNT(*) DESC LIMIT 1")
                                   .arg(QLatin1String(column)));
    return q.next() ? q.value(0).toString() : QString();
}

// "Detaylı Servis Raporu" → choices → "Göster": the main window's list.
class ServiceQueryRunner : public Runner {
public:
    explicit ServiceQueryRunner(bool everyChoice) : m_everyChoice(everyChoice)
    {
        if (!m_everyChoice) return;
        m_type = commonest("SERVISTURU");
        m_make = commonest("MARKA");
        QSqlQuery q = g_conn->exec(QStringLiteral("SELECT MIN(GELIS_TARIHI), MAX(GELIS_TARIHI) FROM serviskart"));
        q.next();
        m_first = q.value(0).toDate();
        m_last = q.value(1).toDate();
    }
    void once() override
    {
        QPointer<Tservissecfrm> f = new Tservissecfrm(AnaMenu_Frm);
        f->fillLists();
        if (m_everyChoice) {
            f->cxComboBox2->setCurrentText(m_type);
            f->cxComboBox1->setCurrentText(QStringLiteral("Kapalı Servisler"));
            f->cxComboBox3->setCurrentText(m_make);
            f->cxDateEdit1->setDate(m_first);
            f->cxDateEdit2->setDate(m_last.addDays(-30));
            f->cxDateEdit3->setDate(m_first.addDays(30));
            f->cxDateEdit4->setDate(m_last);
        }
        f->show();
        f->cxButton1->click();
        QCoreApplication::processEvents();
        delete f.data();   // closed, perhaps not yet deleted
    }
    double rows() const override { return DataModule1->sqltumservisler->recordCount(); }

private:
    bool m_everyChoice;
    QString m_type, m_make;
    QDate m_first, m_last;
};

// "Servise Birden Fazla Gelen Araçlar" → "Tamam" with N = 1 over every job
// (the form closed in between, so its dates start empty).
class RepeatArrivalRunner : public Runner {
public:
    void once() override
    {
        gelisfrm->hide();
        Tgelisfrm::openFromMenu();
        gelisfrm->cxCurrencyEdit1->setValue(1);
        gelisfrm->RzBitBtn1->click();
        QCoreApplication::processEvents();
    }
    double rows() const override { return gelisfrm->sqlservis->recordCount(); }
};

// "Servise Araç Geliş Kontrolü" → "Listele" with 30 days over every plate.
class OverdueRunner : public Runner {
public:
    void once() override
    {
        m_form = std::make_unique<Tarackontrolfrm>(AnaMenu_Frm);
        m_form->setAttribute(Qt::WA_DeleteOnClose, false);
        m_form->show();
        m_form->cxCurrencyEdit1->setValue(30);
        m_form->RzBitBtn1->click();
        QCoreApplication::processEvents();
        m_rows = m_form->arackontrolgrid->rowCount();
    }
    double rows() const override { return m_rows; }

private:
    std::unique_ptr<Tarackontrolfrm> m_form;
    int m_rows = 0;
};

template <class R, class... A> std::function<std::unique_ptr<Runner>()> make(A... args)
{
    return [=] { return std::unique_ptr<Runner>(new R(args...)); };
}

std::vector<Case> cases()
{
    return {
        {"servicequery/every_choice", make<ServiceQueryRunner>(true)},
        {"servicequery/no_choice", make<ServiceQueryRunner>(false), true},
        {"repeatarrivals/all_jobs", make<RepeatArrivalRunner>(), true},
        {"overdue/all_plates", make<OverdueRunner>(), true},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::hideOffscreenNotices();
    kit::Application app(argc, argv);
    QTemporaryDir home;   // the grids keep their layouts there
    qputenv("ARVELON_HOME", home.path().toUtf8());
    auto *dm = new TDataModule1;
    const QString why = benchsupport::unavailableReason(dm->baglanti1);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_servicereports", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&dm->baglanti1);
    g_conn = &dm->baglanti1;
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_servicereports: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    auto *window = new TAnaMenu_Frm;
    window->closeQuestion = false;
    new Tgelisfrm(window);
    new Tgelislistefrm(window);
    try {
        return benchsupport::runCases(argc, argv, *g_conn, cases());
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_servicereports: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
