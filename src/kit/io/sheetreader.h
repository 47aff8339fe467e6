#pragma once
// The first worksheet of a spreadsheet file, read without any spreadsheet
// program: .xlsx through libzip and QXmlStreamReader (shared and inline
// strings, numbers, dates recognised by their number format), .xls through
// FreeXL. Which of the two a file is comes from its first bytes, not from
// its name. Only columns A to Z are kept.
//
// A workbook comes from outside, and those libraries were not made for files
// made to harm: the file is read by a program of our own
// (arvelon-sheetreader, beside this one) under limits of time and memory,
// which hands the rows back or refuses the file. Its crash, overflow or
// endless loop ends that program; here it is a refusal (see kit/io/sheetparse.h).
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <stdexcept>

namespace kit {

// One cell as the file holds it.
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    // Text: as it stands. Number: the decimal text with a point and no
    // exponent, as short as the stored value allows ("12", "0.1", "-3.25").
    // Date: the day as yyyy-MM-dd (a time of day is dropped).
    QString value;

    bool isEmpty() const { return kind == Kind::Empty || value.isEmpty(); }
    QDate date() const { return kind == Kind::Date ? QDate::fromString(value, Qt::ISODate) : QDate(); }
};

// A file that cannot be read; reason() says why, in words for the user.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

class Sheet {
public:
    static constexpr int MaxColumn = 26;   // Z

    // Row and column count from 1 (A = 1). Outside the sheet: an empty cell.
    const SheetCell &cell(int row, int column) const;
    // The last row with a value in A to Z; 0 for an empty sheet.
    int lastRow() const { return m_lastRow; }

    void set(int row, int column, SheetCell cell);
    // f(row, column, cell) for every cell with a value, rows in no order.
    template <class F>
    void forEachCell(F &&f) const
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            for (int c = 0; c < MaxColumn; ++c)
                if (!(*it)[c].isEmpty()) f(it.key(), c + 1, (*it)[c]);
    }

private:
    QHash<int, QVector<SheetCell>> m_rows;
    int m_lastRow = 0;
};

// A cell's name as the spreadsheet shows it: row 12, column 3 → "C12".
QString sheetCellName(int row, int column);

// Reads the first worksheet of the file through the reading program. Throws
// SheetError when the file is missing, is not a workbook of either kind, is
// damaged or too large, or when the reading program fails on it (stops,
// crashes, passes its time or memory).
Sheet readFirstSheet(const QString &path);

// How readFirstSheet runs the reading program; tests change it.
struct SheetReaderRun {
    QString program;                                   // empty: arvelon-sheetreader beside this program
    int seconds = 30;                                  // then it is stopped and the file refused
    qint64 memoryBytes = qint64(2) * 1024 * 1024 * 1024;   // its address space (not under a sanitizer)
};
SheetReaderRun &sheetReaderRun();

} // namespace kit
