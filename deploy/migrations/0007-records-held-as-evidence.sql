-- The records of maps sent held as evidence against anyone who may write
-- them.
--
-- * Nobody but the table's owner reads or writes pcp063.envio directly.
--   Members of tavro_user reach it through the functions below, which run
--   with the rights of the table's owner, ask the ERP's own rule
--   (tavro.permissao_empresa, which judges the session's login) before they
--   touch a row, and return the records of that company only: nothing of
--   another company's records shows in a plan or a timing a member can take.
--   They belong to the table's owner, not to pcp063_sessao: that role
--   belongs to no role and inherits nothing, so the ERP's rule, which reads
--   the ERP's tables, cannot run as it.
-- * A record's number, login, ERP user, time, module version and due date
--   are filled by pcp063.registra_envio itself; the caller gives only the
--   map's own facts. Numbers run per company without gaps: a missing
--   number is a record deleted.
-- * Each record carries the digest of its company's previous record and a
--   digest of its own fields and that one: a chain, whose head the listing
--   shows, that breaks where a record was deleted, changed or put out of
--   order by whoever had the rights.
-- * The rows are digested in an encoding no two row sets share: each row
--   its count of values, each value its length in bytes; every value is
--   text (a null is refused: the map prints none).
-- * A record counts as sent from its seal, set by pcp063.sela_envios in a
--   transaction of its own after the record committed, by the database's
--   clock: a record held in an open transaction for days is sealed when it
--   became visible, not when it was written. Records of earlier versions
--   carry no seal and say so.

ALTER TABLE pcp063.envio
    ADD COLUMN IF NOT EXISTS numero bigint,
    ADD COLUMN IF NOT EXISTS resumo_canonico text,
    ADD COLUMN IF NOT EXISTS resumo_anterior text,
    ADD COLUMN IF NOT EXISTS resumo_registro text,
    ADD COLUMN IF NOT EXISTS selavel boolean NOT NULL DEFAULT false,
    ADD COLUMN IF NOT EXISTS selado_em timestamptz;

-- Every row an array, every value a text.
CREATE OR REPLACE FUNCTION pcp063.linhas_de_texto(p_linhas jsonb) RETURNS boolean
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT jsonb_typeof(p_linhas) = 'array'
       AND NOT EXISTS (SELECT 1 FROM jsonb_array_elements(p_linhas) AS l(linha)
                        WHERE jsonb_typeof(l.linha) <> 'array'
                           OR EXISTS (SELECT 1 FROM jsonb_array_elements(l.linha) AS v(valor)
                                       WHERE jsonb_typeof(v.valor) <> 'string'))
$$;

-- The rows' digest: per row "R", its count of values and ":", then per
-- value its length in UTF-8 bytes, ":" and the value; SHA-256 in hex.
CREATE OR REPLACE FUNCTION pcp063.resumo_canonico(p_linhas jsonb) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT encode(sha256(convert_to(COALESCE(string_agg(
               'R' || jsonb_array_length(l.linha) || ':' ||
               (SELECT COALESCE(string_agg(octet_length(convert_to(v.valor, 'UTF8')) || ':' || v.valor, ''
                                           ORDER BY v.n), '')
                  FROM jsonb_array_elements_text(l.linha) WITH ORDINALITY AS v(valor, n)),
               '' ORDER BY l.n), ''), 'UTF8')), 'hex')
      FROM jsonb_array_elements(p_linhas) WITH ORDINALITY AS l(linha, n)
$$;

-- A record's link in its company's chain: its fields in a fixed order, each
-- as its length in UTF-8 bytes, ":" and its text ("-" for a null), under
-- the tag of this encoding; SHA-256 in hex. pcp063.envios returns each
-- field in exactly the text hashed here, so that a reader can work the
-- link out again by itself.
CREATE OR REPLACE FUNCTION pcp063.elo_do_envio(VARIADIC p_campos text[]) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT encode(sha256(convert_to('pcp063.envio/2' || string_agg(
               CASE WHEN c.campo IS NULL THEN '-' ELSE octet_length(convert_to(c.campo, 'UTF8')) || ':' || c.campo END,
               '' ORDER BY c.n), 'UTF8')), 'hex')
      FROM unnest(p_campos) WITH ORDINALITY AS c(campo, n)
$$;

-- A record's fields in the text its link is made of, from its columns
-- (not from the whole row, which would read every record's rows too). It
-- has no search path of its own so that it is inlined into the reading of
-- a plant's years of records: it runs with its caller's, which is fixed in
-- the module's functions; its names are qualified all the same. Its texts
-- depend on no setting of the session: dates are turned into timestamps
-- without a time zone, the time into UTC.
CREATE OR REPLACE FUNCTION pcp063.campos_do_envio(
        p_numero bigint, p_empresa numeric, p_inicio date, p_fim date, p_mapa text, p_titulo text, p_filtros jsonb,
        p_colunas jsonb, p_quantidade integer, p_resumo text, p_resumo_pdf text, p_prazo date, p_login text,
        p_usuario_erp text, p_versao text, p_observacao text, p_registrado timestamptz, p_anterior text)
    RETURNS text[]
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT ARRAY[CAST(p_numero AS text), CAST(p_empresa AS text),
                 pg_catalog.to_char(CAST(p_inicio AS timestamp), 'YYYY-MM-DD'),
                 pg_catalog.to_char(CAST(p_fim AS timestamp), 'YYYY-MM-DD'), p_mapa, p_titulo,
                 pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(CAST(p_filtros AS text), 'UTF8')), 'hex'),
                 pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(CAST(p_colunas AS text), 'UTF8')), 'hex'),
                 CAST(p_quantidade AS text), p_resumo, p_resumo_pdf,
                 pg_catalog.to_char(CAST(p_prazo AS timestamp), 'YYYY-MM-DD'),
                 p_login, p_usuario_erp, p_versao, p_observacao,
                 pg_catalog.to_char(pg_catalog.timezone('UTC', p_registrado), 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"'),
                 p_anterior]
