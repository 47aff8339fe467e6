/*
 * Fixes the money form to collections, gives two base members local names by reference, and tracks
 * the latest instance in a global.
 */
#include "collections/forms/mavutahsilatform.h"

Tmavutahsilatfrm *mavutahsilatfrm = nullptr;

Tmavutahsilatfrm::Tmavutahsilatfrm(QWidget *parent)
    : collections::MoneyForm(collections::Direction::Collection, parent), tahsilatdurum(m_state), TAHSILATREFNO(m_number)
{
    setObjectName(QStringLiteral("mavutahsilatfrm"));
    mavutahsilatfrm = this;
}

Tmavutahsilatfrm::~Tmavutahsilatfrm()
{
    if (mavutahsilatfrm == this) mavutahsilatfrm = nullptr;
}
