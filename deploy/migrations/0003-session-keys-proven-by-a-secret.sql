-- Session keys that no other login can take up.
--
-- What a session may see of the scratch tables is decided by its key. Until
-- now the key counted while its high half was the caller's process id, read
-- by a plain SQL function whose built-ins were looked up in the caller's
-- search path: a user who shadowed pg_backend_pid() could take up a live
-- session's key, and one who got a reused process id an ended session's.
--
-- From this version:
-- * A key is issued by pcp063.abre_sessao() with a random secret kept in a
--   table only the module's own role reads (pcp063.sessao_emitida) and in the
--   issuing session's setting tavro.sessao_segredo. Only that session knows
--   it: settings are private to a session.
-- * A key counts for a statement only when pcp063.sessao_verificada() finds
--   its high half the caller's process id, its secret the one it was issued
--   with, and its number locked by the calling session. The views check it
--   once per statement (an uncorrelated sub-select is evaluated once), both
--   for the rows they show and, through their check option, for the rows
--   written through them.
-- * A column default still takes the key from the setting for every row
--   written (pcp063.sessao_atual(), inlined: its body is bound when it is
--   made, so the caller's search path cannot change it); a row written with
--   a key that does not count fails the view's check option.
-- * A key is live, for the clean-up, only while the process of its own high
--   half holds the lock on its number: a lock held by another login keeps
--   nothing alive.
-- * The functions that run with their owner's rights belong to the module's
--   own role pcp063_sessao, which cannot log in and has rights on the scratch
--   tables and the sequence only. The install makes the role.
-- * The tables behind the views, the sequence and the functions live in the
--   module's schema; the views stay where the module's statements name them.
--
-- The tables of the earlier versions hold only scratch rows: they are
-- dropped, not moved.
DROP VIEW tavro.tavro_session, tavro.clausula_in, tavro_ven.mapa_sif_pcp063_tmp,
          tavro_fis.inconsistencia_pendente, tavro_fis.inconsistencia_contabilizacao;
DROP TABLE tavro.tavro_session_linhas, tavro.clausula_in_linhas, tavro_ven.mapa_sif_pcp063_tmp_linhas,
           tavro_fis.inconsistencia_pendente_linhas, tavro_fis.inconsistencia_contabilizacao_linhas;
DROP FUNCTION tavro.limpa_sessoes_encerradas(bigint), tavro.sessao_viva(bigint), tavro.sessao_atual(),
              tavro.abre_sessao();
DROP SEQUENCE tavro.sessao_numero;

-- A key is pid * 2^32 + number. Locks of the class 1413567058 ('TAVR') are
-- the scratch tables' own; number 0 is the install's.
CREATE SEQUENCE pcp063.sessao_numero AS integer MINVALUE 1 CYCLE;

-- The keys issued and their secrets, one per number.
CREATE UNLOGGED TABLE pcp063.sessao_emitida (
    numero   integer PRIMARY KEY,
    chave    bigint NOT NULL,
    segredo  text NOT NULL
);

-- Removes the rows of ended sessions, and their issued keys. A key is live
-- while the process of its high half holds the lock on its number: pg_locks
-- shows every session's locks to every login, so the clean-up needs no
-- right to see other users' sessions, and it is never a stale copy. Rows
-- another transaction is deleting (a clean-up not yet committed) are left
-- to a later one: the caller's work never waits for them.
CREATE FUNCTION pcp063.limpa_sessoes_encerradas() RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET lock_timeout = '50ms' AS $$
DECLARE
    encerradas bigint[];
BEGIN
    SELECT array_agg(s.sessao) INTO encerradas
      FROM (SELECT sessao FROM pcp063.tavro_session_linhas
            UNION SELECT sessao FROM pcp063.clausula_in_linhas
            UNION SELECT sessao FROM pcp063.mapa_sif_pcp063_tmp_linhas
            UNION SELECT sessao FROM pcp063.inconsistencia_pendente_linhas
            UNION SELECT sessao FROM pcp063.inconsistencia_contabilizacao_linhas
            UNION SELECT chave FROM pcp063.sessao_emitida) s
     WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_locks l
                        WHERE l.locktype = 'advisory' AND l.classid = 1413567058 AND l.objsubid = 2
                          AND l.objid = CAST(s.sessao & 4294967295 AS oid)
                          AND l.pid = CAST(s.sessao >> 32 AS integer) AND l.granted);
    IF encerradas IS NULL THEN
        RETURN;
    END IF;
    DELETE FROM pcp063.tavro_session_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM pcp063.clausula_in_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM pcp063.mapa_sif_pcp063_tmp_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM pcp063.inconsistencia_pendente_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM pcp063.inconsistencia_contabilizacao_linhas WHERE sessao = ANY (encerradas);
    DELETE FROM pcp063.sessao_emitida WHERE chave = ANY (encerradas);
