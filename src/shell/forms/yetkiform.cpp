/*
 * Edits one user's rights as tick boxes generated from rights::allFlags(), so table fields, boxes
 * and saved values all follow that one list. execute creates the form, gives it the user's number
 * and shows it; formShow then fills the header and loads the stored flags into an in-memory table
 * to which the boxes are bound. Saving collects the ticks from the boxes and writes them together
 * for that user, closing the form only on success.
 */
#include "shell/forms/yetkiform.h"

#include "data/datamodule1.h"
#include "data/rights.h"
#include "data/users.h"
#include "kit/db/memtable.h"
#include "kit/text/switches.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/msg.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using kit::Msg;

Tyetkifrm *yetkifrm = nullptr;

Tyetkifrm::Tyetkifrm(QWidget *parent) : kit::Form(parent)
{
    // The global points to the form created last.
    yetkifrm = this;
    setObjectName(QStringLiteral("yetkifrm"));
    setWindowTitle(QStringLiteral("Yetki Ayarları"));

    // One text field per right, named after its column. The table has to exist before the boxes
    // below are bound to it.
    std::vector<kit::FieldDef> defs;
    for (const rights::RightFlag &f : rights::allFlags()) defs.push_back({f.column, kit::FieldType::String, 10, {}});
    yetkihafiza = new kit::MemTable(QStringLiteral("yetkihafiza"), defs, this);

    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label4 = label("Label4");
    Label5 = label("Label5");
    Label6 = label("Label6");
    auto *header = new QFormLayout;
    header->addRow(QStringLiteral("Statü :"), Label4);
    header->addRow(QStringLiteral("Kullanıcı Adı :"), Label5);
    header->addRow(QStringLiteral("Personel Adı :"), Label6);

    cxDBVerticalGrid1 = new QGroupBox(QStringLiteral("Menüler"), this);
    cxDBVerticalGrid1->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    auto *grid = new QVBoxLayout(cxDBVerticalGrid1);
    for (const rights::RightFlag &f : rights::allFlags()) {
        auto *box = new kit::DbCheckBox(f.caption, kit::DbCheckBox::TrueFalse, cxDBVerticalGrid1);
        // The column name doubles as the object name: flagBox searches by it and RzBitBtn1Click
        // uses it as the key when saving, so it must not be changed.
        box->setObjectName(f.column);
        box->bind(yetkihafiza, f.column);
        grid->addWidget(box);
        m_boxes << box;
    }

    auto *note = new QLabel(QStringLiteral("Program kullanıcılarına vereceğiniz yetkiler ile kullanmasını "
                                           "istemediğiniz uygulamaları sınırlandırabilirsiniz."),
                            this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);

    RzBitBtn1 = kit::formButton(this, "RzBitBtn1", QStringLiteral("Kaydet"));
    RzBitBtn2 = kit::formButton(this, "RzBitBtn2", QStringLiteral("Çıkış"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);

    // The panel stays in the middle of the maximised window.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    auto *panelLay = new QVBoxLayout(panel);
    panelLay->addLayout(header);
    panelLay->addWidget(cxDBVerticalGrid1);
    panelLay->addWidget(note);
    panelLay->addLayout(buttons);
    panel->setMaximumWidth(560);
    auto *outer = new QGridLayout(this);
    // Only the outer rows and columns stretch, so spare space is shared around cell 1,1 and the
    // panel stays centred.
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);
    outer->addWidget(panel, 1, 1);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tyetkifrm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

Tyetkifrm::~Tyetkifrm()
{
    // A newer form may have taken over the global; it is reset only while it still points here.
    if (yetkifrm == this) yetkifrm = nullptr;
}

kit::DbCheckBox *Tyetkifrm::flagBox(const QString &column) const
{
    // Compares the exact column name and gives null for a column that has no box.
    for (kit::DbCheckBox *b : m_boxes)
        if (b->objectName() == column) return b;
    return nullptr;
}

void Tyetkifrm::execute(int sn, QWidget *parent)
{
    auto *f = new Tyetkifrm(parent);
    // The form deletes itself on closing, so `f` must not be used once showModal has been called.
    // The user number is set before that, because formShow loads the rights by it.
    f->setDeleteOnClose(true);
    f->kullanici_kodu = sn;
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModal();
}

void Tyetkifrm::loadRow()
{
    // The rights are read first, so a failing read leaves the table as it was. A column missing
    // from the result gets the map's default value.
    const users::Flags flags = users::readRights(DataModule1->baglanti1, kullanici_kodu);
    yetkihafiza->close();
    yetkihafiza->open();
    yetkihafiza->append();
    for (const rights::RightFlag &f : rights::allFlags())
        yetkihafiza->fieldByName(f.column).setValue(flags.value(f.column));
    yetkihafiza->post();
}

void Tyetkifrm::formShow()
{
    // The header comes from the current row of DataModule1's user list, the rights from
    // kullanici_kodu. The caller must have the same user current there, or the names shown won't
    // belong to the rights.
    kit::Dataset *users = DataModule1->kullanici;
    const bool haveUser = users->isActive() && !users->isEmpty();
    const auto text = [&](const char *field) {
        return haveUser ? users->fieldByName(QString::fromLatin1(field)).asString() : QString();
    };
    Label4->setText(text("STATU"));
    Label5->setText(text("KULLANICI_ADI"));
    Label6->setText(text("KULLANICI"));
    try {
        loadRow();
    } catch (const std::exception &e) {
        Msg::dbError(e);
    }
}

void Tyetkifrm::RzBitBtn1Click()
{
    try {
        // A pending edit is posted first, so the table holds no open change when the flags are
        // saved.
        if (yetkihafiza->isEditing()) yetkihafiza->post();
        // What the ticks show is what is stored: "True" or "False", nothing else.
        users::Flags flags;
        for (kit::DbCheckBox *b : m_boxes) flags.insert(b->objectName(), kit::trueFalseText(b->isChecked()));
        // On an error the form stays open with its ticks, so saving can be tried again.
        users::saveRights(DataModule1->baglanti1, kullanici_kodu, flags);
    } catch (const std::exception &e) {
        Msg::dbError(e);
        return;
    }
    Msg::show(QStringLiteral("Mesaj"), QStringLiteral("Yetki Ayarları Başarıyla Güncellendi."), QMessageBox::Information);
    close();
}
