/*
 * Turns an export code into a written file. The code selects a row of a fixed table, the row's
 * grid name is looked up among the grids that lists have registered, and the export goes to the
 * chosen folder. The registry and the dialog pointer are shared by the whole program, so a list
 * must have registered its grid by the time "Tamam" is pressed. The code and the grid are looked
 * up at that press, not when the dialog is shown.
 */
#include "kit/ui/gonderyolform.h"

#include "kit/ui/formparts.h"
#include "kit/ui/gridexport.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor; gonder() makes an instance when it is
// null.
Tgonderyolfrm *gonderyolfrm = nullptr;

using kit::ExportKind;

namespace {

// Keys are lower-cased grid names, so each access must fold the name the same way. Being a local
// static, the table exists from its first use, whichever caller comes first.
QHash<QString, QPointer<kit::Grid>> &registry()
{
    static QHash<QString, QPointer<kit::Grid>> grids;
    return grids;
}

} // namespace

// Replaceable at run time; an empty function makes the browse button act as if the user had
// cancelled.
std::function<QString(QWidget *, const QString &, const QString &)> Tgonderyolfrm::folderBrowser =
    [](QWidget *parent, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };

std::function<void(const QString &)> Tgonderyolfrm::fileOpener = [](const QString &path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path)); // a failure to open is not reported
};

// Built once, on the first call. The numbers have gaps (10 to 12, 16 and 42), and some lists, such
// as code 38, have an Excel row only. Several codes may share one grid: 1, 2 and 3 write the same
// one in three kinds.
const QList<Tgonderyolfrm::ExportCode> &Tgonderyolfrm::exportCodes()
{
    static const QList<ExportCode> codes = [] {
        const auto X = ExportKind::Xlsx, H = ExportKind::Html, M = ExportKind::Xml;
        const QString anaMusteri = QStringLiteral("TAnaMenu_Frm.cxGrid1");
        const QString anaServis = QStringLiteral("TAnaMenu_Frm.cxGrid2");
        const QString cihazHareket = QStringLiteral("Tcihazhareketfrm.cxGrid1");
        const QString hesapHareket = QStringLiteral("TCariKart_Frm.cxGrid3");
        const QString stokListe = QStringLiteral("Tstoklistefrm.cxGrid1");
        const QString bankaHareket = QStringLiteral("Tbankahareketfrm.cxGrid1");
        const QString satisListe = QStringLiteral("Tsatislistefrm.cxGrid1");
        const QString transferListe = QStringLiteral("Ttransferlistefrm.cxGrid1");
        const QString faturaListe = QStringLiteral("Tmavufaturalistefrm.cxGrid1");
        const QString cekListe = QStringLiteral("Tceklistefrm.cxGrid1");
        const QString stokMaliyet = QStringLiteral("Tstokmaliyetfrm.cxGrid1");
        const QString senetListe = QStringLiteral("Tsenetlistefrm.cxGrid1");
        return QList<ExportCode>{
            {1, X, QStringLiteral("MusteriListe.xls"), anaMusteri},
            {2, H, QStringLiteral("MusteriListe.html"), anaMusteri},
            {3, M, QStringLiteral("MusteriListe.xml"), anaMusteri},
            {4, X, QStringLiteral("ServisListe.xls"), anaServis},
            {5, H, QStringLiteral("ServisListe.html"), anaServis},
            {6, M, QStringLiteral("ServisListe.xml"), anaServis},
            {7, X, QStringLiteral("CihazHareketListesi.xls"), cihazHareket},
            {8, H, QStringLiteral("CihazHareketListesi.html"), cihazHareket},
            {9, M, QStringLiteral("CihazHareketListesi.xml"), cihazHareket},
            {13, X, QStringLiteral("HesapHareket.xls"), hesapHareket},
            {14, H, QStringLiteral("HesapHareket.html"), hesapHareket},
            {15, M, QStringLiteral("HesapHareket.xml"), hesapHareket},
            {17, X, QStringLiteral("CihazListe.xls"), stokListe},
            {18, H, QStringLiteral("CihazListe.html"), stokListe},
            {19, M, QStringLiteral("CihazListe.xml"), stokListe},
            {20, X, QStringLiteral("bankahareket.xls"), bankaHareket},
            // The bank movements' HTML and XML go out under the stock list's
            // names, as the lists have always named them.
            {21, H, QStringLiteral("CihazListe.html"), bankaHareket},
            {22, M, QStringLiteral("CihazListe.xml"), bankaHareket},
            {23, X, QStringLiteral("SatısListesi.xls"), satisListe},
            {24, H, QStringLiteral("SatısListesi.html"), satisListe},
            {25, M, QStringLiteral("SatısListesi.xml"), satisListe},
            {26, X, QStringLiteral("TransferListe.xls"), transferListe},
            {27, H, QStringLiteral("TransferListe.html"), transferListe},
            {28, M, QStringLiteral("TransferListe.xml"), transferListe},
            {29, X, QStringLiteral("FaturaListe.xls"), faturaListe},
            {30, H, QStringLiteral("FaturaListe.html"), faturaListe},
            {31, M, QStringLiteral("FaturaListe.xml"), faturaListe},
            {32, X, QStringLiteral("CekListe.xls"), cekListe},
            {33, H, QStringLiteral("CekListe.html"), cekListe},
            {34, M, QStringLiteral("CekListe.xml"), cekListe},
            {35, X, QStringLiteral("StokMaliyet.xls"), stokMaliyet},
            {36, H, QStringLiteral("StokMaliyet.html"), stokMaliyet},
            {37, M, QStringLiteral("StokMaliyet.xml"), stokMaliyet},
            {38, X, QStringLiteral("envanter.xls"), QStringLiteral("Tenvantersecfrm.cxGrid1")},
            {39, X, QStringLiteral("SenetListe.xls"), senetListe},
            {40, H, QStringLiteral("SenetListe.html"), senetListe},
            {41, M, QStringLiteral("SenetListe.xml"), senetListe},
            {43, X, QStringLiteral("perakendesatislistesi.xls"), QStringLiteral("Tkalemsatislistefrm.cxGrid1")},
            {44, X, QStringLiteral("kasahareketlistesi.xls"), QStringLiteral("Tkasahareketfrm.cxGrid1")},
            {45, X, QStringLiteral("muhtelifhareketlistesi.xls"), QStringLiteral("Tharicilistefrm.cxGrid1")},
        };
    }();
    return codes;
}

