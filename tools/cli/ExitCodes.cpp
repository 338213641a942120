/*
 * Pairs the tool's exit statuses with the Portuguese texts that tell when each is returned. The
 * table is built once and handed out by reference, so whoever shows the statuses reads the same
 * wording. Where a status belongs to certain options, its text opens with their names;
 * kDatabaseUnfit has two such parts, one for --check-database and one for any other run that finds
 * the module's objects absent or too old.
 */
#include "tools/cli/ExitCodes.h"

namespace pcp063::cli {

// Nothing ties this list to the constants: a new status needs its entry added by hand, and a
// status whose meaning changes needs its text changed too. kDatabaseUnfit and kLoginMayNotSetRole
// must stay in step with check() in DatabaseTasks.cpp, which chooses between them.
const std::vector<ExitCodeText>& exitCodeTexts()
{
    // Built on the first call, which C++ makes safe between threads, and constant afterwards.
    // Callers get the entries in the order written. Neighbouring literals are joined with nothing
    // between them, so each piece that ends between two words keeps its trailing space:
    // "desconhecido ou " followed by "que não é" reads correctly only because of it.
    static const std::vector<ExitCodeText> texts = {
        {kOk, QStringLiteral("cada mapa foi escrito")},
        {kFailed, QStringLiteral("um erro do banco ou de um arquivo")},
        {kUsage, QStringLiteral("uma linha de comando errada (opção, data, valor)")},
        {kNoDatabase, QStringLiteral("o banco não foi alcançado (a mensagem diz com que configurações)")},
        {kRefused, QStringLiteral("uma empresa, linha, categoria, grupo SIF ou filtro da produção desconhecido ou "
                                  "que não é do usuário")},
        {kEmptyMap, QStringLiteral("um mapa não teve linhas (a sua mensagem vai para a saída de erros; os outros "
                                   "foram escritos); --compare-sent: nenhum mapa do período está registrado como "
                                   "enviado")},
        {kLeftOut, QStringLiteral("--coverage: algo além dos filtros do usuário ou das regras do próprio mapa "
                                  "deixou quilogramas fora de um mapa")},
        {kDatabaseUnfit, QStringLiteral("--check-database: falta um objeto de que o módulo precisa, com o tipo "
                                        "errado ou fechado ao seu papel, ou os comandos de um mapa falham como esse "
                                        "papel (a tabela diz qual e o que quebra); qualquer outra execução: os objetos do módulo "
                                        "não estão no banco ou são de uma versão mais velha que a do pacote (rode "
                                        "--install-database)")},
        {kInstallRefused, QStringLiteral("--install-database, --uninstall-database: o banco não é um em que os "
                                         "objetos do módulo podem entrar (falta um esquema ou o papel do ERP, um "
                                         "nome tomado, um esquema pcp063 ou registro de outro dono), os objetos da "
                                         "remoção estão presos por outros, ou uma trava não veio em 5 s (a mensagem "
                                         "nomeia as sessões e diz o que foi mudado)")},
        {kRowsDoNotTie, QStringLiteral("--audit-days, --sample-days: uma linha ou um total de um mapa não confere "
                                       "com os seus documentos (o relatório e a saída padrão dizem qual)")},
        {kReviewFindings, QStringLiteral("--review: há achados a olhar antes de enviar os mapas")},
        {kSentChanged, QStringLiteral("--compare-sent: um mapa mudou desde o envio (o relatório e a saída padrão "
                                      "dizem quais linhas)")},
        {kLoginMayNotSetRole, QStringLiteral("--check-database: nada de que o módulo precisa falta para tavro_user, "
                                             "mas o login que roda não pode assumir tavro_user (precisa receber o "
                                             "papel para rodar os mapas; os comandos dos mapas não foram "
                                             "planejados)")},
        {kSentRecordsBroken, QStringLiteral("--list-sent, --compare-sent: os registros dos mapas enviados não se "
                                            "sustentam (um registro faltando, alterado ou fora de ordem na cadeia da "
                                            "empresa, um registro de mapa desconhecido, linhas que não são as do seu "
                                            "resumo)")},
    };
    // The reference stays valid after the call because the table is static; no copy is made.
    return texts;
}

} // namespace pcp063::cli
