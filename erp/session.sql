-- Scratch tables private to each database session.
--
-- The module reads and writes tavro.tavro_session, tavro.clausula_in and
-- tavro_ven.mapa_sif_pcp063_tmp as plain tables. Each one is a view over a
-- table whose rows carry the key of the session that wrote them: a session
-- sees, changes and deletes only its own rows, and no later session can get
-- the same key. Rows of sessions that have ended are removed the next time
-- a session starts using the scratch tables.

-- The key of the calling session: its process id and the instant it
-- started. Worked out anew on every call (a session setting could be set to
-- another session's key); it runs with the owner's rights because a role set
-- with SET ROLE may not see its own session's start.
CREATE FUNCTION tavro.chave_sessao() RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT a.pid || '@' || (extract(epoch FROM a.backend_start) * 1000000)::bigint
      FROM pg_stat_activity a
     WHERE a.pid = pg_backend_pid()
$$;

-- The session's key; the first call of a session also clears the rows of
-- sessions that have ended.
CREATE FUNCTION tavro.sessao_atual() RETURNS text
    LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
BEGIN
    IF current_setting('tavro.sessoes_limpas', true) IS DISTINCT FROM 'sim' THEN
        PERFORM tavro.limpa_sessoes_encerradas();
        PERFORM set_config('tavro.sessoes_limpas', 'sim', false);
    END IF;
    RETURN tavro.chave_sessao();
END $$;

CREATE TABLE tavro.tavro_session_linhas (
    sessao   text NOT NULL DEFAULT tavro.sessao_atual(),
    name     varchar(100) NOT NULL,
    c_value  varchar(4000),
    n_value  numeric
);
CREATE INDEX tavro_session_linhas_sessao ON tavro.tavro_session_linhas (sessao);

CREATE VIEW tavro.tavro_session WITH (security_barrier) AS
    SELECT name, c_value, n_value
      FROM tavro.tavro_session_linhas
     WHERE sessao = tavro.sessao_atual()
    WITH CASCADED CHECK OPTION;

CREATE TABLE tavro.clausula_in_linhas (
    sessao    text NOT NULL DEFAULT tavro.sessao_atual(),
    chave     integer NOT NULL,
    numero    numeric,
    data      timestamp(0),
    caracter  varchar(4000)
);
CREATE INDEX clausula_in_linhas_sessao ON tavro.clausula_in_linhas (sessao, chave);

CREATE VIEW tavro.clausula_in WITH (security_barrier) AS
    SELECT chave, numero, data, caracter
      FROM tavro.clausula_in_linhas
     WHERE sessao = tavro.sessao_atual()
    WITH CASCADED CHECK OPTION;

CREATE TABLE tavro_ven.mapa_sif_pcp063_tmp_linhas (
    sessao            text NOT NULL DEFAULT tavro.sessao_atual(),
    data              timestamp(0),
    id_categoria_sif  numeric,
    descricao         varchar(100),
    codigo_inspecao   numeric,
    descricao_sif     varchar(200),
    comestivel        varchar(3),
    peso              numeric
);
CREATE INDEX mapa_sif_pcp063_tmp_linhas_sessao ON tavro_ven.mapa_sif_pcp063_tmp_linhas (sessao);

CREATE VIEW tavro_ven.mapa_sif_pcp063_tmp WITH (security_barrier) AS
    SELECT data, id_categoria_sif, descricao, codigo_inspecao, descricao_sif, comestivel, peso
      FROM tavro_ven.mapa_sif_pcp063_tmp_linhas
     WHERE sessao = tavro.sessao_atual()
    WITH CASCADED CHECK OPTION;

-- Pending accounting inconsistencies of the session, recorded by the
-- accounting routines and moved to tavro_fis.inconsistencia_contabilizacao
-- by tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia.
CREATE TABLE tavro_fis.inconsistencia_pendente_linhas (
    sessao          text NOT NULL DEFAULT tavro.sessao_atual(),
    codigo_empresa  numeric(4),
    chave           numeric(12),
    especie         varchar(10),
    documento       varchar(30),
    descricao_erro  varchar(4000)
);

CREATE VIEW tavro_fis.inconsistencia_pendente WITH (security_barrier) AS
    SELECT codigo_empresa, chave, especie, documento, descricao_erro
      FROM tavro_fis.inconsistencia_pendente_linhas
     WHERE sessao = tavro.sessao_atual()
    WITH CASCADED CHECK OPTION;

-- Runs with the owner's rights, since only they see every session's start.
CREATE FUNCTION tavro.limpa_sessoes_encerradas() RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    vivas text[];
BEGIN
    SELECT array_agg(pid || '@' || (extract(epoch FROM backend_start) * 1000000)::bigint)
      INTO vivas
      FROM pg_stat_activity
     WHERE backend_start IS NOT NULL;
    DELETE FROM tavro.tavro_session_linhas WHERE sessao <> ALL (vivas);
    DELETE FROM tavro.clausula_in_linhas WHERE sessao <> ALL (vivas);
    DELETE FROM tavro_ven.mapa_sif_pcp063_tmp_linhas WHERE sessao <> ALL (vivas);
    DELETE FROM tavro_fis.inconsistencia_pendente_linhas WHERE sessao <> ALL (vivas);
END $$;
