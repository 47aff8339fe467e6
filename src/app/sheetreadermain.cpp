// arvelon-sheetreader FILE: reads the first worksheet of a workbook and writes
// its cells, or why the file is refused, to its output (kit/io/sheetparse.h).
// The program starts it for every workbook it reads (kit::readFirstSheet),
// under limits of time and memory, so that the parsers' fault on a crafted
// file ends this process alone.
#include "kit/io/sheetparse.h"

#include <QFile>

#include <cstdio>
#include <new>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: arvelon-sheetreader FILE\n", stderr);
        return 2;
    }
    QByteArray answer;
    try {
        answer = kit::sheetanswer::rows(kit::parseFirstSheet(QFile::decodeName(argv[1])));
    } catch (const kit::SheetError &e) {
        answer = kit::sheetanswer::refusal(e.reason());
    } catch (const std::bad_alloc &) {
        answer = kit::sheetanswer::refusal(
            QStringLiteral("Dosya okunurken okuyucunun bellek sınırı aşıldı; dosya bozuk veya bir içe aktarım için "
                           "fazla büyük."));
    }
    const char *p = answer.constData();
    for (qsizetype left = answer.size(); left > 0;) {
        const size_t n = std::fwrite(p, 1, size_t(left), stdout);
        if (n == 0) return 1;
        p += n;
        left -= qsizetype(n);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
