-- Removes the module's objects by name, and nothing else. The privileges
-- granted on them go with them. The records, the indexes the install built,
-- the schema pcp063 and the role pcp063_sessao are the removal's own steps:
-- each is dropped only while it is still the module's.

-- The first two versions kept the tables behind the views and the session
-- functions in the ERP's schemas; those names are theirs only in a database
-- that never reached the third.
DO $$
BEGIN
    IF to_regclass('pcp063.clausula_in_linhas') IS NULL THEN
        DROP VIEW IF EXISTS tavro.tavro_session, tavro.clausula_in, tavro_ven.mapa_sif_pcp063_tmp,
                            tavro_fis.inconsistencia_pendente, tavro_fis.inconsistencia_contabilizacao;
        DROP TABLE IF EXISTS tavro.tavro_session_linhas, tavro.clausula_in_linhas,
                             tavro_ven.mapa_sif_pcp063_tmp_linhas, tavro_fis.inconsistencia_pendente_linhas,
                             tavro_fis.inconsistencia_contabilizacao_linhas;
        DROP FUNCTION IF EXISTS tavro.limpa_sessoes_encerradas(bigint), tavro.sessao_viva(bigint),
                                tavro.sessao_atual(), tavro.abre_sessao();
        DROP SEQUENCE IF EXISTS tavro.sessao_numero;
    END IF;
END $$;

DROP VIEW IF EXISTS tavro.tavro_session, tavro.clausula_in, tavro_ven.mapa_sif_pcp063_tmp,
                    tavro_fis.inconsistencia_pendente, tavro_fis.inconsistencia_contabilizacao;
DROP TABLE IF EXISTS pcp063.tavro_session_linhas, pcp063.clausula_in_linhas, pcp063.mapa_sif_pcp063_tmp_linhas,
                     pcp063.inconsistencia_pendente_linhas, pcp063.inconsistencia_contabilizacao_linhas,
                     pcp063.sessao_emitida;
DROP FUNCTION IF EXISTS pcp063.sessao_comprovada();
DROP FUNCTION IF EXISTS pcp063.sessao_atual(), pcp063.sessao_verificada(), pcp063.abre_sessao(),
                        pcp063.limpa_sessoes_encerradas();
DROP SEQUENCE IF EXISTS pcp063.sessao_numero;
DROP TABLE IF EXISTS pcp063.dia_planta, pcp063.dia_planta_historico;
DROP FUNCTION IF EXISTS pcp063.dia_planta_carimbo(), pcp063.dia_planta_registra();

-- The rules and ways in of the records of maps sent go with the module; the
-- records themselves stay or go by the removal's own step.
ALTER TABLE IF EXISTS pcp063.envio DROP CONSTRAINT IF EXISTS envio_registro_valido;
DROP FUNCTION IF EXISTS pcp063.registra_envio(numeric, date, date, text, text, jsonb, jsonb, jsonb, text, text, text),
                        pcp063.sela_envios(numeric), pcp063.envios(numeric, bigint, integer),
                        pcp063.envio_completo(numeric, bigint),
                        pcp063.falha_do_envio(text, text, text, jsonb, jsonb, jsonb, text),
                        pcp063.campos_do_envio(pcp063.envio),
                        pcp063.campos_do_envio(bigint, numeric, date, date, text, text, jsonb, jsonb, integer, text, text, date, text, text, text, text, timestamptz, text),
                        pcp063.elo_do_envio(text[]),
                        pcp063.resumo_canonico(jsonb), pcp063.linhas_de_texto(jsonb), pcp063.prazo_envio(numeric, date),
                        pcp063.proximo_envio(numeric), pcp063.cabeca_travada(numeric),
                        pcp063.cabeca_envios(numeric), pcp063.envio_atrasado(timestamptz, timestamptz, date);
