-- Scratch tables private to each database session.
--
-- The module reads and writes tavro.tavro_session, tavro.clausula_in and
-- tavro_ven.mapa_sif_pcp063_tmp as plain tables. Each one is a view over a
-- table whose rows carry the key of the session that wrote them: a session
-- sees, changes and deletes only its own rows, and no later session can get
-- the same key. Rows of sessions that have ended are removed the next time
-- a session starts using the scratch tables. The views carry no check
-- option: the key is not one of their columns, so a row written through
-- them always takes the writer's key from the column default.

-- A session's key is pid * 2^32 + number: the number comes from a sequence and
-- the session holds a session-level advisory lock on it for as long as it
-- lives. The lock, not the activity list, tells a live session from an
-- ended one: it needs no right to see other users' sessions and is never a
-- stale copy (pg_stat_activity is read once per transaction). The key is
-- kept in the setting tavro.sessao; it counts only while its pid is the
-- calling session's, so that a session cannot take up a live session's key.
-- Locks of the class 1413567058 ('TAVR') are the scratch tables' own.
-- The tables are unlogged, like an ERP's temporary tables: their rows die
-- with their session anyway, and writing them costs no WAL.
CREATE SEQUENCE tavro.sessao_numero AS integer CYCLE;

-- The first use of the scratch tables in a session: take a number, lock it,
-- keep the key, and clear the rows of sessions that have ended. Declared
-- STABLE so that tavro.sessao_atual() stays inlinable; it is idempotent
-- within a session (a number already locked by this session is taken up
-- again, as after a rolled-back first use).
CREATE FUNCTION tavro.abre_sessao() RETURNS bigint
    LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    numero integer;
    chave  bigint;
BEGIN
    SELECT min(l.objid)::integer INTO numero
      FROM pg_locks l
     WHERE l.locktype = 'advisory' AND l.classid = 1413567058 AND l.objsubid = 2
       AND l.pid = pg_backend_pid() AND l.granted;
    WHILE numero IS NULL LOOP
        numero := nextval('tavro.sessao_numero');
        IF NOT pg_try_advisory_lock(1413567058, numero) THEN
            numero := NULL; -- held by a live session after the sequence wrapped
        END IF;
    END LOOP;
    chave := pg_backend_pid() * 4294967296 + numero;
    PERFORM set_config('tavro.sessao', chave::text, false);
    PERFORM tavro.limpa_sessoes_encerradas(chave);
    RETURN chave;
END $$;

-- The calling session's key. Plain SQL of built-in functions, inlined by the
-- planner: a column default evaluates it for every row written.
CREATE FUNCTION tavro.sessao_atual() RETURNS bigint
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN CAST(NULLIF(current_setting('tavro.sessao', true), '') AS bigint) >> 32 = pg_backend_pid()
                THEN CAST(current_setting('tavro.sessao', true) AS bigint)
                ELSE tavro.abre_sessao() END
$$;

CREATE UNLOGGED TABLE tavro.tavro_session_linhas (
    sessao   bigint NOT NULL DEFAULT tavro.sessao_atual(),
    name     varchar(100) NOT NULL,
    c_value  varchar(4000),
    n_value  numeric
);
CREATE INDEX tavro_session_linhas_sessao ON tavro.tavro_session_linhas (sessao);

CREATE VIEW tavro.tavro_session WITH (security_barrier) AS
    SELECT name, c_value, n_value
      FROM tavro.tavro_session_linhas
     WHERE sessao = tavro.sessao_atual();

CREATE UNLOGGED TABLE tavro.clausula_in_linhas (
    sessao    bigint NOT NULL DEFAULT tavro.sessao_atual(),
    chave     integer NOT NULL,
    numero    numeric,
    data      timestamp(0),
    caracter  varchar(4000)
);
CREATE INDEX clausula_in_linhas_sessao ON tavro.clausula_in_linhas (sessao, chave);

CREATE VIEW tavro.clausula_in WITH (security_barrier) AS
    SELECT chave, numero, data, caracter
      FROM tavro.clausula_in_linhas
     WHERE sessao = tavro.sessao_atual();

CREATE UNLOGGED TABLE tavro_ven.mapa_sif_pcp063_tmp_linhas (
    sessao            bigint NOT NULL DEFAULT tavro.sessao_atual(),
    data              timestamp(0),
    id_categoria_sif  numeric,
    descricao         varchar(100),
    codigo_inspecao   numeric,
    descricao_sif     varchar(200),
    comestivel        varchar(3),
    peso              numeric
);
-- No index on the key: the stock map writes a press's rows in one go and
-- reads all of them back, and the table holds only live sessions' rows; an
-- index would cost more on every row written than it saves on the reads.

