#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "db/Query.h"
#include "forms/C_Print_Form5.h"
#include "mapform/MapChoiceRules.h"
#include "maps/MapFilters.h"

class QCheckBox;
class QPushButton;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pcp063 {

class MapAuditButtons;
class MapFieldExits;
class MapSearchButtons;
class MapStep;
class RelatorioCobertura;
class TNumEdit;

// The map form "PCP063 - Relatório Mapa SIGSIF": company, period and the
// filters of each map; view, print and export produce the first chosen map
// that has rows. Its jobs live in units of their own: the layout
// (MapFormLayout), the map choice rules (MapChoiceRules), the field exits
// (MapFieldExits), the search buttons (MapSearchButtons) and the buttons of
// the checks and records (MapAuditButtons); its handlers hand over to them.
class TF_RMapa_SIGSIF_PCP063 : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RMapa_SIGSIF_PCP063(QWidget* parent = nullptr);
    // A form that runs `steps` in place of every map (tests give it maps of
    // their own).
    TF_RMapa_SIGSIF_PCP063(std::vector<std::unique_ptr<MapStep>> steps, QWidget* parent = nullptr);
    ~TF_RMapa_SIGSIF_PCP063() override;

    // The filters as the controls hold them now.
    MapFilters filters() const;
    const std::vector<std::unique_ptr<MapStep>>& steps() const { return m_steps; }

    Query Q_Empresa;
    Query Q_Linha;

    QComboBox* dbLookEmpresa;
    QDateEdit* cxDataInicial;
    QDateEdit* cxDataFinal;
    TNumEdit* NumCategoria;
    QLabel* lbCategoria;
    QToolButton* b_Categoria;
    TNumEdit* NumSIF;
    QLabel* lbGrupoSIF;
    QToolButton* b_GrupoSif;

    QCheckBox* ckProdutos;
    TNumEdit* NumCategoriaProd;
    TNumEdit* NumSIFProd;
    QCheckBox* ckSifBr;

    QCheckBox* ckMapaAbate;
    QComboBox* DBLookLinha;
    QCheckBox* ckOrdMunicipio;

    QCheckBox* CkMapaRecebimento;
    QCheckBox* chkRetEst;
    QCheckBox* chkComp;
    QCheckBox* chkRetArm;
    QCheckBox* chkTransP;
    QCheckBox* chkTransTri;
    QCheckBox* chkProdRast;
    QCheckBox* chkAbertos;
    QCheckBox* ChkEncerrados;
    QCheckBox* ckInterMapRec;
    QCheckBox* ckImpMapRec;

    QCheckBox* ckMapaVendas;
    QLineEdit* edDestino;
    QLabel* lbDestino;
    QToolButton* b_Destino;
    QCheckBox* ckEstadualMapaVendas;
    QCheckBox* ckInternacionalMapaVendas;

    QCheckBox* ckMapaProducao;
    QPlainTextEdit* memoLinhaProd;
    QToolButton* b_LinhaProducao;
    QLabel* lbLinhaProducao;
    QComboBox* cbTipoProd;
    TNumEdit* NumLote;
    QLabel* lbLote;
    QToolButton* b_Lote;
    TNumEdit* NumFamilia;
    QLabel* lbFamilia;
    QToolButton* b_Familia;
    TNumEdit* NumFamiliaREND;
    QLabel* lbFamiliaRend;
    QToolButton* b_familiaRend;
    TNumEdit* NumGrupo;
    QLabel* lbGrupo;
    QToolButton* b_Grupo;
    TNumEdit* NumLinha;
    QLabel* lbLinha;
    QToolButton* b_Linha;
    TNumEdit* NumOrdem;
    QLabel* lbOrdem;
    QToolButton* b_Ordem;
    QCheckBox* ckvisualizaSobras;
    QPlainTextEdit* MemoLinhaProdNao;
    QToolButton* b_LinhaProducaoNao;
    QPlainTextEdit* MemoGrupoSIFNao;
    QToolButton* b_grupoSifNao;

    QCheckBox* ckMapaEstoque;
    // The stock reconciliation of the chosen company, period and filters.
    QPushButton* B_ConciliacaoEstoque;
    QPushButton* B_ContaCobertura;
    // The day check of the chosen maps: every day tied, the documents of
    // the days picked or drawn listed.
    QPushButton* B_ConferenciaDias;
    // The chosen maps of the period recorded as sent, after a confirmation;
    // and the recorded maps of the period run again against their records.
    QPushButton* B_RegistrarEnvio;
    QPushButton* B_CompararEnvio;
    // The coverage report the button last prepared, if any.
    const RelatorioCobertura* coverageReport() const;

