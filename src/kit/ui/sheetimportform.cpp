/*
 * Lets the user pick a spreadsheet, match its columns to fields and load a range of rows into a
 * memory table shown in a grid. The field list drives the form: it yields the choosers, the grid's
 * columns and the column list given to the loader. Choosing a file only records its path and tests
 * that it can be read; loading reads it again and refills the table. A derived form does the final
 * transfer and asks transferAllowed() first, which needs rows from an earlier load.
 */
#include "kit/ui/sheetimportform.h"

#include "kit/db/memtable.h"
#include "kit/ui/formparts.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "kit/ui/wraprow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kit {

namespace {

const QString WarningTitle = QStringLiteral("Uyarı");

void showError(const QString &text) { kit::Msg::show(WarningTitle, text, QMessageBox::Critical); }

// Shared by choosing and loading, so a file that fails at either step gives the same message, with
// the reader's reason on a second line.
void unreadable(const kit::SheetError &e)
{
    kit::Msg::error(QStringLiteral("Excel açılamadı. Excel meşgul olabilir veya sistemde yüklü değil. Sistem Mesajı:")
                    + u'\n' + e.reason());
}

} // namespace

std::function<QString(QWidget *)> SheetImportForm::openFileDialog = [](QWidget *parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Excel (*.*)"));
};

SheetImportForm::SheetImportForm(const QString &caption, kit::MemTable *memory, QList<SheetField> fields,
                                 int chooserColumns, QWidget *parent)
    : kit::Form(parent), m_memory(memory), m_fields(std::move(fields))
{
    setWindowTitle(caption);
    // The form becomes the table's parent and so deletes it; the caller must not. The table is
    // opened before layOut() hands it to the grid, and layOut() must come before the connections
    // because it creates the buttons. cxButton3 is left unconnected here, as the transfer belongs
    // to the derived form.
    m_memory->setParent(this);
    m_memory->open();
    layOut(chooserColumns);
    connect(cxButton1, &QPushButton::clicked, this, &SheetImportForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &SheetImportForm::cxButton2Click);
    connect(cxButton4, &QPushButton::clicked, this, &SheetImportForm::cxButton4Click);
}

SheetImportForm::~SheetImportForm() = default;

void SheetImportForm::layOut(int chooserColumns)
{
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(kit::headingLabel(this, "Label2", QStringLiteral("Lütfen Sütun Numaralarını Belirtiniz."), 1.2));

    auto *choosers = new QGridLayout;
    choosers->setHorizontalSpacing(12);
    for (int i = 0; i < m_fields.size(); ++i) {
        const SheetField &f = m_fields.at(i);
        auto *box = new QComboBox(this);
        box->setObjectName(f.field + QStringLiteral("Sutun"));
        box->addItems(kit::sheetColumnChoices());
        box->setMinimumWidth(70);
        // Appended in field order, so index i means the same field in m_choosers and m_fields;
        // chooser() and cxButton2Click() rely on that.
        m_choosers << box;
        auto *label = new QLabel(f.label, this);
        label->setBuddy(box);
        // Each field takes two grid columns, label then box. With chooserColumns 3, field 4 lands
        // in row 1 with its label in column 2 and its box in column 3. chooserColumns must not be
        // 0, as it is the divisor.
        const int row = i / chooserColumns, col = (i % chooserColumns) * 2;
        choosers->addWidget(label, row, col, Qt::AlignRight);
        choosers->addWidget(box, row, col + 1);
    }
    // Only the box columns stretch, so the labels stay beside their boxes when the form widens.
    for (int c = 0; c < chooserColumns; ++c) choosers->setColumnStretch(c * 2 + 1, 1);
    lay->addLayout(choosers);
    lay->addWidget(new QLabel(QStringLiteral("Sütun Başlığını  ( - ) seçerseniz ilgili başlık aktarımı yapılmaz."), this));

    auto *range = new QHBoxLayout;
    satirBaslangic = new QSpinBox(this);
    satirBaslangic->setObjectName(QStringLiteral("satirBaslangic"));
    satirBaslangic->setRange(0, 1048576);
    satirBaslangic->setValue(1);
    satirSonu = new QSpinBox(this);
    satirSonu->setObjectName(QStringLiteral("satirSonu"));
    // Keeps the spin box's initial 0, which stands for all rows.
    satirSonu->setRange(0, 1048576);
    range->addWidget(new QLabel(QStringLiteral("Satır Başlangıcı :"), this));
    range->addWidget(satirBaslangic);
    range->addSpacing(16);
    range->addWidget(new QLabel(QStringLiteral("Satır Sonu :"), this));
    range->addWidget(satirSonu);
    range->addWidget(new QLabel(QStringLiteral("(0 Seçerseniz Tümünü Aktarır)"), this));
    range->addStretch(1);
    lay->addLayout(range);

    Label1 = new QLabel(QStringLiteral("Dosya Yolu :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(Label1);

    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Dosya Seç"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Hafızaya Yükle"));
    cxButton3 = kit::formButton(this, "cxButton3", QStringLiteral("Veri Tabanına Aktar"));
    cxButton4 = kit::formButton(this, "cxButton4", QStringLiteral("Çıkış"));
    m_buttons = kit::buttonRow({cxButton1, cxButton2, cxButton3}, cxButton4);
    lay->addLayout(m_buttons);

    lay->addWidget(kit::headingLabel(this, "Label3", QStringLiteral("Aktarım Sonrası")));
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(m_memory);
    QStringList columns;
    // A field without a caption is left out of the preview, yet it still has a chooser and is
    // still passed to the loader.
    for (const SheetField &f : m_fields)
        if (!f.caption.isEmpty()) columns << f.field;
    cxGrid1->setColumns(columns);
    for (const SheetField &f : m_fields)
        if (!f.caption.isEmpty()) cxGrid1->setCaption(f.field, f.caption);
    lay->addWidget(cxGrid1, 1);
}

