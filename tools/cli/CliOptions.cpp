#include "tools/cli/CliOptions.h"

#include <stdexcept>

#include <QRegularExpression>

#include "audit/RevisaoMes.h"
#include "audit/SorteioDias.h"

namespace pcp063::cli {

namespace {

// A day as ISO writes it or as the plant does (dd/mm/yyyy).
QDate isoDate(const QString& option, const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression brazilian(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    QDate date;
    if (iso.match(text).hasMatch())
        date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    else if (brazilian.match(text).hasMatch())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw UsageError{QStringLiteral("%1: '%2' is not a date (YYYY-MM-DD or DD/MM/YYYY)").arg(option, text)};
    return date;
}

// The first day of a month written YYYY-MM.
QDate monthStart(const QString& option, const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}$"));
    const QDate date = QDate::fromString(text + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!shape.match(text).hasMatch() || !date.isValid())
        throw UsageError{QStringLiteral("%1: '%2' is not a month (YYYY-MM)").arg(option, text)};
    return date;
}

double code(const QString& option, const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    if (!digits.match(text).hasMatch())
        throw UsageError{QStringLiteral("%1: '%2' is not a code (a whole number, 0 for all)").arg(option, text)};
    return text.toDouble();
}

QStringList list(const QString& text)
{
    QStringList items;
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

// Which of `names` the comma-separated list ticks.
std::vector<bool> ticks(const QString& option, const QString& text, const QStringList& names)
{
    std::vector<bool> ticked(static_cast<std::size_t>(names.size()), false);
    for (const QString& item : list(text)) {
        const qsizetype index = names.indexOf(item);
        if (index < 0)
            throw UsageError{QStringLiteral("%1: unknown value '%2' (one of %3)").arg(option, item, names.join(u','))};
        ticked[static_cast<std::size_t>(index)] = true;
    }
    return ticked;
}

} // namespace

CliOptions parseOptions(const QStringList& arguments)
{
    CliOptions o;
    MapFilters& f = o.filters;
    QString auditDaysText; // read against the period once it is known
    bool givenDays = false, givenMonth = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString option = arguments[i];
        QString value;
        bool hasInlineValue = false;
        if (option.startsWith(QStringLiteral("--")) && option.contains(u'=')) {
            value = option.section(u'=', 1);
            option = option.section(u'=', 0, 0);
            hasInlineValue = true;
        }
        auto next = [&]() -> QString {
            if (hasInlineValue)
                return value;
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("option %1 needs a value").arg(option)};
            return arguments[++i];
        };
        auto flag = [&] {
            if (hasInlineValue)
                throw UsageError{QStringLiteral("option %1 takes no value").arg(option)};
        };
        auto setTask = [&](CliOptions::DatabaseTask task) {
            if (o.databaseTask != CliOptions::DatabaseTask::None && o.databaseTask != task)
                throw UsageError{QStringLiteral("--check-database, --install-database and --uninstall-database are separate runs")};
            o.databaseTask = task;
        };

