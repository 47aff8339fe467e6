/*
 * Fixes the shared payment dialog to the purchase side; the global follows the latest instance,
 * and only that one clears it.
 */
#include "collections/forms/mavufaturatediyeform.h"

Tmavufaturatediyefrm *mavufaturatediyefrm = nullptr;

Tmavufaturatediyefrm::Tmavufaturatediyefrm(QWidget *parent)
    : InvoicePaymentDialog(collections::InvoiceSide::Purchase, QStringLiteral("mavufaturatediyefrm"), parent)
{
    mavufaturatediyefrm = this;
}

Tmavufaturatediyefrm::~Tmavufaturatediyefrm()
{
    if (mavufaturatediyefrm == this) mavufaturatediyefrm = nullptr;
}
