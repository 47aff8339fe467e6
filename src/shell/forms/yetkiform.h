#pragma once
#include "kit/ui/form.h"

#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>

namespace kit {
class DbCheckBox;
class MemTable;
}

// The rights of one user: the thirteen flags of its kullanici_yetki row as
// ticks, written back together.
class Tyetkifrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tyetkifrm(QWidget *parent = nullptr);
    ~Tyetkifrm() override;

    int kullanici_kodu = 0;   // SN of the user whose rights are edited

    QLabel *Label4, *Label5, *Label6;   // the user's status, login name and staff name
    QGroupBox *cxDBVerticalGrid1;       // "Menüler"
    QPushButton *RzBitBtn1;             // "Kaydet"
    QPushButton *RzBitBtn2;             // "Çıkış"
    kit::MemTable *yetkihafiza;         // the row being edited

    // One tick per flag, named after its column (MUSTERI_ISLEMLERI, ..., SILME).
    kit::DbCheckBox *flagBox(const QString &column) const;

    // Makes a rights form for the user `sn` and shows it modally.
    static void execute(int sn, QWidget *parent = nullptr);

public slots:
    void RzBitBtn1Click();

protected:
    void formShow() override;

private:
    void loadRow();
    QList<kit::DbCheckBox *> m_boxes;
};

extern Tyetkifrm *yetkifrm;
