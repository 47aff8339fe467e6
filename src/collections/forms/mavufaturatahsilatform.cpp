/*
 * Fixes the shared payment dialog to the sales side and points a global at the latest instance; an
 * older one's destructor leaves it alone.
 */
#include "collections/forms/mavufaturatahsilatform.h"

Tmavufaturatahsilatfrm *mavufaturatahsilatfrm = nullptr;

Tmavufaturatahsilatfrm::Tmavufaturatahsilatfrm(QWidget *parent)
    : InvoicePaymentDialog(collections::InvoiceSide::Sale, QStringLiteral("mavufaturatahsilatfrm"), parent)
{
    mavufaturatahsilatfrm = this;
}

Tmavufaturatahsilatfrm::~Tmavufaturatahsilatfrm()
{
    if (mavufaturatahsilatfrm == this) mavufaturatahsilatfrm = nullptr;
}
