#pragma once

namespace pcp063 {

class TF_RMapa_SIGSIF_PCP063;

// What leaving a field of the form does: a code is looked up and its name
// shown beside it, or the user is told and sent back to the field; the
// period is checked; the memos give Enter back to new lines while they have
// the focus. The form's exit handlers of the same names hand over to these.
class MapFieldExits {
public:
    explicit MapFieldExits(TF_RMapa_SIGSIF_PCP063& form) : m_form(form) {}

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

private:
    TF_RMapa_SIGSIF_PCP063& m_form;
};

} // namespace pcp063
