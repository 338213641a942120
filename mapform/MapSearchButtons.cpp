/*
 * Runs the pick lists behind the map form's search buttons. The constructor binds the buttons and
 * F3 to the form's click handlers, which hand over to the methods here. A method enters its field
 * first, so that a refused exit from the previous field ends the click, then opens a dialog over a
 * query and leaves the field as it was when nothing is chosen. A single choice goes into the
 * field, followed by a direct call of the field's exit handling; the memo searches append lines
 * instead. The form's controls must exist before the object is made.
 */
#include "mapform/MapSearchButtons.h"

#include <optional>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "controls/NumEdit.h"
#include "db/Errors.h"
#include "db/ValueText.h"
#include "mapform/MapFormTexts.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/C_PesquisaMultiplaSelecao5.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

// The production lines of one company that are linked to the database login (session_user), so two
// users can get different lists for the same company. %1 takes the company code in
// productionLinesSql.
const char* const kLinhasProducaoSql =
    "SELECT lp.id_linha_producao, lp.descricao\n"
    "  FROM tavro_pcp.linha_producao lp\n"
    "  JOIN tavro_pcp.usuario_linha_producao ul ON ul.id_linha_producao = lp.id_linha_producao\n"
    " WHERE lp.codigo_empresa = %1\n"
    "   AND tavro.permissao_empresa(lp.codigo_empresa) = 1\n"
    "   AND ul.usuario = TRIM(session_user)\n"
    " ORDER BY lp.descricao";

// The legacy search's condition on a name column: the column folded as the
// dialog folds the typed word, so case and accents never keep a name hidden.
QString legacyWordCondition(const QString& column)
{
    return QStringLiteral(" WHERE ") + searchFoldedSql(column) + QStringLiteral(" like :wordsearch");
}

} // namespace

MapSearchButtons::MapSearchButtons(TF_RMapa_SIGSIF_PCP063& form) : m_form(form)
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    // A button missing from this table gets neither its icon nor a click handler from this class.
    // The click goes through the form's handler rather than straight to the method here, so a call
    // of the handler and a click run the same code.
    const std::pair<QToolButton*, void (TF_RMapa_SIGSIF_PCP063::*)()> buttons[] = {
        {f.b_Categoria, &TF_RMapa_SIGSIF_PCP063::b_CategoriaClick},
        {f.b_GrupoSif, &TF_RMapa_SIGSIF_PCP063::b_GrupoSifClick},
        {f.b_Destino, &TF_RMapa_SIGSIF_PCP063::b_DestinoClick},
        {f.b_Lote, &TF_RMapa_SIGSIF_PCP063::b_LoteClick},
        {f.b_Familia, &TF_RMapa_SIGSIF_PCP063::b_FamiliaClick},
        {f.b_familiaRend, &TF_RMapa_SIGSIF_PCP063::b_familiaRendClick},
        {f.b_Grupo, &TF_RMapa_SIGSIF_PCP063::b_GrupoClick},
        {f.b_Linha, &TF_RMapa_SIGSIF_PCP063::b_LinhaClick},
        {f.b_Ordem, &TF_RMapa_SIGSIF_PCP063::b_OrdemClick},
        {f.b_LinhaProducao, &TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoClick},
        {f.b_LinhaProducaoNao, &TF_RMapa_SIGSIF_PCP063::b_LinhaProducaoNaoClick},
        {f.b_grupoSifNao, &TF_RMapa_SIGSIF_PCP063::b_grupoSifNaoClick},
    };
    for (const auto& [button, handler] : buttons) {
        button->setIcon(f.style()->standardIcon(QStyle::SP_FileDialogContentsView));
        button->setText(QString());
        // The handler is copied into the lambda because the table is a local of the constructor
        // and is gone when the click comes. guarded stands between the handler and Qt, since an
        // exception, such as the Abort thrown by enterField, must not pass through Qt's event
        // loop.
        QObject::connect(button, &QToolButton::clicked, &f,
                         [&f, handler = handler] { guarded([&] { (f.*handler)(); }); });
    }
    // F3 in a code field presses its search button (the yield family's only
    // while that button is enabled).
    const std::pair<TNumEdit*, QToolButton*> keys[] = {
        {f.NumLote, f.b_Lote},   {f.NumFamilia, f.b_Familia}, {f.NumFamiliaREND, f.b_familiaRend},
        {f.NumGrupo, f.b_Grupo}, {f.NumLinha, f.b_Linha},     {f.NumOrdem, f.b_Ordem},
    };
    // The hint names F3 where it works: these fields and the three memos.
    for (QToolButton* button : {f.b_LinhaProducao, f.b_LinhaProducaoNao, f.b_grupoSifNao})
        button->setToolTip(QStringLiteral("Pesquisar (F3)"));
    for (const auto& [field, button] : keys) {
        button->setToolTip(QStringLiteral("Pesquisar (F3)"));
        field->OnKeyDown = [button = button](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_F3)
                return;
            key = 0;
            if (button->isEnabled())
                button->click();
        };
    }
}