EXCEPTION WHEN serialization_failure OR deadlock_detected OR lock_not_available THEN
    -- Another session is clearing the same rows; what is left, the next
    -- first use clears. The caller's own work must not fail for it.
    NULL;
END $$;

-- Issues the calling session a new key: a number nobody holds, locked for
-- the session's life, and a secret. Any other number of the class the
-- session holds is let go (an earlier key it lost, or one taken by hand), so
-- that no other key with this process id is live any more: the clean-up
-- that follows removes their rows, those of an ended session whose process
-- id this one reuses among them.
CREATE FUNCTION pcp063.abre_sessao() RETURNS bigint
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    novo     integer;
    retidos  oid[];
    outro    oid;
    modo     text;
    emitida  bigint;
    segredo  text := CAST(gen_random_uuid() AS text);
BEGIN
    -- A number this session holds already (taken by hand, or an earlier
    -- key's) is no new one: its lock would be granted again.
    retidos := ARRAY(SELECT l.objid FROM pg_locks l
                      WHERE l.locktype = 'advisory' AND l.classid = 1413567058 AND l.objsubid = 2
                        AND l.pid = pg_backend_pid() AND l.granted);
    LOOP
        novo := nextval('pcp063.sessao_numero');
        IF NOT CAST(novo AS oid) = ANY (retidos) THEN
            EXIT WHEN pg_try_advisory_lock(1413567058, novo);
        END IF;
    END LOOP;
    LOOP
        SELECT l.objid, l.mode INTO outro, modo
          FROM pg_locks l
         WHERE l.locktype = 'advisory' AND l.classid = 1413567058 AND l.objsubid = 2
           AND l.pid = pg_backend_pid() AND l.granted AND l.objid NOT IN (0, CAST(novo AS oid))
         LIMIT 1;
        EXIT WHEN NOT FOUND;
        IF modo = 'ExclusiveLock' THEN
            PERFORM pg_advisory_unlock(1413567058, CAST(outro AS integer));
        ELSE
            PERFORM pg_advisory_unlock_shared(1413567058, CAST(outro AS integer));
        END IF;
    END LOOP;
    emitida := CAST(pg_backend_pid() AS bigint) * 4294967296 + novo;
    INSERT INTO pcp063.sessao_emitida AS e (numero, chave, segredo) VALUES (novo, emitida, segredo)
        ON CONFLICT (numero) DO UPDATE SET chave = EXCLUDED.chave, segredo = EXCLUDED.segredo;
    PERFORM set_config('tavro.sessao', CAST(emitida AS text), false);
    PERFORM set_config('tavro.sessao_segredo', segredo, false);
    PERFORM pcp063.limpa_sessoes_encerradas();
    RETURN emitida;
END $$;

-- The calling session's key, proven: issued to this process with the secret
-- this session holds, its number locked by this session. A key whose lock
-- the session let go (pg_advisory_unlock_all) is taken up again while no one
-- else holds the number and its rows are still there. Anything else: a new
-- key. The views call it once per statement. Volatile, so that it reads the
-- issued keys as they are now: the key a row's default issued earlier in the
-- same statement is among them.
CREATE FUNCTION pcp063.sessao_verificada() RETURNS bigint
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    texto  text := current_setting('tavro.sessao', true);
    atual  bigint;
    num    integer;
BEGIN
    IF texto IS NULL OR texto !~ '^[0-9]{1,18}$' THEN
        RETURN pcp063.abre_sessao();
    END IF;
    atual := CAST(texto AS bigint);
    num := CAST(atual & 4294967295 AS integer);
    IF atual >> 32 <> pg_backend_pid()
       OR NOT EXISTS (SELECT 1 FROM pcp063.sessao_emitida e
                       WHERE e.numero = num AND e.chave = atual
                         AND e.segredo = current_setting('tavro.sessao_segredo', true)) THEN
        RETURN pcp063.abre_sessao();
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_locks l
                    WHERE l.locktype = 'advisory' AND l.classid = 1413567058 AND l.objsubid = 2
                      AND l.objid = CAST(num AS oid) AND l.pid = pg_backend_pid() AND l.granted)
       AND NOT pg_try_advisory_lock(1413567058, num) THEN
        RETURN pcp063.abre_sessao();
    END IF;
    RETURN atual;
