/*
 * Checks how kit::IniFile reads, changes and saves a settings file, and the Windows-1254
 * conversion under it, by comparing raw bytes on disk. Most tests write known bytes, load them,
 * set values, save, and compare the whole file, so a change outside the intended line fails as
 * well. The tests share one temporary folder and one path, and the file there is removed before
 * each run, so none depends on another's leftovers.
 */
#include "kit/io/inifile.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Opened without the Text flag, so CRLF arrives as it is on disk. A file that cannot be opened
// gives the same empty result as an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so nothing of an earlier, longer file remains; a short write counts as
// failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A settings file as the program finds it: CRLF, comments of both kinds,
// Turkish letters in Windows-1254, backslashes, odd spacing and mixed-case keys.
// "\xDE" Ş, "\xFD" ı, "\xDD" İ, "\xD0" Ğ, "\xF0" ğ, "\xE7" ç, "\xFC" ü, "\xF6" ö, "\xFE" ş.
const QByteArray Sample =
    "; Arvelon ayarlar\xFD\r\n"
    "[Genel]\r\n"
    "FirmaAdi=\xDE" "AH\xDDN OTO \xD0\xDC\xDE\xDD\xD6\xC7 \xF0\xFC\xFE\xFD\xF6\xE7\r\n"
    "RaporYolu = C:\\Arvelon5\\Rapor\\\r\n"
    "  Hane=2\r\n"
    "# eski ayar\r\n"
    "Bilinmeyen=\"t\xFDrnak\" ;kalir\r\n"
    "\r\n"
    "[Veritabani]\r\n"
    "Sunucu=127.0.0.1\r\n"
    "Port   =   1416\r\n"
    "\r\n"
    "\r\n"
    "[Yazici]\r\n"
    "Etiket=Zebra\r\n";

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and, for data-driven ones, before every row.
    void init();
    void readsValues_data();
    void readsValues();
    void setKeepsEveryOtherByte_data();
    void setKeepsEveryOtherByte();
    void sameValueTouchesNothing();
    void newKeyGoesToEndOfItsSection();
    void newSectionGoesToEndOfFile();
    void keepsLfAndMissingFinalBreak();
    void missingFileLoadsEmptyAndSaveCreatesIt();
    void turkishLettersRoundTrip_data();
    void turkishLettersRoundTrip();
    void listsSectionsAndKeys();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestIniFile::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(u"AYAR.INI"_s);
    // The result is not checked because a missing file is the normal case here.
    QFile::remove(m_path);
}

void TestIniFile::readsValues_data()
{
    // Where present is false, value holds the fallback "yok" that the test passes to value(), so
    // one comparison serves both cases.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");

    QTest::newRow("Turkish letters") << u"Genel"_s << u"FirmaAdi"_s << true << u"ŞAHİN OTO ĞÜŞİÖÇ ğüşıöç"_s;
    QTest::newRow("backslashes kept") << u"Genel"_s << u"RaporYolu"_s << true << u"C:\\Arvelon5\\Rapor\\"_s;
    // The section and the key both differ in case from the file, and the line there is indented: "
    // Hane=2".
    QTest::newRow("key case") << u"GENEL"_s << u"hane"_s << true << u"2"_s;
    QTest::newRow("spaces around =") << u"veritabani"_s << u"PORT"_s << true << u"1416"_s;
    // A semicolon inside a value starts no comment, and the quotes belong to the value.
    QTest::newRow("quotes kept") << u"Genel"_s << u"Bilinmeyen"_s << true << u"\"tırnak\" ;kalir"_s;
    QTest::newRow("key of another section") << u"Genel"_s << u"Sunucu"_s << false << u"yok"_s;
    QTest::newRow("missing section") << u"Yok"_s << u"Sunucu"_s << false << u"yok"_s;
    QTest::newRow("comment is no key") << u"Genel"_s << u"# eski ayar"_s << false << u"yok"_s;
    QTest::newRow("last line") << u"Yazici"_s << u"Etiket"_s << true << u"Zebra"_s;
}

void TestIniFile::readsValues()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, value);
    QVERIFY(writeAll(m_path, Sample));
    kit::IniFile ini(m_path);
    QVERIFY(ini.load());
    QCOMPARE(ini.contains(section, key), present);
    QCOMPARE(ini.value(section, key, u"yok"_s), value);
}

