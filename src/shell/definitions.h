#pragma once
#include <QString>
#include <QVariant>

namespace kit {
class Connection;
}

// The writes of the definition lists and branches that touch
// more than one row or need a check against the stored rows. Each runs in one
// transaction with its values bound; a refusal of the server comes back as
// kit::DbError with nothing written.
namespace definitions {

// A make goes together with every model filed under its name.
void deleteMake(kit::Connection &db, qint64 makeSn, const QString &makeName);

// A make or model typed on a job is filed unless it is there already (the
// column's comparison: no letter case, Turkish rules); a model is looked for
// under its make only. An empty name files nothing. True when a row was added.
bool addMake(kit::Connection &db, const QString &make);
bool addModel(kit::Connection &db, const QString &make, const QString &model);

// Districts filed under a province (its `id`); 0 for a province without an id.
int districtCount(kit::Connection &db, const QVariant &provinceId);
// Removes a province and its districts.
void deleteProvince(kit::Connection &db, qint64 provinceSn, const QVariant &provinceId);
// The number districts refer to, as the database gave it to the province row.
QVariant provinceId(kit::Connection &db, qint64 provinceSn);

// A branch as the card edits it: the eight columns of sube_tablo it writes.
struct Branch {
    QString kod, adi, yetkili, ygsm, tel, faks, adres;
    int ps = 0;
};

// Whether another branch already uses `code` (the database's letter-case
// rules, the same as its unique index). `storedCode` is the code the edited
// branch is stored under; empty for a branch not saved yet.
bool branchCodeTaken(kit::Connection &db, const QString &code, const QString &storedCode);
// Writes the branch: a stored one (non-empty `storedCode`) is replaced, so a
// changed code renames it.
void saveBranch(kit::Connection &db, const Branch &branch, const QString &storedCode);
void deleteBranch(kit::Connection &db, const QString &code);
bool branchesExist(kit::Connection &db);

} // namespace definitions
