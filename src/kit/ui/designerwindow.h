#pragma once
// The report designer: a tree of the page, its bands and their objects, a
// property editor for the selected one, the layout drawn band by band, a live
// preview with the report's data that re-renders on every change, and the
// template's variables and script. Saving writes the template file and hands
// the edited template back to the report.
#include "kit/report/prepared.h"
#include "kit/report/template.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace kit::report {

class PageView;
class Report;

// The layout of a template as the designer draws it: every band once, one
// under the other with its name, the objects with their texts as written.
RenderedPage designPage(const Template &t);

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    explicit DesignerWindow(Report *report, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    Template &templ() { return m_template; }
    bool isModified() const { return m_modified; }

    // What is selected: "" (nothing), "page", or a band or object name.
    QString selection() const { return m_selection; }
    void select(const QString &name);

    // Sets a property of the selection as the property editor does; false
    // (with the reason in the status line) when the value does not fit.
    bool setProperty(const QString &key, const QVariant &value);
    QVariant property(const QString &key) const;

    // Adds a band at the end, or an object to the selected band (or the band
    // of the selected object); the new element is selected. Null when no band is selected.
    Band *addBand(BandType type);
    ReportObject *addObject(ObjectKind kind);
    void deleteSelection();
    void moveSelectedBand(int delta);

    void setScriptText(const QString &text);
    void setVariables(const QList<Variable> &variables);

    // Renders the preview now (the editor does it shortly after each change).
    void renderPreview();
    const PreparedReport &preview() const { return m_preview; }
    QString previewError() const { return m_previewError; }

    // Saves to the report's file (asking for a name when it has none).
    bool save();
    bool saveAs(const QString &path);

public slots:
    void reject() override;

signals:
    void previewRendered();

private:
    Element *selectedElement() const;
    Band *selectedBand() const;
    void rebuildTree();
    void rebuildProperties();
    void rebuildVariables();
    void changed(bool structure);
    void showDesign();
    void showPreviewPage(int index);
    void status(const QString &text, bool error = false);
    void saveAsAsking();

    QPointer<Report> m_report;
    Template m_template;
    QString m_selection;
    bool m_modified = false;
    bool m_updating = false;

    RenderedPage m_design;
    PreparedReport m_preview;
    QString m_previewError;

    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_props = nullptr;
    QTabWidget *m_tabs = nullptr;
    PageView *m_designView = nullptr;
    PageView *m_previewView = nullptr;
    QSpinBox *m_previewPage = nullptr;
    QPlainTextEdit *m_script = nullptr;
    QTableWidget *m_variables = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_renderTimer = nullptr;
};

} // namespace kit::report