void TestIniFile::setKeepsEveryOtherByte_data()
{
    // oldLine and newLine are whole lines with their break. The key in newLine is spelled as in
    // the file, not as the caller passes it: firmaadi still leaves FirmaAdi.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("oldLine");
    QTest::addColumn<QByteArray>("newLine");

    QTest::newRow("Turkish value, key spelling kept")
        << u"GENEL"_s << u"firmaadi"_s << u"ÇAĞLAR İŞ ışık"_s
        << QByteArray("FirmaAdi=\xDE" "AH\xDDN OTO \xD0\xDC\xDE\xDD\xD6\xC7 \xF0\xFC\xFE\xFD\xF6\xE7\r\n")
        << QByteArray("FirmaAdi=\xC7" "A\xD0LAR \xDD\xDE \xFD\xFE\xFDk\r\n");
    QTest::newRow("spacing before the value kept")
        << u"Veritabani"_s << u"Port"_s << u"3306"_s
        << QByteArray("Port   =   1416\r\n") << QByteArray("Port   =   3306\r\n");
    QTest::newRow("indented key, backslash value")
        << u"Genel"_s << u"HANE"_s << u"D:\\Yedek\\"_s
        << QByteArray("  Hane=2\r\n") << QByteArray("  Hane=D:\\Yedek\\\r\n");
    // An empty value leaves the key in place with nothing after the equals sign; the line is not
    // dropped.
    QTest::newRow("last line")
        << u"Yazici"_s << u"Etiket"_s << u""_s
        << QByteArray("Etiket=Zebra\r\n") << QByteArray("Etiket=\r\n");
}

void TestIniFile::setKeepsEveryOtherByte()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, oldLine);
    QFETCH(QByteArray, newLine);
    QVERIFY(writeAll(m_path, Sample));
    {
        kit::IniFile ini(m_path);
        QVERIFY(ini.load());
        ini.setValue(section, key, value);
        QCOMPARE(ini.value(section, key), value);
        QVERIFY(ini.save());
    }
    QByteArray expected = Sample;
    // replace() does nothing when the text is not found, so a mistyped oldLine is caught here and
    // not as a puzzling difference below.
    QVERIFY(expected.contains(oldLine));
    expected.replace(oldLine, newLine);
    QCOMPARE(readAll(m_path), expected);

    kit::IniFile again(m_path);
    QVERIFY(again.load());
    QCOMPARE(again.value(section, key), value);
}

void TestIniFile::sameValueTouchesNothing()
{
    // Both lines set below have spaces around the equals sign, so rewriting them in the plain
    // key=value form would show. The content is compared, not whether a write took place.
    QVERIFY(writeAll(m_path, Sample));
    kit::IniFile ini(m_path);
    QVERIFY(ini.load());
    ini.setValue(u"Veritabani"_s, u"Port"_s, u"1416"_s);
    ini.setValue(u"Genel"_s, u"RaporYolu"_s, u"C:\\Arvelon5\\Rapor\\"_s);
    QVERIFY(ini.save());
    QCOMPARE(readAll(m_path), Sample);
}

void TestIniFile::newKeyGoesToEndOfItsSection()
{
    QVERIFY(writeAll(m_path, Sample));
    kit::IniFile ini(m_path);
    QVERIFY(ini.load());
    // The new line goes right after Port, ahead of the two blank lines that close the section, and
    // the lower-case section name finds [Veritabani] without adding a second one.
    ini.setValue(u"veritabani"_s, u"Kullanici"_s, u"root"_s);
    ini.setValue(u"Yazici"_s, u"Fis"_s, u"Epson"_s);
    QVERIFY(ini.save());

    QByteArray expected = Sample;
    expected.replace("Port   =   1416\r\n", "Port   =   1416\r\nKullanici=root\r\n");
    expected.append("Fis=Epson\r\n");
    QCOMPARE(readAll(m_path), expected);
}

void TestIniFile::newSectionGoesToEndOfFile()
{
    QVERIFY(writeAll(m_path, Sample));
    kit::IniFile ini(m_path);
    QVERIFY(ini.load());
    ini.setValue(u"GridView"_s, u"Kolon1"_s, u"Stok Adı"_s);
    // The second key must land in the section the first call made. No blank line is put before the
    // new header.
    ini.setValue(u"GridView"_s, u"Kolon2"_s, u"Fiyat"_s);
    QVERIFY(ini.save());
    QCOMPARE(readAll(m_path), Sample + "[GridView]\r\nKolon1=Stok Ad\xFD\r\nKolon2=Fiyat\r\n");
}

