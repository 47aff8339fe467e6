#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace kit {
class Dataset;
}

// What a user may reach: one row of kullanici_yetki holds twelve menu flags
// and the delete right, each as "True"/"False" text written by check boxes.
namespace rights {

struct RightFlag {
    QString column;    // column of kullanici_yetki
    QString caption;   // caption on the rights form; for a menu flag also the menu's caption
};

// The twelve flags that show or hide a top-level menu, in the rights form's order.
const QList<RightFlag> &menuFlags();
// All thirteen flags in the rights form's order (the menus, then SILME).
const QList<RightFlag> &allFlags();
// The thirteen columns in the order the rights update writes them.
const QStringList &updateOrder();

inline const QString deleteColumn = QStringLiteral("SILME");

// A menu shows only for exactly "True": "true", "" and anything else hide it.
bool menuFlagShows(const QString &value);
// The delete right refuses only "false" in any letter case; anything else,
// empty text too, allows.
bool deleteFlagAllows(const QString &value);

// A flag's text in the current row; empty when the dataset is closed, has no
// row or no such column.
QString flagValue(kit::Dataset &rightsRow, const QString &column);

// "Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."
QString deleteRefusedText();

} // namespace rights

// The delete right of the logged-in user (DataModule1->sqlyetki): nothing
// when it allows, else the refusal text, which the form shows as an error.
// Every deletion asks this first, before any question or write.
std::optional<QString> deleteRefusal();
