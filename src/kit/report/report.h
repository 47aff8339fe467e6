#pragma once
// kit::report::Report: the object the program prints through. A caller
// loads a template (or keeps its default layout), offers its datasets under
// their user names, sets variables and script lines, and shows the preview
// or writes a file (the preview, printer and designer windows are in
// kit/ui/reportwindows.h):
//
//   Report r;
//   r.setDataset("musteri", &sqlhesap);
//   r.loadFromFile(resolveTemplate(RAPORYOL, "\\musteriliste.fr3"), Report::MissingFile::Throw);
//   r.setVariable("devir", "'1234,5'");
//   r.setScriptLines({"Begin", "Memo13.Text:='';", "end."});
//   kit::report::showPreview(r, this);
#include "kit/report/engine.h"
#include "kit/report/prepared.h"
#include "kit/report/template.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kit {
class Dataset;
}

namespace kit::report {

class Report : public QObject {
    Q_OBJECT
public:
    enum class MissingFile { Ignore, Throw };

    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // ---- template
    // The layout that stands when no file is loaded (a shipped template, say).
    void setDefaultTemplate(const Template &t);
    const Template &defaultTemplate() const { return m_default; }
    // Replaces layout, variables and script with the file's. A file of the
    // reports folder that is missing on the disk is read from the program's
    // built-in copy when it ships one (resolver.h). Any other missing file
    // leaves the default layout (or an empty report) and returns false, or
    // with MissingFile::Throw raises ReportError naming the file. The path
    // becomes the report's file name either way, so the designer saves there.
    // A file that exists but cannot be read always throws.
    bool loadFromFile(const QString &path, MissingFile missing = MissingFile::Ignore);
    // Writes the current template to `path` (empty: the report's file name).
    // Throws ReportError when it cannot.
    void saveToFile(const QString &path = {});
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }
    Template &templ() { return m_template; }
    const Template &templ() const { return m_template; }
    void setTemplate(const Template &t);
    // Back to the default layout, no file name.
    void clear();

    // ---- data
    // Offers `dataset` to templates as `userName`. `fields` limits the fields
    // offered (empty: every field); a null dataset offers no rows.
    void setDataset(const QString &userName, kit::Dataset *dataset, const QStringList &fields = {});
    // Takes fields away from a dataset's offer ("every field except ...").
    void excludeFields(const QString &userName, const QStringList &fields);
    void removeDataset(const QString &userName);
    QStringList datasetNames() const;
    const QList<DatasetBinding> &datasets() const { return m_datasets; }

    // A variable given as a report expression, the way callers write it:
    // "'text'" is text, "12,5" or "12.5" a number, "'a' + 'b'" joined text;
    // a closing ";" is allowed. It is evaluated when the report is prepared.
    void setVariable(const QString &name, const QString &expression);
    // A variable given as it stands (text, kit::Money, QDate, ...).
    void setVariableValue(const QString &name, const QVariant &value);
    // The variable's value now (evaluated against the datasets' current rows).
    QVariant variable(const QString &name) const;

    // Replaces the script ("Begin", "Memo81.text:='X';", "Memo5.Visible:=False;", "end.").
    // It runs when the report is prepared; an assignment to an object the
    // template lacks makes prepare() throw.
    void setScriptLines(const QStringList &lines);
    QStringList scriptLines() const { return m_template.script; }

    // Puts `text` into the text object `objectName` as it stands (a bracket in
    // it is not taken for an expression); a text that reads as one number
    // prints on one line like a bound amount. Throws ReportError when the
    // template has no text object of that name.
    void setText(const QString &objectName, const QString &text);

    // Puts a picture into a picture object of the loaded template (a logo for
    // the mail, say); throws ReportError when the template has no picture of that name.
    void setPicture(const QString &objectName, const QImage &image);
    void setPictureFile(const QString &objectName, const QString &path);   // throws when unreadable

    // ---- output
    // Renders the pages; throws ReportError (script, expression, dataset errors).
    const PreparedReport &prepare();
    const PreparedReport &preparedReport() const { return m_prepared; }
    bool isPrepared() const { return m_isPrepared; }
    void setRenderOptions(const RenderOptions &options) { m_options = options; }

    void exportPdf(const QString &path);
    QStringList exportJpeg(const QString &pathOrPattern, int dpi = 150);
    void exportHtml(const QString &path);
    void exportXlsx(const QString &path);

    // The prepared pages, prepared now when the template or data changed since.
    const PreparedReport &ensurePrepared();

private:
    void invalidate() { m_isPrepared = false; }

    Template m_default;
    Template m_template;
    QString m_fileName;
    QList<DatasetBinding> m_datasets;
    RenderOptions m_options;
    PreparedReport m_prepared;
    bool m_isPrepared = false;
};

} // namespace kit::report
