/*
 * Gives report screens their view, print, export and send buttons and the work behind exporting.
 * Clicks on view and print pass through guardButton() and guardedClick(), which check the form's
 * state and let one handler run at a time before EventoVisualizaFilho or EventoImprimeFilho is
 * called. The export methods write a report to PDF or a query to a workbook and tell the user the
 * result. Captions follow the active language, and each change of it also sets the texts of the
 * standard message boxes.
 */
#include "forms/C_Print_Form5.h"
#include "forms/FormFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPrinter>
#include <QShowEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "db/Query.h"
#include "db/ValueText.h"
#include "forms/Spreadsheet.h"
#include "forms/Translation.h"
#include "forms/U_Preview.h"
#include "forms/U_RelatorioExportar.h"
#include "report/Report.h"
#include "ui/DialogService.h"
#include "ui/ExceptionGuard.h"
#include "ui/LangDispatcher.h"

namespace pcp063 {

namespace {

using P = TranslatedText::Property;

std::vector<TranslatedText> printFormTexts()
{
    return {
        {u"TF_Print_Form5", P::Caption, {u"Relatorio", u"Reporte", u"Report"}},
        {u"B_Visualiza", P::Caption, {u"&Visualiza", u"&Ver", u"&View"}},
        {u"B_Imprime", P::Caption, {u"&Imprime", u"&Imprime", u"&Print"}},
        {u"B_Envia", P::Caption, {u"&Envia", u"&Envia", u"&Send"}},
        {u"b_grafico", P::Caption, {u"&Gráfico", u"&Gráfico", u"&Chart"}},
        {u"B_Sair", P::Caption, {u"&Sair", u"&Salir", u"E&xit"}},
        {u"B_Visualiza",
         P::Hint,
         {u"Exibir o relatório em vídeo", u"Vea el informe en video", u"View the report on video"}},
        {u"B_Imprime", P::Hint, {u"Imprimir o relatório", u"Imprimir el informe", u"Print the report"}},
        {u"B_Envia", P::Hint, {u"Enviar E-mail", u"Enviar correo", u"Send E-mail"}},
        {u"B_Sair", P::Hint, {u"Fechar a janela", u"Cierre la ventana", u"Close the window"}},
    };
}

// The standard message boxes' captions that the same translation carries;
// its Portuguese entries are the English words.
MessageBoxTexts messageBoxTextsFor(int language)
{
    // Any language but Spanish gets the default texts, which also undoes an earlier change to
    // Spanish.
    if (language != LangDispatcher::kSpanish)
        return MessageBoxTexts{};
    MessageBoxTexts texts;
    texts.warning = QStringLiteral("Advertencia");
    texts.error = QStringLiteral("Error");
    texts.information = QStringLiteral("Información");
    texts.confirm = QStringLiteral("Confirmar");
    texts.yes = QStringLiteral("&Sí");
    texts.no = QStringLiteral("&No");
    texts.ok = QStringLiteral("OK");
    texts.cancel = QStringLiteral("Cancelar");
    texts.abort = QStringLiteral("&Abortar");
    texts.retry = QStringLiteral("&Reintente");
    texts.ignore = QStringLiteral("&Pasar por alto");
    texts.all = QStringLiteral("&Todo");
    texts.noToAll = QStringLiteral("N&o a todo");
    texts.yesToAll = QStringLiteral("Sí &a todo");
    texts.help = QStringLiteral("&Ayudar");
    return texts;
}

const QString kOverwrite = QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");

// A number as the module's settings write it ("1234,5", "-0,25"): nothing
// but a sign, digits and one decimal separator.
bool localeNumber(const QString& text, double& value)
{
    // "1234,5" passes and gives 1234.5. "1.234,5" does not, because of the thousands point, and
    // "1.5" fails for the same reason. `value` is left alone when the text does not match.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    value = QString(text).replace(u',', u'.').toDouble();
    return true;
}

// A text with a day alone becomes the start of that day. When neither form fits, the result is
// invalid, and callers must test for it.
QDateTime localeDateTime(const QString& text)
{
    QDateTime value = momentFromText(text);
    if (!value.isValid())
        value = dayFromText(text).startOfDay();
    return value;
}

} // namespace

TF_Print_Form5::~TF_Print_Form5() = default;

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = addToolBarFrame(*this, *layout);
    B_Visualiza = addToolBarButton(*ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                   QStringLiteral("Exibir o relatório em vídeo"), QStyle::SP_FileDialogContentsView);
    B_Imprime = addToolBarButton(*ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    B_Exportar = addToolBarButton(*ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                  QStringLiteral("Exportar"), QStyle::SP_ArrowRight);
    B_Envia = addToolBarButton(*ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                               QStringLiteral("Enviar E-mail"), QStyle::SP_MessageBoxInformation);
    b_grafico = addToolBarButton(*ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                 QStringLiteral("Exibir o gráfico da consulta"), QStyle::SP_FileDialogDetailedView);
    addToolBarDivider(*ToolBar1, QStringLiteral("ToolButton1"), 8);
    B_Sair = addToolBarButton(*ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton);
    // Hidden until a form that offers them shows them.
    B_Exportar->hide();
    B_Envia->hide();
    b_grafico->hide();
    PrintDialog1 = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("Body"));
    layout->addWidget(m_body, 1);