void TestIniFile::keepsLfAndMissingFinalBreak()
{
    // The last line has no break. Adding w=7 puts one after y=2 and leaves the new last line
    // without, while z=6 goes before the blank line; both use LF like the rest.
    const QByteArray lf = "[A]\nx = 1\n\n[B]\ny=2";
    QVERIFY(writeAll(m_path, lf));
    kit::IniFile ini(m_path);
    QVERIFY(ini.load());
    ini.setValue(u"a"_s, u"X"_s, u"5"_s);
    ini.setValue(u"A"_s, u"z"_s, u"6"_s);
    ini.setValue(u"B"_s, u"w"_s, u"7"_s);
    QVERIFY(ini.save());
    QCOMPARE(readAll(m_path), QByteArray("[A]\nx = 5\nz=6\n\n[B]\ny=2\nw=7"));
}

void TestIniFile::missingFileLoadsEmptyAndSaveCreatesIt()
{
    const QString path = m_dir.filePath(u"INI/yeni klasör/Liste.INI"_s);
    kit::IniFile ini(path);
    // load() reports the missing file by returning false, yet the object stays usable and answers
    // with fallbacks.
    QVERIFY(!ini.load());
    QVERIFY(!ini.contains(u"GridView"_s, u"Genislik"_s));
    QCOMPARE(ini.value(u"GridView"_s, u"Genislik"_s, u"80"_s), u"80"_s);
    ini.setValue(u"GridView"_s, u"Genislik"_s, u"120"_s);
    // The folders INI and "yeni klasör" do not exist yet, so save() has to make them. A new file
    // gets CRLF breaks.
    QVERIFY(ini.save());
    QCOMPARE(readAll(path), QByteArray("[GridView]\r\nGenislik=120\r\n"));

    // Loading again replaces what was in memory.
    QVERIFY(writeAll(path, "[Diger]\r\nA=1\r\n"));
    QVERIFY(ini.load());
    QVERIFY(!ini.contains(u"GridView"_s, u"Genislik"_s));
    QCOMPARE(ini.value(u"diger"_s, u"a"_s), u"1"_s);
}

void TestIniFile::turkishLettersRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("capitals") << u"ĞÜŞİÖÇ"_s << QByteArray("\xD0\xDC\xDE\xDD\xD6\xC7");
    QTest::newRow("small letters") << u"ğüşıöç"_s << QByteArray("\xF0\xFC\xFE\xFD\xF6\xE7");
    QTest::newRow("plain i and I") << u"iI"_s << QByteArray("iI");
    QTest::newRow("euro and circumflex") << u"€ â î û"_s << QByteArray("\x80 \xE2 \xEE \xFB");
}

void TestIniFile::turkishLettersRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(kit::toWindows1254(text), bytes);
    QCOMPARE(kit::fromWindows1254(bytes), text);

    // No load() comes first: values can be set and saved on a fresh object.
    kit::IniFile ini(m_path);
    ini.setValue(u"Türkçe"_s, u"Değer"_s, text);
    QVERIFY(ini.save());
    // The literals are split because a hex escape takes in every hex digit that follows: "\xE7e"
    // would be read as one escape, not as ç and e.
    QCOMPARE(readAll(m_path), "[T\xFCrk\xE7" "e]\r\nDe\xF0" "er=" + bytes + "\r\n");
    kit::IniFile back(m_path);
    QVERIFY(back.load());
    // Names in capitals must find "Türkçe" and "Değer", so case is ignored for Ü, Ç and Ğ too, not
    // just for ASCII letters.
    QCOMPARE(back.value(u"TÜRKÇE"_s, u"DEĞER"_s), text);
}

void TestIniFile::listsSectionsAndKeys()
{
    QVERIFY(writeAll(m_path, Sample));
    kit::IniFile ini(m_path);
    QVERIFY(ini.load());
    // Sections and keys come in file order and in the file's spelling, with comments and blank
    // lines left out.
    QCOMPARE(ini.sections(), QStringList({u"Genel"_s, u"Veritabani"_s, u"Yazici"_s}));
    QCOMPARE(ini.keys(u"genel"_s), QStringList({u"FirmaAdi"_s, u"RaporYolu"_s, u"Hane"_s, u"Bilinmeyen"_s}));
}

// This main makes a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
