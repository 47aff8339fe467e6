#pragma once
#include "kit/ui/form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace kit {
class DbMaskEdit;
class DbMemo;
class DbTextEdit;
class MemTable;
class SqlQuery;
class Dataset;
}

// The branch card: one branch of sube_tablo edited in the one-row buffer
// `hafizasube`, identified by its code, which no two branches share.
class Tsubefrm : public kit::Form {
    Q_OBJECT
public:
    explicit Tsubefrm(QWidget *parent = nullptr);
    ~Tsubefrm() override;

    // "Yeni" for a branch not saved yet, "Eski" for a stored one.
    QString kayitdurum = QStringLiteral("Yeni");
    // The code the shown branch is stored under (what save and delete use).
    QString SUBE_KODU;

    kit::MemTable *hafizasube;
    kit::SqlQuery *sqlliste;   // every branch, for the previous/next buttons

    QLabel *Label9;                 // the branch name in the header
    kit::DbTextEdit *cxTextEdit1;   // "Şube Kodu :"
    kit::DbTextEdit *cxTextEdit2;   // "Şube Adı :"
    kit::DbTextEdit *cxTextEdit3;   // "Yetkilisi :"
    kit::DbMaskEdit *cxMaskEdit1;   // "Tel :"
    kit::DbMaskEdit *cxMaskEdit2;   // "Faks :"
    kit::DbMaskEdit *cxMaskEdit3;   // "Yetkili Gsm :"
    kit::DbMemo *cxMemo1;           // "Adres :"
    kit::DbTextEdit *cxSpinEdit1;   // "Personel Sayısı :"
    QPushButton *RzBitBtn1;         // "Yeni [F2]"
    QPushButton *RzBitBtn2;         // "Kaydet [F3]"
    QPushButton *RzBitBtn5;         // "Sil [F4]"
    QPushButton *RzBitBtn4;         // "Çıkış [Esc]"
    QPushButton *RzBitBtn6;         // "Önceki Şube"
    QPushButton *RzBitBtn7;         // "Sonraki Şube"

    // Loads the current row of a branch list into the buffer as a stored branch.
    void loadBranch(kit::Dataset &from);
    // The previous/next buttons for a branch at that place of the list.
    void setNavigation(bool isFirst, bool isLast);

public slots:
    void RzBitBtn1Click();   // new
    void RzBitBtn2Click();   // save
    void RzBitBtn5Click();   // delete
    void RzBitBtn6Click();   // previous
    void RzBitBtn7Click();   // next

protected:
    void formShow() override;

private:
    void step(bool forward);
    void showName();
    QString buffered(const QString &field) const;
};

extern Tsubefrm *subefrm;