CREATE VIEW tavro_ven.mapa_sif_pcp063_tmp WITH (security_barrier) AS
    SELECT data, id_categoria_sif, descricao, codigo_inspecao, descricao_sif, comestivel, peso
      FROM tavro_ven.mapa_sif_pcp063_tmp_linhas
     WHERE sessao = tavro.sessao_atual();

-- Pending accounting inconsistencies of the session, recorded by the
-- accounting routines and moved to tavro_fis.inconsistencia_contabilizacao
-- by tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia.
CREATE UNLOGGED TABLE tavro_fis.inconsistencia_pendente_linhas (
    sessao          bigint NOT NULL DEFAULT tavro.sessao_atual(),
    codigo_empresa  numeric(4),
    chave           numeric(12),
    especie         varchar(10),
    documento       varchar(30),
    descricao_erro  varchar(4000)
);

CREATE VIEW tavro_fis.inconsistencia_pendente WITH (security_barrier) AS
    SELECT codigo_empresa, chave, especie, documento, descricao_erro
      FROM tavro_fis.inconsistencia_pendente_linhas
     WHERE sessao = tavro.sessao_atual();

-- The accounting inconsistencies recorded for the session's failed step,
-- which the error handler lists and then deletes: one user's error must
-- never list or delete another user's inconsistencies.
CREATE UNLOGGED TABLE tavro_fis.inconsistencia_contabilizacao_linhas (
    sessao          bigint NOT NULL DEFAULT tavro.sessao_atual(),
    codigo_empresa  numeric(4),
    data            timestamp(0),
    chave           numeric(12),
    especie         varchar(10),
    documento       varchar(30),
    descricao_erro  varchar(4000)
);
CREATE INDEX inconsistencia_contabilizacao_linhas_sessao ON tavro_fis.inconsistencia_contabilizacao_linhas (sessao);

CREATE VIEW tavro_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM tavro_fis.inconsistencia_contabilizacao_linhas
     WHERE sessao = tavro.sessao_atual();

-- True while the session of that key holds the lock on its number.
CREATE FUNCTION tavro.sessao_viva(p_chave bigint) RETURNS boolean
    LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    numero integer;
BEGIN
    IF (p_chave & 4294967295) > 2147483647 THEN
        RETURN false; -- never handed out
    END IF;
    numero := p_chave & 4294967295;
    IF pg_try_advisory_lock_shared(1413567058, numero) THEN
        PERFORM pg_advisory_unlock_shared(1413567058, numero);
        RETURN false;
    END IF;
    RETURN true;
END $$;

-- Removes the rows of ended sessions. It runs with its owner's rights (the
-- tables are closed to the module's role); the caller's own key is passed
-- in, since its own lock would not stop it from locking its own number.
CREATE FUNCTION tavro.limpa_sessoes_encerradas(p_propria bigint) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    encerradas bigint[];
BEGIN
    SELECT array_agg(s.sessao) INTO encerradas
      FROM (SELECT sessao FROM tavro.tavro_session_linhas
            UNION SELECT sessao FROM tavro.clausula_in_linhas
            UNION SELECT sessao FROM tavro_ven.mapa_sif_pcp063_tmp_linhas
            UNION SELECT sessao FROM tavro_fis.inconsistencia_pendente_linhas
            UNION SELECT sessao FROM tavro_fis.inconsistencia_contabilizacao_linhas) s
     WHERE s.sessao <> p_propria AND NOT tavro.sessao_viva(s.sessao);
    IF encerradas IS NULL THEN
        RETURN;
    END IF;
    DELETE FROM tavro.tavro_session_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM tavro.clausula_in_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM tavro_ven.mapa_sif_pcp063_tmp_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM tavro_fis.inconsistencia_pendente_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM tavro_fis.inconsistencia_contabilizacao_linhas WHERE sessao = ANY (encerradas);
EXCEPTION WHEN serialization_failure OR deadlock_detected THEN
    -- Another session is clearing the same rows; what is left, the next
    -- first use clears. The caller's own work must not fail for it.
    NULL;
END $$;
-- The scratch tables are reached only through their session views.
REVOKE ALL ON tavro.tavro_session_linhas, tavro.clausula_in_linhas,
              tavro_ven.mapa_sif_pcp063_tmp_linhas, tavro_fis.inconsistencia_pendente_linhas,
              tavro_fis.inconsistencia_contabilizacao_linhas FROM tavro_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON tavro.tavro_session, tavro.clausula_in,
      tavro_ven.mapa_sif_pcp063_tmp, tavro_fis.inconsistencia_pendente TO tavro_user;
GRANT SELECT, INSERT, DELETE ON tavro_fis.inconsistencia_contabilizacao TO tavro_user;