        if (option == QStringLiteral("-h") || option == QStringLiteral("--help")) {
            o.help = true;
        } else if (option == QStringLiteral("--version")) {
            o.version = true;
        } else if (option == QStringLiteral("-q") || option == QStringLiteral("--quiet")) {
            flag();
            o.quiet = true;
        } else if (option == QStringLiteral("--coverage")) {
            flag();
            o.coverage = true;
        } else if (option == QStringLiteral("--audit-days")) {
            auditDaysText = next();
            if (auditDaysText.trimmed().isEmpty())
                throw UsageError{QStringLiteral("--audit-days needs at least one day")};
        } else if (option == QStringLiteral("--sample-days")) {
            o.sampleDays = static_cast<int>(code(option, next()));
            if (o.sampleDays < 1)
                throw UsageError{QStringLiteral("--sample-days: draw at least one day")};
        } else if (option == QStringLiteral("--seed")) {
            o.seed = static_cast<qint64>(code(option, next()));
        } else if (option == QStringLiteral("--review")) {
            flag();
            o.review = true;
        } else if (option == QStringLiteral("--plant-days")) {
            flag();
            o.listPlantDays = true;
        } else if (option == QStringLiteral("--history")) {
            flag();
            o.plantDaysHistory = true;
        } else if (option == QStringLiteral("--add-plant-day")) {
            o.addPlantDay = next().trimmed();
            if (o.addPlantDay.isEmpty())
                throw UsageError{QStringLiteral("--add-plant-day needs a day (YYYY-MM-DD, carnaval or corpus-christi)")};
        } else if (option == QStringLiteral("--record-sent")) {
            flag();
            o.recordSent = true;
        } else if (option == QStringLiteral("--record-again")) {
            flag();
            o.recordAgain = true;
        } else if (option == QStringLiteral("--list-sent")) {
            flag();
            o.listSent = true;
        } else if (option == QStringLiteral("--compare-sent")) {
            flag();
            o.compareSent = true;
        } else if (option == QStringLiteral("--drop-sent-records")) {
            flag();
            o.dropSentRecords = true;
        } else if (option == QStringLiteral("--note")) {
            o.note = next();
        } else if (option == QStringLiteral("--reconcile")) {
            flag();
            o.reconcile = true;
        } else if (option == QStringLiteral("--check-database")) {
            flag();
            setTask(CliOptions::DatabaseTask::Check);
        } else if (option == QStringLiteral("--install-database")) {
            flag();
            setTask(CliOptions::DatabaseTask::Install);
        } else if (option == QStringLiteral("--uninstall-database")) {
            flag();
            setTask(CliOptions::DatabaseTask::Uninstall);
        } else if (option == QStringLiteral("--with-indexes")) {
            flag();
            o.withIndexes = true;
        } else if (option == QStringLiteral("--map")) {
            o.maps << list(next());
        } else if (option == QStringLiteral("--company")) {
            o.company = static_cast<int>(code(option, next()));
        } else if (option == QStringLiteral("--from")) {
            o.from = isoDate(option, next());
            givenDays = true;
        } else if (option == QStringLiteral("--to")) {
            o.to = isoDate(option, next());
            givenDays = true;
        } else if (option == QStringLiteral("--month") || option == QStringLiteral("--last-month")) {
            if (option == QStringLiteral("--last-month"))
                flag();
            const QDate first = option == QStringLiteral("--month")
                                    ? monthStart(option, next())
                                    : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
            if (givenMonth)
                throw UsageError{QStringLiteral("--month and --last-month give one month, once")};
            givenMonth = true;
            o.from = first;
            o.to = first.addMonths(1).addDays(-1);
        } else if (option == QStringLiteral("--pdf")) {
            o.pdf = next();
        } else if (option == QStringLiteral("--xlsx")) {
            o.xlsx = next();
        } else if (option == QStringLiteral("--csv")) {
            o.csv = next();
        } else if (option == QStringLiteral("--db")) {
            o.database = next();
        } else if (option == QStringLiteral("--category")) {
            o.category = code(option, next());
        } else if (option == QStringLiteral("--sif-group")) {
            o.sifGroup = code(option, next());
        } else if (option == QStringLiteral("--line")) {
            o.line = code(option, next());
        } else if (option == QStringLiteral("--order-by-town")) {
            flag();
            f.ordMunicipio = true;
        } else if (option == QStringLiteral("--reception-types")) {
            const auto t = ticks(option, next(),
                                 {QStringLiteral("retorno-estoque"), QStringLiteral("compra"),
                                  QStringLiteral("retorno-armazenagem"), QStringLiteral("transferencia"),
                                  QStringLiteral("transferencia-triangular"), QStringLiteral("produto-rastreado")});
            f.chkRetEst = t[0];
            f.chkComp = t[1];
            f.chkRetArm = t[2];
            f.chkTransP = t[3];
            f.chkTransTri = t[4];
            f.chkProdRast = t[5];
        } else if (option == QStringLiteral("--situations")) {
            const auto t = ticks(option, next(), {QStringLiteral("abertos"), QStringLiteral("encerrados")});
            f.chkAbertos = t[0];
            f.chkEncerrados = t[1];
        } else if (option == QStringLiteral("--destination")) {
            f.destino = next().toUpper();
        } else if (option == QStringLiteral("--production-lines")) {
            f.linhasProducao = list(next());
        } else if (option == QStringLiteral("--exclude-production-lines")) {
            f.linhasProducaoNao = list(next());
        } else if (option == QStringLiteral("--exclude-sif-groups")) {
            f.gruposSIFNao = list(next());
        } else if (option == QStringLiteral("--production-source")) {
            const QString source = next();
            if (source == QStringLiteral("automatica"))
                f.tipoProducao = QStringLiteral("Automática");
            else if (source == QStringLiteral("manual"))
                f.tipoProducao = QStringLiteral("Manual");
            else
                throw UsageError{QStringLiteral("%1: '%2' is neither automatica nor manual").arg(option, source)};
        } else if (option == QStringLiteral("--lot")) {
            f.numLote = code(option, next());
        } else if (option == QStringLiteral("--family")) {
            f.numFamilia = code(option, next());
        } else if (option == QStringLiteral("--yield-family")) {
            f.numFamiliaRend = code(option, next());
        } else if (option == QStringLiteral("--group")) {
            f.numGrupo = code(option, next());
        } else if (option == QStringLiteral("--product-line")) {
            f.numLinha = QString::number(code(option, next()), 'f', 0);
        } else if (option == QStringLiteral("--pcp-order")) {
            f.numOrdem = code(option, next());
        } else if (option == QStringLiteral("--show-leftovers")) {
            flag();
            f.visualizaSobras = true;
        } else if (option == QStringLiteral("--verify-category")) {
            f.numCategoriaProd = code(option, next());
        } else if (option == QStringLiteral("--verify-sif-group")) {
            f.numSIFProd = code(option, next());
        } else if (option == QStringLiteral("--blank-sif")) {
            flag();
            f.sifEmBranco = true;
        } else {
            throw UsageError{QStringLiteral("unknown option '%1'").arg(arguments[i])};
        }
    }
    if (o.help || o.version)
        return o;
    if (givenDays && givenMonth)
        throw UsageError{QStringLiteral("the period is --month or --last-month, or --from and --to: one of them")};
    if (o.withIndexes && o.databaseTask != CliOptions::DatabaseTask::Install)
        throw UsageError{QStringLiteral("--with-indexes goes with --install-database")};
    if (o.dropSentRecords && o.databaseTask != CliOptions::DatabaseTask::Uninstall)
        throw UsageError{QStringLiteral("--drop-sent-records goes with --uninstall-database")};
    if (o.plantDaysHistory && !o.listPlantDays)
        throw UsageError{QStringLiteral("--history goes with --plant-days")};
    if (o.databaseTask != CliOptions::DatabaseTask::None) {
        if (!o.maps.isEmpty() || o.company >= 0 || o.from.isValid() || o.to.isValid() || o.reconcile || o.coverage ||
            o.review || o.sampleDays > 0 || !auditDaysText.isEmpty() || !o.pdf.isEmpty() || !o.xlsx.isEmpty() || !o.csv.isEmpty())
            throw UsageError{QStringLiteral("a database step takes no map, company, period or output")};
        return o;
    }
    if (o.listPlantDays && !o.addPlantDay.isEmpty())
        throw UsageError{QStringLiteral("--plant-days and --add-plant-day are separate runs")};
    if (!o.note.isEmpty() && o.addPlantDay.isEmpty() && !o.recordSent)
        throw UsageError{QStringLiteral("--note goes with --add-plant-day or --record-sent")};
    if (int(o.recordSent) + int(o.listSent) + int(o.compareSent) > 1)
        throw UsageError{QStringLiteral("--record-sent, --list-sent and --compare-sent are separate runs")};
    if (o.listSent) {
        if (o.reconcile || o.coverage || o.review || o.sampleDays > 0 || !auditDaysText.isEmpty() || o.plantCalendarTask() ||
            !o.pdf.isEmpty() || !o.xlsx.isEmpty() || !o.csv.isEmpty())
            throw UsageError{QStringLiteral("--list-sent takes a company, and a period or maps to list: no output")};
        if (o.company <= 0)
            throw UsageError{QStringLiteral("--list-sent needs a company (--company N)")};
        if (o.from.isValid() != o.to.isValid())
            throw UsageError{QStringLiteral("--list-sent: a period needs both --from and --to")};
        if (o.from.isValid() && o.from > o.to)
            throw UsageError{QStringLiteral("--from %1 is after --to %2")
                                 .arg(o.from.toString(Qt::ISODate), o.to.toString(Qt::ISODate))};
        return o;
    }
    if (o.recordSent || o.compareSent) {
        if (o.reconcile || o.coverage || o.review || o.sampleDays > 0 || !auditDaysText.isEmpty() || o.plantCalendarTask())
            throw UsageError{QStringLiteral("--record-sent and --compare-sent are runs of their own")};
        if (o.compareSent && o.maps.isEmpty())
            o.maps << QStringLiteral("all");
    }
    if (o.recordSent && o.note.size() > 500)
        throw UsageError{QStringLiteral("--note: at most 500 characters")};
    if (o.recordAgain && !o.recordSent)
        throw UsageError{QStringLiteral("--record-again goes with --record-sent")};
    // A record is never changed: a period still running would be declared
    // before its last documents exist.
    if (o.recordSent && o.to.isValid() && o.to >= QDate::currentDate())
        throw UsageError{QStringLiteral("--record-sent: the period ends on %1, today or later; a period is recorded "
                                        "as sent once it is over")
                             .arg(o.to.toString(Qt::ISODate))};
    if (o.plantCalendarTask()) {
        if (!o.maps.isEmpty() || o.from.isValid() || o.to.isValid() || o.reconcile || o.coverage || o.review ||
            o.sampleDays > 0 || !auditDaysText.isEmpty() || !o.pdf.isEmpty() || !o.xlsx.isEmpty() || !o.csv.isEmpty())
            throw UsageError{QStringLiteral("the plant's calendar takes a company only: no map, period or output")};
        if (o.company <= 0)
            throw UsageError{QStringLiteral("the plant's calendar needs a company (--company N)")};
        if (!o.addPlantDay.isEmpty()) {
            const bool movable = o.addPlantDay == QStringLiteral("carnaval") || o.addPlantDay == QStringLiteral("corpus-christi");
            if (!movable)
                o.addPlantDay = isoDate(QStringLiteral("--add-plant-day"), o.addPlantDay).toString(Qt::ISODate);
            if (o.note.trimmed().isEmpty())
                throw UsageError{QStringLiteral("--add-plant-day needs --note TEXT: what the day is")};
            if (o.note.size() > 200)
                throw UsageError{QStringLiteral("--note: at most 200 characters")};
        }
        return o;
    }
    if (o.reconcile && !o.maps.isEmpty())
        throw UsageError{QStringLiteral("--reconcile takes the stock map's sources; it needs no --map")};
    if (o.maps.isEmpty() && !o.reconcile)
        throw UsageError{QStringLiteral("no map chosen (--map NAME)")};
    if (o.company < 0)
        throw UsageError{QStringLiteral("no company chosen (--company N)")};
    if (o.company == 0)
        throw UsageError{QStringLiteral("--company: 0 is no company; name one")};
    if (!o.from.isValid() || !o.to.isValid())
        throw UsageError{QStringLiteral("the period needs both --from and --to")};
    if (o.from > o.to)
        throw UsageError{QStringLiteral("--from %1 is after --to %2")
                             .arg(o.from.toString(Qt::ISODate), o.to.toString(Qt::ISODate))};
    if (!auditDaysText.isEmpty() && o.sampleDays > 0)
        throw UsageError{QStringLiteral("--audit-days and --sample-days are two ways to choose the days; give one")};
    if (o.seed >= 0 && o.sampleDays == 0)
        throw UsageError{QStringLiteral("--seed goes with --sample-days")};
    if (!auditDaysText.isEmpty()) {
        try {
            o.auditDays = parseDays(auditDaysText, o.from, o.to);
        } catch (const std::invalid_argument& e) {
            throw UsageError{QStringLiteral("--audit-days: ") + QString::fromStdString(e.what())};
        }
        if (o.auditDays.isEmpty())
            throw UsageError{QStringLiteral("--audit-days needs at least one day")};
    }
    if (o.review) {
        if (const QString problem = reviewPeriodProblem(o.from, o.to); !problem.isEmpty())
            throw UsageError{QStringLiteral("--review: ") + problem};
    }
    if (int(o.coverage) + int(o.reconcile) + int(o.dayCheck()) + int(o.review) > 1)
        throw UsageError{QStringLiteral("--coverage, --reconcile, --audit-days/--sample-days and --review are separate runs")};
    if (o.pdf.isEmpty() && o.xlsx.isEmpty() && o.csv.isEmpty() && !o.reconcile && !o.coverage && !o.dayCheck() &&
        !o.review && !o.recordSent && !o.compareSent)
        throw UsageError{QStringLiteral("no output chosen (--pdf, --xlsx or --csv)")};
    if (f.numGrupo != 0 && f.numFamilia == 0)
        throw UsageError{QStringLiteral("--group needs --family")};
    return o;
}