// The name must match exactly, case included; an unknown one gives null.
QComboBox *SheetImportForm::chooser(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).field == field) return m_choosers.at(i);
    return nullptr;
}

void SheetImportForm::cxButton1Click()
{
    const QString chosen = openFileDialog(this);
    // Cancelling keeps the file chosen earlier, path and label alike.
    if (chosen.isEmpty()) return;
    m_path = chosen;
    Label1->setText(QStringLiteral("Dosya Yolu : ") + chosen);
    Label1->setToolTip(chosen);
    if (!QFileInfo(chosen).isFile()) {
        kit::Msg::error(QStringLiteral("Dosya bulunamadı. '%1'").arg(chosen));
        return;
    }
    try {
        // The sheet itself is discarded: this read only brings out an error now instead of at
        // loading.
        kit::readFirstSheet(chosen);
    } catch (const kit::SheetError &e) {
        unreadable(e);
    }
}

void SheetImportForm::cxButton2Click()
{
    if (m_path.isEmpty()) {
        showError(QStringLiteral("Lütfen Aktarımı yapılacak excel dosyasını seçiniz"));
        return;
    }
    // Emptied before the choosers are checked, so a load stopped by a missing column leaves no
    // rows of an earlier one, and transferAllowed() then refuses.
    m_memory->emptyTable();
    QVector<kit::SheetColumn> columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        const int column = kit::sheetColumnOfChoice(m_choosers.at(i)->currentText());
        // Column 0 means no column chosen. A required field stops the load at the first such
        // chooser and takes the focus; an optional one goes on to the loader with 0.
        if (column == 0 && !m_fields.at(i).required.isEmpty()) {
            kit::Msg::notice(m_fields.at(i).required);
            m_choosers.at(i)->setFocus();
            return;
        }
        columns.append({m_fields.at(i).field, column});
    }
    try {
        // Read afresh: the file may have changed since it was chosen.
        const kit::Sheet sheet = kit::readFirstSheet(m_path);
        kit::loadSheetRows(sheet, *m_memory, columns,
                           kit::sheetRowRange(satirBaslangic->value(), satirSonu->value(), sheet.lastRow()));
    } catch (const kit::SheetError &e) {
        unreadable(e);
    } catch (const kit::SheetCellRefused &e) {
        kit::Msg::warn(e.message());
    }
    // Reached after a caught error as well, since both handlers only show their message.
    m_memory->first();
}

// Looks at the table first, then at the row range as the spin boxes stand now, not as they stood
// at loading. A start of 10 with an end of 5 is refused.
bool SheetImportForm::transferAllowed()
{
    if (m_memory->isEmpty()) {
        showError(QStringLiteral("Lütfen ilk olarak kontrol için hafıza yüklemesi yapınız"));
        return false;
    }
    if (kit::sheetRangeReversed(satirBaslangic->value(), satirSonu->value())) {
        showError(QStringLiteral("Satır Sonu Satır Başlangıcından Küçük Olamaz."));
        return false;
    }
    return true;
}

void SheetImportForm::cxButton4Click() { close(); }

} // namespace kit
