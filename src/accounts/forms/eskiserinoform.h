#pragma once
#include "kit/ui/form.h"

class QLabel;
class QPushButton;
class QTableView;
namespace kit {
class Dataset;
class DatasetModel;
}

// The vehicle's earlier visits, shown by the customer card when the plate of
// a new job has been here before. Made on each opening, deletes itself on close.
class Teskiserinofrm : public kit::Form {
    Q_OBJECT
public:
    explicit Teskiserinofrm(QWidget *parent = nullptr);
    ~Teskiserinofrm() override;

    QLabel *plakaLabel;    // the plate
    QLabel *gelisLabel;    // "Plakalı araç daha önceden N kez gelmiştir."
    QTableView *gelislerGrid;
    QPushButton *tamamButton;

    // "Plakalı araç daha önceden " + count + " kez gelmiştir."
    static QString visitSentence(int count);
    // Fills the labels and shows `visits` (the opener's query of the plate's
    // earlier jobs; it must outlive the form) in the grid.
    void setVisits(const QString &plate, kit::Dataset *visits);

    // What the customer card does: reads the plate's earlier jobs and, when
    // there are any, shows them modally. Returns how many there were.
    static int showForPlate(const QString &plate, QWidget *parent = nullptr);

protected:
    void formShow() override;

private:
    kit::DatasetModel *m_model = nullptr;
};

extern Teskiserinofrm *eskiserinofrm;
