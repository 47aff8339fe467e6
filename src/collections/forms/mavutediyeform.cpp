/*
 * Fixes the money form to payments, with references naming the base's state and number, and a
 * global for the latest instance.
 */
#include "collections/forms/mavutediyeform.h"

Tmavutediyefrm *mavutediyefrm = nullptr;

Tmavutediyefrm::Tmavutediyefrm(QWidget *parent)
    : collections::MoneyForm(collections::Direction::Payment, parent), tediyedurum(m_state), TEDIYEREFNO(m_number)
{
    setObjectName(QStringLiteral("mavutediyefrm"));
    mavutediyefrm = this;
}

Tmavutediyefrm::~Tmavutediyefrm()
{
    if (mavutediyefrm == this) mavutediyefrm = nullptr;
}
