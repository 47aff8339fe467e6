#pragma once
#include <QString>
#include <stdexcept>
#include <vector>

namespace kit {
class Connection;
}

namespace stock {

// One vehicle a part is known to fit (a row of stok_araclar). Make and model
// are free texts, not tied to the definition lists.
struct Fitment {
    int sn = 0;          // SN
    QString code;        // STOK_KODU: the part
    QString make;        // MARKA
    QString model;       // MODEL
    QString year;        // YILI
    QString feature;     // OZELLIK
};

// A fitment the user must be told about; nothing was written.
class FitmentRefused : public std::runtime_error {
public:
    enum class Field { Make, Model };
    FitmentRefused(Field field, const QString &message)
        : std::runtime_error(message.toStdString()), m_field(field), m_message(message) {}
    Field field() const { return m_field; }
    QString message() const { return m_message; }

private:
    Field m_field;
    QString m_message;
};

// The vehicles of a part. Rows are only added and changed: no operation
// deletes one, and a deleted stock card keeps its rows. The same vehicle may
// be added twice. A card removed on another workstation while its window
// was open takes no row: kit::RecordConflict (removed), nothing written.
class Fitments {
public:
    explicit Fitments(kit::Connection &conn);

    // The part's rows in the order they were added.
    std::vector<Fitment> of(const QString &code) const;
    // Adds the row and returns its SN. Refuses an empty make ("Lütfen Marka
    // Adını Yazınız") or model ("Lütfen Model Adını Yazınız").
    int add(const Fitment &f);
    // Changes the texts of row `f.sn` of part `f.code` (same checks); the
    // row keeps its SN and part.
    void update(const Fitment &f);

private:
    static void check(const Fitment &f);
    kit::Connection &m_conn;
};

} // namespace stock