    siLang_F_Print_Form5 = new FormTranslation(*this, QStringLiteral("TF_Print_Form5"), printFormTexts());
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    // Connected before apply() below, so that the first translation already sets the message box
    // texts.
    connect(siLang_F_Print_Form5, &FormTranslation::applied, this,
            [](int language) { messageBoxTexts() = messageBoxTextsFor(language); });
    siLang_F_Print_Form5->apply(activeLanguage());

    // FormCreate: let pending window messages through once, then put the
    // guard between the buttons and the derived form's handlers.
    QCoreApplication::processEvents();
    // Defaults that a form may replace. The guarded buttons read these members at the click, so a
    // handler assigned after this constructor still takes effect.
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
    guardButton(B_Visualiza, [this](QObject* sender) { EventoVisualizaFilho(sender); });
    guardButton(B_Imprime, [this](QObject* sender) { EventoImprimeFilho(sender); });
    // Not guarded: the exit button works without the focus check and does not depend on
    // BotaoClicado.
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    BotaoClicado = false;
}

void TF_Print_Form5::guardButton(QAbstractButton* button, std::function<void(QObject* Sender)> handler)
{
    // The checks throw Abort, so guardedClick() has to run inside guarded(), which keeps the
    // exception from reaching Qt's event loop.
    connect(button, &QAbstractButton::clicked, this,
            [this, button, handler = std::move(handler)] { guarded([&] { guardedClick(button, handler); }); });
}

