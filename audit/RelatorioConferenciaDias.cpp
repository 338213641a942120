#include "audit/RelatorioConferenciaDias.h"

#include "audit/ConferenciaDias.h"
#include "maps/MapColumns.h"
#include "maps/MapFilters.h"
#include "report/DisplayFormat.h"

namespace pcp063 {

using namespace report;

namespace {

const QColor kSilver(192, 192, 192);
const QString kDayCaption = QStringLiteral("pplDiasConferencia");
const QString kVerdictCaption = QStringLiteral("pplResultadoConferencia");

QString kilograms(Grams grams)
{
    return formatFloat(kWeightFormat, grams / 1000.0) + QStringLiteral(" Kg");
}

// "Confere", the rule that explains the difference, or what does not tie.
QString tie(const CheckedRow& row, bool countsHeads)
{
    if (row.printed.isEmpty())
        return QStringLiteral("NÃO CONFERE: documentos de %1 sem linha no mapa").arg(kilograms(row.documented()));
    if (!row.ties()) {
        QString text = QStringLiteral("NÃO CONFERE: o mapa mostra %1, os documentos somam %2 (diferença %3)")
                           .arg(kilograms(row.figure), kilograms(row.documented()),
                                kilograms(row.figure - row.documented()));
        if (countsHeads && row.heads != row.documentedHeads())
            text += QStringLiteral("; cabeças %1 no mapa, %2 nos documentos").arg(row.heads).arg(row.documentedHeads());
        return text;
    }
    const QStringList rules = row.rules();
    if (rules.isEmpty())
        return QStringLiteral("Confere: %1").arg(kilograms(row.figure));
    return QStringLiteral("Confere pela regra do mapa (%1): %2").arg(rules.join(QStringLiteral("; ")), kilograms(row.figure));
}

QString situation(const DayDocument& document)
{
    if (document.adjustment)
        return QStringLiteral("Regra do mapa: ") + document.motivo;
    if (document.onMap())
        return QStringLiteral("No mapa");
    return (document.rule ? QStringLiteral("Fora do mapa (regra): ") : QStringLiteral("Fora do mapa: ")) +
           document.motivo;
}

QVariantList documentRow(const DayDocument& document, bool countsHeads)
{
    QString detail = document.detalhe;
    if (!document.produto.isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral(" · ")) + QStringLiteral("Produto ") + document.produto;
    return {document.documento, detail, situation(document), document.grams / 1000.0,
            countsHeads && !document.adjustment ? QVariant(document.heads) : QVariant()};
}

const QStringList kColumns = {QStringLiteral("GRUPO"),   QStringLiteral("CHAVE_LINHA"), QStringLiteral("LINHA"),     QStringLiteral("RESULTADO"),
                              QStringLiteral("DOCUMENTO"), QStringLiteral("DETALHE"), QStringLiteral("SITUACAO"),
                              QStringLiteral("QUANTIDADE"), QStringLiteral("CABECAS")};

} // namespace

QString dayCheckVerdict(const ConferenciaDias& check)
{
    const int findings = check.findings();
    if (findings == 0)
        return QStringLiteral("Resultado: todas as linhas conferem com os documentos.");
    QStringList where;
    for (const CheckedMapDay& day : check.results())
        if (day.findings() > 0)
            where << QStringLiteral("%1 em %2").arg(day.title, day.day.toString(QStringLiteral("dd/MM/yyyy")));
    return QStringLiteral("ATENÇÃO: %1 %2 — %3")
        .arg(findings)
        .arg(findings == 1 ? QStringLiteral("linha não confere") : QStringLiteral("linhas não conferem"),
             where.join(QStringLiteral(", ")));
}

RelatorioConferenciaDias::RelatorioConferenciaDias() : m_rows(kColumns)
{
    m_frame.title = QStringLiteral("Conferência de Dias");
    m_frame.logoName = QStringLiteral("ImageLogoConferencia");
    m_frame.sifLabelName = QStringLiteral("ppLabelSIFConferencia");
    m_frame.boldSif = true;
    m_frame.userLabelName = QStringLiteral("lblNomeUsuarioConferencia");
    m_frame.companyCaptionName = QStringLiteral("pplDescEmpresaConferencia");
    m_frame.periodCaptionName = QStringLiteral("pplDescPeriodoConferencia");
    ppConferenciaDias.dataPipeline = &m_rows;
    ppConferenciaDias.allowPrintToFile = true;
    ppConferenciaDias.printerDocumentName = m_frame.title;
    ppConferenciaDias.beforePrint = [this](Report& report) { fillPageFrame(report, m_frame, m_codigoEmpresa); };
    buildLayout();
}

void RelatorioConferenciaDias::fill(const ConferenciaDias& check, const MapFilters& filters, qint64 seed)
{
    m_rows.clear();
    m_codigoEmpresa = filters.codigoEmpresa;
    setCaption(ppConferenciaDias, m_frame.companyCaptionName, filters.razaoSocial);
    setCaption(ppConferenciaDias, m_frame.periodCaptionName, periodCaption(filters));
    QStringList days;
    for (const QDate& day : check.days())
        days << day.toString(QStringLiteral("dd/MM/yyyy"));
    QString drawn = QStringLiteral("Dias conferidos: ") + days.join(QStringLiteral(", "));
    if (seed >= 0)
        drawn += QStringLiteral(" (sorteio, semente %1)").arg(seed);
    setCaption(ppConferenciaDias, kDayCaption, drawn);
    setCaption(ppConferenciaDias, kVerdictCaption, dayCheckVerdict(check));

    int rowNumber = 0;
    for (const CheckedMapDay& day : check.results()) {
        const QString group = day.day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" — ") + day.title;
        if (day.rows.empty() && day.leftOut.empty()) {
            m_rows.append({group, ++rowNumber, QStringLiteral("Nenhuma linha no mapa e nenhum documento no dia."),
                           QStringLiteral("Confere")});
            continue;
        }
        for (const CheckedRow& row : day.rows) {
            const QString printed =
                row.printed.isEmpty() ? QStringLiteral("(nenhuma linha no mapa)") : row.printed.join(u'\n');
            const QVariantList head{group, ++rowNumber, printed, tie(row, day.countsHeads)};
            if (row.documents.empty())
                m_rows.append(head + QVariantList{QStringLiteral("(nenhum documento)")});
            for (const DayDocument& document : row.documents)
                m_rows.append(head + documentRow(document, day.countsHeads));
        }
        ++rowNumber;
        for (const DayDocument& document : day.leftOut)
            m_rows.append(QVariantList{group, rowNumber, QStringLiteral("Documentos do dia fora do mapa"), QString()} +
                          documentRow(document, day.countsHeads));
    }
}

