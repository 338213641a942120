-- The plant's days off, with who added each and when as the database saw
-- it, and a history of every change. A day off moves the maps' due date
-- (the tenth working day of the next month by the plant's calendar), so a
-- day added after a record of maps sent can make a late record read as on
-- time: what was added, changed or removed, and when, must stay readable.
--
-- * incluido_por and incluido_em are the session's login and the
--   database's clock, whatever the writer gives, and no update changes
--   them (pcp063.dia_planta_carimbo, before each row).
-- * Every row added, changed or removed, and every row a TRUNCATE empties,
--   is written to pcp063.dia_planta_historico as it was before and after,
--   with the login and the clock (pcp063.dia_planta_registra, which runs
--   with its owner's rights: after each row, and before a TRUNCATE while
--   the rows are still there).
-- * The days, their history and both functions belong to the module's
--   role pcp063_sessao, which nobody becomes once the install is over. The
--   ERP's owner, who writes the days, no longer owns their table: it can
--   neither disable nor drop the triggers, nor truncate the table, nor
--   write the history but through them. Members of tavro_user and the
--   ERP's owner read the history; nobody writes it directly.
-- * Days kept before this version carry the login and time their writer
--   gave; the history starts here.

-- Given to the module's role as it is: its owner must be one nobody but
-- the install may become.
GRANT CREATE ON SCHEMA pcp063 TO pcp063_sessao;
ALTER TABLE pcp063.dia_planta OWNER TO pcp063_sessao;

-- Made as the module's role, which thus owns them from the start and gives
-- their rights itself: on a server where the installing login joins the
-- role without inheriting its rights, a right given on the role's object
-- by the login would be no right at all.
SET LOCAL ROLE pcp063_sessao;

CREATE TABLE pcp063.dia_planta_historico (
    id_historico  bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    operacao      text NOT NULL CHECK (operacao IN ('INSERT', 'UPDATE', 'DELETE', 'TRUNCATE')),
    antes         jsonb CHECK (jsonb_typeof(antes) = 'object'),
    depois        jsonb CHECK (jsonb_typeof(depois) = 'object'),
    feito_por     text NOT NULL,
    feito_em      timestamptz NOT NULL,
    CHECK ((antes IS NULL) = (operacao = 'INSERT')),
    CHECK ((depois IS NULL) = (operacao IN ('DELETE', 'TRUNCATE')))
);

CREATE FUNCTION pcp063.dia_planta_carimbo() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.incluido_por := session_user;
        NEW.incluido_em := clock_timestamp();
    ELSE
        NEW.incluido_por := OLD.incluido_por;
        NEW.incluido_em := OLD.incluido_em;
    END IF;
    RETURN NEW;
END
$$;

-- Refuses any other table: with its owner's rights it would write whatever
-- another table's rows said into the history.
CREATE FUNCTION pcp063.dia_planta_registra() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_RELID IS DISTINCT FROM CAST('pcp063.dia_planta' AS regclass) THEN
        RAISE EXCEPTION 'pcp063.dia_planta_registra keeps the history of pcp063.dia_planta only';
    END IF;
    IF TG_OP = 'TRUNCATE' THEN
        INSERT INTO pcp063.dia_planta_historico (operacao, antes, feito_por, feito_em)
        SELECT TG_OP, to_jsonb(d), session_user, clock_timestamp() FROM pcp063.dia_planta d;
    ELSE
        INSERT INTO pcp063.dia_planta_historico (operacao, antes, depois, feito_por, feito_em)
        VALUES (TG_OP, to_jsonb(OLD), to_jsonb(NEW), session_user, clock_timestamp());
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER dia_planta_carimbo BEFORE INSERT OR UPDATE ON pcp063.dia_planta
    FOR EACH ROW EXECUTE FUNCTION pcp063.dia_planta_carimbo();
CREATE TRIGGER dia_planta_registra AFTER INSERT OR UPDATE OR DELETE ON pcp063.dia_planta
    FOR EACH ROW EXECUTE FUNCTION pcp063.dia_planta_registra();
CREATE TRIGGER dia_planta_registra_esvaziamento BEFORE TRUNCATE ON pcp063.dia_planta
    FOR EACH STATEMENT EXECUTE FUNCTION pcp063.dia_planta_registra();

REVOKE EXECUTE ON FUNCTION pcp063.dia_planta_carimbo(), pcp063.dia_planta_registra() FROM PUBLIC;
REVOKE ALL ON pcp063.dia_planta, pcp063.dia_planta_historico FROM PUBLIC;
GRANT SELECT ON pcp063.dia_planta, pcp063.dia_planta_historico TO tavro_user;
-- The ERP's owner keeps the days as before, without TRUNCATE, and reads
-- their history.
DO $$
DECLARE
    erp_owner text := (SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'tavro');
BEGIN
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON pcp063.dia_planta TO %I', erp_owner);
    EXECUTE format('GRANT SELECT ON pcp063.dia_planta_historico TO %I', erp_owner);
END $$;

RESET ROLE;
REVOKE CREATE ON SCHEMA pcp063 FROM pcp063_sessao;
