/*
 * Holds a template, the datasets bound to it and the pages last rendered from them. Setters that
 * change layout or data drop the prepared mark, and the exports go through ensurePrepared, which
 * renders again only when the mark is gone. Variables, script, texts and pictures are written into
 * the current template, so they have to be set after loadFromFile, setTemplate or clear, which
 * replace it. Dataset bindings are kept apart and survive those calls.
 */
#include "kit/report/report.h"

#include "kit/report/exporters.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"

#include <QFileInfo>

namespace kit::report {

Report::Report(QObject *parent) : QObject(parent) {}
Report::~Report() = default;

void Report::setDefaultTemplate(const Template &t)
{
    // Has to be asked before anything changes. When a file's layout is showing, the new default is
    // only stored for a later load or clear.
    const bool showingDefault = m_fileName.isEmpty() || m_template.isEmpty();
    m_default = t;
    if (showingDefault) m_template = t;
    invalidate();
}

bool Report::loadFromFile(const QString &path, MissingFile missing)
{
    // The name and the default layout are set before anything can throw, so a failed load leaves
    // the default under the requested name.
    invalidate();
    m_fileName = path;
    m_template = m_default;
    const bool onDisk = !path.isEmpty() && QFileInfo(path).isFile();
    // A file on the disk wins over the built-in copy.
    const QString source = onDisk ? path : builtInCopyOf(path);
    if (source.isEmpty()) {
        if (missing == MissingFile::Throw)
            throw ReportError(QStringLiteral("Rapor şablonu bulunamadı: %1").arg(path), path);
        return false;
    }
    m_template = Template::loadFile(source);
    // Pictures named relative to the template are looked for beside where its file belongs.
    m_template.sourceDir = QFileInfo(path).absolutePath();
    return true;
}

void Report::saveToFile(const QString &path)
{
    const QString target = path.isEmpty() ? m_fileName : path;
    if (target.isEmpty()) throw ReportError(QStringLiteral("Rapor şablonunun dosya adı yok"));
    // A failed save throws here, before the folder and file name change.
    m_template.saveFile(target);
    m_template.sourceDir = QFileInfo(target).absolutePath();
    m_fileName = target;
}

void Report::setTemplate(const Template &t)
{
    m_template = t;
    invalidate();
}

void Report::clear()
{
    m_template = m_default;
    m_fileName.clear();
    invalidate();
}

void Report::setDataset(const QString &userName, kit::Dataset *dataset, const QStringList &fields)
{
    invalidate();
    // Names match without regard to case. Binding a known name again swaps dataset and fields but
    // keeps its place, its first spelling and the fields excluded so far.
    for (DatasetBinding &b : m_datasets) {
        if (b.userName.compare(userName, Qt::CaseInsensitive) == 0) {
            b.dataset = dataset;
            b.fields = fields;
            return;
        }
    }
    m_datasets.append(DatasetBinding{userName, dataset, fields, {}});
}

void Report::excludeFields(const QString &userName, const QStringList &fields)
{
    invalidate();
    for (DatasetBinding &b : m_datasets) {
        if (b.userName.compare(userName, Qt::CaseInsensitive) == 0) {
            b.excluded += fields;
            return;
        }
    }
    // An exclusion may come before its dataset: the entry waits with a null dataset until
    // setDataset finds it by name and fills it in.
    m_datasets.append(DatasetBinding{userName, nullptr, {}, fields});
}

void Report::removeDataset(const QString &userName)
{
    invalidate();
    // Takes the exclusions along, so binding the name again starts without them.
    m_datasets.removeIf([&](const DatasetBinding &b) { return b.userName.compare(userName, Qt::CaseInsensitive) == 0; });
}

QStringList Report::datasetNames() const
{
    QStringList out;
    for (const DatasetBinding &b : m_datasets) out << b.userName;
    return out;
}

void Report::setVariable(const QString &name, const QString &expression)
{
    invalidate();
    m_template.setVariable(name, expression);
}

void Report::setVariableValue(const QString &name, const QVariant &value)
{
    invalidate();
    m_template.setVariableValue(name, value);
}

QVariant Report::variable(const QString &name) const
{
    // An unknown name gives a null QVariant instead of an error; the prepared pages are not
    // touched.
    if (!m_template.variable(name)) return {};
    return evaluate(m_template, m_datasets, name);
}

void Report::setScriptLines(const QStringList &lines)
{
    invalidate();
    m_template.script = lines;
}

void Report::setText(const QString &objectName, const QString &text)
{
    // Null both for a missing object and for one of another kind. The throw comes before
    // invalidate(), so a failed call leaves the prepared pages valid.
    auto *object = dynamic_cast<TextObject *>(m_template.object(objectName));
    if (!object)
        throw ReportError(QStringLiteral("Rapor şablonunda \"%1\" adlı metin nesnesi yok").arg(objectName), m_fileName);
    invalidate();
    object->text = text;
    object->allowExpressions = false;
}

void Report::setPicture(const QString &objectName, const QImage &image)
{
    ReportObject *o = m_template.object(objectName);
    // This check on the kind is what permits the static_cast below.
    if (!o || o->kind() != ObjectKind::Picture)
        throw ReportError(QStringLiteral("Raporda \"%1\" adlı resim nesnesi yok").arg(objectName), m_fileName);
    invalidate();
    static_cast<PictureObject *>(o)->image = std::make_shared<const QImage>(image);
}

void Report::setPictureFile(const QString &objectName, const QString &path)
{
    const QImage img(path);
    if (img.isNull()) throw ReportError(QStringLiteral("Resim okunamadı: %1").arg(path));
    setPicture(objectName, img);
}

const PreparedReport &Report::prepare()
{
    // Cleared first and set last: when render throws, the report counts as unprepared, though
    // m_prepared still holds the earlier pages.
    m_isPrepared = false;
    m_prepared = render(m_template, m_datasets, m_options);
    // Without a title of its own the report takes the file name less its last suffix:
    // "liste.yeni.fr3" gives "liste.yeni".
    if (m_prepared.title.isEmpty()) m_prepared.title = QFileInfo(m_fileName).completeBaseName();
    m_isPrepared = true;
    return m_prepared;
}

const PreparedReport &Report::ensurePrepared()
{
    return m_isPrepared ? m_prepared : prepare();
}

// The full qualification is needed in these four: inside the class the bare name would find the
// member, which hides the free function.
void Report::exportPdf(const QString &path) { kit::report::exportPdf(ensurePrepared(), path); }
QStringList Report::exportJpeg(const QString &pathOrPattern, int dpi) { return kit::report::exportJpeg(ensurePrepared(), pathOrPattern, dpi); }
void Report::exportHtml(const QString &path) { kit::report::exportHtml(ensurePrepared(), path); }
void Report::exportXlsx(const QString &path) { kit::report::exportXlsx(ensurePrepared(), path); }

} // namespace kit::report