QString helpText(const std::vector<std::pair<QString, QString>>& maps)
{
    QString list;
    for (const auto& [name, title] : maps)
        list += QStringLiteral("  %1%2\n").arg(name, -26).arg(title);
    return QStringLiteral(R"(Usage: pcp063 --map NAME [--map NAME ...] --company N --from YYYY-MM-DD --to YYYY-MM-DD
              [FILTER ...] [--pdf PATH] [--xlsx PATH] [--csv PATH]
       pcp063 --reconcile --company N --from YYYY-MM-DD --to YYYY-MM-DD
              [FILTER ...] [--pdf PATH] [--xlsx PATH] [--csv PATH]
       pcp063 --map NAME|all --company N --from YYYY-MM-DD --to YYYY-MM-DD
              --audit-days DAY[,DAY...] | --sample-days N [--seed S]
              [FILTER ...] [--pdf PATH] [--xlsx PATH] [--csv FOLDER]
       pcp063 --map NAME|all --company N --from YYYY-MM-DD --to YYYY-MM-DD
              --review [FILTER ...] [--pdf PATH]
       pcp063 --map NAME|all --company N --from YYYY-MM-DD --to YYYY-MM-DD
              --record-sent [--record-again] [--note TEXT] [FILTER ...] [--pdf PATH]
       pcp063 --compare-sent [--map NAME ...] --company N --from YYYY-MM-DD
              --to YYYY-MM-DD [--pdf PATH] [--xlsx PATH] [--csv FOLDER]
       pcp063 --list-sent --company N [--from YYYY-MM-DD --to YYYY-MM-DD]
              [--map NAME ...]
       pcp063 --plant-days [--history] --company N
       pcp063 --add-plant-day YYYY-MM-DD|carnaval|corpus-christi --company N
              --note TEXT
       pcp063 --check-database | --install-database [--with-indexes]
              | --uninstall-database [--drop-sent-records]

Produce the SIGSIF maps of a plant under federal inspection (SIF) without a
window: the same statements, filters and layouts as the map form.

Maps (NAME; several with repeated --map or a comma-separated list):
%MAPS%  all                       every map above
The stock map reads the reception, sales and production maps of the same
filters; they are prepared for it whether or not they are asked for.

Required:
  --map NAME                the map(s) to produce
  --company N               the company's code; only companies you may see
  --from YYYY-MM-DD         first day of the period (or DD/MM/YYYY)
  --to YYYY-MM-DD           last day of the period (or DD/MM/YYYY)
  --month YYYY-MM           the period is that calendar month
  --last-month              the period is the calendar month before this one

Outputs (at least one):
  --pdf PATH                the paginated map as PDF; with several maps PATH
                            is a folder that receives one file per map,
                            named after the map
  --xlsx PATH               the maps' rows as one workbook, a sheet per map
                            named after it, in the form's order
  --csv PATH                the map's rows as CSV: ';'-separated, UTF-8, a
                            header line, '.' decimals, ISO 8601 dates; with
                            several maps a folder, as for --pdf

Filters (each defaults to what the form shows when it opens; 0 means all):
  --category N              SIF category
  --sif-group N             SIF group (inspection code)
  --line ID                 slaughter line (production line of process M)
  --order-by-town           slaughter map ordered by municipality first
  --reception-types LIST    retorno-estoque,compra,retorno-armazenagem,
                            transferencia,transferencia-triangular,
                            produto-rastreado (default: all)
  --situations LIST         abertos,encerrados (default: encerrados)
  --destination TEXT        sales destination: country id or state abbreviation
  --production-lines LIST   production lines to include
  --exclude-production-lines LIST
                            production lines to leave out
  --exclude-sif-groups LIST SIF groups to leave out
  --production-source automatica|manual
                            source of the supplementary production rows
  --lot N, --family N, --yield-family N, --group N, --product-line CODE,
  --pcp-order N             production filters
  --show-leftovers          print the leftovers column
  --verify-category N       category of the product verification (default 99999)
  --verify-sif-group N      SIF group of the product verification
  --blank-sif               widen the verification to blank SIF groups

Coverage account (with --map NAME|all):
  --coverage                instead of the maps, each map's account: the
                            kilograms of its source rows in the period, what
                            the map shows, and the rest by reason (a line per
                            map on standard output); with --csv a folder of
                            one file of rows per map, with --xlsx a workbook
                            of a sheet per map, with --pdf one report of
                            every account. The stock map has none of its
                            own (its sources have; see --reconcile), nor has
                            the product verification.

Sampled-day check (with --map NAME|all; standard output says per day and
map whether every row ties):
  --audit-days LIST         the days to check, YYYY-MM-DD, within the period
  --sample-days N           N days drawn at random among the days of the
                            period on which the maps have documents; the
                            days and the seed are printed (more days than
                            have documents: exit 2)
  --seed S                  with --sample-days: draw with this seed again
                            Each map runs once for the period and filters,
                            as it is printed and sent, and the check counts
                            the same rows again by a statement of its own
                            from the ERP's documents (lots with their pens,
                            GTAs, properties and weighings; receptions and
                            items; orders, items, containers and returns;
                            boxes, weighings and supplement entries; the
                            stock map from its sources' counts): every value
                            of every row is tied (of the checked days only
                            on the slaughter map, whose rows are daily), and
                            the documents of the checked days are listed
                            under their row; records of one fact that
                            disagree with each other are listed as the
                            plant's to mend. With --pdf the report, with
                            --csv FOLDER conferencia-dias.csv, with --xlsx
                            a sheet of the same rows.

Month's review (with --map NAME|all):
  --review                  per map its daily figures and the findings to
                            look at before sending: runs of working days
                            without documents, days far from the usual
                            level of their weekday (median and median
                            absolute deviation), documents not finished
                            (receptions open, orders not invoiced, PCP
                            tables not closed, cattle not slaughtered),
                            rows dated outside the period, kilograms kept
                            off a map by missing data, products of the
                            verification list that moved, stock dates cut
                            at zero, lots slaughtered after 0h on the last
                            day; holidays with movement are told, maps too
                            irregular to judge named; a line per finding on
                            standard output, with --pdf the report with a
                            chart per map. Days off are Sundays and days
                            not worked, the national holidays and the
                            company's own days (below)

The maps as sent:
  --record-sent             record the chosen maps of the period as sent:
                            per map the filters, every printed row, a
                            SHA-256 of the rows (and of the PDF, with
                            --pdf), the login, the time and the due date.
                            A later record of a map stands beside the
                            earlier one (a correction); none is ever
                            changed. --note TEXT goes with it. A period is
                            recorded once it is over; a map whose rows are
                            those of its latest record is not recorded
                            again, unless --record-again
  --compare-sent            run each recorded map of the period again with
                            its recorded filters and list, against its
                            latest record, the rows added, removed and
                            changed (each value as sent and today) with the
                            documents behind them; with --pdf the report,
                            with --csv a folder, with --xlsx a workbook.
                            Exit 11 when anything changed, 13 when the
                            records do not hold
  --list-sent               list the company's records in the order they
                            were made (number, period, map, sealed time,
                            login, digest, note) and the head of their
                            chain. Exit 13 when the chain is broken

The plant's calendar (with --company N):
  --plant-days              list the company's own days off and the movable
                            holidays it keeps, each with who added it and
                            when
  --history                 with --plant-days: every day added, changed and
                            removed instead, oldest first, with who and when
  --add-plant-day DAY       add one: YYYY-MM-DD (a municipal holiday,
                            collective leave), or carnaval or corpus-christi
                            to keep that holiday every year; with
                            --note TEXT, what the day is. Adding takes the
                            rights of the ERP's owner

Stock reconciliation (instead of --map):
  --reconcile               per SIF category and group, the production,
                            receptions and sales the stock map nets, the net,
                            and what the stock map cut where a date's sum fell
                            below zero: a summary on standard output; with
                            --pdf the report, with --csv a folder of
                            reconciliacao.csv and cortes.csv, with --xlsx a
                            workbook of both sheets

Deployment on the ERP's database (instead of --map):
  --check-database          every schema, table, column, function and
                            procedure the module uses, whether it is there
                            with the type its statements need and usable by
                            the ERP's role tavro_user, what each missing one
                            breaks; the module's own objects and version, the
                            recommended indexes, the settings that matter, the
                            schemas of the search path others may create in;
                            whether the login may set tavro_user, and each
                            map's statements planned as tavro_user (rolled
                            back): a table on standard output
  --install-database        put the module's own objects (session scratch
                            tables and their functions) into the database in
                            one transaction, or upgrade them; again, nothing
                            changes. Run it as the owner of the ERP's schemas
  --with-indexes            with --install-database: also build the
                            recommended indexes the database lacks, each
                            concurrently (the ERP's writers are not blocked)
  --uninstall-database      remove exactly what the install put there,
                            but for the records of the maps sent: they are
                            the plant's evidence and stay (closed to the
                            ERP's role) with the schema pcp063 that holds
                            them; a later install takes them back. Refused,
                            with nothing changed, while objects that are not
                            the module's depend on its objects or other
                            sessions lock them (it names each)
  --drop-sent-records       with --uninstall-database: drop them too

Other options:
  --db CONNINFO             libpq connection string or "service=NAME";
                            default: libpq's own (PG* environment,
                            pg_service.conf, ~/.pgpass)
  -q, --quiet               no progress lines
  -h, --help                show this help and exit
      --version             show the version and exit

