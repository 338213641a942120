-- The session functions that run with their owner's rights are for the
-- ERP's role only, not for every role that can log in. The others stay
-- open to all (a column default calls them for whoever writes a row); the
-- ERP's role gets every one by name, whatever schema-wide grants came before.
REVOKE EXECUTE ON FUNCTION tavro.abre_sessao(), tavro.limpa_sessoes_encerradas(bigint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tavro.abre_sessao(), tavro.limpa_sessoes_encerradas(bigint),
                          tavro.sessao_atual(), tavro.sessao_viva(bigint) TO tavro_user;
