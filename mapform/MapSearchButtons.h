#pragma once

#include <QStringList>
#include <QVariant>

class QPlainTextEdit;

namespace pcp063 {

class TF_RMapa_SIGSIF_PCP063;

// The form's search buttons: each moves to its field, opens its search
// dialog, puts the choice into the field (or appends it to its memo) and
// runs the field's exit handling. F3 in a code field or a memo presses its
// button. The form's b_*Click handlers hand over to these.
class MapSearchButtons {
public:
    // Binds the form's search buttons (built already) and their F3 keys.
    explicit MapSearchButtons(TF_RMapa_SIGSIF_PCP063& form);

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

private:
    // The legacy dialog over `lines`; the chosen row's second column, or Null.
    QVariant searchLegacy(const QStringList& lines);
    QVariant searchGlobal(const QString& sql);
    // Appends the chosen codes to `memo`; false when cancelled.
    bool appendChoices(QPlainTextEdit* memo, const QString& sql);
    QString productionLinesSql() const;

    TF_RMapa_SIGSIF_PCP063& m_form;
};

} // namespace pcp063
