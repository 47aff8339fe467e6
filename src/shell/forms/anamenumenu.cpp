// The main menu: every item of every top-level menu. An item runs the opener
// registered under its caption; an item whose form is not part of the program
// yet stays disabled.
#include "kit/ui/menuregistry.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/rightsmenu.h"

#include <QMenuBar>

namespace {

// One row of the menu table in buildMainMenu. It owns nothing: the strings are literals, and the
// initializer_list only points at an array kept alive by the table it is written in, so a TopMenu
// must not outlive that table.
struct TopMenu {
    const char *name;      // component name
    const char *caption;
    std::initializer_list<const char *> items;
};

} // namespace

// Makes one clickable item and records it in m_items, where refreshMenuItems and menuItem find it
// again. Submenus are made with addMenu instead and so are not in that map.
QAction *TAnaMenu_Frm::addMenuItem(QMenu *menu, const QString &caption, bool checkable)
{
    QAction *a = menu->addAction(caption);
    // simplified() turns each run of spaces into one, so the wide gap before a key name exists
    // only in the shown text: "Yeni Stok", many spaces and "[F3]" becomes "Yeni Stok [F3]".
    a->setObjectName(caption.simplified());
    a->setCheckable(checkable);
    // The lambda keeps its own copy of the caption, since the reference is gone by the time the
    // user clicks. A checkable item has already changed its tick by then; the opener is not told
    // the new state.
    connect(a, &QAction::triggered, this, [caption] { kit::runOpener(caption); });
    // The simplified caption is the sole key, whichever menu the item is in, so two items with the
    // same caption could not be told apart later.
    m_items.insert(caption.simplified(), a);
    return a;
}

