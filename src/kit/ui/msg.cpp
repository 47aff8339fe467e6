#include "kit/ui/msg.h"

#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/quoted.h"
#include "kit/ui/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kit {

namespace {

Msg::Sink &sinkRef()
{
    static Msg::Sink s;
    return s;
}

// Button labels for a machine without qtbase_tr.
struct ButtonText {
    QMessageBox::StandardButton button;
    const char *text;
};
const ButtonText turkishButtons[] = {
    {QMessageBox::Ok, "Tamam"},          {QMessageBox::Yes, "&Evet"},
    {QMessageBox::No, "&Hayır"},         {QMessageBox::Cancel, "İptal"},
    {QMessageBox::Close, "Kapat"},       {QMessageBox::Save, "Kaydet"},
    {QMessageBox::Abort, "Vazgeç"},      {QMessageBox::Retry, "Yeniden Dene"},
    {QMessageBox::Ignore, "Yoksay"},     {QMessageBox::YesToAll, "Tümüne Evet"},
    {QMessageBox::NoToAll, "Tümüne Hayır"},
};

bool buttonsTranslated()
{
    return QCoreApplication::translate("QPlatformTheme", "&Yes") != QLatin1String("&Yes");
}

// The messages break their lines with a carriage return alone, as a Windows
// message box shows it; a Qt label shows only a line feed as a break.
QString shownText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The longest text a message shows: a value a message quotes is cut where it
// is quoted (kit::quotedValue), and this is the backstop for one that is not.
constexpr int MaxMessageLength = 4000;

QMessageBox::StandardButton runBox(const Msg::Record &r)
{
    QWidget *parent = openerWindow();
    QMessageBox box(r.icon, r.title, shownText(r.text), r.buttons, parent);
    if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
    if (!buttonsTranslated()) {
        for (const ButtonText &b : turkishButtons)
            if (QAbstractButton *button = box.button(b.button)) button->setText(QString::fromUtf8(b.text));
    }
    const int rc = box.exec();
    return QMessageBox::StandardButton(rc);
}

} // namespace

void Msg::setSink(Sink s) { sinkRef() = std::move(s); }
const Msg::Sink &Msg::sink() { return sinkRef(); }
bool Msg::hasSink() { return bool(sinkRef()); }

QString Msg::defaultTitle() { return QStringLiteral("UYARI"); }

int &Msg::shownCounter()
{
    static int shown = 0;
    return shown;
}

QMessageBox::StandardButton Msg::show(const QString &title, const QString &text, QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton)
{
    const Record r{title, cutText(text, MaxMessageLength), icon, buttons, defaultButton};
    ++shownCounter();
    // Copy: a sink may replace itself while it runs.
    if (Sink s = sinkRef()) return s(r);
    return runBox(r);
}

void Msg::warn(const QString &text) { show(defaultTitle(), text, QMessageBox::Warning); }
void Msg::error(const QString &text) { show(defaultTitle(), text, QMessageBox::Critical); }
void Msg::info(const QString &text) { show(defaultTitle(), text, QMessageBox::Information); }

bool Msg::ask(const QString &text, QMessageBox::Icon icon)
{
    return show(defaultTitle(), text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void Msg::notice(const QString &text)
{
    show(QGuiApplication::applicationDisplayName(), text, QMessageBox::NoIcon);
}

QString Msg::errorText(const std::exception &e)
{
    // A lock conflict met outside kit::runInTransaction reads as it does past its attempts.
    if (const auto *db = dynamic_cast<const DbError *>(&e)) return inUsersWords(*db).message();
    return exceptionText(e);
}

void Msg::dbError(const std::exception &e)
{
    // A save another workstation's save or delete overtook wrote nothing and
    // may be made again from the record as it is now: a warning, not an error.
    if (const auto *c = dynamic_cast<const RecordConflict *>(&e)) return warn(c->message());
    error(errorText(e));
}

bool installTurkishTranslations(QApplication &app)
{
    auto *tr = new QTranslator(&app);
    if (!tr->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tr;
        return false;
    }
    app.installTranslator(tr);
    return true;
}

} // namespace kit
