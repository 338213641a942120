-- The plant's own days off, for the month's review: municipal holidays and
-- collective leave of a company (one row a day), and the movable national
-- days it keeps every year, Carnival and Corpus Christi (one row each, no
-- date). The national holidays themselves are computed, never stored.
--
-- Members of tavro_user read them (the review runs in their sessions); the
-- owner of the ERP's schemas changes them, as it changes the ERP's own
-- registers.
CREATE TABLE pcp063.dia_planta (
    codigo_empresa  numeric NOT NULL,
    dia             date,
    feriado_movel   text CHECK (feriado_movel IN ('carnaval', 'corpus-christi')),
    descricao       text NOT NULL CHECK (btrim(descricao) <> '' AND length(descricao) <= 200),
    incluido_por    text NOT NULL DEFAULT current_user,
    incluido_em     timestamptz NOT NULL DEFAULT now(),
    CHECK ((dia IS NULL) <> (feriado_movel IS NULL))
);
CREATE UNIQUE INDEX dia_planta_dia ON pcp063.dia_planta (codigo_empresa, dia) WHERE dia IS NOT NULL;
CREATE UNIQUE INDEX dia_planta_movel ON pcp063.dia_planta (codigo_empresa, feriado_movel) WHERE feriado_movel IS NOT NULL;

REVOKE ALL ON pcp063.dia_planta FROM PUBLIC;
GRANT SELECT ON pcp063.dia_planta TO tavro_user;
DO $$
DECLARE
    erp_owner text := (SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'tavro');
BEGIN
    EXECUTE format('GRANT USAGE ON SCHEMA pcp063 TO %I', erp_owner);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON pcp063.dia_planta TO %I', erp_owner);
END $$;
