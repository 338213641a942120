-- A record of each map as the plant sent it: one row per map, period and
-- time, with the filters it ran with, its columns, every printed row (an
-- array of rows, each an array of its values in the columns' order) and a
-- SHA-256 digest of those rows.
--
-- Records are the plant's evidence of what it declared. A member of
-- tavro_user adds records of the companies it may see and reads those; its
-- login, the time and the record's number are the database's own, never
-- the member's; nobody but the table's owner changes or deletes one. A
-- later record of the same map and period is a correction beside the
-- earlier one.
--
-- The table stays when the module is removed (unless the removal is told
-- to drop it), so it is made only when missing: a database that kept it
-- takes it back, with its rules made again.
CREATE TABLE IF NOT EXISTS pcp063.envio (
    id_envio        bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    codigo_empresa  numeric NOT NULL,
    data_inicial    date NOT NULL,
    data_final      date NOT NULL,
    mapa            text NOT NULL,
    titulo          text NOT NULL,
    filtros         jsonb NOT NULL CHECK (jsonb_typeof(filtros) = 'object'),
    colunas         jsonb NOT NULL CHECK (jsonb_typeof(colunas) = 'array'),
    linhas          jsonb NOT NULL CHECK (jsonb_typeof(linhas) = 'array'),
    quantidade_linhas integer NOT NULL,
    resumo_linhas   text NOT NULL,
    resumo_pdf      text CHECK (resumo_pdf ~ '^[0-9a-f]{64}$'),
    prazo           date,
    login           text NOT NULL DEFAULT session_user,
    usuario_erp     text,
    versao_modulo   text NOT NULL,
    observacao      text CHECK (length(observacao) <= 500),
    registrado_em   timestamptz NOT NULL DEFAULT clock_timestamp(),
    CHECK (data_inicial <= data_final),
    CHECK (quantidade_linhas = jsonb_array_length(linhas))
);
CREATE INDEX IF NOT EXISTS envio_periodo ON pcp063.envio (codigo_empresa, data_inicial, data_final, mapa);

-- The digest of the rows, which the record must carry: each value and
-- U+001F, each row closed by U+001E, in UTF-8.
CREATE OR REPLACE FUNCTION pcp063.resumo_das_linhas(p_linhas jsonb) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT encode(sha256(convert_to(COALESCE(string_agg(
               (SELECT COALESCE(string_agg(v.valor || chr(31), '' ORDER BY v.n), '')
                  FROM jsonb_array_elements_text(l.linha) WITH ORDINALITY AS v(valor, n)) || chr(30),
               '' ORDER BY l.n), ''), 'UTF8')), 'hex')
      FROM jsonb_array_elements(p_linhas) WITH ORDINALITY AS l(linha, n)
$$;
ALTER TABLE pcp063.envio DROP CONSTRAINT IF EXISTS envio_resumo_confere;
ALTER TABLE pcp063.envio ADD CONSTRAINT envio_resumo_confere
    CHECK (resumo_linhas = pcp063.resumo_das_linhas(linhas));

-- The number, the login and the time are left out of what a member may
-- write: their defaults always apply.
REVOKE ALL ON pcp063.envio FROM PUBLIC;
GRANT SELECT ON pcp063.envio TO tavro_user;
GRANT INSERT (codigo_empresa, data_inicial, data_final, mapa, titulo, filtros, colunas, linhas, quantidade_linhas,
              resumo_linhas, resumo_pdf, prazo, usuario_erp, versao_modulo, observacao)
    ON pcp063.envio TO tavro_user;

-- Each login reads the records of the companies it may see, and adds
-- records of those only.
ALTER TABLE pcp063.envio ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS envio_leitura ON pcp063.envio;
CREATE POLICY envio_leitura ON pcp063.envio FOR SELECT
    USING (tavro.permissao_empresa(codigo_empresa) = 1);
DROP POLICY IF EXISTS envio_inclusao ON pcp063.envio;
CREATE POLICY envio_inclusao ON pcp063.envio FOR INSERT
    WITH CHECK (tavro.permissao_empresa(codigo_empresa) = 1 AND login = session_user);
