#pragma once
#include "kit/ui/form.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kit {
class Dataset;
class Grid;
}

namespace shell {

struct DefinitionColumn {
    QString field;
    QString caption;
};

// What tells one pick-list form from another.
struct DefinitionTexts {
    QString objectName;               // the form's object name ("markafrm")
    QString caption;                  // title bar
    QString heading;                  // the line over the editors; empty: none
    QString editorLabel;              // over the name editor
    QList<DefinitionColumn> columns;  // grid columns; the first is the name "Ekle" fills
    QString emptyWarning;             // shown when "Ekle" finds no name
};

// The shape shared by the small pick-list forms (makes, models, job states,
// service types, ...): a name editor, a grid of the list whose cells can be
// corrected in place, and "Ekle [Enter]", "Sil", "Çıkış [Esc]". Each "Ekle"
// and "Sil" is written at once. Forms that differ override the hooks.
class DefinitionForm : public kit::Form {
    Q_OBJECT
public:
    ~DefinitionForm() override;

    QLabel *Label1;           // heading
    QLabel *Label2;           // over the name editor
    QLineEdit *cxTextEdit1;   // the name
    kit::Grid *cxGrid1;
    QPushButton *RzBitBtn1;   // "Ekle [Enter]"
    QPushButton *RzBitBtn2;   // "Sil"
    QPushButton *RzBitBtn3;   // "Çıkış [Esc]"

    kit::Dataset *table() const { return m_table; }
    const DefinitionTexts &texts() const { return m_texts; }

public slots:
    void RzBitBtn1Click();   // add
    void RzBitBtn2Click();   // delete the current row

protected:
    DefinitionForm(kit::Dataset *table, DefinitionTexts texts, QWidget *parent);

    // Where a form puts editors of its own, above the name editor.
    QVBoxLayout *editorBox() const { return m_editorBox; }
    // Enter in this editor runs "Ekle" (the name editor unless changed).
    void setAddOnEnter(QLineEdit *editor);
    QLineEdit *addOnEnter() const { return m_addOnEnter; }

    // Hooks, in the order "Ekle" runs them. The required editor is trimmed
    // (and shows the trimmed text) before anything else.
    virtual QLineEdit *requiredEditor() const { return cxTextEdit1; }
    virtual QLineEdit *firstEditor() const { return cxTextEdit1; }
    virtual bool mayAdd() { return true; }
    virtual void warnEmpty();
    virtual void fillNewRow(kit::Dataset &t, const QString &required);
    virtual void afterAdd() {}
    virtual void clearEditors();
    // "Sil" on a list with rows.
    virtual void deleteCurrent();

    void formShow() override;
    void changeEvent(QEvent *e) override;
    void focusFirstEditor();

private slots:
    void editorReturnPressed();

private:
    kit::Dataset *m_table;
    DefinitionTexts m_texts;
    QVBoxLayout *m_editorBox;
    QPointer<QLineEdit> m_addOnEnter;
};

} // namespace shell
