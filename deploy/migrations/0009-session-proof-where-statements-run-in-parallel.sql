-- The session proof of the views where a statement can run in parallel.
--
-- The views proved the session's key with pcp063.sessao_verificada(), which
-- may issue a key (a write) and so is PARALLEL UNSAFE: a statement that
-- reads a view, a map of a year over its value lists among them, never got
-- a parallel plan, whatever cores the server has.
--
-- From this version the views prove the key with pcp063.sessao_comprovada(),
-- PARALLEL RESTRICTED: it runs in the statement's leader, once per statement
-- (an uncorrelated sub-select, evaluated before the workers start and its
-- value handed to them), and the rest of the statement may be planned in
-- parallel. It proves the key by reading alone, as sessao_verificada does:
-- issued to this process with the secret this session holds, its number
-- locked by this session (taken again while no one else holds it). Only a
-- key it cannot prove so is left to sessao_verificada, which issues a new
-- one: a write, which the server allows only in a statement that is not
-- parallel (every write through a view is one). A statement that runs in
-- parallel in a session whose key is not proven fails then, rather than
-- read another key's rows; the module's statements read the views only
-- after writing through them, which proves the key first.
--
-- The views keep their names, columns, check option and grants.
CREATE FUNCTION pcp063.sessao_comprovada() RETURNS bigint
    LANGUAGE plpgsql VOLATILE PARALLEL RESTRICTED SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    texto  text := current_setting('tavro.sessao', true);
    atual  bigint;
    num    integer;
BEGIN
    IF texto ~ '^[0-9]{1,18}$' THEN
        atual := CAST(texto AS bigint);
        num := CAST(atual & 4294967295 AS integer);
        IF atual >> 32 = pg_backend_pid()
           AND EXISTS (SELECT 1 FROM pcp063.sessao_emitida e
                        WHERE e.numero = num AND e.chave = atual
                          AND e.segredo = current_setting('tavro.sessao_segredo', true))
           AND (EXISTS (SELECT 1 FROM pg_locks l
                         WHERE l.locktype = 'advisory' AND l.classid = 1413567058 AND l.objsubid = 2
                           AND l.objid = CAST(num AS oid) AND l.pid = pg_backend_pid() AND l.granted)
                OR pg_try_advisory_lock(1413567058, num)) THEN
            RETURN atual;
        END IF;
    END IF;
    RETURN pcp063.sessao_verificada();
END $$;

CREATE OR REPLACE VIEW tavro.tavro_session WITH (security_barrier) AS
    SELECT name, c_value, n_value
      FROM pcp063.tavro_session_linhas
     WHERE sessao = (SELECT pcp063.sessao_comprovada())
    WITH CHECK OPTION;

CREATE OR REPLACE VIEW tavro.clausula_in WITH (security_barrier) AS
    SELECT chave, numero, data, caracter
      FROM pcp063.clausula_in_linhas
     WHERE sessao = (SELECT pcp063.sessao_comprovada())
    WITH CHECK OPTION;

CREATE OR REPLACE VIEW tavro_ven.mapa_sif_pcp063_tmp WITH (security_barrier) AS
    SELECT data, id_categoria_sif, descricao, codigo_inspecao, descricao_sif, comestivel, peso
      FROM pcp063.mapa_sif_pcp063_tmp_linhas
     WHERE sessao = (SELECT pcp063.sessao_comprovada())
    WITH CHECK OPTION;

CREATE OR REPLACE VIEW tavro_fis.inconsistencia_pendente WITH (security_barrier) AS
    SELECT codigo_empresa, chave, especie, documento, descricao_erro
      FROM pcp063.inconsistencia_pendente_linhas
     WHERE sessao = (SELECT pcp063.sessao_comprovada())
    WITH CHECK OPTION;

CREATE OR REPLACE VIEW tavro_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM pcp063.inconsistencia_contabilizacao_linhas
     WHERE sessao = (SELECT pcp063.sessao_comprovada())
    WITH CHECK OPTION;

-- Owned by the module's role, as the other session functions (the right to
-- create in the schema given for the change of owner only), and for the
-- ERP's role only.
GRANT CREATE ON SCHEMA pcp063 TO pcp063_sessao;
ALTER FUNCTION pcp063.sessao_comprovada() OWNER TO pcp063_sessao;
REVOKE CREATE ON SCHEMA pcp063 FROM pcp063_sessao;
REVOKE EXECUTE ON FUNCTION pcp063.sessao_comprovada() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pcp063.sessao_comprovada() TO tavro_user;
