#pragma once
#include "kit/ui/form.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace kit {
class DatasetModel;
}

// The list of the program's users (DataModule1->kullanici) with add, edit,
// delete and rights; reached only through the administrator check.
class Tkullanicifrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tkullanicifrm(QWidget *parent = nullptr);
    ~Tkullanicifrm() override;

    QTableView *cxGrid1DBTableView1;
    QPushButton *RzBitBtn1;   // "Yeni Kullanıcı"
    QPushButton *RzBitBtn2;   // "Düzenle"
    QPushButton *RzBitBtn3;   // "Kullanıcı Sil"
    QPushButton *RzBitBtn4;   // "Yetki Ver"
    QPushButton *RzBitBtn5;   // "Çıkış"

public slots:
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();

private:
    void syncViewToCursor();
    kit::DatasetModel *m_model;
};

extern Tkullanicifrm *kullanicifrm;