Exit status:
  0  every map was written
  1  a database or file error
  2  a bad command line (option, date, value)
  3  the database could not be reached
  4  a company, line, category, SIF group or production filter that is
     unknown or not yours
  5  a map had no rows (its message is on standard error; the others were
     written); --compare-sent: no map of the period is recorded as sent
  6  --coverage: something other than the user's filters or the map's own
     rules kept kilograms off a map
  7  --check-database: an object the module needs is missing, of the wrong
     type or closed to its role, or a map's statements fail as that role
     (the table says which and what it breaks)
  8  --install-database, --uninstall-database: the database is not one the
     module's objects can go into (missing ERP schema or role, a name taken,
     a schema pcp063 or record of another owner), the removal's objects are
     held by others, or a lock was not granted within 5 s (the message names
     the sessions and says what was changed)
  9  --audit-days, --sample-days: a row of a map does not tie with its
     documents (the report and standard output say which)
  10 --review: there are findings to look at before the maps are sent
  11 --compare-sent: a map changed since it was sent (the report and
     standard output say which rows)
  12 --check-database: nothing the module needs is missing for tavro_user,
     but the login running it may not set tavro_user (it must be granted
     the role to run the maps; the maps' statements were not planned)
  13 --list-sent, --compare-sent: the records of maps sent do not hold (a
     record missing, changed or out of order in the company's chain, a
     record of an unknown map, rows that are not their digest's)
)").replace(QStringLiteral("%MAPS%"), list);
}

} // namespace pcp063::cli