// Returns a copy of the row, or nothing for a number the table lacks; callers must handle that
// case.
std::optional<Tgonderyolfrm::ExportCode> Tgonderyolfrm::exportCode(int code)
{
    for (const ExportCode &c : exportCodes())
        if (c.code == code) return c;
    return std::nullopt;
}

QString Tgonderyolfrm::heading(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Xlsx: return QStringLiteral("Liste Excel'e Gönderilecek");
    case ExportKind::Html: return QStringLiteral("Liste Html'e Gönderilecek");
    case ExportKind::Xml: return QStringLiteral("Liste Xml'e Gönderilecek");
    }
    // A kind outside the cases above gets an empty heading.
    return {};
}

void Tgonderyolfrm::registerGrid(const QString &gridName, kit::Grid *grid)
{
    // A second grid under the same name replaces the first, so the list built last is the one
    // exported.
    registry().insert(gridName.toLower(), grid);
}

void Tgonderyolfrm::registerGrid(int code, kit::Grid *grid)
{
    // An unknown code registers nothing. Registering under code 2 also serves 1 and 3, since the
    // three rows carry one grid name.
    if (const auto c = exportCode(code)) registerGrid(c->gridName, grid);
}

void Tgonderyolfrm::unregisterGrid(kit::Grid *grid)
{
    auto &r = registry();
    for (auto it = r.begin(); it != r.end();) {
        // Drops every name the grid stands under, and entries whose grid has been deleted as well.
        // erase() gives the next entry, so only the other branch steps forward.
        if (it.value() == grid || it.value().isNull()) it = r.erase(it);
        else ++it;
    }
}

kit::Grid *Tgonderyolfrm::registeredGrid(const QString &gridName)
{
    // A name never registered and a grid since deleted both give null.
    return registry().value(gridName.toLower()).data();
}

void Tgonderyolfrm::gonder(int code)
{
    // The result need not be kept: the constructor stores the new dialog in `gonderyolfrm`. It has
    // no parent, so no other window deletes it.
    if (!gonderyolfrm) new Tgonderyolfrm(nullptr);
    const auto c = exportCode(code);
    // An unknown code still opens the dialog, under the Excel heading; it is refused when "Tamam"
    // is pressed.
    gonderyolfrm->Label1->setText(heading(c ? c->kind : ExportKind::Xlsx));
    // Set before the dialog is shown, because RzBitBtn1Click reads it to choose the table row.
    gonderyolfrm->durum = code;
    gonderyolfrm->showModal();
}

