#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace pcp063 {

// Everything a map step reads from the filter form: the values of its
// controls and the captions of their labels. The form fills it from its
// controls; the command-line tool fills it from its options.
struct MapFilters {
    // Company and period.
    double codigoEmpresa = 0;
    QString razaoSocial; // "01 - name", as the company field shows it
    QDate dataInicial;
    QDate dataFinal;

    // SIF category and group, with their labels' captions.
    double numCategoria = 0;
    QString lbCategoria = QStringLiteral("< Todas >");
    double numSIF = 0;
    QString lbGrupoSIF = QStringLiteral("< Todos >");

    // Slaughter map.
    double idLinhaProducao = 0;
    QString linhaProducao = QStringLiteral("<Todas>");
    bool ordMunicipio = false;

    // Reception maps.
    bool chkRetEst = true;
    bool chkComp = true;
    bool chkRetArm = true;
    bool chkTransP = true;
    bool chkTransTri = true;
    bool chkProdRast = true;
    bool chkAbertos = false;
    bool chkEncerrados = true;

    // Sales maps.
    QString destino;
    QString lbDestino = QStringLiteral("< Todos >");

    // Production map. The lists hold the memos' lines as typed, blank
    // ones included; the map skips those.
    QStringList linhasProducao;    // production lines to include
    QStringList linhasProducaoNao; // production lines to leave out
    QStringList gruposSIFNao;      // SIF groups to leave out
    QString tipoProducao = QStringLiteral("Automática");
    double numLote = 0;
    double numFamilia = 0;
    double numFamiliaRend = 0;
    double numGrupo = 0;
    QString numLinha; // product line code as typed; empty or "0" is all
    double numOrdem = 0;
    // The description labels beside the production filters' code fields.
    QString lbLote = QStringLiteral("<Todos>");
    QString lbFamilia = QStringLiteral("<Todas>");
    QString lbFamiliaRend = QStringLiteral("<Todas>");
    QString lbGrupo = QStringLiteral("<Todos>");
    QString lbOrdem = QStringLiteral("<Todas>");
    bool visualizaSobras = false;

    // Product verification.
    double numCategoriaProd = 99999;
    double numSIFProd = 0;
    bool sifEmBranco = false;
};

} // namespace pcp063