END $$;

-- The key a row written by this session gets, read for every row: the
-- setting while its high half is this process id, else a proven key. Not
-- proven here (that costs a look at the lock table): the views' check
-- option refuses a row whose key does not count. Inlined by the planner (a
-- volatile SQL function may be, whatever it calls); its body is bound when
-- it is made.
CREATE FUNCTION pcp063.sessao_atual() RETURNS bigint
    LANGUAGE sql VOLATILE
    RETURN CASE WHEN CAST(NULLIF(current_setting('tavro.sessao', true), '') AS bigint) >> 32 = pg_backend_pid()
                THEN CAST(current_setting('tavro.sessao', true) AS bigint)
                ELSE pcp063.sessao_verificada() END;

CREATE UNLOGGED TABLE pcp063.tavro_session_linhas (
    sessao   bigint NOT NULL DEFAULT pcp063.sessao_atual(),
    name     varchar(100) NOT NULL,
    c_value  varchar(4000),
    n_value  numeric
);
CREATE INDEX tavro_session_linhas_sessao ON pcp063.tavro_session_linhas (sessao);

CREATE VIEW tavro.tavro_session WITH (security_barrier) AS
    SELECT name, c_value, n_value
      FROM pcp063.tavro_session_linhas
     WHERE sessao = (SELECT pcp063.sessao_verificada())
    WITH CHECK OPTION;

CREATE UNLOGGED TABLE pcp063.clausula_in_linhas (
    sessao    bigint NOT NULL DEFAULT pcp063.sessao_atual(),
    chave     integer NOT NULL,
    numero    numeric,
    data      timestamp(0),
    caracter  varchar(4000)
);
CREATE INDEX clausula_in_linhas_sessao ON pcp063.clausula_in_linhas (sessao, chave);

CREATE VIEW tavro.clausula_in WITH (security_barrier) AS
    SELECT chave, numero, data, caracter
      FROM pcp063.clausula_in_linhas
     WHERE sessao = (SELECT pcp063.sessao_verificada())
    WITH CHECK OPTION;

