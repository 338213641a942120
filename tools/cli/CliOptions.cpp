/*
 * Turns the argument list into a checked CliOptions, or throws UsageError with the text to show.
 * parseOptions walks the arguments once, finds each in the option table and lets the entry store
 * its value in a shared ParseState, which also keeps the names given. Only then does
 * checkedOptions judge the combination, so its rules see the whole command line. Its checks run in
 * order: the kinds of run that need no map return early, and what is left must satisfy the map,
 * company, period and output rules.
 */
#include "tools/cli/CliOptions.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "audit/RevisaoMes.h"
#include "audit/SorteioDias.h"
#include "tools/cli/OptionTable.h"

namespace pcp063::cli {

namespace {

// `--name=value` split in two; the name alone otherwise.
std::pair<QString, std::optional<QString>> splitInline(const QString& argument)
{
    // Only the first '=' splits, so `--db=host=a port=1` gives the value `host=a port=1`. `--pdf=`
    // yields a value that is present but empty, which is not the same as no value.
    if (argument.startsWith(QStringLiteral("--")) && argument.contains(u'='))
        return {argument.section(u'=', 0, 0), argument.section(u'=', 1)};
    return {argument, std::nullopt};
}

// The rules between the options, once every one is read.
CliOptions checkedOptions(ParseState& state)
{
    // References into `state`, so what is filled in below (maps, addPlantDay, auditDays) is part
    // of the result.
    CliOptions& o = state.options;
    const MapFilters& f = o.filters;
    const QString& auditDaysText = state.auditDaysText;
    const bool givenDays = state.givenDays, givenMonth = state.givenMonth;
    // These win over every rule below: `--help` with half a period is still answered, not refused.
    if (o.help || o.version || o.manualPage)
        return o;
    if (givenDays && givenMonth)
        throw UsageError{QStringLiteral("o período é --month ou --last-month, ou --from e --to: um deles")};
    // An option that lists partners needs at least one of them on the line. Both sides are
    // compared by the table's own names, which parseOptions puts in `given`.
    for (const OptionEntry& entry : optionTable()) {
        if (entry.goesWith.isEmpty() || !state.given.contains(entry.name))
            continue;
        if (std::none_of(entry.goesWith.begin(), entry.goesWith.end(),
                         [&](const QString& other) { return state.given.contains(other); }))
            throw UsageError{QStringLiteral("%1 vai com %2").arg(entry.name, entry.goesWith.join(QStringLiteral(" ou ")))};
    }
    // The company starts at -1, so `>= 0` means it was given at all; even `--company 0` is refused
    // here.
    if (o.databaseTask != CliOptions::DatabaseTask::None) {
        if (!o.maps.isEmpty() || o.company >= 0 || o.from.isValid() || o.to.isValid() || o.reconcile || o.coverage ||
            o.review || o.sampleDays > 0 || !auditDaysText.isEmpty() || !o.pdf.isEmpty() || !o.xlsx.isEmpty() || !o.csv.isEmpty())
            throw UsageError{QStringLiteral("um passo no banco não leva mapa, empresa, período nem saída")};
        return o;
    }
    if (o.listPlantDays && !o.addPlantDay.isEmpty())
        throw UsageError{QStringLiteral("--plant-days e --add-plant-day são execuções separadas")};
    // Each flag counts as 0 or 1, so a sum of 2 or more means two separate runs were asked for at
    // once.
    if (int(o.recordSent) + int(o.listSent) + int(o.compareSent) > 1)
        throw UsageError{QStringLiteral("--record-sent, --list-sent e --compare-sent são execuções separadas")};
    if (o.listSent) {
        if (o.reconcile || o.coverage || o.review || o.sampleDays > 0 || !auditDaysText.isEmpty() || o.plantCalendarTask() ||
            !o.pdf.isEmpty() || !o.xlsx.isEmpty() || !o.csv.isEmpty())
            throw UsageError{QStringLiteral("--list-sent leva uma empresa, e um período ou mapas a listar: nenhuma saída")};
        if (o.company <= 0)
            throw UsageError{QStringLiteral("--list-sent precisa de uma empresa (--company N)")};
        // The period is optional here, but half of one is not: both dates or neither.
        if (o.from.isValid() != o.to.isValid())
            throw UsageError{QStringLiteral("--list-sent: um período precisa de --from e de --to")};
        if (o.from.isValid() && o.from > o.to)
            throw UsageError{QStringLiteral("--from %1 é depois de --to %2")
                                 .arg(o.from.toString(Qt::ISODate), o.to.toString(Qt::ISODate))};
        return o;
    }
    // Unlike listing, these two do not return here: they go on to the map, company and period
    // checks below, as a run of maps does.
    if (o.recordSent || o.compareSent) {
        if (o.reconcile || o.coverage || o.review || o.sampleDays > 0 || !auditDaysText.isEmpty() || o.plantCalendarTask())
            throw UsageError{QStringLiteral("--record-sent e --compare-sent são execuções próprias")};
        // Must come before the check for an empty map list, which would otherwise refuse a
        // comparison that names no map.
        if (o.compareSent && o.maps.isEmpty())
            o.maps << QStringLiteral("all");
    }
    if (o.recordSent && o.note.size() > 500)
        throw UsageError{QStringLiteral("--note: no máximo 500 caracteres")};
    // A record is never changed: a period still running would be declared
    // before its last documents exist.
    if (o.recordSent && o.to.isValid() && o.to >= QDate::currentDate())
        throw UsageError{QStringLiteral("--record-sent: o período termina em %1, hoje ou depois; um período é registrado "
                                        "como enviado depois de terminado")
                             .arg(o.to.toString(Qt::ISODate))};
    // A calendar run returns from this block, so it never meets the rules that demand a map and a
    // period.
    if (o.plantCalendarTask()) {
        if (!o.maps.isEmpty() || o.from.isValid() || o.to.isValid() || o.reconcile || o.coverage || o.review ||
            o.sampleDays > 0 || !auditDaysText.isEmpty() || !o.pdf.isEmpty() || !o.xlsx.isEmpty() || !o.csv.isEmpty())
            throw UsageError{QStringLiteral("o calendário da planta leva só uma empresa: nenhum mapa, período ou saída")};
        if (o.company <= 0)
            throw UsageError{QStringLiteral("o calendário da planta precisa de uma empresa (--company N)")};
        if (!o.addPlantDay.isEmpty()) {
            // The two movable feasts stay as words, matched exactly. Anything else must read as a
            // date and is stored again in ISO form, so later code meets only these two shapes.
            const bool movable = o.addPlantDay == QStringLiteral("carnaval") || o.addPlantDay == QStringLiteral("corpus-christi");
            if (!movable)
                o.addPlantDay = readDate(QStringLiteral("--add-plant-day"), o.addPlantDay).toString(Qt::ISODate);
            // Trimming serves only this test: a note of blanks counts as none, while the length
            // below is measured on the note as typed.
            if (o.note.trimmed().isEmpty())
                throw UsageError{QStringLiteral("--add-plant-day precisa de --note TEXTO: o que é o dia")};
            if (o.note.size() > 200)
                throw UsageError{QStringLiteral("--note: no máximo 200 caracteres")};
        }
        return o;
    }
    if (o.reconcile && !o.maps.isEmpty())
        throw UsageError{QStringLiteral("--reconcile usa as origens do mapa de estoque; não precisa de --map")};
    if (o.maps.isEmpty() && !o.reconcile)
        throw UsageError{QStringLiteral("nenhum mapa escolhido (--map NOME)")};
    // -1 is "not given" and 0 is "given, but no company"; they are told apart so that each gets
    // its own message.
    if (o.company < 0)
        throw UsageError{QStringLiteral("nenhuma empresa escolhida (--company N)")};
    if (o.company == 0)
        throw UsageError{QStringLiteral("--company: 0 não é uma empresa; diga qual")};
    if (!o.from.isValid() || !o.to.isValid())
        throw UsageError{QStringLiteral("o período precisa de --from e de --to")};
    if (o.from > o.to)
        throw UsageError{QStringLiteral("--from %1 é depois de --to %2")
                             .arg(o.from.toString(Qt::ISODate), o.to.toString(Qt::ISODate))};
    if (!auditDaysText.isEmpty() && o.sampleDays > 0)
        throw UsageError{QStringLiteral("--audit-days e --sample-days são dois jeitos de escolher os dias; dê um")};
    // The days are read only now because parseDays needs the period, which is known to be valid
    // and in order from here on. Its invalid_argument is turned into a UsageError, so the caller
    // meets the same type as for every other rule.
    if (!auditDaysText.isEmpty()) {
        try {
            o.auditDays = parseDays(auditDaysText, o.from, o.to);
        } catch (const std::invalid_argument& e) {
            throw UsageError{QStringLiteral("--audit-days: ") + QString::fromStdString(e.what())};
        }
        if (o.auditDays.isEmpty())
            throw UsageError{QStringLiteral("--audit-days precisa de ao menos um dia")};
    }
    if (o.review) {
        if (const QString problem = reviewPeriodProblem(o.from, o.to); !problem.isEmpty())
            throw UsageError{QStringLiteral("--review: ") + problem};
    }
    // Must follow the reading of the audit days, since dayCheck() looks at auditDays and not at
    // the text. For example, --coverage with --review gives 1 + 0 + 0 + 1 = 2 and is refused.
    if (int(o.coverage) + int(o.reconcile) + int(o.dayCheck()) + int(o.review) > 1)
        throw UsageError{QStringLiteral("--coverage, --reconcile, --audit-days/--sample-days e --review são execuções separadas")};
    // An output file is required only when maps are simply printed; the checks, the review and the
    // runs on sent maps may go without one.
    if (o.pdf.isEmpty() && o.xlsx.isEmpty() && o.csv.isEmpty() && !o.reconcile && !o.coverage && !o.dayCheck() &&
        !o.review && !o.recordSent && !o.compareSent)
        throw UsageError{QStringLiteral("nenhuma saída escolhida (--pdf, --xlsx ou --csv)")};
    // 0 stands for no choice in both filters, so a family may be given alone but a group may not.
    if (f.numGrupo != 0 && f.numFamilia == 0)
        throw UsageError{QStringLiteral("--group precisa de --family")};
    return o;
}

} // namespace

CliOptions parseOptions(const QStringList& arguments)
{
    ParseState state;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const auto [option, inlineValue] = splitInline(arguments[i]);
        const OptionEntry* entry = findOption(option);
        if (!entry)
            throw UsageError{QStringLiteral("opção desconhecida '%1'").arg(arguments[i])};
        QString value;
        if (entry->argument.isEmpty()) {
            if (inlineValue)
                throw UsageError{QStringLiteral("a opção %1 não leva valor").arg(option)};
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument as it stands; advancing `i` keeps the loop from reading it
            // again as an option.
            value = arguments[++i];
        } else {
            throw UsageError{QStringLiteral("a opção %1 precisa de um valor (%2)").arg(option, entry->argument)};
        }
        entry->apply(state, option, value);
        // The table's name is recorded, not the text typed, because the rules in checkedOptions
        // look options up by it.
        state.given.insert(entry->name);
    }
    return checkedOptions(state);
}

} // namespace pcp063::cli
