/*
 * Turns the template names found in settings into file paths under one reports folder, and finds
 * the copies built into the program. resolveTemplate() brings setting and name to forward slashes,
 * mapIntoBase() moves old Windows and relative locations under the base, and matchCase() comes
 * last to swap in the letter case found on the disk. The folder given to setReportsBase() is kept
 * for the whole process and read again on each lookup that passes no base.
 */
#include "kit/report/resolver.h"

#include "kit/io/apphome.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kit::report {

namespace {

QString &configuredBase()
{
    static QString base;
    return base;
}

QString normalize(QString s)
{
    s = s.trimmed();
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

bool hasDrive(const QString &p)
{
    return p.size() >= 2 && p[1] == u':' && p[0].isLetter();
}

// Walks the path from its root, matching each part in any letter case.
QString matchCase(const QString &path)
{
    // cleanPath() folds doubled slashes and inner "..", so the walk below meets plain names.
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo::exists(clean)) return clean;
    // The root: "/", the program's resources ":/", or none for a relative path.
    const qsizetype rootLength = clean.startsWith(QLatin1Char('/')) ? 1 : clean.startsWith(QLatin1String(":/")) ? 2 : 0;
    const QStringList parts = clean.mid(rootLength).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = clean.left(rootLength);
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString direct = current.isEmpty() ? part : QDir(current).filePath(part);
        // An exact match wins over an entry that differs in case, which matters where both can
        // exist.
        if (QFileInfo::exists(direct)) {
            current = direct;
            continue;
        }
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        QString found;
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty()) {
            // Nothing matches: keep the rest as written.
            QString rest = parts.mid(i).join(QLatin1Char('/'));
            // A missing file still yields a path, with the case corrected as far as the folders
            // exist.
            return current.isEmpty() ? rest : QDir(current).filePath(rest);
        }
        current = current.isEmpty() ? found : QDir(current).filePath(found);
    }
    return current;
}

// Maps Windows and relative locations of the old installation into the base.
QString mapIntoBase(const QString &p, const QString &base)
{
    // The (/+|$) at the end keeps a folder such as "Raporlar" from matching.
    static const QRegularExpression fixedFolder(QStringLiteral("^[A-Za-z]:/+Arvelon5/+Rapor(/+|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression relativeFolder(QStringLiteral("^(\\./+)?Rapor(/+|$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (auto m = fixedFolder.match(p); m.hasMatch()) return QDir(base).filePath(p.mid(m.capturedEnd()));
    if (hasDrive(p)) {
        // Another Windows location: what follows its "Rapor" folder, else the file name.
        const QStringList parts = p.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Searching from the end picks the deepest "Rapor": "D:/Rapor/Eski/Rapor/sf.fr3" leaves
        // "sf.fr3".
        for (int i = int(parts.size()) - 1; i >= 0; --i)
            if (parts[i].compare(u"Rapor", Qt::CaseInsensitive) == 0)
                return QDir(base).filePath(parts.mid(i + 1).join(QLatin1Char('/')));
        return QDir(base).filePath(parts.isEmpty() ? QString() : parts.last());
    }
    if (auto m = relativeFolder.match(p); m.hasMatch()) return QDir(base).filePath(p.mid(m.capturedEnd()));
    if (QDir::isRelativePath(p)) return QDir(base).filePath(p);
    return p;
}

// What is on the disk decides first. The extension counts when nothing is there, so an existing
// folder with a dot in its name is still a folder.
bool namesFile(const QString &settingPath, const QString &mapped)
{
    const QFileInfo onDisk(matchCase(mapped));
    if (onDisk.exists()) return onDisk.isFile();
    if (settingPath.endsWith(QLatin1Char('/'))) return false;
    return !QFileInfo(settingPath).suffix().isEmpty();
}

} // namespace

// The default is looked up on each call. When no folder is found, the one under appHome() is
// returned although it does not exist.
QString reportsBase()
{
    if (!configuredBase().isEmpty()) return configuredBase();
    const QString home = QDir(kit::appHome()).filePath(QStringLiteral("reports"));
    if (QFileInfo(home).isDir()) return home;
#ifdef ARVELON_SOURCE_DIR
    const QString source = QDir(QStringLiteral(ARVELON_SOURCE_DIR)).filePath(QStringLiteral("reports"));
    if (QFileInfo(source).isDir()) return source;
#endif
    return home;
}

void setReportsBase(const QString &folder) { configuredBase() = folder; }

// With both given, the name loses its leading slashes, because QDir::filePath() returns an
// absolute path unchanged and the setting's folder would be lost. "C:\Arvelon5\Rapor\fatura.fr3"
// with "\sf.fr3" gives "sf.fr3" in the base.
QString resolveTemplate(const QString &setting, const QString &name, const QString &baseIn)
{
    const QString base = normalize(baseIn.isEmpty() ? reportsBase() : baseIn);
    const QString s = normalize(setting);
    QString n = normalize(name);
    QString combined;
    if (s.isEmpty()) {
        combined = n;
    } else if (n.isEmpty()) {
        combined = s;
    } else {
        while (n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
        const QString mappedSetting = mapIntoBase(s, base);
        QString folder = namesFile(s, mappedSetting) ? QFileInfo(mappedSetting).path() : mappedSetting;
        return matchCase(QDir(folder).filePath(n));
    }
    if (combined.isEmpty()) return QDir::cleanPath(base);
    return matchCase(mapIntoBase(combined, base));
}

QString builtInTemplate(const QString &relativePath)
{
    const QString rel = QDir::cleanPath(normalize(relativePath));
    // Refuses what would leave ":/reports/": an absolute path or one that climbs out with "..".
    if (rel.isEmpty() || rel == u"." || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel)) return {};
    const QString found = matchCase(QStringLiteral(":/reports/") + rel);
    return QFileInfo(found).isFile() ? found : QString();
}

// A path outside the base leaves relativeFilePath() with a leading ".." or still absolute, and
// builtInTemplate() refuses both.
QString builtInCopyOf(const QString &path)
{
    if (path.trimmed().isEmpty()) return {};
    return builtInTemplate(QDir(reportsBase()).relativeFilePath(QFileInfo(normalize(path)).absoluteFilePath()));
}

QString templateFromSetting(const QString &setting, const QString &fileName)
{
    const QString whole = resolveTemplate(setting);
    const QFileInfo fi(whole);
    // The file need not exist: an extension is enough, unless a folder of that name is on the
    // disk.
    if (!setting.trimmed().isEmpty() && !fi.isDir() && !fi.suffix().isEmpty()) return whole;
    return resolveTemplate(setting, fileName);
}

} // namespace kit::report