$$;

-- The same of a whole record, for the scripts that chain records.
CREATE OR REPLACE FUNCTION pcp063.campos_do_envio(e pcp063.envio) RETURNS text[]
    LANGUAGE sql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pcp063.campos_do_envio(e.numero, e.codigo_empresa, e.data_inicial, e.data_final, e.mapa, e.titulo,
                                  e.filtros, e.colunas, e.quantidade_linhas, e.resumo_canonico, e.resumo_pdf,
                                  e.prazo, e.login, e.usuario_erp, e.versao_modulo, e.observacao, e.registrado_em,
                                  e.resumo_anterior)
$$;

-- Records of the earlier versions join the chain in the order they were
-- made, their rows digested as they are.
DO $$
DECLARE
    r record;
    anterior text;
    empresa numeric;
    n bigint;
BEGIN
    FOR r IN SELECT e.id_envio, e.codigo_empresa FROM pcp063.envio e WHERE e.numero IS NULL
              ORDER BY e.codigo_empresa, e.registrado_em, e.id_envio
    LOOP
        IF empresa IS DISTINCT FROM r.codigo_empresa THEN
            empresa := r.codigo_empresa;
            SELECT e.numero, e.resumo_registro INTO n, anterior FROM pcp063.envio e
             WHERE e.codigo_empresa = empresa AND e.numero IS NOT NULL ORDER BY e.numero DESC LIMIT 1;
            n := COALESCE(n, 0);
        END IF;
        n := n + 1;
        UPDATE pcp063.envio e SET numero = n, resumo_anterior = anterior,
                                  resumo_canonico = pcp063.resumo_canonico(e.linhas)
         WHERE e.id_envio = r.id_envio;
        UPDATE pcp063.envio e SET resumo_registro = pcp063.elo_do_envio(VARIADIC pcp063.campos_do_envio(e))
         WHERE e.id_envio = r.id_envio
        RETURNING e.resumo_registro INTO anterior;
    END LOOP;
END $$;

