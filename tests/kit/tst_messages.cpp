// What a message shows the user: an exception that escapes a window or a
// service call reads in Turkish, never as a library's word alone; a value a
// message quotes (typed, or read from a file) is cut to a readable length;
// and the message layer cuts an overlong text that reaches it anyway.
#include "kit/db/dberror.h"
#include "kit/io/sheetreader.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"
#include "kit/text/quoted.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "kit/ui/served.h"
#include "support/uitest.h"

#include <QEvent>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testsupport::MessageRecorder;

Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Throws from its event handler, as a slot of a window may.
class Thrower : public QObject {
public:
    std::function<void()> doThrow;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) doThrow();
        return QObject::event(e);
    }
};

// A refusal of a service, with its message for the user.
struct Refused : std::runtime_error {
    Refused() : std::runtime_error("refused") {}
    QString message() const { return u"reddedildi"_s; }
};

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void exceptionTextNeverStandsAlone_data()
    {
        QTest::addColumn<std::function<void()>>("doThrow");
        QTest::addColumn<QString>("shown");   // the whole text, or its start and "…" at the end for its detail
        QTest::newRow("bad_alloc") << std::function<void()>([] { throw std::bad_alloc(); })
                                   << u"İşlem için yeterli bellek yok; işlem yapılmadı. (std::bad_alloc)"_s;
        QTest::newRow("out_of_range") << std::function<void()>([] { throw std::out_of_range("vector::_M_range_check"); })
                                      << u"Beklenmeyen bir hata oluştu; işlem tamamlanamadı. (vector::_M_range_check)"_s;
        QTest::newRow("length_error") << std::function<void()>([] { throw std::length_error("basic_string::_M_create"); })
                                      << u"Beklenmeyen bir hata oluştu; işlem tamamlanamadı. (basic_string::_M_create)"_s;
        QTest::newRow("bare runtime_error") << std::function<void()>([] { throw std::runtime_error(std::string(5000, 'x')); })
                                            << u"Beklenmeyen bir hata oluştu; işlem tamamlanamadı. (%1…)"_s.arg(QString(kit::QuotedValueLength, u'x'));
        // Ours carry their Turkish text, shown as it stands.
        QTest::newRow("a file refused") << std::function<void()>([] { throw kit::SheetError(u"Dosya bozuk."_s); })
                                        << u"Dosya bozuk."_s;
        QTest::newRow("a number refused") << std::function<void()>([] { kit::Money::fromString(u"on iki"); })
                                          << u"\"on iki\" bir sayı değil."_s;
    }
    // Through both ways an exception reaches the user: escaping an event
    // handler (kit::Application::notify), and a service call a form runs (kit::served).
    void exceptionTextNeverStandsAlone()
    {
        QFETCH(std::function<void()>, doThrow);
        QFETCH(QString, shown);
        MessageRecorder messages;
        Thrower thrower;
        thrower.doThrow = doThrow;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, shown);
        QVERIFY(!kit::served<Refused>(doThrow));
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.last().text, shown);
    }

    void quotedValueIsCut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        const QString n(kit::QuotedValueLength, u'n');
        QTest::newRow("short") << u"12,5 TL"_s << u"12,5 TL"_s;
        QTest::newRow("as long as allowed") << n << n;
        QTest::newRow("one more") << n + u'x' << n + QChar(0x2026);
        QTest::newRow("two million") << QString(2097152, u'A') << QString(kit::QuotedValueLength, u'A') + QChar(0x2026);
        // A letter of two UTF-16 units across the cut goes whole, or not at all.
        QTest::newRow("surrogate pair at the cut") << n.left(kit::QuotedValueLength - 1) + u"😀😀"_s
                                                   << n.left(kit::QuotedValueLength - 1) + QChar(0x2026);
    }
    void quotedValueIsCut()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(kit::quotedValue(value), quoted);
    }

    // The refusals that quote what the user typed quote it cut.
    void typedValueIsQuotedCut()
    {
        const QString typed(100000, u'z');
        const QString cut = kit::quotedValue(typed);
        try {
            kit::Money::fromString(typed);
            QFAIL("a text was read as an amount");
        } catch (const kit::NumberError &e) {
            QCOMPARE(e.message(), u"\"%1\" bir sayı değil."_s.arg(cut));
        }
        QVERIFY(kit::dateRefusal(u"Tarih"_s, typed).contains(u"\"%1\""_s.arg(cut)));
        QVERIFY(kit::dateRefusal(u"Tarih"_s, typed).size() < 200);
    }

    // The backstop: whatever a message is given, it shows a readable length.
    void overlongMessageIsCut()
    {
        MessageRecorder messages;
        kit::Msg::warn(QString(2097152, u'A'));
        QVERIFY(messages.last().text.size() < 5000);
        QVERIFY(messages.last().text.endsWith(QChar(0x2026)));
        kit::Msg::warn(u"kısa"_s);
        QCOMPARE(messages.last().text, u"kısa"_s);
    }
};

int main(int argc, char **argv)
{
    kit::Application app(argc, argv);
    TestMessages t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_messages.moc"
