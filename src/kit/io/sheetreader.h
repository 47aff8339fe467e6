#pragma once
// The first worksheet of a spreadsheet file, read without any spreadsheet
// program: .xlsx through libzip and QXmlStreamReader (shared and inline
// strings, numbers, dates recognised by their number format), .xls through
// FreeXL. Which of the two a file is comes from its first bytes, not from
// its name. Only columns A to Z are kept.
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

private:
    QHash<int, QVector<SheetCell>> m_rows;
    int m_lastRow = 0;
};

// Reads the first worksheet of the file. Throws SheetError when the file is
// missing, is not a workbook of either kind, or is damaged.
Sheet readFirstSheet(const QString &path);

} // namespace kit