QVariant MapSearchButtons::searchLegacy(const QStringList& lines)
{
    // The dialog is one shared object, so its query is closed and its settings are given anew for
    // this search. ResultField 2 is why the legacy queries name the code, or the state's letters,
    // as their second column; swapping the columns would return the description.
    F_PesquisaGlobal->Query.close();
    F_PesquisaGlobal->Query.setSql(lines);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

QVariant MapSearchButtons::searchGlobal(const QString& sql)
{
    // The queries passed here select the code as their first column and its name as the second,
    // the reverse of the legacy ones.
    return F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString());
}

bool MapSearchButtons::appendChoices(QPlainTextEdit* memo, const QString& sql)
{
    m_form.enterField(memo);
    auto dialog = std::make_unique<TF_PesquisaMultiplaSelecao5>();
    const std::optional<QStringList> chosen = dialog->Open(sql, 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    if (!chosen)
        return false;
    // Codes are added below the lines already there, one per line, with no check for repeats: a
    // memo holding 4 becomes 4, 4, 7 when 4 and 7 are chosen. Accepting with an empty list adds
    // nothing and still returns true.
    for (const QString& code : *chosen)
        memo->appendPlainText(code);
    return true;
}

// The company is a number of the form, never text the user typed into SQL.
QString MapSearchButtons::productionLinesSql() const
{
    return QString::fromLatin1(kLinhasProducaoSql).arg(shortestNumber(m_form.companyCode()));
}

void MapSearchButtons::b_CategoriaClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumCategoria);
    const QVariant chosen = searchLegacy(
        {QStringLiteral("SELECT Descricao AS \"Descrição\", ID_CATEGORIA_SIF AS \"Código\""),
         QStringLiteral("  FROM TAVRO_VEN.V_CATEGORIA_SIF"), legacyWordCondition(QStringLiteral("descricao"))});
    if (chosen.isNull())
        return;
    // The focus is still in the field, so no exit event follows by itself; the exit handling is
    // called here for it to run on the chosen code.
    f.NumCategoria->setValue(chosen.toDouble());
    f.NumCategoriaExit();
}

void MapSearchButtons::b_GrupoSifClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumSIF);
    const QVariant chosen = searchLegacy(
        {QStringLiteral("SELECT Descricao AS \"Descrição\", CODIGO_INSPECAO AS \"Código\""),
         QStringLiteral("  FROM TAVRO_PEC.INSPECAO_FEDERAL"), legacyWordCondition(QStringLiteral("descricao"))});
    if (chosen.isNull())
        return;
    f.NumSIF->setValue(chosen.toDouble());
    f.NumSIFExit();
}

void MapSearchButtons::b_DestinoClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.edDestino);
    const bool state = f.ckEstadualMapaVendas->isChecked();
    // Equal states mean that both boxes are ticked or neither is, and then it is undecided whether
    // a destination is a state or a country.
    if (state == f.ckInternacionalMapaVendas->isChecked()) {
        f.titleBox(QStringLiteral("Para Pesquisar o Destino, Escolha Imprimir Interestadual ou Internacional!"));
        return;
    }
    const QVariant chosen =
        state
            ? searchLegacy({QStringLiteral("SELECT NOME AS \"Descrição\", UF AS \"UF\""),
                            QStringLiteral("  FROM tavro_mat.estado"), legacyWordCondition(QStringLiteral("NOME"))})
            : searchLegacy({QStringLiteral("SELECT Descricao AS \"Descrição\", id_pais AS \"Código\""),
                            QStringLiteral("  FROM tavro_fis.pais"), legacyWordCondition(QStringLiteral("descricao"))});
    if (chosen.isNull())
        return;
    // A state is kept by its letters as text, while a country's code is a number written without
    // decimals: 105 read as a double gives "105", not an exponent form.
    f.edDestino->setText(state ? chosen.toString() : QString::number(chosen.toDouble(), 'f', 0));
    f.edDestinoExit();
}

