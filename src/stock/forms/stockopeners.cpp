/*
 * Hooks the stock forms to the main menu by registering one opener per menu caption with the kit's
 * menu registry. Most openers hand over to a static function of their form; the others build the
 * form here and show it modally. Two further hooks are plain function members set on Tstokfrm and
 * Tparcasecfrm, through which the stock card reaches the vehicle list and the part picker reaches
 * a new card. registerStockOpeners has to run before those captions or hooks are used.
 */
#include "stock/forms/stockopeners.h"

#include "data/datamodule1.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "stock/forms/birimform.h"
#include "stock/forms/envantersecform.h"
#include "stock/forms/excelcekform.h"
#include "stock/forms/maliyetform.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/sayimform.h"
#include "stock/forms/sayimlisteform.h"
#include "stock/forms/stokaraclarform.h"
#include "stock/forms/stokform.h"
#include "stock/forms/stokhareketbulform.h"
#include "stock/forms/stoklisteform.h"
#include "stock/forms/stokmaliyetform.h"
#include "stock/forms/toplufiyatform.h"
#include "stock/forms/transferform.h"
#include "stock/forms/transferlisteform.h"

#include <QApplication>

void registerStockOpeners()
{
    kit::registerOpener(QStringLiteral("Birim Tanımla"), [] {
        try {
            // The unit list is read again before the form is built, so a failed reading ends in a
            // message and no window, with nothing to free.
            TDataModule1::reopen(DataModule1->birim);
        } catch (const std::exception &e) {
            kit::Msg::dbError(e);
            return;
        }
        auto *f = new Tbirimfrm;
        f->setDeleteOnClose(true);
        f->showModal();
    });
    // One lambda serves two captions: the menu text with its key hint and the short text. Both
    // strings are lookup keys, so the run of blanks in the first has to stay as it is.
    const auto newCard = [] { Tstokfrm::openNewFromMenu(); };
    kit::registerOpener(QStringLiteral("Yeni Stok                   [F3]"), newCard);
    kit::registerOpener(QStringLiteral("Yeni Stok"), newCard);
    kit::registerOpener(QStringLiteral("Stok Listesi"), [] { Tstoklistefrm::openFromMenu(); });
    kit::registerOpener(QStringLiteral("Stok Maliyet Raporu"), [] { Tstokmaliyetfrm::openFromMenu(); });
    kit::registerOpener(QStringLiteral("Stok Hareket Listesi"), [] {
        auto *f = new Tstokhareketbulfrm(QApplication::activeWindow());
        f->showModal();
    });
    kit::registerOpener(QStringLiteral("Yeni Transfer Hazırla"), [] { Ttransferfrm::openNew(); });
    kit::registerOpener(QStringLiteral("Transfer Listesi"), [] { Ttransferlistefrm::openFromMenu(); });
    kit::registerOpener(QStringLiteral("Excel Stok Yükle"), [] {
        auto *f = new Texcelcekfrm(QApplication::activeWindow());
        f->setDeleteOnClose(true);
        f->showModal();
    });
    kit::registerOpener(QStringLiteral("Yeni Sayım Yap"), [] { Tsayimfrm::openFromMenu(); });
    kit::registerOpener(QStringLiteral("Stok Sayım Listesi"), [] { Tsayimlistefrm::openFromMenu(); });
    kit::registerOpener(QStringLiteral("Envanter Raporu"), [] { Tenvantersecfrm::openFromMenu(); });
    kit::registerOpener(QStringLiteral("Stok Maliyet Listesi"), [] { Tmaliyetfrm::openFromMenu(); });
    kit::registerOpener(QStringLiteral("Toplu Fiyat Güncelle"), [] { Ttoplufiyatfrm::openFromMenu(); });

    // The stock card's "Parçanın Kullanıldığı Araçlar".
    Tstokfrm::fitmentOpener = [](const QString &code, QWidget *parent) { Tstokaraclarfrm::open(code, parent); };

    // The part picker's "Yeni Stok [ F2 ]": a new card whose code is the
    // text searched for, with the presets of every opener but the stock list.
    Tparcasecfrm::newStockCard = [](const QString &code) {
        // Only the code is set; the other fields keep the defaults of StockCardPreset.
        StockCardPreset preset;
        preset.code = code;
        Tstokfrm *f = nullptr;
        try {
            // createNew reopens the definition lists and lets their errors through, so they are
            // caught here and showModal is reached only with a form in hand.
            f = Tstokfrm::createNew(preset, QApplication::activeWindow());
        } catch (const std::exception &e) {
            kit::Msg::dbError(e);
            return;
        }
        f->showModal();
    };
}
