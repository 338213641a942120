-- A record of each map as the plant sent it: one row per map, period and
-- time, with the filters it ran with, its columns, every printed row (an
-- array of rows, each an array of its values in the columns' order) and a
-- SHA-256 digest of those rows.
--
-- Records are the plant's evidence of what it declared. A member of
-- tavro_user adds records of the companies it may see, under its own login
-- and at the time of the adding, and reads those of the companies it may
-- see; nobody but the table's owner changes or deletes one. A later record
-- of the same map and period is a correction beside the earlier one.
--
-- The table stays when the module is removed (unless the removal is told
-- to drop it), so it is made only when missing: a database that kept it
-- takes it back.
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
    resumo_linhas   text NOT NULL CHECK (resumo_linhas ~ '^[0-9a-f]{64}$'),
    resumo_pdf      text CHECK (resumo_pdf ~ '^[0-9a-f]{64}$'),
    prazo           date,
    login           text NOT NULL DEFAULT session_user,
    usuario_erp     text,
    versao_modulo   text NOT NULL,
    observacao      text CHECK (length(observacao) <= 500),
    registrado_em   timestamptz NOT NULL DEFAULT now(),
    CHECK (data_inicial <= data_final),
    CHECK (quantidade_linhas = jsonb_array_length(linhas))
);
CREATE INDEX IF NOT EXISTS envio_periodo ON pcp063.envio (codigo_empresa, data_inicial, data_final, mapa);

REVOKE ALL ON pcp063.envio FROM PUBLIC;
GRANT SELECT, INSERT ON pcp063.envio TO tavro_user;

-- Each login reads the records of the companies it may see, and adds them
-- only under its own name and at the time it adds them.
ALTER TABLE pcp063.envio ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS envio_leitura ON pcp063.envio;
CREATE POLICY envio_leitura ON pcp063.envio FOR SELECT
    USING (tavro.permissao_empresa(codigo_empresa) = 1);
DROP POLICY IF EXISTS envio_inclusao ON pcp063.envio;
CREATE POLICY envio_inclusao ON pcp063.envio FOR INSERT
    WITH CHECK (tavro.permissao_empresa(codigo_empresa) = 1 AND login = session_user AND registrado_em = now());