void MapSearchButtons::b_LoteClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumLote);
    const QVariant chosen = searchGlobal(
        QStringLiteral("SELECT numero_lote AS \"Lote\", descricao AS \"Descrição\" FROM tavro_pcp.parametro_lote"));
    if (chosen.isNull())
        return;
    f.NumLote->setValue(chosen.toDouble());
    f.NumLoteExit();
}

void MapSearchButtons::b_FamiliaClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumFamilia);
    const QVariant chosen = searchGlobal(
        QStringLiteral("SELECT codigo_familia AS \"Código\", nome AS \"Nome\" FROM TAVRO_MAT.FAMILIA ORDER BY nome"));
    if (chosen.isNull())
        return;
    f.NumFamilia->setValue(chosen.toDouble());
    f.NumFamiliaExit();
}

void MapSearchButtons::b_familiaRendClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumFamiliaREND);
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO_FAMILIA AS \"Código\", DESCRICAO AS \"Nome\", ATIVO FROM TAVRO_PCP.FAMILIA");
    const std::optional<QStringList> chosen = F_PesquisaGlobal5Report->Open();
    // This dialog returns a list even though one family is wanted: the first entry is taken, and
    // an empty list counts as no choice.
    if (!chosen || chosen->isEmpty())
        return;
    f.NumFamiliaREND->setValue(chosen->first().toDouble());
    f.NumFamiliaRENDExit();
}

void MapSearchButtons::b_GrupoClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumGrupo);
    // Groups are listed within a family, so family 0 ends the click. The move to NumFamilia is
    // queued by focusTo and still happens after the throw.
    if (f.NumFamilia->value() == 0) {
        f.warning(QStringLiteral("É necessário informar a família! "));
        f.focusTo(f.NumFamilia);
        throw Abort();
    }
    // The family is a number of the field, never text the user typed into SQL.
    const QString family = shortestNumber(f.NumFamilia->value());
    // One arg call fills both %1 markers: with family 12 the CASE yields 12 and the groups of
    // family 12 are listed.
    const QVariant chosen = searchGlobal(
        QStringLiteral("SELECT DISTINCT codigo_grupo AS \"Código\", Nome AS \"Nome\" FROM TAVRO_MAT.Grupo "
                       "WHERE codigo_familia = CASE WHEN %1 = 0 THEN codigo_familia ELSE %1 END ORDER BY nome")
            .arg(family));
    if (chosen.isNull())
        return;
    f.NumGrupo->setValue(chosen.toDouble());
    f.NumGrupoExit();
}

void MapSearchButtons::b_LinhaClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumLinha);
    const QVariant chosen = searchGlobal(QStringLiteral(
        "SELECT codigo_linha AS \"Código\", descricao AS \"Descrição\" FROM tavro_ven.linha ORDER BY descricao"));
    if (chosen.isNull())
        return;
    // The code is set as text, and the form reads this field's text for its filters too, so the
    // code is not changed by a trip through a number.
    f.NumLinha->setText(chosen.toString());
    f.NumLinhaExit();
}

void MapSearchButtons::b_OrdemClick()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    f.enterField(f.NumOrdem);
    const QVariant chosen = searchGlobal(
        QStringLiteral("SELECT ID_TABELA_PCP AS \"Número\", DESCRICAO AS \"Descrição\" FROM TAVRO_PCP.TABELA_PCP"));
    if (chosen.isNull())
        return;
    f.NumOrdem->setValue(chosen.toDouble());
    f.NumOrdemExit();
}

void MapSearchButtons::b_LinhaProducaoClick()
{
    const bool chosen = appendChoices(m_form.memoLinhaProd, productionLinesSql());
    m_form.lbLinhaProducao->setText(chosen ? QString() : kAllM);
}

void MapSearchButtons::b_LinhaProducaoNaoClick()
{
    appendChoices(m_form.MemoLinhaProdNao, productionLinesSql());
}

void MapSearchButtons::b_grupoSifNaoClick()
{
    appendChoices(m_form.MemoGrupoSIFNao,
                  QStringLiteral("SELECT CODIGO_INSPECAO AS \"Código\", Descricao AS \"Descrição\"\n"
                                 "  FROM TAVRO_PEC.INSPECAO_FEDERAL ORDER BY CODIGO_INSPECAO"));
}

} // namespace pcp063
