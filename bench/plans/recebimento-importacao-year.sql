WITH fonte AS (
    SELECT rp.id_recepcao_produto, irp.id_item_recepcao_produto, rp.data_recepcao, irp.sequencial_produto,
           cs.id_categoria_sif, inf.id_inspecao_federal, inf.codigo_inspecao, p.comestivel, irp.numero_caixa, e.cidade, e.uf, e.id_pais, irp.peso,
           CASE WHEN inf.codigo_inspecao IS NULL THEN 'Produto sem grupo SIF'
                WHEN cs.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                WHEN e.uf IS NULL THEN 'Remetente sem UF'
                WHEN ((CAST(0 AS numeric) = 1 AND rp.data_encerramento IS NULL)
                      OR (CAST(1 AS numeric) = 1 AND rp.data_encerramento IS NOT NULL)
                      OR CAST(1 AS numeric) = 0) IS NOT TRUE
                  OR ((rp.tipo_recepcao = 'E' AND CAST(1 AS numeric) = 1)
                      OR (rp.tipo_recepcao = 'N' AND CAST(1 AS numeric) = 1)
                      OR (rp.tipo_recepcao = 'X' AND CAST(1 AS numeric) = 1)
                      OR (rp.tipo_recepcao = 'C' AND CAST(1 AS numeric) = 1)
                      OR (rp.tipo_recepcao = 'A' AND CAST(1 AS numeric) = 1)
                      OR (rp.tipo_recepcao = 'R' AND CAST(1 AS numeric) = 1)
                      OR CAST(0 AS numeric) = 0) IS NOT TRUE
                  OR (CAST(0 AS numeric) = 0 OR inf.codigo_inspecao = CAST(0 AS numeric)) IS NOT TRUE
                  OR (CAST(0 AS numeric) = 0 OR cs.id_categoria_sif = CAST(0 AS numeric)) IS NOT TRUE
                THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_ven.item_recepcao_produto irp
      JOIN tavro_ven.recepcao_produto rp ON rp.id_recepcao_produto = irp.id_recepcao_produto
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = rp.id_entidade
      LEFT JOIN tavro_ven.produto p ON p.sequencial_produto = irp.sequencial_produto
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
     WHERE e.uf = 'EX'
       AND (CAST(1 AS numeric) = 0 OR rp.codigo_empresa = CAST(1 AS numeric))
       AND rp.data_recepcao >= date_trunc('day', CAST('2026-01-01T00:00:00' AS timestamp))
       AND rp.data_recepcao <= date_trunc('day', CAST('2026-12-31T00:00:00' AS timestamp)) + interval '23:59:59'
       AND rp.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = 1)
), item AS (
    SELECT * FROM fonte WHERE motivo IS NULL
), origem AS (
    SELECT DISTINCT ON (le.numero_caixa) le.numero_caixa, le.codigo_sif
      FROM tavro_pcp.lote_entrada le
     WHERE le.especie_movimento = 'REC'
       AND le.numero_caixa IN (SELECT i.numero_caixa FROM item i)
     ORDER BY le.numero_caixa, le.id_lote_entrada DESC
), soma AS (
    SELECT i.id_categoria_sif, i.id_inspecao_federal, i.comestivel, o.codigo_sif, pa.descricao AS pais,
           MAX(i.data_recepcao) AS data_recepcao, SUM(i.peso) AS quantidade
      FROM item i
      LEFT JOIN origem o ON o.numero_caixa = i.numero_caixa
      LEFT JOIN tavro_fis.pais pa ON pa.id_pais = i.id_pais
     GROUP BY i.id_categoria_sif, i.id_inspecao_federal, i.comestivel, o.codigo_sif, pa.descricao
)
SELECT MAX(s.data_recepcao) AS DATA_RECEPCAO,
       s.id_categoria_sif AS ID_CATEGORIA_SIF,
       cs.descricao AS DESCRICAO,
       inf.codigo_inspecao AS CODIGO_INSPECAO,
       inf.descricao AS DESC_SIF,
       CASE WHEN s.comestivel = 1 THEN 'SIM' ELSE 'NÃO' END AS COMESTIVEL,
       'ESTABELECIMENTO ESTRANGEIRO' AS TIPO_PROCEDENCIA,
       s.codigo_sif AS SIF,
       s.pais AS PAIS,
       SUM(s.quantidade) AS QUANTIDADE
  FROM soma s
  JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = s.id_inspecao_federal
  JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = s.id_categoria_sif
 GROUP BY s.id_categoria_sif, cs.descricao, inf.codigo_inspecao, inf.descricao, 6, s.codigo_sif, s.pais
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO;
