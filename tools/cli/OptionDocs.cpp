/*
 * Writes the two texts that document the tool: the help for a terminal and the manual page in
 * troff. Both walk the same sources in the same order (synopsis, description, maps, option groups
 * with their visible options, exit statuses), so an option added to the table shows up in both
 * without a change here. The help does its own layout through wrapped() and indented(); the manual
 * page leaves line filling to troff and passes running text through troff() and troffLine() to
 * escape it. The functions only build and return strings.
 */
#include "tools/cli/OptionDocs.h"

#include <QStringList>

#include "tools/cli/ExitCodes.h"
#include "tools/cli/OptionTable.h"

namespace pcp063::cli {

namespace {

// The ways to run the tool, one per entry; a run's further lines are
// indented.
const QStringList& synopsis()
{
    // A line break inside an entry marks the run's further lines; helpText() and manualPage()
    // split there and add their own indent (14 and 7 spaces), so the entries carry no leading
    // spaces themselves.
    static const QStringList lines = {
        QStringLiteral("pcp063 --map NOME [--map NOME ...] --company N\n"
                       "--from AAAA-MM-DD --to AAAA-MM-DD\n"
                       "[FILTRO ...] [--pdf CAMINHO] [--xlsx CAMINHO] [--csv CAMINHO]"),
        QStringLiteral("pcp063 --reconcile --company N --from AAAA-MM-DD --to AAAA-MM-DD\n"
                       "[FILTRO ...] [--pdf CAMINHO] [--xlsx CAMINHO] [--csv CAMINHO]"),
        QStringLiteral("pcp063 --map NOME|all --coverage --company N\n"
                       "--from AAAA-MM-DD --to AAAA-MM-DD\n"
                       "[FILTRO ...] [--pdf CAMINHO] [--xlsx CAMINHO] [--csv PASTA]"),
        QStringLiteral("pcp063 --map NOME|all --company N --from AAAA-MM-DD --to AAAA-MM-DD\n"
                       "--audit-days DIA[,DIA...] | --sample-days N [--seed S]\n"
                       "[FILTRO ...] [--pdf CAMINHO] [--xlsx CAMINHO] [--csv PASTA]"),
        QStringLiteral("pcp063 --map NOME|all --company N --from AAAA-MM-DD --to AAAA-MM-DD\n"
                       "--review [FILTRO ...] [--pdf CAMINHO]"),
        QStringLiteral("pcp063 --map NOME|all --company N --from AAAA-MM-DD --to AAAA-MM-DD\n"
                       "--record-sent [--record-again] [--note TEXTO]\n"
                       "[FILTRO ...] [--pdf CAMINHO]"),
        QStringLiteral("pcp063 --compare-sent [--map NOME ...] --company N --from AAAA-MM-DD\n"
                       "--to AAAA-MM-DD [--pdf CAMINHO] [--xlsx CAMINHO] [--csv PASTA]"),
        QStringLiteral("pcp063 --list-sent --company N [--from AAAA-MM-DD --to AAAA-MM-DD]\n"
                       "[--map NOME ...]"),
        QStringLiteral("pcp063 --plant-days [--history] --company N"),
        QStringLiteral("pcp063 --add-plant-day AAAA-MM-DD|carnaval|corpus-christi --company N\n"
                       "--note TEXTO"),
        QStringLiteral("pcp063 --check-database | --install-database [--with-indexes]\n"
                       "| --uninstall-database [--drop-sent-records]"),
    };
    return lines;
}

QString description()
{
    return QStringLiteral("Produz os mapas do SIGSIF de uma planta sob inspeção federal (SIF) sem janela: os mesmos "
                          "comandos, filtros e leiautes do formulário dos mapas.");
}

QString mapsHeading()
{
    return QStringLiteral("Mapas (NOME; vários com --map repetido ou uma lista separada por vírgulas)");
}

QString allMaps()
{
    return QStringLiteral("todos os mapas acima");
}

QString stockNote()
{
    return QStringLiteral("O mapa de estoque lê os mapas de recebimento, vendas e produção dos mesmos filtros; eles "
                          "são preparados para ele, pedidos ou não.");
}

QString exitHeading()
{
    return QStringLiteral("Status de saída");
}

// The options of `group` that users see.
std::vector<const OptionEntry*> visibleOptions(OptionGroup group)
{
    // The pointers aim into the table itself, which optionTable() keeps until the program ends, so
    // they stay valid after the return; their order is the table's.
    std::vector<const OptionEntry*> options;
    for (const OptionEntry& entry : optionTable())
        if (entry.group == group && !entry.hidden)
            options.push_back(&entry);
    return options;
}

// "-q, --quiet", "--map NOME": what the help's left column shows.
QString optionLabel(const OptionEntry& entry)
{
    // Four spaces stand in for a missing alias, as wide as "-q, ", so the long names line up with
    // or without a short one.
    QString label = entry.alias.isEmpty() ? QStringLiteral("    ") + entry.name : entry.alias + QStringLiteral(", ") + entry.name;
    if (!entry.argument.isEmpty())
        label += u' ' + entry.argument;
    return label;
}

constexpr int kWidth = 78;
constexpr int kLabelColumn = 2;
constexpr int kTextColumn = 30;

// `text` wrapped with `indent` before each line, the first line's start
// replaced by `first` when it fits there.
QString indented(const QString& first, const QString& text, int indent)
{
    const QStringList lines = wrapped(text, kWidth - indent);
    QString out;
    const QString pad(indent, u' ');
    // At least two spaces must part label and text. With an indent of 30 a label of 28 characters
    // still shares the line; "--exclude-production-lines LISTA" comes to 38 with the spaces before
    // it, so it gets a line to itself and its text starts on the next.
    if (first.size() < indent - 1) {
        // value(0) gives an empty string when the text is empty, where lines[0] would be out of
        // range.
        out += first.leftJustified(indent) + lines.value(0) + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            out += pad + lines[i] + u'\n';
    } else {
        out += first + u'\n';
        for (const QString& line : lines)
            out += pad + line + u'\n';
    }
    return out;
}

// What troff would read as its own: backslashes, hyphens (which it may
// break or turn into dashes), and a line's leading dot or quote.
QString troff(const QString& text)
{
    QString out = text;
    // Backslashes go first: "a-b" must become "a\-b", and in the other order the backslash just
    // put before the hyphen would itself be turned into "\e".
    out.replace(u'\\', QStringLiteral("\\e"));
    out.replace(u'-', QStringLiteral("\\-"));
    return out;
}

QString troffLine(const QString& text)
{
    // "\&" prints nothing, but it keeps the dot or quote from being first on the line, where troff
    // would take the line for a request.
    const QString out = troff(text);
    return (out.startsWith(u'.') || out.startsWith(u'\'') ? QStringLiteral("\\&") : QString()) + out + u'\n';
}

} // namespace

QStringList wrapped(const QString& text, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the space that would join the word on. At width 10, "aaaa bbbb" makes 9 and
        // stays together; a third word of four letters would make 14 and starts a new line. The
        // isEmpty() test keeps an overlong word from leaving an empty line before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QString helpText(const std::vector<MapName>& maps)
{
    QString out;
    bool firstRun = true;
    for (const QString& run : synopsis()) {
        const QStringList lines = run.split(u'\n');
        out += (firstRun ? QStringLiteral("Uso: ") : QStringLiteral("     ")) + lines.front() + u'\n';
        // "Uso: " and "pcp063 " take 12 columns together, so 14 sets the further lines two columns
        // inside the first argument.
        for (qsizetype i = 1; i < lines.size(); ++i)
            out += QString(14, u' ') + lines[i] + u'\n';
        firstRun = false;
    }
    out += u'\n' + wrapped(description(), kWidth).join(u'\n') + QStringLiteral("\n\n");

    out += mapsHeading() + QStringLiteral(":\n");
    for (const auto& [name, title] : maps)
        out += indented(QString(kLabelColumn, u' ') + name, title, kTextColumn);
    out += indented(QStringLiteral("  all"), allMaps(), kTextColumn);
    out += wrapped(stockNote(), kWidth).join(u'\n') + u'\n';

    for (const OptionGroupText& group : optionGroups()) {
        out += u'\n' + wrapped(group.heading + u':', kWidth).join(u'\n') + u'\n';
        for (const OptionEntry* entry : visibleOptions(group.group))
            out += indented(QString(kLabelColumn, u' ') + optionLabel(*entry), entry->description, kTextColumn);
    }

    out += u'\n' + exitHeading() + QStringLiteral(":\n");
    for (const ExitCodeText& exit : exitCodeTexts())
        out += indented(QStringLiteral("  %1").arg(int(exit.code)), exit.meaning, 6);
    return out;
}

QString manualPage(const std::vector<MapName>& maps, const QString& version)
{
    QString out;
    out += QStringLiteral(".\\\" Escrita pelo próprio pcp063 a partir da sua tabela de opções; não editar.\n");
    out += QStringLiteral(".TH PCP063 1 \"\" \"pcp063 %1\" \"Comandos do usuário\"\n").arg(version);
    // Literals that hold troff requests are added as they are, with their hyphens already escaped;
    // troffLine() would escape those backslashes a second time.
    out += QStringLiteral(".SH NOME\npcp063 \\- produz os mapas do SIGSIF de uma planta sob inspeção federal sem "
                          "janela\n");
    // .nf keeps the synopsis lines broken as they are here; the .fi after the loop must turn
    // filling on again, or the rest of the page would keep its raw line ends.
    out += QStringLiteral(".SH SINOPSE\n.nf\n");
    for (const QString& run : synopsis()) {
        const QStringList lines = run.split(u'\n');
        out += troffLine(lines.front());
        for (qsizetype i = 1; i < lines.size(); ++i)
            out += troffLine(QStringLiteral("       ") + lines[i]);
    }
    out += QStringLiteral(".fi\n.SH DESCRIÇÃO\n") + troffLine(description());

    out += QStringLiteral(".SH MAPAS\n") + troffLine(mapsHeading() + u'.');
    for (const auto& [name, title] : maps)
        out += QStringLiteral(".TP\n.B ") + troff(name) + u'\n' + troffLine(title);
    out += QStringLiteral(".TP\n.B all\n") + troffLine(allMaps());
    out += QStringLiteral(".PP\n") + troffLine(stockNote());

    out += QStringLiteral(".SH OPÇÕES\n");
    for (const OptionGroupText& group : optionGroups()) {
        out += QStringLiteral(".SS ") + troff(group.heading) + u'\n';
        for (const OptionEntry* entry : visibleOptions(group.group)) {
            // .TP takes the next line as the label and what follows as its text, so alias, name
            // and argument go on one line and the newline comes only before the description. "-q"
            // and "--quiet" give "\fB\-q\fR, \fB\-\-quiet\fR".
            out += QStringLiteral(".TP\n");
            if (!entry->alias.isEmpty())
                out += QStringLiteral("\\fB%1\\fR, ").arg(troff(entry->alias));
            out += QStringLiteral("\\fB%1\\fR").arg(troff(entry->name));
            if (!entry->argument.isEmpty())
                out += QStringLiteral(" \\fI%1\\fR").arg(troff(entry->argument));
            out += u'\n' + troffLine(entry->description);
        }
    }

    out += QStringLiteral(".SH STATUS DE SAÍDA\n");
    for (const ExitCodeText& exit : exitCodeTexts())
        out += QStringLiteral(".TP\n.B %1\n").arg(int(exit.code)) + troffLine(exit.meaning);

    out += QStringLiteral(".SH AMBIENTE\n") +
           troffLine(QStringLiteral("PGHOST, PGPORT, PGSERVICE, PGDATABASE, PGUSER e os outros do libpq dizem onde "
                                    "está o banco quando --db não diz; a senha vem de ~/.pgpass. Quando o banco não "
                                    "é alcançado, a mensagem diz quais dessas configurações foram usadas (nunca uma "
                                    "senha)."));
    out += QStringLiteral(".SH VEJA TAMBÉM\n.BR pcp063\\-host (1)\n");
    return out;
}

} // namespace pcp063::cli