ALTER TABLE pcp063.envio ALTER COLUMN numero SET NOT NULL,
                         ALTER COLUMN resumo_canonico SET NOT NULL,
                         ALTER COLUMN resumo_registro SET NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS envio_numero ON pcp063.envio (codigo_empresa, numero);

-- Each company's chain head: its last number and link. Its row, locked by
-- the record's function, is what makes a company's records one at a time
-- (a lock no member can take, unlike an advisory one), and it tells a
-- record deleted at the end of the chain.
CREATE TABLE IF NOT EXISTS pcp063.envio_cadeia (
    codigo_empresa  numeric PRIMARY KEY,
    ultimo          bigint NOT NULL,
    elo             text NOT NULL
);
INSERT INTO pcp063.envio_cadeia (codigo_empresa, ultimo, elo)
SELECT DISTINCT ON (e.codigo_empresa) e.codigo_empresa, e.numero, e.resumo_registro
  FROM pcp063.envio e ORDER BY e.codigo_empresa, e.numero DESC
ON CONFLICT (codigo_empresa) DO NOTHING;
REVOKE ALL ON pcp063.envio_cadeia FROM PUBLIC;

-- What a record may hold, NULL when it may: a map of the tool's, texts of
-- bounded size (so that listing and comparing stay quick on a plant's years
-- of records), rows of texts and the rows' own digest. The table's rule and
-- the record's function both ask it.
CREATE OR REPLACE FUNCTION pcp063.falha_do_envio(p_mapa text, p_titulo text, p_observacao text, p_filtros jsonb,
                                                 p_colunas jsonb, p_linhas jsonb, p_resumo text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE
        WHEN p_mapa IS NULL OR p_mapa NOT IN ('abate', 'recebimento-interestadual', 'recebimento-importacao',
                                              'vendas-estaduais', 'vendas-internacionais', 'producao', 'estoque',
                                              'verificacao-produtos')
            THEN format('no map of the module is called %s', COALESCE(quote_literal(p_mapa), 'null'))
        WHEN length(p_titulo) > 200 THEN 'a record''s title holds up to 200 characters'
        WHEN length(p_observacao) > 500 THEN 'a record''s note holds up to 500 characters'
        WHEN jsonb_typeof(p_filtros) IS DISTINCT FROM 'object' OR octet_length(CAST(p_filtros AS text)) > 16384
            THEN 'a record''s filters are an object of up to 16 kB'
        WHEN jsonb_typeof(p_colunas) IS DISTINCT FROM 'array' OR octet_length(CAST(p_colunas AS text)) > 16384
            THEN 'a record''s columns are an array of up to 16 kB'
        WHEN jsonb_typeof(p_linhas) IS DISTINCT FROM 'array' OR jsonb_array_length(p_linhas) > 50000
             OR octet_length(CAST(p_linhas AS text)) > 33554432
            THEN 'a record holds up to 50000 rows and 32 MB'
        WHEN NOT pcp063.linhas_de_texto(p_linhas) THEN 'every row of a record is an array of texts'
        WHEN jsonb_array_length(p_colunas) = 0
             OR EXISTS (SELECT 1 FROM jsonb_array_elements(p_colunas) AS c(coluna)
                         WHERE jsonb_typeof(c.coluna -> 'nome') IS DISTINCT FROM 'string')
            THEN 'a record''s columns are named'
        WHEN EXISTS (SELECT 1 FROM jsonb_array_elements(p_linhas) AS l(linha)
                      WHERE jsonb_array_length(l.linha) <> jsonb_array_length(p_colunas))
            THEN 'every row of a record has a value per column'
        WHEN p_resumo IS DISTINCT FROM pcp063.resumo_canonico(p_linhas) THEN 'the digest is not the rows'''
    END
$$;
ALTER TABLE pcp063.envio DROP CONSTRAINT IF EXISTS envio_registro_valido;
ALTER TABLE pcp063.envio ADD CONSTRAINT envio_registro_valido CHECK (
    NOT selavel OR pcp063.falha_do_envio(mapa, titulo, observacao, filtros, colunas, linhas, resumo_canonico) IS NULL);

-- The maps' due date as the record keeps it: the tenth working day of the
-- month after the period, Monday to Friday, without Brazil's national
-- holidays and the company's own days off (pcp063.dia_planta), as the plant's
-- calendar has them when the record is made.
CREATE OR REPLACE FUNCTION pcp063.prazo_envio(p_empresa numeric, p_fim date) RETURNS date
    LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC' AS $$
DECLARE
    v_dia date := CAST(CAST(make_date(CAST(extract(year FROM p_fim) AS integer),
                                      CAST(extract(month FROM p_fim) AS integer), 1) AS timestamp)
                       + interval '1 month' AS date);
    uteis integer := 0;
    ano integer;
    a integer; b integer; c integer; d integer; e integer; f integer; g integer; h integer;
    i integer; k integer; l integer; m integer;
    pascoa date;
    carnaval boolean;
    corpus boolean;
BEGIN
    IF p_fim IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT bool_or(p.feriado_movel = 'carnaval'), bool_or(p.feriado_movel = 'corpus-christi')
      INTO carnaval, corpus
      FROM pcp063.dia_planta p WHERE p.codigo_empresa = p_empresa;
    LOOP
        IF ano IS DISTINCT FROM extract(year FROM v_dia) THEN
            ano := extract(year FROM v_dia);
            a := ano % 19; b := ano / 100; c := ano % 100; d := b / 4; e := b % 4; f := (b + 8) / 25;
            g := (b - f + 1) / 3; h := (19 * a + b - d - g + 15) % 30; i := c / 4; k := c % 4;
            l := (32 + 2 * e + 2 * i - h - k) % 7; m := (a + 11 * h + 22 * l) / 451;
            pascoa := make_date(ano, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
        END IF;
        IF extract(isodow FROM v_dia) <= 5
           AND to_char(CAST(v_dia AS timestamp), 'MM-DD')
               NOT IN ('01-01', '04-21', '05-01', '09-07', '10-12', '11-02', '11-15', '12-25')
           AND NOT (ano >= 2024 AND to_char(CAST(v_dia AS timestamp), 'MM-DD') = '11-20')
           AND v_dia <> pascoa - 2
           AND NOT (COALESCE(carnaval, false) AND v_dia IN (pascoa - 48, pascoa - 47))
           AND NOT (COALESCE(corpus, false) AND v_dia = pascoa + 60)
           AND NOT EXISTS (SELECT 1 FROM pcp063.dia_planta p WHERE p.codigo_empresa = p_empresa AND p.dia = v_dia) THEN
            uteis := uteis + 1;
            IF uteis = 10 THEN
                RETURN v_dia;
            END IF;
        END IF;
        v_dia := v_dia + 1;
    END LOOP;
END $$;

-- The company's chain head, locked for the caller's transaction: the
-- records of a company are made one at a time, and the number told is the
-- one the next record of this transaction takes. Refuses a company the
-- login may not see.
CREATE OR REPLACE FUNCTION pcp063.cabeca_travada(p_empresa numeric, OUT ultimo bigint, OUT elo text)
    LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp SET lock_timeout = '30s' AS $$
BEGIN
    IF p_empresa IS NULL OR p_empresa <> trunc(p_empresa) OR abs(p_empresa) > 9999
       OR tavro.permissao_empresa(p_empresa) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'the login % may not see company %', session_user, p_empresa USING ERRCODE = '42501';
    END IF;
    INSERT INTO pcp063.envio_cadeia AS c (codigo_empresa, ultimo, elo) VALUES (p_empresa, 0, '')
    ON CONFLICT (codigo_empresa) DO NOTHING;
    SELECT c.ultimo, c.elo INTO ultimo, elo FROM pcp063.envio_cadeia c WHERE c.codigo_empresa = p_empresa FOR UPDATE;
END $$;

-- Adds a record of a map of a company the login may see; its number, login,
-- ERP user, time, version and due date are the database's. The caller's
-- digest of the rows must be the rows' own: the two sides digest alike.
CREATE OR REPLACE FUNCTION pcp063.registra_envio(
        p_empresa numeric, p_inicio date, p_fim date, p_mapa text, p_titulo text, p_filtros jsonb,
        p_colunas jsonb, p_linhas jsonb, p_resumo text, p_resumo_pdf text, p_observacao text)
    RETURNS TABLE (numero bigint, login text, usuario_erp text, versao_modulo text, prazo date,
                   registrado_ms bigint, resumo_registro text, atrasado boolean)
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC'
    SET lock_timeout = '30s' AS $$
DECLARE
    novo pcp063.envio;
    cabeca record;
    falha text;
BEGIN
    SELECT * INTO cabeca FROM pcp063.cabeca_travada(p_empresa);
    IF p_inicio IS NULL OR p_fim IS NULL OR p_inicio > p_fim OR p_inicio < DATE '1900-01-01'
       OR p_fim > DATE '9999-12-31' THEN
        RAISE EXCEPTION 'the period % to % is no period', p_inicio, p_fim USING ERRCODE = '22023';
    END IF;
    -- A record is never changed: a period still running would be declared
    -- before its last documents exist.
    IF p_fim >= CAST(pg_catalog.timezone('America/Sao_Paulo', clock_timestamp()) AS date) THEN
        RAISE EXCEPTION 'the period ends on %, today or later; a period is recorded as sent once it is over', p_fim
            USING ERRCODE = '22023';
    END IF;
    falha := pcp063.falha_do_envio(p_mapa, p_titulo, NULLIF(btrim(p_observacao), ''), p_filtros, p_colunas,
                                   p_linhas, p_resumo);
    IF falha IS NOT NULL THEN
        RAISE EXCEPTION '%', falha USING ERRCODE = '22023';
    END IF;

    novo.numero := cabeca.ultimo + 1;
    novo.resumo_anterior := NULLIF(cabeca.elo, '');
    novo.codigo_empresa := p_empresa;
    novo.data_inicial := p_inicio;
    novo.data_final := p_fim;
    novo.mapa := p_mapa;
    novo.titulo := COALESCE(p_titulo, '');
    novo.filtros := p_filtros;
    novo.colunas := p_colunas;
    novo.linhas := p_linhas;
    novo.quantidade_linhas := jsonb_array_length(p_linhas);
    novo.resumo_linhas := pcp063.resumo_das_linhas(p_linhas);
    novo.resumo_canonico := p_resumo;
    novo.resumo_pdf := NULLIF(p_resumo_pdf, '');
    novo.prazo := pcp063.prazo_envio(p_empresa, p_fim);
    novo.login := session_user;
    novo.usuario_erp := session_user;
    novo.versao_modulo := (SELECT m.versao_pacote FROM pcp063.migracao m ORDER BY m.numero DESC LIMIT 1);
    novo.observacao := NULLIF(btrim(p_observacao), '');
    novo.registrado_em := clock_timestamp();
    novo.selavel := true;
    novo.resumo_registro := pcp063.elo_do_envio(VARIADIC pcp063.campos_do_envio(novo));
    INSERT INTO pcp063.envio (codigo_empresa, data_inicial, data_final, mapa, titulo, filtros, colunas, linhas,
                              quantidade_linhas, resumo_linhas, resumo_canonico, resumo_pdf, prazo, login,
                              usuario_erp, versao_modulo, observacao, registrado_em, numero, resumo_anterior,
                              resumo_registro, selavel)
    VALUES (novo.codigo_empresa, novo.data_inicial, novo.data_final, novo.mapa, novo.titulo, novo.filtros,
            novo.colunas, novo.linhas, novo.quantidade_linhas, novo.resumo_linhas, novo.resumo_canonico,
            novo.resumo_pdf, novo.prazo, novo.login, novo.usuario_erp, novo.versao_modulo, novo.observacao,
            novo.registrado_em, novo.numero, novo.resumo_anterior, novo.resumo_registro, novo.selavel);
    UPDATE pcp063.envio_cadeia c SET ultimo = novo.numero, elo = novo.resumo_registro
     WHERE c.codigo_empresa = p_empresa;
    RETURN QUERY SELECT novo.numero, novo.login, novo.usuario_erp, novo.versao_modulo, novo.prazo,
                        CAST(floor(extract(epoch FROM novo.registrado_em) * 1000) AS bigint), novo.resumo_registro,
                        pcp063.envio_atrasado(NULL, novo.registrado_em, novo.prazo);
END $$;

-- The number the company's next record takes, held for the caller's
-- transaction: a PDF kept with a record carries its number.
CREATE OR REPLACE FUNCTION pcp063.proximo_envio(p_empresa numeric) RETURNS bigint
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET lock_timeout = '30s' AS $$
BEGIN
    RETURN (pcp063.cabeca_travada(p_empresa)).ultimo + 1;
END $$;

-- Whether a record counts as late: the day of its seal (or, not sealed,
-- of its writing, which its seal can only follow) in Brasília time, the
-- time the maps' deadlines are set in, against the due date kept with it.
CREATE OR REPLACE FUNCTION pcp063.envio_atrasado(p_selado timestamptz, p_registrado timestamptz, p_prazo date)
    RETURNS boolean
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CAST(pg_catalog.timezone('America/Sao_Paulo', COALESCE(p_selado, p_registrado)) AS date) > p_prazo
$$;

-- Seals the company's committed records not sealed yet, with the database's
-- clock. Only a transaction that has written nothing may seal: every record
-- it sees was committed by another, before the clock is read. A record
-- another session is sealing is left to it.
CREATE OR REPLACE FUNCTION pcp063.sela_envios(p_empresa numeric)
    RETURNS TABLE (numero bigint, selado_ms bigint, atrasado boolean)
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC'
    SET lock_timeout = '30s' AS $$
BEGIN
    IF p_empresa IS NULL OR tavro.permissao_empresa(p_empresa) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'the login % may not see company %', session_user, p_empresa USING ERRCODE = '42501';
    END IF;
    IF pg_current_xact_id_if_assigned() IS NOT NULL THEN
        RAISE EXCEPTION 'records are sealed in a transaction of their own, after they committed'
            USING ERRCODE = '25001';
    END IF;
    RETURN QUERY
        UPDATE pcp063.envio e SET selado_em = clock_timestamp()
         WHERE e.id_envio IN (SELECT u.id_envio FROM pcp063.envio u
                               WHERE u.codigo_empresa = p_empresa AND u.selavel AND u.selado_em IS NULL
                                 FOR UPDATE SKIP LOCKED)
        RETURNING e.numero, CAST(floor(extract(epoch FROM e.selado_em) * 1000) AS bigint),
                  pcp063.envio_atrasado(e.selado_em, e.registrado_em, e.prazo);
END $$;

-- The company's records, in the order of their numbers, after number
-- p_depois and p_limite of them at most: each field of the link in the
-- text it is made of (numero to resumo_anterior, in the link's order), for
-- a reader to work the chain out by itself; its times in milliseconds since
-- 1970 UTC, whatever the session's settings.
CREATE OR REPLACE FUNCTION pcp063.envios(p_empresa numeric, p_depois bigint, p_limite integer)
    RETURNS TABLE (numero text, empresa text, inicio text, fim text, mapa text, titulo text,
                   resumo_filtros text, resumo_colunas text, quantidade text, resumo_linhas text, resumo_pdf text,
                   prazo text, login text, usuario_erp text, versao_modulo text, observacao text,
                   registrado_utc text, resumo_anterior text, resumo_registro text, selavel boolean,
                   selado_ms bigint, registrado_ms bigint, atrasado boolean)
    LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC' AS $$
BEGIN
    IF p_empresa IS NULL OR tavro.permissao_empresa(p_empresa) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'the login % may not see company %', session_user, p_empresa USING ERRCODE = '42501';
    END IF;
    RETURN QUERY
        SELECT r.c[1], r.c[2], r.c[3], r.c[4], r.c[5], r.c[6], r.c[7], r.c[8], r.c[9], r.c[10], r.c[11],
               r.c[12], r.c[13], r.c[14], r.c[15], r.c[16], r.c[17], r.c[18], r.resumo_registro, r.selavel,
               CAST(floor(extract(epoch FROM r.selado_em) * 1000) AS bigint),
               CAST(floor(extract(epoch FROM r.registrado_em) * 1000) AS bigint),
               pcp063.envio_atrasado(r.selado_em, r.registrado_em, r.prazo)
          FROM (SELECT pcp063.campos_do_envio(e.numero, e.codigo_empresa, e.data_inicial, e.data_final, e.mapa,
                                              e.titulo, e.filtros, e.colunas, e.quantidade_linhas, e.resumo_canonico,
                                              e.resumo_pdf, e.prazo, e.login, e.usuario_erp, e.versao_modulo,
                                              e.observacao, e.registrado_em, e.resumo_anterior) AS c,
                       e.resumo_registro, e.selavel, e.selado_em, e.registrado_em, e.prazo, e.numero
                  FROM pcp063.envio e
                 WHERE e.codigo_empresa = p_empresa AND e.numero > COALESCE(p_depois, 0)
                 ORDER BY e.numero
                 LIMIT LEAST(GREATEST(COALESCE(p_limite, 0), 0), 10000)) r
         ORDER BY r.numero;
END $$;

-- The company's chain head as its records' function left it.
CREATE OR REPLACE FUNCTION pcp063.cabeca_envios(p_empresa numeric, OUT ultimo bigint, OUT elo text)
    LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF p_empresa IS NULL OR tavro.permissao_empresa(p_empresa) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'the login % may not see company %', session_user, p_empresa USING ERRCODE = '42501';
    END IF;
    SELECT c.ultimo, c.elo INTO ultimo, elo FROM pcp063.envio_cadeia c WHERE c.codigo_empresa = p_empresa;
    ultimo := COALESCE(ultimo, 0);
    elo := COALESCE(elo, '');
END $$;

-- One record of the company, by its number, with its filters, columns and
-- rows.
CREATE OR REPLACE FUNCTION pcp063.envio_completo(p_empresa numeric, p_numero bigint)
    RETURNS TABLE (filtros jsonb, colunas jsonb, linhas jsonb)
    LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF p_empresa IS NULL OR tavro.permissao_empresa(p_empresa) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'the login % may not see company %', session_user, p_empresa USING ERRCODE = '42501';
    END IF;
    RETURN QUERY SELECT e.filtros, e.colunas, e.linhas FROM pcp063.envio e
                  WHERE e.codigo_empresa = p_empresa AND e.numero = p_numero;
END $$;

-- Nobody but the table's owner touches the tables; the functions above are
-- the ERP's role's way in.
REVOKE ALL ON pcp063.envio FROM tavro_user;
DROP POLICY IF EXISTS envio_leitura ON pcp063.envio;
DROP POLICY IF EXISTS envio_inclusao ON pcp063.envio;
REVOKE EXECUTE ON FUNCTION pcp063.cabeca_travada(numeric) FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION pcp063.registra_envio(numeric, date, date, text, text, jsonb, jsonb, jsonb, text, text, text),
                           pcp063.sela_envios(numeric), pcp063.envios(numeric, bigint, integer),
                           pcp063.envio_completo(numeric, bigint), pcp063.prazo_envio(numeric, date),
                           pcp063.proximo_envio(numeric), pcp063.cabeca_envios(numeric)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pcp063.registra_envio(numeric, date, date, text, text, jsonb, jsonb, jsonb, text, text, text),
                          pcp063.sela_envios(numeric), pcp063.envios(numeric, bigint, integer),
                          pcp063.envio_completo(numeric, bigint), pcp063.prazo_envio(numeric, date),
                          pcp063.proximo_envio(numeric), pcp063.cabeca_envios(numeric)
    TO tavro_user;