    // Off while a memo has the focus, so that Enter starts a new line.
    bool KeyPreview = true;
    bool previewKey(QKeyEvent& event) override;

    void FormShow() override;
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override;

    // Field exits (MapFieldExits; the company's reloads its slaughter lines).
    void dbLookEmpresaExit();
    void cxDataFinalExit();
    void edDestinoExit();
    void NumCategoriaExit();
    void NumSIFExit();
    void NumLoteExit();
    void NumFamiliaExit();
    void NumFamiliaRENDExit();
    void NumGrupoExit();
    void NumLinhaExit();
    void NumOrdemExit();
    void NumCategoriaProdExit();
    void memoLinhaProdEnter();
    void memoLinhaProdExit();

    // The map choice (MapChoiceRules), raised by each box's change.
    void ckMapaAbateClick();
    void CkMapaRecebimentoClick();
    void ckMapaVendasClick();
    void ckMapaProducaoClick();
    void ckMapaEstoqueClick();
    void ckProdutosClick();
    void ckInterMapRecClick();
    void ckImpMapRecClick();
    void ckEstadualMapaVendasClick();
    void ckInternacionalMapaVendasClick();
    // The slaughter map's statement follows the town order at once.
    void ckOrdMunicipioClick();

    // The checks and the records (MapAuditButtons).
    void B_ConciliacaoEstoqueClick();
    void B_ContaCoberturaClick();
    void B_ConferenciaDiasClick();
    void B_RegistrarEnvioClick();
    void B_CompararEnvioClick();
    // The month's review of the chosen maps.
    void b_graficoClick();
    // The check's and review's own steps, and the names of the ticked maps
    // that have a day check and a review.
    std::vector<MapStep*> auditSteps(QStringList& chosen);

    // Search buttons (MapSearchButtons): each opens its search dialog, puts
    // the choice into its field (or appends it to its memo) and runs the
    // field's exit handling.
    void b_CategoriaClick();
    void b_GrupoSifClick();
    void b_DestinoClick();
    void b_LoteClick();
    void b_FamiliaClick();
    void b_familiaRendClick();
    void b_GrupoClick();
    void b_LinhaClick();
    void b_OrdemClick();
    void b_LinhaProducaoClick();
    void b_LinhaProducaoNaoClick();
    void b_grupoSifNaoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The jobs use the form's messages, focus moves and checks of the
    // company and the period.
    friend class MapAuditButtons;
    friend class MapFieldExits;
    friend class MapSearchButtons;

    void connectHandlers();
    void openLinhas();
    double companyCode() const;
    bool validate();
    // False, after an error message, when the user may see no company.
    bool hasCompany();
    // False, after telling the user, when the period ends before it starts.
    bool hasPeriod();
    bool isSelected(const MapStep& step) const;

    // The map choice rules run on the boxes as they are after `changed`
    // changed, and the form takes what they say: the boxes' states and the
    // options of each map whose rule ran.
    void followMapChoice(MapBox changed);
    std::array<QCheckBox*, kMapBoxCount> mapBoxes() const;
    std::vector<QWidget*> mapOptions(MapBox map) const;

    // Message boxes of the form carry its caption.
    void titleBox(const QString& text);
    void error(const QString& text);
    void warning(const QString& text);
    // Gives the focus to `control` once Qt has finished moving it; when it
    // goes back to the field being left, that field's check has failed.
    void focusBack(QWidget* control);
    // Moves the focus to a search button's field; a silent abort when the
    // field being left refused to let it go.
    void enterField(QWidget* field);
    void focusTo(QWidget* control);

    // Enter and exit handling of controls other than numeric fields.
    void watchFocus(QWidget* control, std::function<void()> onEnter, std::function<void()> onExit);
    struct FocusWatch {
        QWidget* control;
        std::function<void()> onEnter;
        std::function<void()> onExit;
        bool inside = false;
    };
    std::vector<FocusWatch> m_focusWatches;

    std::vector<std::unique_ptr<MapStep>> m_steps;
    std::unique_ptr<MapFieldExits> m_exits;
    std::unique_ptr<MapSearchButtons> m_search;
    std::unique_ptr<MapAuditButtons> m_audit;
};

} // namespace pcp063
