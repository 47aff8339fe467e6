#pragma once
// Filling DataModule2's customer, job and line buffers from stored rows, the
// way every opening of the customer card and every job load does it.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kit {
class Connection;
class Dataset;
}

namespace accounts {

// The buffer holds a row: a posted one, or a new one still being appended
// (a job the card has started is not posted until it is saved).
bool holdsRow(const kit::Dataset *ds);

// The current row of a dataset, field name -> value (empty when there is no row).
QVariantMap currentRow(kit::Dataset &ds);

// The date columns of a job: null and the zero date arrive empty.
const QStringList &jobDateFields();

// Empties the customer buffer and fills its one row from a hesapkart row
// (GRUBU goes to HESAP_GRUBU, KAYIT_TARIH to KAYIT_TARIHI; ULKE, POSTAKODU
// and VNO_ODEME only when asked), posted.
void fillCustomerBuffer(kit::Dataset &customer, const QVariantMap &hesapkart, bool withCountryFields);

// Empties the job buffer and fills its one row from a serviskart row: every
// buffer field of the same name but those in `skip`, dates by the date rule.
// Posted.
void fillJobBuffer(kit::Dataset &job, const QVariantMap &serviskart, const QStringList &skip = {});

// Appends the job's stored lines (parca, by SN) to the line buffer, each
// posted, with the buffer-only TOPLAM = MIKTAR x SATIS_FIYATI. Returns the count.
int appendJobLines(kit::Dataset &lines, kit::Connection &conn, const QString &serviceRef);

// Puts the vehicle of an earlier job into the job buffer (left in edit):
// plate, type, colour, year, make, model, chassis, engine and, by the date
// rule, first registration and warranty dates.
void copyVehicleOfJob(kit::Dataset &job, const QVariantMap &serviskart);

} // namespace accounts