// Call once per window: nothing is cleared first, so a second call would add every menu again.
// Items start out enabled; refreshMenuItems has to run afterwards to disable those that cannot be
// used.
void TAnaMenu_Frm::buildMainMenu()
{
    static const std::initializer_list<TopMenu> menus = {
        {"Mterilemleri2", "Müşteri İşlemleri",
         {"Yeni Müşteri Kartı Aç           [F2]", "Ödeme Bildirim Listesi", "Alacaklı Müşteri Listesi",
          "Borçlu Müşteri Listesi", "Aktif Müşteri Listesi", "Pasif Müşteri Listesi", "Tüm Müşteri Listesi",
          "Excel Müşteri Yükle"}},
        {"Servislemleri2", "Servis Raporları",
         {"Açık Servisler", "Kapalı Servisler", "Tüm Servis Listesi", "Garantili Araç Listesi",
          "Garanti Dışı Araç Listesi", "Bugün Servise Giriş Yapan Araçlar", "Bugün Servisten Çıkış Yapan Araçlar",
          "Detaylı Servis Raporu", "Servise Birden Fazla Gelen Araçlar", "Servise Araç Geliş Kontrolü"}},
        {"Fatura1", "Fatura",
         {"Alış Faturası", "Satış Faturası", "Hizmet Faturası", "Garanti Faturası", "Fatura Listesi",
          "Fatura Gönder"}},
        {"PerakendeSat1", "Satış İşlemleri",
         {"Yeni Satış Hazırla", "Satış Listesi (Genel)", "Satış Listesi (Kalem Bazında)"}},
        {"ek1", "Çek-Senet İşlemleri",
         {"Müşteri Çek Girişi", "Firma Çek Girişi", "Çek Listesi", "Müşteri Senet Girişi",
          "Firma Senet Girişi", "Senet Listesi"}},
        {"Stoklemleri2", "Stok İşlemleri",
         {"Yeni Stok                   [F3]", "Toplu Fiyat Güncelle", "Stok Hareket Listesi", "Yeni Sayım Yap",
          "Stok Sayım Listesi", "Stok Listesi", "Envanter Raporu", "Stok Maliyet Raporu", "Stok Maliyet Listesi",
          "Yeni Transfer Hazırla",
          "Transfer Listesi", "Excel Stok Yükle"}},
        {"Virmanlemleri1", "Virman İşlemleri",
         {"Müşteri Hesapları Arası Virman", "Kasa ve Banka Hesapları Arası Virman", "Virman Listesi"}},
        {"Muhteliflemler3", "Muhtelif İşlemler",
         {"Muhtelif Gider Ekle", "Muhtelif Gelir Ekle", "Muhtelif İşlem Listesi"}},
        {"Bankalemleri1", "Banka", {"Yeni Banka Hesabı", "Banka Listesi"}},
        {"Kasalemleri2", "Kasa", {"Yeni Kasa Hesabı", "Kasa Banka Hareketleri", "Kasa Listesi"}},
        {"Personellemleri2", "Personel İşlemleri",
         {"Yeni Personel Ekle", "Personel Listesi", "Personel Performan Listesi"}},
    };
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const TopMenu &m : menus) {
        // Captions hold Turkish letters and must be read as UTF-8; the component names are plain
        // ASCII, so Latin-1 is enough for them.
        QMenu *menu = bar->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const char *i : m.items) addMenuItem(menu, QString::fromUtf8(i));
    }

    // Parametreler, with its submenus.
    QMenu *p = bar->addMenu(QStringLiteral("Parametreler"));
    p->setObjectName(QStringLiteral("Parametreler1"));
    // TopMenu has no place for submenus or checkable items, so this menu is built call by call,
    // and the order of the calls is the order shown.
    for (const char *c : {"Marka Tanımla", "Model Tanımla", "Birim Tanımla", "Yetkili Satıcı Tanımla",
                          "Araç Tipi Tanımla", "Servis Türü Tanımla", "Servis Durumu Tanımla", "İşlem Kodu Tanımla",
                          "Cihaz Departmanı Tanımla", "Harici İşlem Adı Tanımla", "Yeni Şube Tanımla", "Şube Listesi",
                          "Şehir Tanımla", "Site Tanımı", "Kur Güncelle", "Uyarı Ekranı"})
        addMenuItem(p, QString::fromUtf8(c));
    QMenu *sms = p->addMenu(QStringLiteral("Sms Ayarları"));
    // Submenu and item share a caption without a clash, because only the item enters m_items. The
    // same holds for "Parametreler" below, inside the menu of that name.
    addMenuItem(sms, QStringLiteral("Sms Ayarları"));
    addMenuItem(sms, QStringLiteral("Sms Gönder"));
    addMenuItem(p, QStringLiteral("Parametreler"));
    addMenuItem(p, QStringLiteral("Şirket Bilgisi"));
    QMenu *designs = p->addMenu(QStringLiteral("Rapor Tasarımları"));
    addMenuItem(designs, QStringLiteral("Müşteri Rapor Tasarımı"));
    addMenuItem(designs, QStringLiteral("Hesap Ekstre Tasarımı"));
    QMenu *invoice = designs->addMenu(QStringLiteral("Fatura Tasarımı"));
    addMenuItem(invoice, QStringLiteral("Tek Sayfa Tasarımı"));
    addMenuItem(invoice, QStringLiteral("Çift Sayfa Tasarımı"));
    for (const char *c : {"Servis Kabul Formu Tasarımı", "Servis Rapor Tasarımı", "Servis Liste Tasarımı",
                          "Servis Barkod Tasarımı", "Performans Rapor Tasarımı", "Stok Hareket Liste Tasarımı",
                          "Kasa Rapor Tasarımı"})
        addMenuItem(designs, QString::fromUtf8(c));
    addMenuItem(p, QStringLiteral("Ajanda"), true);
    addMenuItem(p, QStringLiteral("Servis Sitesi"), true);
    addMenuItem(p, QStringLiteral("E-Posta Ayarları"));
    addMenuItem(p, QStringLiteral("E-Posta Gönder"));
    // refreshMenuItems can disable the two items in here but does not touch the submenu's own
    // entry, which still opens when both are disabled.
    QMenu *admin = p->addMenu(QStringLiteral("Yönetici İşlemleri"));
    addMenuItem(admin, QStringLiteral("Kullanıcı İşlemleri"));
    addMenuItem(admin, QStringLiteral("Açılış Parolasını Değiştir"));
    QAction *lock = addMenuItem(p, QStringLiteral("Ekran Kilidi"));
    lock->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // With the default window context this item would be a second live handler for Ctrl+Q in the
    // same window.
    lock->setShortcutContext(Qt::WidgetShortcut);   // shown only: the lock key is application-wide

    QMenu *help = bar->addMenu(QStringLiteral("Yardım"));
    help->setObjectName(QStringLiteral("Hakknda1"));
    // The address is both the shown text and the name the opener is looked up by, so its opener
    // has to be registered under the same string.
    addMenuItem(help, makerAddress());
    addMenuItem(help, QStringLiteral("Hakkında"));
}

// Sets every item afresh, so one disabled earlier can come back; call it again when openers or
// rights change. Rights are asked only for an item that has an opener.
void TAnaMenu_Frm::refreshMenuItems()
{
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        it.value()->setEnabled(kit::hasOpener(it.key()) && !deniedByRights(it.value()));
}

// Accepts the caption with or without the wide gap; an unknown caption gives null.
QAction *TAnaMenu_Frm::menuItem(const QString &caption) const { return m_items.value(caption.simplified()); }

// Gives null when no top-level menu has this caption, so callers must check.
QMenu *TAnaMenu_Frm::topMenu(const QString &caption) const
{
    QAction *a = topLevelMenu(menuBar(), caption);
    return a ? a->menu() : nullptr;
}
