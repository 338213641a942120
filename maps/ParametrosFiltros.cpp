/*
 * Turns the form's filters into the parameter values of the map statements. bindFilterParameters
 * builds one table of names and values and binds those the given query has, so a single table
 * serves statements with different parameters. The other functions first bring typed text and
 * check boxes into one form, and several give an empty text when the choice narrows nothing.
 */
#include "maps/ParametrosFiltros.h"

#include <QLocale>
#include <QRegularExpression>

#include "db/Query.h"
#include "db/ValueText.h"
#include "maps/MapFilters.h"

namespace pcp063 {

namespace {

// A memo's typed lines as the recount takes them: every line that is a
// number in the plant's own writing ("1,5"), in the server's ("1.5"),
// comma-separated; whether any line was typed at all.
struct TypedList {
    // Set by any line that is not blank, even one that is no number: "abc" alone gives true with
    // an empty list, which tells it apart from a memo left empty.
    bool used = false;
    QString numbers;
};

TypedList typedList(const QStringList& lines)
{
    TypedList list;
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // With group separators rejected, "1.500" is not a number and is dropped, rather than being
    // read as 1500.
    brazil.setNumberOptions(QLocale::RejectGroupSeparator);
    QStringList numbers;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        list.used = true;
        bool ok = false;
        const double value = brazil.toDouble(text, &ok);
        // Seventeen significant digits are enough to give back the same double. The lines "1,5"
        // and "20" end up as "1.5,20".
        if (ok)
            numbers << QString::number(value, 'g', 17);
    }
    list.numbers = numbers.join(u',');
    return list;
}

// A product line's code as the lines are coded: "07" and "7,0" are line 7;
// "0" is every line.
QString productLine(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text == QStringLiteral("0"))
        return QString();
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    brazil.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = brazil.toDouble(text, &ok);
    return ok ? shortestNumber(value) : text;
}

} // namespace

QString receptionTypes(const MapFilters& f)
{
    const std::pair<bool, QChar> boxes[] = {{f.chkTransP, u'E'}, {f.chkRetEst, u'N'},   {f.chkTransTri, u'X'},
                                            {f.chkComp, u'C'},   {f.chkRetArm, u'A'},   {f.chkProdRast, u'R'}};
    QString letters;
    for (const auto& [checked, letter] : boxes)
        if (checked)
            letters += letter;
    // All six boxes ticked gives the same empty text as none ticked. With just chkTransP and
    // chkComp ticked, the result is "EC", in the order of the table.
    return letters.size() == 6 ? QString() : letters;
}

QString receptionSituation(const MapFilters& f)
{
    // Both ticked and neither ticked are treated alike: no single situation is asked for.
    if (f.chkAbertos == f.chkEncerrados)
        return QString();
    return f.chkAbertos ? QStringLiteral("A") : QStringLiteral("E");
}

QString destination(const QString& typed)
{
    // The limit of 18 digits keeps the number within 64 bits. "0055" becomes "55", while "SP" or a
    // longer run of digits stays as typed.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString text = typed.trimmed();
    return digits.match(text).hasMatch() ? QString::number(text.toULongLong()) : text;
}

void bindFilterParameters(Query& query, const MapFilters& f, const QString& days)
{
    const TypedList lines = typedList(f.linhasProducao);
    const TypedList linesOut = typedList(f.linhasProducaoNao);
    const TypedList groupsOut = typedList(f.gruposSIFNao);
    // Any text other than "Automática", an empty one included, counts as manual.
    const QString manual = f.tipoProducao == QStringLiteral("Automática") ? QStringLiteral("A") : QStringLiteral("M");
    const std::pair<const char*, QVariant> values[] = {
        {"empresa", f.codigoEmpresa},
        {"inicio", f.dataInicial.startOfDay()},
        {"fim", f.dataFinal.startOfDay()},
        {"categoria", f.numCategoria},
        {"grupo_sif", f.numSIF},
        {"linha_abate", f.idLinhaProducao},
        {"situacao", receptionSituation(f)},
        {"tipos", receptionTypes(f)},
        {"destino", destination(f.destino)},
        {"tipo_producao", manual},
        {"lote", f.numLote},
        {"ordem", f.numOrdem},
        {"grupo", f.numGrupo},
        {"familia", f.numFamilia},
        {"familia_rend", f.numFamiliaRend},
        {"linha_produto", productLine(f.numLinha)},
        {"usa_linhas", lines.used ? 1.0 : 0.0},
        {"linhas", lines.numbers},
        {"usa_linhas_nao", linesOut.used ? 1.0 : 0.0},
        {"linhas_nao", linesOut.numbers},
        {"usa_grupos_nao", groupsOut.used ? 1.0 : 0.0},
        {"grupos_nao", groupsOut.numbers},
        {"categoria_produto", f.numCategoriaProd},
        {"grupo_produto", f.numSIFProd},
        {"grupo_em_branco", f.sifEmBranco ? 1.0 : 0.0},
        {"dias", days},
    };
    for (const auto& [name, value] : values) {
        const QString parameter = QString::fromLatin1(name);
        // Names the statement does not use are passed over, so a new entry in the table needs no
        // change to the other statements.
        if (!query.hasParam(parameter))
            continue;
        if (value.typeId() == QMetaType::QString)
            query.param(parameter).setText(value.toString());
        else
            query.param(parameter).setValue(value);
    }
}

} // namespace pcp063
