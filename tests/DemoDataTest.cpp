#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/TestDatabase.h"

using namespace pcp063::test;

namespace {

QString readSql(const QString& name)
{
    QFile file(sourceDir() + QStringLiteral("/erp/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Builds a fresh reference database and fills it with a few days of demo data.
QString fingerprintOfFreshDatabase(PGconn* admin, const QString& name)
{
    run(admin, QStringLiteral("drop database if exists %1 with (force)").arg(name));
    run(admin, QStringLiteral("create database %1").arg(name));
    const QByteArray conninfo = QStringLiteral("dbname=%1").arg(name).toUtf8();
    Connection db = connectTestDatabase(conninfo.constData());
    // as the loader runs them: the ERP's procedures write the module's tables
    run(db.get(), QStringLiteral("set check_function_bodies = off"));
    for (const char* file : {"schema.sql", "functions.sql", "demo.sql"})
        run(db.get(), readSql(QString::fromLatin1(file)));
    run(db.get(), QStringLiteral("call tavro_demo.gera(date '2026-03-01', 4, 1, array['ana', 'bruno'])"));
    QString fingerprint;
    for (const char* table :
         {"tavro_pec.carcaca_pesagem", "tavro_pcp.lote_entrada", "tavro_ven.item_pedido", "tavro_ven.recepcao_produto",
          "tavro_ven.item_lote_devolucao", "tavro_mat.conta_corrente_estoque", "tavro.usuario_empresa"}) {
        fingerprint +=
            scalar(db.get(), QStringLiteral("select md5(string_agg(t::text, ',' order by t::text)) from %1 t")
                                 .arg(QString::fromLatin1(table)));
    }
    db.reset();
    run(admin, QStringLiteral("drop database %1 with (force)").arg(name));
    return fingerprint;
}

TEST(DemoData, TheSameArgumentsGiveTheSameRows)
{
    Connection admin = connectTestDatabase("dbname=postgres");
    const QString first = fingerprintOfFreshDatabase(admin.get(), QStringLiteral("pcp063_demo_a"));
    const QString second = fingerprintOfFreshDatabase(admin.get(), QStringLiteral("pcp063_demo_b"));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
}

TEST(DemoData, CoversWhatTheMapsMustTellApart)
{
    Connection db = connectTestDatabase();
    const std::pair<const char*, const char*> checks[] = {
        // every reception type, open and closed receptions, from home and abroad
        {"select count(distinct tipo_recepcao) from tavro_ven.recepcao_produto", "6"},
        {"select count(distinct data_encerramento is null) from tavro_ven.recepcao_produto", "2"},
        {"select count(distinct e.uf = 'EX') from tavro_ven.recepcao_produto r "
         "join tavro_ven.entidade e using (id_entidade)",
         "2"},
        // per company, imports of every type, and open ones among them
        {"select string_agg(n::text, ',' order by c) from (select r.codigo_empresa c, count(distinct r.tipo_recepcao) "
         "+ 10 * count(distinct r.data_encerramento is null) n from tavro_ven.recepcao_produto r "
         "join tavro_ven.entidade e using (id_entidade) where e.uf = 'EX' group by 1) t",
         "26,26,26"},
        // per company, warehouse container orders of origin R, and foreign customers' returns
        {"select string_agg(n::text, ',' order by c) from (select pe.codigo_empresa c, count(*) > 0 n "
         "from tavro_ven.pedido pe join tavro_ven.categoria_pedido cp using (id_categoria_pedido) "
         "where cp.operacao = 'R' and pe.origem = 'R' and exists (select 1 from tavro_ven.container ct "
         "where ct.id_pedido = pe.id_pedido) group by 1) t",
         "true,true,true"},
        {"select string_agg(n::text, ',' order by c) from (select pe.codigo_empresa c, count(*) > 0 n "
         "from tavro_ven.boletim_ocorrencia_dev b join tavro_fin.cliente cl using (id_cliente) "
         "join tavro_ven.pedido pe using (id_pedido) where cl.uf = 'EX' group by 1) t",
         "true,true,true"},
        // invoices dated by day, a few with a time; returns reported by another customer
        {"select count(*) filter (where data_faturamento::time <> '00:00') between 1 and count(*) / 10 "
         "from tavro_ven.pedido",
         "t"},
        {"select count(*) > 0 from tavro_ven.boletim_ocorrencia_dev b join tavro_ven.pedido pe using (id_pedido) "
         "where b.id_cliente <> pe.id_cliente",
         "t"},
        // received boxes with and without an entry lot of the packing plant
        {"select count(distinct l.id_lote_entrada is null) from tavro_ven.item_recepcao_produto i "
         "left join tavro_pcp.lote_entrada l on l.numero_caixa = i.numero_caixa and l.especie_movimento = 'REC'",
         "2"},
        // products filed without a category, under a missing group, under an inactive category
        {"select count(*) > 0 from tavro_ven.produto where id_categoria_sif is null", "t"},
        {"select count(*) > 0 from tavro_ven.produto p where not exists (select 1 from tavro_pec.inspecao_federal i "
         "where i.id_inspecao_federal = p.id_inspecao_federal)",
         "t"},
        {"select count(*) from tavro_ven.produto where codigo_produto = '9991'", "1"},
        {"select count(*) > 0 from tavro_ven.produto p where not exists (select 1 from tavro_ven.v_categoria_sif c "
         "where c.id_categoria_sif = p.id_categoria_sif) and p.id_categoria_sif is not null",
         "t"},
        // container orders, returns, shipments of origin R, lots from two towns
        {"select count(distinct id_pedido) > 0 from tavro_ven.container", "t"},
        {"select count(*) > 0 from tavro_ven.item_lote_devolucao", "t"},
        {"select count(*) > 0 from tavro_ven.pedido where origem = 'R'", "t"},
        {"select count(*) > 0 from (select id_ordem_compra_gado from tavro_pec.recebimento_gado "
         "group by 1 having count(*) > 1) t",
         "t"},
        // per company, receptions from a supplier without a state
        {"select string_agg(n::text, ',' order by c) from (select r.codigo_empresa c, count(*) > 0 n "
         "from tavro_ven.recepcao_produto r join tavro_ven.entidade e using (id_entidade) "
         "where e.uf is null group by 1) t",
         "true,true,true"},
        // production the supplement alone counts: per company, stock entries
        // against a PCP table and of by-products without one, and PCP items
        // of those products
        {"select string_agg(n::text, ',' order by c) from (select codigo_empresa c, "
         "count(distinct codigo_material) n from tavro_mat.conta_corrente_estoque "
         "where codigo_material between 500301 and 500304 group by 1) t",
         "4,4,4"},
        {"select count(distinct sequencial_produto) from tavro_ven.conta_corrente_produto "
         "where sequencial_produto between 301 and 304",
         "2"},
        {"select count(distinct sequencial_produto) from tavro_pcp.item_tabela_pcp "
         "where sequencial_produto between 301 and 304 and quantidade_produzida > 0",
         "4"},
        // a company the test user may not see
        {"select concat(tavro.permissao_empresa(1), tavro.permissao_empresa(2), tavro.permissao_empresa(3))", "110"},
    };
    for (const auto& [sql, expected] : checks)
        EXPECT_EQ(scalar(db.get(), QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

} // namespace

namespace {

// The demo database sorts text as a Brazilian ERP's does, accents in their
// place and without regard to case, so the maps' orders read as a plant's.
TEST(DemoData, SortsTextAsABrazilianDatabaseDoes)
{
    const Connection conn = connectTestDatabase();
    EXPECT_EQ(scalar(conn.get(), QStringLiteral("select string_agg(x, '|' order by x) from (values ('BAGÉ - RS'), "
                                                "('ÁGUA BOA - MT'), ('Bauru - SP'), ('AGUDO - RS')) v(x)")),
              QStringLiteral("ÁGUA BOA - MT|AGUDO - RS|BAGÉ - RS|Bauru - SP"));
}

TEST(ErpFunctions, ErrorMessagesComeInTheUsersWords)
{
    Connection db = connectTestDatabase();
    const std::pair<const char*, const char*> cases[] = {
        {"ERROR:  duplicate key value violates unique constraint \"empresa_pkey\"", "Empresa já cadastrada!"},
        {"ERROR:  insert or update on table \"x\" violates foreign key constraint \"x_fk\"",
         "O registro está ligado a outros cadastros e não pode ser gravado ou excluído!"},
        {"ERROR:  division by zero", "Divisão por zero!"},
        {"Something nobody catalogued", "Something nobody catalogued"},
    };
    for (const auto& [raw, shown] : cases) {
        const QString sql = QStringLiteral("select tavro.pkg_erro_mensagem_erro($$%1$$)").arg(QString::fromUtf8(raw));
        EXPECT_EQ(scalar(db.get(), sql), QString::fromUtf8(shown)) << raw;
    }
}

TEST(ErpFunctions, AccountingInconsistenciesAreRecordedAndReset)
{
    Connection db = connectTestDatabase();
    run(db.get(), QStringLiteral("begin"));
    run(db.get(), QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_registra(1, 77, 'NF', '123', "
                                 "'Conta contábil não informada')"));
    run(db.get(), QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia()"));
    EXPECT_EQ(scalar(db.get(), QStringLiteral("select descricao_erro from tavro_fis.inconsistencia_contabilizacao "
                                              "where chave = 77")),
              QStringLiteral("Conta contábil não informada"));
    run(db.get(), QStringLiteral("call tavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"));
    EXPECT_EQ(scalar(db.get(), QStringLiteral("select count(*) from tavro_fis.inconsistencia_pendente")),
              QStringLiteral("0"));
    run(db.get(), QStringLiteral("rollback"));
}

} // namespace
