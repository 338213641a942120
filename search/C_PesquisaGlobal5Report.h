#pragma once

#include <optional>

#include "search/SearchDialog.h"

class QCheckBox;

namespace pcp063 {

// What a caller sets before each opening; back to these defaults after
// every opening, however it ends.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo; // the active-flag column (1 active, 0 inactive), in capitals
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// The search dialog of report filters: driven by a parameter record, with an
// active/inactive filter and, on request, tick boxes for several rows. The
// ticks live in the dialog only. Returns the chosen values as strings.
class TF_PesquisaGlobal5Report : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QToolButton* B_Tabela;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QWidget* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;

    // Nothing when the user cancelled or the opening failed (the failure is
    // not reported).
    std::optional<QStringList> Open();

    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    void search() override;
    void titleClicked(int column) override;
    void FormShow() override;

private:
    bool isActiveFlag(const QString& field) const;
    // Shows the query's rows: the tick column in multiple selection, the
    // active-flag column hidden, the first row current.
    void showRows();
    // Opens the query's text as it stands and shows its rows.
    void openRows();
    // A row's values but the tick, to find it again after a new ordering.
    QString rowKey(int row);
    QStringList statementLines() const;
    std::optional<QStringList> openAndRun();
    QStringList result();
    void tickAll(const std::function<bool(bool)>& tick);
};

// The module's one instance: the entry point makes it at start-up and frees it
// at LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace pcp063