Tgonderyolfrm::Tgonderyolfrm(QWidget *parent) : kit::Form(parent)
{
    setObjectName(QStringLiteral("gonderyolfrm"));
    setWindowTitle(QStringLiteral("Gönder"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    // A fifth larger than the form's font: 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    Label1->setFont(bold);
    Label2 = new QLabel(QStringLiteral("Devam Etmek İstiyormusunuz ?"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Dosyanın kayıt edileceği yol"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMinimumWidth(320);
    RzButton1 = new QToolButton(this);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton1->setText(QStringLiteral("..."));
    cxCheckBox1 = new QCheckBox(QStringLiteral("Kayıttan sonra aç"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setChecked(true);
    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Tamam"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    Label3->setBuddy(cxTextEdit1);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(Label2);
    lay->addSpacing(8);
    lay->addWidget(Label3);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(cxTextEdit1, 1);
    pathRow->addWidget(RzButton1);
    lay->addLayout(pathRow);
    lay->addWidget(cxCheckBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    lay->addLayout(buttons);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tgonderyolfrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tgonderyolfrm::RzBitBtn2Click);
    connect(RzButton1, &QToolButton::clicked, this, &Tgonderyolfrm::RzButton1Click);

    // The instance made last becomes the one that gonder() uses.
    gonderyolfrm = this;
}

Tgonderyolfrm::~Tgonderyolfrm()
{
    // Only its own entry is cleared, so destroying an older dialog leaves a newer one reachable.
    if (gonderyolfrm == this) gonderyolfrm = nullptr;
}

void Tgonderyolfrm::RzButton1Click()
{
    // Browsing starts at the folder typed in the box, otherwise at the one last picked, which is
    // empty until a first pick.
    const QString start = cxTextEdit1->text().trimmed().isEmpty() ? m_lastBrowsed : cxTextEdit1->text().trimmed();
    const QString chosen = folderBrowser ? folderBrowser(this, QStringLiteral("Gönder"), start) : QString();
    // A cancelled browse leaves the folder as it was.
    if (chosen.isEmpty()) return;
    // Kept and shown with the platform's separators; RzBitBtn1Click turns them back before using
    // the path.
    m_lastBrowsed = QDir::toNativeSeparators(chosen);
    cxTextEdit1->setText(m_lastBrowsed);
}

// Checks run in order: folder given, code known, grid open, folder present. Each failure shows its
// message and returns with the dialog still open, so the user can correct the input and press
// again. Success does not close it either. For example, code 8 with a valid folder writes the grid
// "Tcihazhareketfrm.cxGrid1" as HTML to "CihazHareketListesi.html" there.
void Tgonderyolfrm::RzBitBtn1Click()
{
    const QString folder = cxTextEdit1->text().trimmed();
    if (folder.isEmpty()) {
        kit::Msg::info(QStringLiteral("Dosyanın Kayıt Edileceği Yolu Seçiniz"));
        return;
    }
    const auto code = exportCode(durum);
    if (!code) {
        kit::Msg::warn(QStringLiteral("Bu liste için dosyaya gönderme tanımlı değil (kod %1).").arg(durum));
        return;
    }
    // Looked up now rather than in gonder(), so a list deleted since the dialog opened reads as
    // null and is never dereferenced.
    kit::Grid *grid = registeredGrid(code->gridName);
    if (!grid) {
        kit::Msg::warn(QStringLiteral("Gönderilecek liste açık değil.\nListeyi açıp tekrar deneyiniz."));
        return;
    }
    // The folder must already exist, as it is not created here. A file of that name is refused as
    // well.
    if (!QFileInfo(QDir::fromNativeSeparators(folder)).isDir()) {
        kit::Msg::error(QStringLiteral("Dosyanın kayıt edileceği yol bulunamadı:\n%1").arg(folder));
        return;
    }
    const QString path = QDir(QDir::fromNativeSeparators(folder)).filePath(code->fileName);
    QString error;
    // `error` carries the exporter's own message to the user. On failure the path of the last
    // successful export stays as it was.
    if (!kit::exportGrid(*grid, path, code->kind, &error)) {
        kit::Msg::error(error);
        return;
    }
    // The name in the table may differ from the one on disk: "MusteriListe.xls" is written as
    // "MusteriListe.xlsx". The real path is therefore asked for before it is kept and opened.
    m_lastWritten = kit::exportFilePath(path, code->kind);
    // An empty `fileOpener` skips the opening; the file is written all the same.
    if (cxCheckBox1->isChecked() && fileOpener) fileOpener(m_lastWritten);
}

void Tgonderyolfrm::RzBitBtn2Click() { close(); }
