-- The role the module enables when it connects by itself, with the rights
-- the module needs: read the ERP's data, write its scratch tables.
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
-- The scratch tables are reached only through their session views.
REVOKE ALL ON tavro.tavro_session_linhas, tavro.clausula_in_linhas,
              tavro_ven.mapa_sif_pcp063_tmp_linhas, tavro_fis.inconsistencia_pendente_linhas,
              tavro_fis.inconsistencia_contabilizacao_linhas FROM tavro_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON tavro.tavro_session, tavro.clausula_in,
      tavro_ven.mapa_sif_pcp063_tmp, tavro_fis.inconsistencia_pendente TO tavro_user;
GRANT SELECT, INSERT, DELETE ON tavro_fis.inconsistencia_contabilizacao TO tavro_user;
