/*
 * Checks a field when the user leaves it and writes the name of its code into the label beside it.
 * Most handlers take the same path: 0 or an empty text writes one of the kAll texts and skips the
 * lookup, a code that is found writes its name, and one that isn't sends the focus back. The
 * family and group handlers depend on each other, because a group is looked up within its family.
 * The widgets are reached through m_form, so the form must have built them first.
 */
#include "mapform/MapFieldExits.h"

#include <QDateEdit>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "controls/NumEdit.h"
#include "db/Errors.h"
#include "db/U_TAVRO.h"
#include "mapform/MapFormTexts.h"
#include "mapform/U_RMapa_SIGSIF_PCP063.h"
#include "maps/MapLookups.h"

namespace pcp063 {

namespace {

// A found name: a non-blank text.
bool found(const QVariant& name)
{
    return !name.isNull() && !name.toString().trimmed().isEmpty();
}

} // namespace

void MapFieldExits::cxDataFinalExit()
{
    // Equal dates pass, so a period of one day is allowed. The focus goes to the initial date, not
    // to the final one just left.
    if (m_form.cxDataInicial->date() > m_form.cxDataFinal->date()) {
        m_form.error(QStringLiteral("Data Final menor que a Data Inicial! "));
        m_form.focusTo(m_form.cxDataInicial);
    }
}

void MapFieldExits::NumCategoriaExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    if (f.NumCategoria->value() == 0) {
        f.lbCategoria->setText(kAllM);
        return;
    }
    const QVariant name = nomeCategoriaSif(f.NumCategoria->value());
    // Only a null name counts as missing here, whereas the handlers that use found also turn down
    // a blank one.
    if (!name.isNull()) {
        f.lbCategoria->setText(name.toString());
        return;
    }
    f.titleBox(QStringLiteral("Categoria SIF não encontrada!"));
    f.lbCategoria->setText(kAllFSpaced);
    f.focusBack(f.NumCategoria);
}

void MapFieldExits::NumSIFExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    if (f.NumSIF->value() == 0) {
        f.lbGrupoSIF->setText(kAllM);
        return;
    }
    const QVariant name = nomeGrupoSif(f.NumSIF->value());
    if (!name.isNull()) {
        f.lbGrupoSIF->setText(name.toString());
        return;
    }
    f.titleBox(QStringLiteral("O Grupo SIF não foi encontrado!"));
    f.lbGrupoSIF->setText(kAllMSpaced);
    f.focusBack(f.NumSIF);
}

void MapFieldExits::NumLoteExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    if (f.NumLote->value() == 0) {
        f.lbLote->setText(kAllM);
        return;
    }
    // Lots are looked up with the form's company, so the result depends on the company chosen at
    // that moment. When the lookup fails, the label is left as it was.
    const QVariant name = nomeLote(f.companyCode(), f.NumLote->value());
    if (found(name))
        f.lbLote->setText(name.toString());
    else
        f.focusBack(f.NumLote);
}

void MapFieldExits::NumFamiliaExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    if (f.NumFamilia->value() == 0) {
        f.lbFamilia->setText(kAllF);
        // Without a family there is nothing to look a group up in, so the group goes back to 0
        // together with its label.
        f.NumGrupo->setValue(0);
        f.lbGrupo->setText(kAllM);
        return;
    }
    const QVariant name = nomeFamilia(f.NumFamilia->value());
    if (!found(name)) {
        f.focusBack(f.NumFamilia);
        return;
    }
    f.lbFamilia->setText(name.toString());
    f.NumGrupo->setEnabled(true);
    f.b_Grupo->setEnabled(true);
    f.focusTo(f.NumFamiliaREND);
}

void MapFieldExits::NumFamiliaRENDExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    if (f.NumFamiliaREND->value() == 0) {
        f.lbFamiliaRend->setText(kAllF);
        return;
    }
    const QVariant name = nomeFamiliaRendimento(f.NumFamiliaREND->value());
    if (found(name))
        f.lbFamiliaRend->setText(name.toString());
    else
        f.focusBack(f.NumFamiliaREND);
}