CREATE UNLOGGED TABLE pcp063.mapa_sif_pcp063_tmp_linhas (
    sessao            bigint NOT NULL DEFAULT pcp063.sessao_atual(),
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
      FROM pcp063.mapa_sif_pcp063_tmp_linhas
     WHERE sessao = (SELECT pcp063.sessao_verificada())
    WITH CHECK OPTION;

-- Pending accounting inconsistencies of the session, recorded by the
-- accounting routines and moved to tavro_fis.inconsistencia_contabilizacao
-- by tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia.
CREATE UNLOGGED TABLE pcp063.inconsistencia_pendente_linhas (
    sessao          bigint NOT NULL DEFAULT pcp063.sessao_atual(),
    codigo_empresa  numeric(4),
    chave           numeric(12),
    especie         varchar(10),
    documento       varchar(30),
    descricao_erro  varchar(4000)
);

CREATE VIEW tavro_fis.inconsistencia_pendente WITH (security_barrier) AS
    SELECT codigo_empresa, chave, especie, documento, descricao_erro
      FROM pcp063.inconsistencia_pendente_linhas
     WHERE sessao = (SELECT pcp063.sessao_verificada())
    WITH CHECK OPTION;

-- The accounting inconsistencies recorded for the session's failed step,
-- which the error handler lists and then deletes: one user's error must
-- never list or delete another user's inconsistencies.
CREATE UNLOGGED TABLE pcp063.inconsistencia_contabilizacao_linhas (
    sessao          bigint NOT NULL DEFAULT pcp063.sessao_atual(),
    codigo_empresa  numeric(4),
    data            timestamp(0),
    chave           numeric(12),
    especie         varchar(10),
    documento       varchar(30),
    descricao_erro  varchar(4000)
);
CREATE INDEX inconsistencia_contabilizacao_linhas_sessao ON pcp063.inconsistencia_contabilizacao_linhas (sessao);

CREATE VIEW tavro_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM pcp063.inconsistencia_contabilizacao_linhas
     WHERE sessao = (SELECT pcp063.sessao_verificada())
    WITH CHECK OPTION;

-- The module's role owns the functions that run with their owner's rights
-- and may do with the scratch tables only what those functions do. A new
-- owner needs the right to create in the functions' schema: given for the
-- change of owner only.
GRANT USAGE ON SCHEMA pcp063 TO pcp063_sessao;
GRANT CREATE ON SCHEMA pcp063 TO pcp063_sessao;
ALTER FUNCTION pcp063.limpa_sessoes_encerradas() OWNER TO pcp063_sessao;
ALTER FUNCTION pcp063.abre_sessao() OWNER TO pcp063_sessao;
ALTER FUNCTION pcp063.sessao_verificada() OWNER TO pcp063_sessao;
REVOKE CREATE ON SCHEMA pcp063 FROM pcp063_sessao;
GRANT SELECT, DELETE ON pcp063.tavro_session_linhas, pcp063.clausula_in_linhas,
      pcp063.mapa_sif_pcp063_tmp_linhas, pcp063.inconsistencia_pendente_linhas,
      pcp063.inconsistencia_contabilizacao_linhas TO pcp063_sessao;
GRANT SELECT, INSERT, UPDATE, DELETE ON pcp063.sessao_emitida TO pcp063_sessao;
GRANT USAGE ON SEQUENCE pcp063.sessao_numero TO pcp063_sessao;

-- The users reach the rows only through the views; the functions that run
-- with their owner's rights are for the ERP's role only.
REVOKE ALL ON pcp063.tavro_session_linhas, pcp063.clausula_in_linhas, pcp063.mapa_sif_pcp063_tmp_linhas,
              pcp063.inconsistencia_pendente_linhas, pcp063.inconsistencia_contabilizacao_linhas,
              pcp063.sessao_emitida, pcp063.sessao_numero FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION pcp063.limpa_sessoes_encerradas(), pcp063.abre_sessao(),
                           pcp063.sessao_verificada() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pcp063.limpa_sessoes_encerradas(), pcp063.abre_sessao(), pcp063.sessao_verificada(),
                          pcp063.sessao_atual() TO tavro_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON tavro.tavro_session, tavro.clausula_in,
      tavro_ven.mapa_sif_pcp063_tmp, tavro_fis.inconsistencia_pendente TO tavro_user;
GRANT SELECT, INSERT, DELETE ON tavro_fis.inconsistencia_contabilizacao TO tavro_user;
