-- The ERP's functions and procedures that the module calls. The ERP's
-- packages become schema-qualified functions named package_routine:
--   TAVRO.PERMISSAO_EMPRESA(c)                        tavro.permissao_empresa(c)
--   TAVRO.PKG_TAVRO.GET_EMPRESA                       tavro.pkg_tavro_get_empresa()
--   TAVRO.PKG_TAVRO.SET_EMPRESA(c)                    CALL tavro.pkg_tavro_set_empresa(c)
--   TAVRO.SET_NLS_PARAMETERS                          CALL tavro.set_nls_parameters()
--   tavro.pkg_erro.mensagem_erro(t)                   tavro.pkg_erro_mensagem_erro(t)
--   TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia
--                                                     CALL tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia()
--   TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia
--                                                     CALL tavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
-- and, for the ERP's own accounting routines and the demo,
--   TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.registra    CALL tavro_fis.pkg_inconsistencia_contabil_registra(...)

-- Which login user may see which company.
CREATE TABLE tavro.usuario_empresa (
    usuario         varchar(30) NOT NULL,
    codigo_empresa  numeric(4)  NOT NULL REFERENCES tavro_fis.empresa,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- 1 when the session's login user may see the company, else 0. The rules
-- of the module's records and the maps' statements ask it, in whatever
-- session runs them: its body is read with a path of its own, the catalog
-- alone, and compares with the catalog's operators by name, so that no
-- operator a user makes in a schema of the caller's path (an exact match
-- such as =(varchar, name) wins over the catalog's whatever the path's
-- order) can answer for it.
CREATE FUNCTION tavro.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM tavro.usuario_empresa u
                              WHERE CAST(u.usuario AS pg_catalog.text)
                                        OPERATOR(pg_catalog.=) CAST(session_user AS pg_catalog.text)
                                AND u.codigo_empresa OPERATOR(pg_catalog.=) p_codigo_empresa)
                THEN 1 ELSE 0 END
$$;

-- The session's current company, kept in a session setting; NULL until set.
CREATE FUNCTION tavro.pkg_tavro_get_empresa() RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CAST(NULLIF(current_setting('tavro.empresa', true), '') AS numeric)
$$;

CREATE PROCEDURE tavro.pkg_tavro_set_empresa(p_codigo_empresa numeric)
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('tavro.empresa', p_codigo_empresa::text, false);
END $$;

-- The session's format settings: day-month-year dates and Brazilian time zone.
CREATE PROCEDURE tavro.set_nls_parameters()
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
END $$;

-- Raw error texts and constraint names with the text the user reads.
CREATE TABLE tavro.erro_mensagem (
    codigo    varchar(200)  PRIMARY KEY,   -- a constraint name or a piece of the server's message
    tipo      varchar(1)    NOT NULL,      -- C constraint name, M piece of a message
    mensagem  varchar(1000) NOT NULL
);

INSERT INTO tavro.erro_mensagem (codigo, tipo, mensagem) VALUES
    ('duplicate key value violates unique constraint', 'M', 'Registro já cadastrado!'),
    ('violates foreign key constraint', 'M', 'O registro está ligado a outros cadastros e não pode ser gravado ou excluído!'),
    ('violates not-null constraint', 'M', 'Campo obrigatório não informado!'),
    ('violates check constraint', 'M', 'Valor não permitido para o campo!'),
    ('value too long for type', 'M', 'O valor informado é maior que o tamanho do campo!'),
    ('invalid input syntax', 'M', 'Valor informado inválido!'),
    ('division by zero', 'M', 'Divisão por zero!'),
    ('permission denied', 'M', 'Usuário sem permissão para esta operação!'),
    ('deadlock detected', 'M', 'Registro em uso por outro usuário. Tente novamente!'),
    ('could not obtain lock', 'M', 'Registro em uso por outro usuário. Tente novamente!'),
    ('canceling statement due to statement timeout', 'M', 'A consulta excedeu o tempo limite!'),
    ('server closed the connection unexpectedly', 'M', 'A conexão com o banco de dados foi perdida!'),
    ('no connection to the server', 'M', 'A conexão com o banco de dados foi perdida!'),
    ('empresa_pkey', 'C', 'Empresa já cadastrada!'),
    ('usuario_empresa_pkey', 'C', 'O usuário já tem permissão para esta empresa!');

-- The user's message for a raw error text: the entry whose code the text
-- contains, a constraint's own entry before a general one and the longest
-- code first; or the text as it came.
CREATE FUNCTION tavro.pkg_erro_mensagem_erro(p_texto text) RETURNS text
    LANGUAGE sql STABLE AS $$
    SELECT COALESCE(
        (SELECT m.mensagem FROM tavro.erro_mensagem m
          WHERE strpos(p_texto, m.codigo) > 0
          ORDER BY m.tipo = 'C' DESC, length(m.codigo) DESC, m.codigo
          LIMIT 1),
        p_texto)
$$;

CREATE PROCEDURE tavro_fis.pkg_inconsistencia_contabil_registra(
    p_codigo_empresa numeric, p_chave numeric, p_especie text, p_documento text, p_descricao text)
    LANGUAGE sql AS $$
    INSERT INTO tavro_fis.inconsistencia_pendente (codigo_empresa, chave, especie, documento, descricao_erro)
    VALUES (p_codigo_empresa, p_chave, p_especie, p_documento, p_descricao);
$$;

CREATE PROCEDURE tavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia()
    LANGUAGE sql AS $$
    INSERT INTO tavro_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, LOCALTIMESTAMP(0), chave, especie, documento, descricao_erro
      FROM tavro_fis.inconsistencia_pendente;
$$;

CREATE PROCEDURE tavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
    LANGUAGE sql AS $$
    DELETE FROM tavro_fis.inconsistencia_pendente;
$$;
