/*
 * Gives the dialog its object name, title and starting size, and adds no controls.
 */
#include "maps/U_RMapa_SIGSIF_PCP063.h"

namespace pcp063 {

TF_RMapa_SIGSIF_PCP063::TF_RMapa_SIGSIF_PCP063(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_RMapa_SIGSIF_PCP063"));
    setWindowTitle(QStringLiteral("PCP063 - Relatório Mapa SIGSIF"));
    resize(731, 634);
}

} // namespace pcp063
