#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

class QApplication;

namespace kit {

// Every message box of the program goes through here, so the titles, icons and
// buttons stay alike and tests can read and answer them through a sink.
class Msg {
public:
    struct Record {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // Receives every message instead of a real box and returns the button "pressed".
    using Sink = std::function<QMessageBox::StandardButton(const Record &)>;

    static void setSink(Sink sink);   // an empty function removes the sink
    static const Sink &sink();
    static bool hasSink();

    static QString defaultTitle();    // "UYARI"

    static void warn(const QString &text);    // UYARI, warning icon, OK
    static void error(const QString &text);   // UYARI, critical icon, OK
    static void info(const QString &text);    // UYARI, information icon, OK
    // UYARI, Yes/No with No as default; true on Yes.
    static bool ask(const QString &text, QMessageBox::Icon icon = QMessageBox::Question);
    // The plain message with an OK button; the title is the program's name.
    static void notice(const QString &text);
    // Any other combination (another title, other buttons).
    static QMessageBox::StandardButton show(const QString &title, const QString &text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // A database error (kit::DbError) shows the server's text, a save another
    // workstation's save or delete overtook (kit::RecordConflict) its message
    // as a warning; any other exception of ours its what(). An exception of
    // the standard library (std::bad_alloc ...) gets a Turkish sentence, its
    // what() after it in brackets. A text longer than a message box shows is cut.
    static void dbError(const std::exception &e);
    static QString errorText(const std::exception &e);
    // How many messages have been shown so far: a step that had something to
    // tell the user (a refusal) is known by the count having moved.
    static int shownCount() { return shownCounter(); }

private:
    static int &shownCounter();
};

// Loads Qt's own Turkish texts (qtbase_tr) so standard buttons read "Evet",
// "Hayır", "Tamam", "İptal". Returns false when the translation is not
// installed; message boxes still label their buttons in Turkish then.
bool installTurkishTranslations(QApplication &app);

} // namespace kit