void TF_Print_Form5::guardedClick(QObject* sender, const std::function<void(QObject*)>& handler)
{
    // A button's shortcut clicks a moment after its key: a form closed by
    // then produces nothing.
    if (!isVisible())
        throw Abort();
    // The field being edited is checked first; a check that fails ends the click.
    if (!takeFocusOff(*this))
        throw Abort();
    // A handler may open a dialog, and its event loop can deliver another click; that click ends
    // here. The throw stands outside the try block so that the refused click does not clear the
    // flag of the one still running. The flag is shared, so viewing also holds back printing.
    if (BotaoClicado)
        throw Abort();
    BotaoClicado = true;
    try {
        // An empty handler is allowed: the click then only goes through the checks.
        if (handler)
            handler(sender);
    } catch (...) {
        // Without this reset a failed handler would leave every guarded button refusing clicks for
        // as long as the form lives.
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TF_Print_Form5::B_VisualizaClick(QObject*)
{
}

void TF_Print_Form5::B_ConfiguraClick()
{
    // Any page may be asked for: the set-up comes before any report.
    constexpr int kAnyPage = 9999;
    // The dialog opens on the printer preferred so far, and the choice is kept only when
    // printSetup() returns true.
    report::applyPreferredPrinter(*PrintDialog1);
    if (dialogs().printSetup(*PrintDialog1, false, kAnyPage))
        report::setPreferredPrinter(*PrintDialog1);
}

void TF_Print_Form5::ToolButton6Click()
{
    close();
}

void TF_Print_Form5::B_ImprimeClick(QObject*)
{
}

void TF_Print_Form5::FormShow()
{
}

void TF_Print_Form5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per opening: a window restored from the task bar (a spontaneous
    // show) keeps what the user chose.
    if (event->spontaneous() || m_opened)
        return;
    // Set before FormShow(), so a show event that arrives while it runs does not start it again. A
    // FormShow() that fails is not retried until the form has been hidden and opened anew.
    m_opened = true;
    guarded([this] { FormShow(); });
}

void TF_Print_Form5::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Minimizing is a spontaneous hide and keeps the flag; hiding or closing the form by the
    // program clears it, so the next opening calls FormShow() again.
    if (!event->spontaneous())
        m_opened = false;
}

bool TF_Print_Form5::previewKey(QKeyEvent& event)
{
    return moveOnEnter(*this, event);
}

void TF_Print_Form5::Preview(QObject*, report::Report& Report)
{
    TF_Preview preview(this);
    preview.Execute(Report);
}

bool TF_Print_Form5::mayWrite(const QString& path)
{
    // A new path needs no question. For an existing one, any answer but Yes, such as closing the
    // box, means no.
    if (!QFileInfo::exists(path))
        return true;
    return dialogs().message(MessageKind::Warning, windowTitle(), kOverwrite, Yes | No) == Yes;
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho)
{
    if (!mayWrite(caminho))
        return;
    // Both settings stay on the report after the export: printing it elsewhere later means setting
    // them again. If print() throws, the success message is not shown.
    ppRelatorio.deviceType = QStringLiteral("PDFFile");
    ppRelatorio.textFileName = caminho;
    ppRelatorio.print();
    dialogs().message(MessageKind::Information, windowTitle(), kExported, Ok);
}

// Every std::exception ends in the same fixed message, whether it came from writing the workbook
// or from opening it, and its own text is not shown. Exceptions of other types go on to the
// caller.
void TF_Print_Form5::exportar_excel2(Query& Q_Registro, const QString& caminho)
{
    try {
        writeQueryWorkbook(Q_Registro, caminho, QStringLiteral("Relatório"));
        if (dialogs().message(MessageKind::Confirmation, QStringLiteral(".:: Processo Concluído ::."),
                              QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"), Yes | No) == Yes)
            AbrePlanilha(caminho);
    } catch (const std::exception&) {
        dialogs().message(MessageKind::Information, windowTitle(),
                          QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                         "Office ou OpenOffice."),
                          Ok);
    }
}

// Writes the rows as they are displayed, giving each cell a type judged from its text and not from
// the field's type. Reading moves the query's cursor and leaves it at the end.
void TF_Print_Form5::exportar_excel(Query& Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    if (!mayWrite(caminho))
        return;
    // Zero means all columns, and a larger number is cut to what the query has: 5 asked of a query
    // with 3 fields gives 3.
    const int columns =
        NumeroTotalColunas == 0 ? Q_Registro.fieldCount() : std::min(NumeroTotalColunas, Q_Registro.fieldCount());
    XlsxBook book(caminho, false); // the widths follow the widest value, known only at the end
    XlsxSheet sheet = book.addSheet(QStringLiteral("Plan1"));
    {
        // The cursor lasts for this block only, so the closing message is shown with the normal
        // one.
        const WaitCursor wait;
        const QStringList names = Q_Registro.fieldNames();
        // The starting value is also the least width a column can end with.
        std::vector<double> widths(static_cast<std::size_t>(columns), 8.43);
        int row = 1;
        for (Q_Registro.first(); !Q_Registro.eof(); Q_Registro.next(), ++row) {
            for (int i = 0; i < columns; ++i) {
                double& width = widths[static_cast<std::size_t>(i)];
                // The headings go to row 0 along with the first record in row 1. A query without
                // rows therefore gives a sheet without headings.
                if (row == 1) {
                    // Widths only grow. A heading of 12 characters raises 8.43 to 15; a value of
                    // 14 then changes nothing, one of 20 raises it to 30, and one of 25 leaves it
                    // there.
                    if (width < names[i].size())
                        width = names[i].size() + 3;
                    sheet.writeText(0, i, names[i]);
                }
                const Field field = Q_Registro.field(i);
                const QString text = field.displayText();
                if (!field.isNull() && width < text.size())
                    width = text.size() + 10;
                double number = 0;
                // Number first, then date, then text. "12,50" becomes the number 12.5, while
                // "1.234,50" is not accepted as a number and goes on to the date test.
                if (localeNumber(text, number)) {
                    sheet.writeNumber(row, i, number);
                    continue;
                }
                const QDateTime date = localeDateTime(text);
                if (date.isValid())
                    sheet.writeDateTime(row, i, date);
                else
                    sheet.writeText(row, i, text);
            }
        }
        for (int i = 0; i < columns; ++i)
            sheet.setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    }
    // The workbook is ended before the user is told that the export succeeded.
    book.close();
    dialogs().message(MessageKind::Information, windowTitle(), kExported, Ok);
}

void TF_Print_Form5::exportar_relatorio(Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas)
{
    TF_RelatorioExportar dialog;
    // Points at a local dialog, so it must be cleared on both ways out, the exception included, or
    // it would be left pointing at a destroyed object. The query and report are lent to the dialog
    // for the length of execModal().
    F_RelatorioExportar = &dialog;
    dialog.Q_Registro = &Q_Registro;
    dialog.ppRelatorio = &ppRelatorio;
    dialog.NumeroTotalColunas = NumeroTotalColunas;
    try {
        dialogs().execModal(dialog);
    } catch (...) {
        F_RelatorioExportar = nullptr;
        throw;
    }
    F_RelatorioExportar = nullptr;
}

void TF_Print_Form5::AbrePlanilha(const QString& Arquivo)
{
    // fromLocalFile() turns the path into a proper file URL, including spaces and drive letters.
    // The warning appears only when the URL could not be opened.
    if (dialogs().openUrl(QUrl::fromLocalFile(Arquivo)))
        return;
    dialogs().message(MessageKind::Warning, QStringLiteral(".:: Advertência ::."),
                      QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                     "Verifique se algum destes softwares estão instalado!"),
                      Ok);
}

} // namespace pcp063
