#pragma once
// The shape the two spreadsheet imports share (stock cards, customers): a
// column chooser per field, the row range, the chosen file, a preview of the
// loaded rows in a memory table, and "Dosya Seç", "Hafızaya Yükle",
// "Veri Tabanına Aktar", "Çıkış". The file is read by the kit's sheet reader;
// no spreadsheet program is started. What is written, and how, is each
// form's own.
#include "kit/io/sheetimport.h"
#include "kit/ui/form.h"

#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kit {
class Grid;
class MemTable;
class WrapRow;
}

namespace kit {

// A field taken from a sheet column.
struct SheetField {
    QString field;        // of the memory table; the chooser's object name is field + "Sutun"
    QString label;        // beside the chooser ("Stok Kodu :")
    QString caption;      // of the preview grid's column
    QString required;     // the notice when its chooser shows "-"; empty: optional
};

class SheetImportForm : public kit::Form {
    Q_OBJECT
public:
    ~SheetImportForm() override;

    QLabel *Label1;            // "Dosya Yolu :" and the path
    QSpinBox *satirBaslangic;  // "Satır Başlangıcı :"
    QSpinBox *satirSonu;       // "Satır Sonu :" (0: every row)
    kit::Grid *cxGrid1;        // the preview
    QPushButton *cxButton1;    // "Dosya Seç"
    QPushButton *cxButton2;    // "Hafızaya Yükle"
    QPushButton *cxButton3;    // "Veri Tabanına Aktar"
    QPushButton *cxButton4;    // "Çıkış"

    kit::MemTable *memory() const { return m_memory; }
    QComboBox *chooser(const QString &field) const;
    QString path() const { return m_path; }

    // Asks for the file; tests replace it. Empty: nothing chosen.
    static std::function<QString(QWidget *parent)> openFileDialog;

public slots:
    void cxButton1Click();   // choose the file and check that it can be read
    void cxButton2Click();   // load the rows into the memory table
    void cxButton4Click();   // close

protected:
    SheetImportForm(const QString &caption, kit::MemTable *memory, QList<SheetField> fields, int chooserColumns,
                    QWidget *parent);

    // The checks every transfer runs first, with their messages: a loaded
    // preview and a range whose end is not before its start.
    bool transferAllowed();
    // Foot buttons to the left of "Çıkış".
    kit::WrapRow *buttons() const { return m_buttons; }

private:
    void layOut(int chooserColumns);

    kit::MemTable *m_memory;
    QList<SheetField> m_fields;
    QList<QComboBox *> m_choosers;
    QString m_path;
    kit::WrapRow *m_buttons = nullptr;
};

} // namespace kit
