#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

#include "kit/db/dataset.h"

namespace kit {

enum class ExportKind { Xlsx, Html, Xml };

struct ExportColumn {
    QString field;
    QString caption;
    FieldType type = FieldType::String;
    QString numberFormat; // formatNumber pattern of a number column; empty for the default
    bool asText = false;  // shown through a formatter function: written as the text shown
    QString nullText;     // what a null shows, when the column says
    int widthPx = 100;
};

// A table to write: its columns, its lines (group captions and rows, in order)
// and an optional summary line. The writers read it line by line, so a long
// list is never copied.
class ExportSource {
public:
    virtual ~ExportSource() = default;
    virtual QString title() const = 0;
    virtual QVector<ExportColumn> columns() const = 0;
    virtual int lineCount() const = 0;
    virtual bool isGroupLine(int line) const = 0;
    virtual QString groupCaption(int line) const = 0;
    virtual QVariant value(int line, int col) const = 0; // as stored (Money, qint64, QDate, text...)
    virtual QString text(int line, int col) const = 0;   // as the list shows it
    virtual bool hasSummary() const { return false; }
    virtual QVariant summaryValue(int) const { return {}; }
    virtual QString summaryText(int) const { return {}; }
    virtual QString summaryFormat(int) const { return {}; } // formatNumber pattern
};

// The file a list export writes: a spreadsheet asked for as ".xls" is written
// as ".xlsx" under the same stem; every other name is kept.
QString exportFilePath(const QString &path, ExportKind kind);

bool writeXlsx(const ExportSource &src, const QString &path, QString *error = nullptr);
bool writeHtml(const ExportSource &src, const QString &path, QString *error = nullptr);
bool writeXml(const ExportSource &src, const QString &path, QString *error = nullptr);

// A formatNumber pattern as a spreadsheet number format: ",0.00 TL" →
// #,##0.00" TL". An empty pattern gives "General".
QString excelNumberFormat(const QString &pattern);

} // namespace kit
