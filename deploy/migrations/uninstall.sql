-- Removes the module's objects of every version, and nothing else. The
-- privileges granted on them go with them.
DROP VIEW IF EXISTS tavro.tavro_session, tavro.clausula_in, tavro_ven.mapa_sif_pcp063_tmp,
                    tavro_fis.inconsistencia_pendente, tavro_fis.inconsistencia_contabilizacao;
DROP TABLE IF EXISTS tavro.tavro_session_linhas, tavro.clausula_in_linhas, tavro_ven.mapa_sif_pcp063_tmp_linhas,
                     tavro_fis.inconsistencia_pendente_linhas, tavro_fis.inconsistencia_contabilizacao_linhas;
DROP FUNCTION IF EXISTS tavro.limpa_sessoes_encerradas(bigint), tavro.sessao_viva(bigint),
                        tavro.sessao_atual(), tavro.abre_sessao();
DROP SEQUENCE IF EXISTS tavro.sessao_numero;
