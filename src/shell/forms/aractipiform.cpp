#include "shell/forms/aractipiform.h"

#include "data/datamodule1.h"
#include "kit/ui/msg.h"

Taractipifrm *aractipifrm = nullptr;

static shell::DefinitionTexts formTexts()
{
    return {QStringLiteral("aractipifrm"),
            QStringLiteral("Araç Tipi"),
            QStringLiteral("Araç Tipi"),
            QStringLiteral("Araç Tipi Yazınız"),
            {{QStringLiteral("ARAC_TIPI"), QStringLiteral("Liste")}},
            QStringLiteral("Lütfen Araç Tipini Giriniz")};
}

Taractipifrm::Taractipifrm(QWidget *parent) : shell::DefinitionForm(DataModule1->arac_tipi, formTexts(), parent)
{
    aractipifrm = this;
    setDeleteOnClose(true);
}

Taractipifrm::~Taractipifrm()
{
    if (aractipifrm == this) aractipifrm = nullptr;
}

// A full list takes nothing more, silently (not even the empty-name warning).
// Counted in the table itself: rows added elsewhere since the list was read count too.
bool Taractipifrm::mayAdd()
{
    try {
        return DataModule1->baglanti1.scalar(QStringLiteral("SELECT COUNT(*) FROM aractipi")).toInt() < MaxTypes;
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        return false;
    }
}
