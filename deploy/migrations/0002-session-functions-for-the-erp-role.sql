-- The session functions that run with their owner's rights are for the
-- ERP's role only, not for every role that can log in.
REVOKE EXECUTE ON FUNCTION tavro.abre_sessao(), tavro.limpa_sessoes_encerradas(bigint),
                           tavro.sessao_viva(bigint), tavro.sessao_atual() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tavro.abre_sessao(), tavro.limpa_sessoes_encerradas(bigint),
                          tavro.sessao_viva(bigint), tavro.sessao_atual() TO tavro_user;
