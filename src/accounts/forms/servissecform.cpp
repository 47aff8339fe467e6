/*
 * Lets the user choose service type, state, make and two date ranges, and turns them into a query
 * for the main window's service list. openFromMenu makes the form, has fillLists read the two
 * lists that come from tables, and shows it modally. "Göster" gathers the choices, lets
 * servicereports build the statement and passes it on through accounts::mainWindowCalls, so the
 * form needs no direct knowledge of the main window. It closes itself only when that call reports
 * success.
 */
#include "accounts/forms/servissecform.h"

#include "accounts/forms/choicedates.h"
#include "accounts/mainwindowcalls.h"
#include "accounts/servicereports.h"
#include "data/datamodule1.h"
#include "kit/db/dberror.h"
#include "kit/ui/listsearch.h"
#include "kit/ui/editors.h"
#include "kit/ui/formparts.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tservissecfrm *servissecfrm = nullptr;

namespace {

QComboBox *choiceList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // The box is editable for typing only: NoInsert keeps typed text from becoming an entry, so
    // "Tümü" stays the last one, as setItems left it.
    c->setInsertPolicy(QComboBox::NoInsert);
    kit::setTypedEntry(c, kit::TypedEntry::ListOnly);   // a query by a listed value or "Tümü"
    c->setMinimumWidth(220);
    return c;
}

kit::DbDateEdit *dateBox(QWidget *parent, const char *name)
{
    auto *d = new kit::DbDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setMinimumWidth(120);
    return d;
}

// Every value of one column of a definition list, in table order, then "Tümü".
QStringList columnThenAll(kit::Dataset *ds, const QString &field)
{
    QStringList out;
    // A field the dataset does not have gives a column below 0; the loop then never runs and the
    // list holds only "Tümü". With rows A and B the result is A, B, "Tümü".
    const int col = ds->fieldIndex(field);
    for (int r = 0; col >= 0 && r < ds->recordCount(); ++r) out << ds->valueAt(r, col).toString();
    out << servicereports::allChoice();
    return out;
}

// Replaces the entries and selects the last one, so callers must put "Tümü" at the end. The three
// service states, for example, give index 2, and the form starts out with no narrowing by state.
void setItems(QComboBox *c, const QStringList &items)
{
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(int(items.size()) - 1);
}

} // namespace

Tservissecfrm::Tservissecfrm(QWidget *parent) : kit::Form(parent)
{
    servissecfrm = this;
    setObjectName(QStringLiteral("servissecfrm"));
    setWindowTitle(QStringLiteral("Servis Sorgula"));
    setDeleteOnClose(true);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(kit::headingLabel(this, "Label1", QStringLiteral("DETAYLI SERVİS SORGULA"), 1.3));
    auto *grid = new QGridLayout;
    cxComboBox2 = choiceList(this, "cxComboBox2");
    cxComboBox1 = choiceList(this, "cxComboBox1");
    cxComboBox3 = choiceList(this, "cxComboBox3");
    // The states are fixed and filled here. The type and make boxes stay empty until fillLists has
    // read their tables.
    setItems(cxComboBox1, {QStringLiteral("Açık Servisler"), QStringLiteral("Kapalı Servisler"), servicereports::allChoice()});
    cxDateEdit1 = dateBox(this, "cxDateEdit1");
    cxDateEdit2 = dateBox(this, "cxDateEdit2");
    cxDateEdit3 = dateBox(this, "cxDateEdit3");
    cxDateEdit4 = dateBox(this, "cxDateEdit4");
    holdDates(this, {cxDateEdit1, cxDateEdit2, cxDateEdit3, cxDateEdit4});
    int row = 0;
    // Rows 0 to 2 take the lists, each spanning two columns so that it lines up with the from and
    // to boxes in rows 3 and 4. The row number goes up only with the last widget of a row.
    for (const auto &[caption, list] : {std::pair{"Servis Türü :", cxComboBox2}, std::pair{"Servis Durumu :", cxComboBox1},
                                        std::pair{"Marka :", cxComboBox3}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0, Qt::AlignRight);
        grid->addWidget(list, row++, 1, 1, 2);
    }
    for (const auto &[caption, from, to] : {std::tuple{"Servise Giriş Tarihi :", cxDateEdit1, cxDateEdit2},
                                            std::tuple{"Servis Çıkış Tarihi :", cxDateEdit3, cxDateEdit4}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0, Qt::AlignRight);
        grid->addWidget(from, row, 1);
        grid->addWidget(to, row++, 2);
    }
    lay->addLayout(grid);
    cxButton1 = kit::formButton(this, "cxButton1", QStringLiteral("Göster"));
    cxButton2 = kit::formButton(this, "cxButton2", QStringLiteral("Vazgeç"));
    lay->addSpacing(10);
    lay->addLayout(kit::buttonRow({cxButton1}, cxButton2));
    connect(cxButton1, &QPushButton::clicked, this, &Tservissecfrm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);
    // Measured after the layout is complete. Only the width has a lower bound: a hint of 400 by
    // 300 becomes 460 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

Tservissecfrm::~Tservissecfrm()
{
    // A newer form may have taken over the global; only the form it points to resets it.
    if (servissecfrm == this) servissecfrm = nullptr;
}

void Tservissecfrm::openFromMenu()
{
    auto *f = new Tservissecfrm(kit::mainWindow());
    try {
        f->fillLists();
    } catch (const kit::DbError &e) {
        kit::Msg::dbError(e);
        // The form has not been shown yet, so no close will come to free it and it is deleted by
        // hand. Its destructor also resets the global.
        delete f;
        return;
    }
    f->showModal();
}

// Both tables are read again so that types and makes added since the last opening are offered.
// DataModule1 must exist, and a database error passes through to openFromMenu, which reports it.
void Tservissecfrm::fillLists()
{
    TDataModule1::reopen(DataModule1->servisturu);
    setItems(cxComboBox2, columnThenAll(DataModule1->servisturu, QStringLiteral("SERVISTURU")));
    TDataModule1::reopen(DataModule1->marka);
    setItems(cxComboBox3, columnThenAll(DataModule1->marka, QStringLiteral("MARKA")));
}

servicereports::ServiceChoices Tservissecfrm::choices() const
{
    // The values are matched by position: type, state, make, then arrival from and to, delivery
    // from and to. The boxes are therefore not in the order of their numbers, and swapping two of
    // the texts would still compile but query the wrong column.
    return {cxComboBox2->currentText(), cxComboBox1->currentText(), cxComboBox3->currentText(),
            cxDateEdit1->date(),       cxDateEdit2->date(),       cxDateEdit3->date(),
            cxDateEdit4->date()};
}

void Tservissecfrm::cxButton1Click()
{
    const auto &showServiceQuery = accounts::mainWindowCalls().showServiceQuery;
    // The call is empty while there is no main window; the form then does nothing and stays open.
    if (!showServiceQuery) return;
    // A false result means the list could not be shown, and the form stays open with its choices
    // for another try.
    if (showServiceQuery(servicereports::serviceQuery(choices()))) close();
}