void MapFieldExits::NumGrupoExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    // nomeGrupo needs both codes, so a group without a family is turned down before any lookup.
    // Abort is thrown once the focus has moved, and it also ends the callers that don't catch it.
    if (f.NumGrupo->value() != 0 && f.NumFamilia->value() == 0) {
        f.warning(QStringLiteral("É necessário informar a família! "));
        f.focusTo(f.NumFamilia);
        throw Abort();
    }
    if (f.NumGrupo->value() == 0) {
        f.lbGrupo->setText(kAllM);
        return;
    }
    const QVariant name = nomeGrupo(f.NumFamilia->value(), f.NumGrupo->value());
    if (found(name))
        f.lbGrupo->setText(name.toString());
    else
        f.focusBack(f.NumGrupo);
}

void MapFieldExits::NumLinhaExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    // The code is read as text because that is how it is matched with CODIGO_LINHA. An emptied
    // field is set to 0 here, while a typed 0 only needs the label.
    const QString text = f.NumLinha->text().trimmed();
    if (text.isEmpty()) {
        f.NumLinha->setValue(0);
        f.lbLinha->setText(kAllF);
        return;
    }
    if (text == QStringLiteral("0")) {
        f.lbLinha->setText(kAllF);
        return;
    }
    // Two lookups in the same table: the typed code gives SEQUENCIAL_LINHA, and that value then
    // gives the DESCRICAO to show.
    const QVariant sequencial = BuscaValor(QStringLiteral("TAVRO_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                           QStringLiteral("CODIGO_LINHA"), QString(), text);
    if (found(sequencial)) {
        f.lbLinha->setText(BuscaValor(QStringLiteral("TAVRO_VEN.LINHA"), QStringLiteral("DESCRICAO"),
                                      QStringLiteral("SEQUENCIAL_LINHA"), QString(), sequencial)
                               .toString());
        return;
    }
    f.lbLinha->setText(kAllFSpaced);
    f.focusBack(f.NumLinha);
}

void MapFieldExits::NumOrdemExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    if (f.NumOrdem->value() == 0) {
        f.lbOrdem->setText(kAllF);
        return;
    }
    const QVariant name = nomeOrdemPcp(f.NumOrdem->value());
    if (found(name))
        f.lbOrdem->setText(name.toString());
    else
        f.focusBack(f.NumOrdem);
}

// The verification's own category is what this field checks.
void MapFieldExits::NumCategoriaProdExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    // This field has no name label, so the name is only tested for null; 0 passes without a
    // lookup.
    if (f.NumCategoriaProd->value() == 0 || !nomeCategoriaSif(f.NumCategoriaProd->value()).isNull())
        return;
    f.titleBox(QStringLiteral("Categoria SIF não encontrada!"));
    f.focusBack(f.NumCategoriaProd);
}

void MapFieldExits::edDestinoExit()
{
    TF_RMapa_SIGSIF_PCP063& f = m_form;
    const QString text = f.edDestino->text();
    if (text.isEmpty()) {
        f.lbDestino->setText(kAllMSpaced);
        return;
    }
    // The stock map ticks both variants, and then the text could mean a country or a state, so
    // nothing is looked up and the label stays.
    if (f.ckEstadualMapaVendas->isChecked() && f.ckInternacionalMapaVendas->isChecked()) {
        f.titleBox(QStringLiteral("Para Selecionar o Destino, Escolha Imprimir Interestadual ou Internacional!"));
        return;
    }
    // With neither variant ticked the text is taken as a state.
    const bool international = f.ckInternacionalMapaVendas->isChecked();
    const QVariant name = international ? nomePais(text) : nomeEstado(text);
    if (!name.isNull()) {
        f.lbDestino->setText(name.toString());
        return;
    }
    f.titleBox(international ? QStringLiteral("País não encontrado!") : QStringLiteral("Estado não encontrado!"));
    f.lbDestino->setText(kAllMSpaced);
    f.focusBack(f.edDestino);
}

void MapFieldExits::memoLinhaProdEnter()
{
    // Goes in a pair with memoLinhaProdExit, which turns KeyPreview on again for the rest of the
    // form.
    m_form.KeyPreview = false;
}

void MapFieldExits::memoLinhaProdExit()
{
    m_form.KeyPreview = true;
    // Spaces and line breaks alone count as a blank memo. Any other text empties the label, since
    // several lines have no single name to show.
    m_form.lbLinhaProducao->setText(m_form.memoLinhaProd->toPlainText().trimmed().isEmpty() ? kAllM : QString());
}

} // namespace pcp063
