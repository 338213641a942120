#include "maps/verificacao/VerificaProdutos.h"

#include "db/ValueText.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"

namespace pcp063 {

using namespace report;

namespace {

// Unblocked products (material of type "P", situation "D") of an active SIF
// category and a SIF group with an inspection code.
const char* const kComGrupoSql = R"SQL(SELECT p.sequencial_produto AS SEQUENCIAL_PRODUTO,
       p.codigo_produto AS CODIGO_PRODUTO,
       p.descricao AS DESC_PROD,
       'DESBLOQUEADO' AS SITUACAO,
       cs.id_categoria_sif AS ID_CATEGORIA_SIF,
       cs.descricao AS DESC_CAT_SIF,
       inf.codigo_inspecao AS CODIGO_INSPECAO,
       inf.descricao AS DESC_INSP_SIF,
       p.data_criacao AS DATA_CRIACAO,
       CASE WHEN p.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS COMESTIVEL
  FROM tavro_ven.produto p
  JOIN tavro_mat.v_material m ON m.codigo_material = p.codigo_material
  JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
  JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
 WHERE m.tipo_material = 'P'
   AND m.situacao = 'D'
   AND inf.codigo_inspecao IS NOT NULL
   AND (:CODIGO_INSP = 0 OR inf.codigo_inspecao = :CODIGO_INSP)
   AND (:CODIGO_CATEGORIA = 0 OR cs.id_categoria_sif = :CODIGO_CATEGORIA))SQL";

// Unblocked products of an active category whose SIF group is blank: no
// group entry, or one without an inspection code (the list is for finding
// exactly these); their group column shows the product's raw reference.
const char* const kGrupoEmBrancoSql = R"SQL(SELECT p.sequencial_produto,
       p.codigo_produto,
       p.descricao,
       'DESBLOQUEADO',
       cs.id_categoria_sif,
       cs.descricao,
       p.id_inspecao_federal,
       CAST(NULL AS varchar),
       p.data_criacao,
       CASE WHEN p.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END
  FROM tavro_ven.produto p
  JOIN tavro_mat.v_material m ON m.codigo_material = p.codigo_material
  JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
 WHERE m.tipo_material = 'P'
   AND m.situacao = 'D'
   AND (:CODIGO_CATEGORIA = 0 OR cs.id_categoria_sif = :CODIGO_CATEGORIA)
   AND NOT EXISTS (SELECT 1 FROM tavro_pec.inspecao_federal inf
                    WHERE inf.id_inspecao_federal = p.id_inspecao_federal
                      AND inf.codigo_inspecao IS NOT NULL)
   AND p.codigo_produto <> '9991')SQL";

const char* const kOrdemSql = "ORDER BY DESC_PROD, CODIGO_PRODUTO";

// The synthetic list: products with a valid group. The total list: those
// and the blank-group ones.
QString sinteticoSql()
{
    return QString::fromUtf8(kComGrupoSql) + u'\n' + QString::fromLatin1(kOrdemSql);
}

QString totalSql()
{
    return QString::fromUtf8(kComGrupoSql) + QStringLiteral("\nUNION\n") + QString::fromUtf8(kGrupoEmBrancoSql) +
           u'\n' + QString::fromLatin1(kOrdemSql);
}

// Headings and fields at the places the listing has always had them.
const std::vector<MapColumn> kColumns = {
    {"Código", "CODIGO_PRODUTO", 2.6, 12.4, Qt::AlignRight},
    {"Descrição", "DESC_PROD", 18.5, 61.2, Qt::AlignLeft},
    {"Grupo SIF", "CODIGO_INSPECAO", 84.7, 12.4, Qt::AlignRight},
    {"Categoria", "ID_CATEGORIA_SIF", 99.0, 12.4, Qt::AlignRight},
    {"Descrição", "DESC_CAT_SIF", 115.1, 57.8, Qt::AlignLeft},
    {"Comestível", "COMESTIVEL", 176.5, 20.8, Qt::AlignLeft},
};

} // namespace

VerificaProdutos::VerificaProdutos()
{
    Q_MAPA_VerificaProdSint.setSqlText(sinteticoSql());
    Q_MAPA_VerificaProdTotal.setSqlText(totalSql());
    Q_MAPA_VerificaProd.setSqlText(sinteticoSql());
    m_frame.title = QStringLiteral("Listagem de Produtos - Inconsistências no Cadastro Categoria/Grupo SIF");
    m_frame.logoName = QStringLiteral("ImageLogoVerificaProd");
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioVerificaProd");
    m_frame.companyCaptionName = QStringLiteral("pplblDEscEmpresaVerificaProd");
    m_frame.linesAbovePeriod = {{QStringLiteral("ppLabelGrupoSIF"), QStringLiteral("Grupo SIF:"),
                                 QStringLiteral("pplbGrupoSIFVerificaProd")},
                                {QStringLiteral("ppLabelCategoria"), QStringLiteral("Categoria:"),
                                 QStringLiteral("pplCategoriaVerificaProd")}};
    m_frame.pageLabel.clear(); // the listing prints no page number
    buildLayout();
    ppVerificaProd.dataPipeline = &ppDBVerificaProd;
    ppVerificaProd.allowPrintToFile = true;
    ppVerificaProd.printerDocumentName = m_frame.title;
    // ppVerificaProdBeforePrint: the user and the logo; no SIF number.
    ppVerificaProd.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, 0); };
}

QString VerificaProdutos::emptyMessage() const
{
    return QStringLiteral("Listagem de Produtos - Nenhuma informação encontrada!");
}

void VerificaProdutos::prepare(const MapFilters& f)
{
    Q_MAPA_VerificaProd.close();
    Q_MAPA_VerificaProd.setSql(f.sifEmBranco ? Q_MAPA_VerificaProdTotal.sql() : Q_MAPA_VerificaProdSint.sql());
    if (auto* blank = ppVerificaProd.find<CheckBox>(QStringLiteral("ckSIFBrRel")))
        blank->checked = f.sifEmBranco;
    Q_MAPA_VerificaProd.param(QStringLiteral("CODIGO_INSP")).setFloat(f.numSIFProd);
    Q_MAPA_VerificaProd.param(QStringLiteral("CODIGO_CATEGORIA")).setFloat(f.numCategoriaProd);
    setCaption(ppVerificaProd, m_frame.companyCaptionName, f.razaoSocial);
    setCaption(ppVerificaProd, QStringLiteral("pplbGrupoSIFVerificaProd"), shortestNumber(f.numSIFProd));
    setCaption(ppVerificaProd, QStringLiteral("pplCategoriaVerificaProd"), shortestNumber(f.numCategoriaProd));
    openStatement(Q_MAPA_VerificaProd);
}

void VerificaProdutos::buildLayout()
{
    const double width = ppVerificaProd.printableRect().width();
    Band& header = ppVerificaProd.pageHeader;
    const double top = buildPageFrame(ppVerificaProd, m_frame);
    // Beside the SIF group's caption: whether blank groups are listed too.
    auto& blank = header.add<CheckBox>(QStringLiteral("ckSIFBrRel"), QRectF(60, 26.5 + 3.5, 40, 3.5),
                                       QStringLiteral("Grupo SIF em Branco"));
    blank.font.italic = true;
    header.height = std::max(43.4, addColumnHeadings(header, top, width, kColumns));
    ppVerificaProd.detail.height = 4.2;
    addDetailFields(ppVerificaProd.detail, kColumns, QString(), QString());
}

} // namespace pcp063
