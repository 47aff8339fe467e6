#include "kit/io/sheetreader.h"

#include "kit/io/sheetparse.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

namespace kit {

SheetReaderRun &sheetReaderRun()
{
    static SheetReaderRun run;
    return run;
}

namespace {

// A sanitizer's runtime reserves terabytes of address space at start: under
// one a limit of the address space would stop the reader before it reads.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool LimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool LimitAddressSpace = false;
#else
constexpr bool LimitAddressSpace = true;
#endif
#else
constexpr bool LimitAddressSpace = true;
#endif
// ThreadSanitizer's runtime writes its own bookkeeping to a file it makes at
// start: under it a limit of the files written would stop the reader at once.
#if defined(__SANITIZE_THREAD__)
constexpr bool LimitFileSize = false;
#else
constexpr bool LimitFileSize = true;
#endif

QString readerProgram()
{
    const QString set = sheetReaderRun().program;
    if (!set.isEmpty()) return set;
    // Installed and built beside the program and the tests.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(dir).filePath(QStringLiteral("arvelon-sheetreader"));
}

void setLimit(int resource, rlim_t value)
{
    const rlimit l{value, value};
    setrlimit(resource, &l);
}

[[noreturn]] void refuse(const QString &why) { throw SheetError(why); }

} // namespace

Sheet readFirstSheet(const QString &path)
{
    const SheetReaderRun run = sheetReaderRun();
    QProcess reader;
    reader.setProgram(readerProgram());
    reader.setArguments({path});
    reader.setStandardInputFile(QProcess::nullDevice());
    // Between fork and exec, in the reader alone: its memory, processor time,
    // no core file and no file written.
    const rlim_t memory = rlim_t(run.memoryBytes), seconds = rlim_t(std::max(run.seconds, 1) + 1);
    reader.setChildProcessModifier([memory, seconds] {
        if (LimitAddressSpace) setLimit(RLIMIT_AS, memory);
        setLimit(RLIMIT_CPU, seconds);
        setLimit(RLIMIT_CORE, 0);
        if (LimitFileSize) setLimit(RLIMIT_FSIZE, 0);
    });
    reader.start();
    if (!reader.waitForStarted(10000))
        refuse(QStringLiteral("Excel okuyucu program başlatılamadı (%1): %2").arg(reader.program(), reader.errorString()));

    // What the reader may answer: the cells of MaxSheetBytes, and a little for its words.
    const qint64 maxAnswer = MaxSheetBytes + 1024 * 1024;
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(run.seconds, 1)));
    QByteArray answer, errors;
    const auto stop = [&](const QString &why) {
        reader.kill();
        reader.waitForFinished(5000);
        refuse(why);
    };
    while (reader.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            stop(QStringLiteral("Dosya %1 saniyede okunamadı; dosya bozuk veya bir içe aktarım için fazla büyük olabilir.")
                     .arg(std::max(run.seconds, 1)));
        reader.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
        answer += reader.readAllStandardOutput();
        errors += reader.readAllStandardError();
        if (answer.size() > maxAnswer) stop(QStringLiteral("Dosya çok büyük: okunan hücreler sınırı aşıyor."));
        if (errors.size() > 64 * 1024) errors = errors.right(16 * 1024);
    }
    answer += reader.readAllStandardOutput();
    errors += reader.readAllStandardError();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning("sheet reader on %s: %s, status %d\n%s", qPrintable(path),
                 reader.exitStatus() == QProcess::NormalExit ? "ended" : "crashed", reader.exitCode(),
                 errors.right(2000).constData());
        refuse(QStringLiteral("Dosya bozuk: okunurken Excel okuyucu program durdu (%1).")
                   .arg(reader.exitStatus() == QProcess::NormalExit
                            ? QStringLiteral("çıkış kodu %1").arg(reader.exitCode())
                            : QStringLiteral("çöktü")));
    }
    return sheetanswer::read(answer);
}

} // namespace kit
