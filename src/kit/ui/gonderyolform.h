#pragma once
#include "kit/io/tableexport.h"
#include "kit/ui/form.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kit {
class Grid;
}

// "Gönder": the one dialog through which every list is written to a file. The
// caller sets the heading (Label1) and the export code `durum`, then shows the
// dialog modally; the code decides the grid, the kind and the file name, the
// user the folder and whether the file opens afterwards. Long-lived: closing
// only hides it, so the folder and the check box keep their state for the run.
class Tgonderyolfrm : public kit::Form {
    Q_OBJECT
public:
    struct ExportCode {
        int code = 0;
        kit::ExportKind kind = kit::ExportKind::Xlsx;
        QString fileName; // as the list names it; ".xls" is written as ".xlsx"
        QString gridName; // "<form class>.<grid>", the name lists register under
    };

    explicit Tgonderyolfrm(QWidget *parent = nullptr);
    ~Tgonderyolfrm() override;

    int durum = 0;

    QLabel *Label1;         // heading, set by the caller
    QLabel *Label2;         // "Devam Etmek İstiyormusunuz ?"
    QLabel *Label3;         // "Dosyanın kayıt edileceği yol"
    QLineEdit *cxTextEdit1; // the folder
    QToolButton *RzButton1; // folder browser
    QCheckBox *cxCheckBox1; // "Kayıttan sonra aç"
    QPushButton *RzBitBtn1; // "Tamam"
    QPushButton *RzBitBtn2; // "Çıkış"

    // The code table.
    static const QList<ExportCode> &exportCodes();
    static std::optional<ExportCode> exportCode(int code);
    // "Liste Excel'e Gönderilecek", "Liste Html'e Gönderilecek", "Liste Xml'e Gönderilecek".
    static QString heading(kit::ExportKind kind);

    // A list makes its grid known when it builds it; the dialog holds it
    // weakly, so a closed (deleted) list reads as not open.
    static void registerGrid(const QString &gridName, kit::Grid *grid);
    static void registerGrid(int code, kit::Grid *grid); // under the grid name of that code
    static void unregisterGrid(kit::Grid *grid);
    static kit::Grid *registeredGrid(const QString &gridName);

    // For a list's export item: heading and code on the one instance (made if
    // start-up has not), then shown modally.
    static void gonder(int code);

    // The file the last successful export wrote.
    QString lastWrittenPath() const { return m_lastWritten; }

    // Seams for tests and for platforms without a desktop: the folder browser
    // (title, start folder → chosen folder or empty) and the "open file" request.
    static std::function<QString(QWidget *parent, const QString &title, const QString &start)> folderBrowser;
    static std::function<void(const QString &path)> fileOpener;

public slots:
    void RzBitBtn1Click(); // Tamam
    void RzBitBtn2Click(); // Çıkış
    void RzButton1Click(); // folder browser

private:
    QString m_lastBrowsed;
    QString m_lastWritten;
};

extern Tgonderyolfrm *gonderyolfrm;
