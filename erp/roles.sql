-- The ERP's group role, which the module enables when it connects by itself:
-- it reads the ERP's data. The module's install grants it the scratch tables.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tavro_user') THEN
        CREATE ROLE tavro_user NOLOGIN;
    END IF;
END $$;

GRANT USAGE ON SCHEMA tavro, tavro_fis, tavro_pcp, tavro_pec, tavro_ven, tavro_mat, tavro_fin TO tavro_user;
GRANT SELECT ON ALL TABLES IN SCHEMA tavro, tavro_fis, tavro_pcp, tavro_pec, tavro_ven, tavro_mat, tavro_fin TO tavro_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA tavro, tavro_fis TO tavro_user;
GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA tavro, tavro_fis TO tavro_user;