void RelatorioConferenciaDias::buildLayout()
{
    Report& r = ppConferenciaDias;
    const double width = r.printableRect().width();
    Band& header = r.pageHeader;
    double top = buildPageFrame(r, m_frame);
    header.add<Label>(kDayCaption, QRectF(0, top, width, 3.5), QString());
    auto& verdict = header.add<Label>(kVerdictCaption, QRectF(0, top + 4, width, 4), QString());
    verdict.font.bold = true;
    top += 8.5;
    header.add<Line>(QStringLiteral("ppLineInferior"), QRectF(0, top, width, 1));
    header.height = top + 1;

    // Per day and map: a grey bar.
    Group& map = r.addGroup(QStringLiteral("ppGroupDiaMapa"), QStringLiteral("GRUPO"));
    auto& bar = map.header.add<Shape>(QStringLiteral("ppShapeDiaMapa"), QRectF(0, 1, width, 5));
    bar.fill = kSilver;
    bar.border = false;
    auto& title = map.header.add<DataText>(QStringLiteral("ppDBTextDiaMapa"), QRectF(1, 1.7, width - 2, 3.5),
                                           QStringLiteral("GRUPO"));
    title.font.bold = true;
    const std::vector<MapColumn> columns = {
        {"Documento", "DOCUMENTO", 6, 30, Qt::AlignLeft},
        {"Detalhe", "DETALHE", 38, 78, Qt::AlignLeft},
        {"Situação", "SITUACAO", 118, 38, Qt::AlignLeft},
        {"Peso (Kg)", "QUANTIDADE", 157, 22, Qt::AlignRight},
        {"Cab.", "CABECAS", 180, 10, Qt::AlignRight},
    };
    map.header.height = addColumnHeadings(map.header, 7, width, columns, QStringLiteral("ppLineDiaMapa"));

    // Per row of the map: its tie, the row as printed (a memo that grows
    // with the rows that share its key), then its documents.
    Group& row = r.addGroup(QStringLiteral("ppGroupLinha"), QStringLiteral("CHAVE_LINHA"));
    auto& result = row.header.add<DataText>(QStringLiteral("ppDBTextResultado"), QRectF(2, 1, width - 2, 3.5),
                                            QStringLiteral("RESULTADO"));
    result.font.bold = true;
    row.header.add<DataMemo>(QStringLiteral("ppDBMemoLinha"), QRectF(2, 4.8, width - 2, 3.5), QStringLiteral("LINHA"));
    row.header.height = 8.5;
    r.detail.height = 3.8;
    addDetailFields(r.detail, columns, QStringLiteral("DETALHE"), QStringLiteral("QUANTIDADE"));
    row.footer.height = 2;
}

} // namespace pcp063
