/*
 * Measures text in millimetres and breaks it into lines. Everything rests on fontMetrics(), which
 * builds a font with makeFont() on first use and keeps its metrics; makeFont() in turn sees to it
 * that the default font is registered. wrapText() works in logical units inside and takes its
 * width in millimetres. fittingFontSize() calls wrapText() again for each size it tries, so both
 * agree on where lines break.
 */
#include "kit/report/textlayout.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace kit::report {

// Needs a running QGuiApplication, as QFontDatabase does. The work is done on the first call only;
// folders that don't exist just give an empty list.
void ensureFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QFontDatabase::families().contains(defaultFontFamily())) return;
        const QStringList dirs{QStringLiteral("/usr/share/fonts/truetype/dejavu"),
                               QStringLiteral("/usr/share/fonts/dejavu"),
                               QStringLiteral("/usr/local/share/fonts")};
        for (const QString &d : dirs) {
            const QStringList files = QDir(d).entryList({QStringLiteral("DejaVuSans*.ttf")}, QDir::Files);
            for (const QString &f : files) QFontDatabase::addApplicationFont(QDir(d).filePath(f));
        }
    });
}

QFont makeFont(const FontStyle &style)
{
    ensureFonts();
    QFont f(style.family.isEmpty() ? defaultFontFamily() : style.family);
    // Points to logical units: 10 pt is 10 * 1200 / 72 = 166.67, so 167. A half point is about 8
    // units, so half-point steps stay distinct after rounding. At least 1, because Qt refuses a
    // pixel size of 0.
    f.setPixelSize(std::max(1, int(std::lround(style.size * LogicalDpi / 72.0))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

const QFontMetricsF &fontMetrics(const FontStyle &style)
{
    // Measuring runs for every text of every band: keep one metrics object
    // per font, and the last one at hand (neighbouring texts share a font).
    // A report uses a handful of fonts; they are freed with the program.
    // (Each in a place of its own: a reference handed out stays good as others join.)
    static std::unordered_map<QString, std::unique_ptr<QFontMetricsF>> cache;
    static FontStyle last;
    static const QFontMetricsF *lastMetrics = nullptr;
    if (lastMetrics && style == last) return *lastMetrics;
    // Holds each field makeFont() reads. A new field that changes the font must join the key, or
    // two fonts would share one set of metrics.
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(style.family)
                            .arg(style.size)
                            .arg(style.bold)
                            .arg(style.italic)
                            .arg(style.underline);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, std::make_unique<QFontMetricsF>(makeFont(style))).first;
    last = style;
    lastMetrics = it->second.get();
    return *lastMetrics;
}

double lineHeightMm(const FontStyle &style) { return unitsToMm(fontMetrics(style).lineSpacing()); }
double ascentMm(const FontStyle &style) { return unitsToMm(fontMetrics(style).ascent()); }
double textWidthMm(const QString &text, const FontStyle &style) { return unitsToMm(fontMetrics(style).horizontalAdvance(text)); }

QStringList wrapText(const QString &text, const FontStyle &style, double widthMm, bool wordWrap)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    // Without wrapping, or without a width to wrap to, lines break only where the text does.
    if (!wordWrap || widthMm <= 0) return paragraphs;

    const QFontMetricsF &fm = fontMetrics(style);
    // Half a unit of tolerance, about 0.01 mm, so that rounding in the conversion doesn't break a
    // line that just fits. 25.4 mm gives 1200.5.
    const double maxWidth = mmToUnits(widthMm) + 0.5;
    QStringList lines;
    for (const QString &para : paragraphs) {
        // A paragraph that fits is kept as it is, with its spaces; an empty one stays as an empty
        // line.
        if (fm.horizontalAdvance(para) <= maxWidth) {
            lines << para;
            continue;
        }
        QString line;
        const QStringList words = para.split(QLatin1Char(' '));
        for (int w = 0; w < words.size(); ++w) {
            QString word = words[w];
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= maxWidth) {
                line = candidate;
                continue;
            }
            // The word doesn't fit behind the line so far: that line is finished and the word
            // starts the next.
            if (!line.isEmpty()) lines << line;
            line.clear();
            // A word wider than the box is cut between letters.
            while (fm.horizontalAdvance(word) > maxWidth && word.size() > 1) {
                // Starts at 1 so that each round takes at least one letter, even in a box narrower
                // than a letter; otherwise the loop would not end. Ten letters in a box for four
                // give 4 and 4, and the last 2 begin a line that further words can join.
                int n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= maxWidth) ++n;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        lines << line;
    }
    return lines;
}

double fittingFontSize(const QString &text, FontStyle style, double widthMm, double heightMm, bool wordWrap)
{
    // From 10 pt the loop takes at most twelve steps down to 4, which is returned without a test.
    // A size below 4.5 comes back unchanged, as the next step would pass the limit. Slack is in
    // millimetres.
    constexpr double Smallest = 4, Step = 0.5, Slack = 0.01;
    if (text.isEmpty()) return style.size;
    // A code or a number cut between its letters is misread: a word that is
    // wider than the box makes the text smaller too.
    static const QRegularExpression between(QStringLiteral("[ \r\n]"));
    const QStringList words = wordWrap ? text.split(between, Qt::SkipEmptyParts) : QStringList();
    // Captures style by reference, so each call measures with the size the loop has just lowered.
    // The width of the lines matters when wordWrap is off; with it on, wrapText() has already cut
    // long words, so the words are measured whole.
    const auto fits = [&] {
        const QStringList lines = wrapText(text, style, widthMm, wordWrap);
        if (lines.size() * lineHeightMm(style) > heightMm + Slack) return false;
        for (const QString &l : lines)
            if (textWidthMm(l, style) > widthMm + Slack) return false;
        for (const QString &w : words)
            if (textWidthMm(w, style) > widthMm + Slack) return false;
        return true;
    };
    while (style.size - Step >= Smallest && !fits()) style.size -= Step;
    return style.size;
}

} // namespace kit::report
