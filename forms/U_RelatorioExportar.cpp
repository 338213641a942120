/*
 * Lets the user pick a format and a path, then passes the job to a printable-report form that
 * writes the file. The opener sets the query and the report before the dialog is used: Excel takes
 * its rows from the query, PDF is made from the report. The dialog creates the exporting form in
 * its constructor and deletes it in its destructor, so F_Print_Form5 is valid only while the
 * dialog exists.
 */
#include "forms/U_RelatorioExportar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "forms/C_Print_Form5.h"
#include "forms/Translation.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

TF_RelatorioExportar* F_RelatorioExportar = nullptr;
TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

using P = TranslatedText::Property;

// Each entry gives a name, a property and its texts in Portuguese, Spanish and English, in that
// order. The names repeat the object names given in the constructor, and the first entry stands
// for the window itself; change both places together.
std::vector<TranslatedText> exportTexts()
{
    return {
        {u"TF_RelatorioExportar", P::Caption, {u"Exportar", u"Exportar", u"Export"}},
        {u"B_Localiza", P::Caption, {u"&Salvar", u"&Guardar", u"&Save"}},
        {u"B_Localiza", P::Hint, {u"Salvar", u"Guardar", u"Save"}},
        {u"Label1", P::Caption, {u"Formato", u"Formato", u"Format"}},
        {u"Label11", P::Caption, {u"Caminho", u"Ruta", u"Path"}},
    };
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    B_Localiza->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    b_detalhe->hide();
    b_imprime->hide();

    Label1 = new QLabel(QStringLiteral("Formato"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    cxComboFormaExportar = new QComboBox(body());
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // B_LocalizaClick decides by index, not by text: 0 is Excel and any other index is PDF. Keep
    // Excel first.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label11 = new QLabel(QStringLiteral("Caminho"), body());
    Label11->setObjectName(QStringLiteral("Label11"));
    caminho = new QLineEdit(body());
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setMinimumWidth(360);
    b_arquivo = new QToolButton(body());
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(12, 10, 12, 12);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxComboFormaExportar, 1, 0);
    grid->addWidget(Label11, 2, 0);
    grid->addWidget(caminho, 3, 0);
    grid->addWidget(b_arquivo, 3, 1);
    grid->setRowStretch(4, 1);
    setTabOrder(cxComboFormaExportar, caminho);

    connect(b_arquivo, &QToolButton::clicked, this, [this] { guarded([this] { b_arquivoClick(); }); });
    siLang_F_RelatorioExportar = new FormTranslation(*this, QStringLiteral("TF_RelatorioExportar"), exportTexts());
    // Applied after all the controls exist and have their object names; the Portuguese texts set
    // above are the starting values.
    siLang_F_RelatorioExportar->apply(activeLanguage());

    // FormCreate: the printable-report base that does the exports.
    F_Print_Form5 = new TF_Print_Form5;
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    delete F_Print_Form5;
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::showEvent(QShowEvent* event)
{
    TF_Consult_Form5::showEvent(event);
    guarded([this] { FormShow(); });
}

// Each showing starts at Excel again, while the path keeps what was typed before.
void TF_RelatorioExportar::FormShow()
{
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // An empty result means no file was chosen; the path already in the field then stays.
    const QString chosen = dialogs().saveFileName(caminho->text(), QStringLiteral("xlsx"));
    if (!chosen.isEmpty())
        caminho->setText(chosen);
}

// Runs the base form's step first, then stops with a message and the focus on the path field if no
// path is given. If the source for the chosen format is null, nothing is exported.
void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        dialogs().message(MessageKind::Information, windowTitle(),
                          QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                          Ok);
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentIndex() != 0) {
        if (ppRelatorio)
            F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else if (Q_Registro) {
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
    }
}

} // namespace pcp063
