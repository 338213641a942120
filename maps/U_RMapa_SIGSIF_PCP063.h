#pragma once

#include <QDialog>

namespace pcp063 {

// The map form "PCP063 - Relatório Mapa SIGSIF". Its filters and maps come
// with the map form itself; for now it is the bare window that the entry
// point opens.
class TF_RMapa_SIGSIF_PCP063 : public QDialog {
    Q_OBJECT
public:
    explicit TF_RMapa_SIGSIF_PCP063(QWidget* parent = nullptr);
};

} // namespace pcp063
