WITH produto_sif AS (
    SELECT p.sequencial_produto, p.comestivel, cs.id_categoria_sif, cs.descricao,
           inf.codigo_inspecao, inf.descricao AS desc_sif
      FROM tavro_ven.produto p
      LEFT JOIN tavro_pec.inspecao_federal inf ON inf.id_inspecao_federal = p.id_inspecao_federal
      LEFT JOIN tavro_ven.v_categoria_sif cs ON cs.id_categoria_sif = p.id_categoria_sif
), fonte AS (
    SELECT m.*,
           CASE WHEN m.codigo_inspecao IS NULL THEN 'Produto sem grupo SIF'
                WHEN m.id_categoria_sif IS NULL THEN 'Produto sem categoria SIF'
                WHEN m.falta IS NOT NULL THEN m.falta
                WHEN (CAST(0 AS numeric) = 0 OR m.codigo_inspecao = CAST(0 AS numeric)) IS NOT TRUE
                  OR (CAST(0 AS numeric) = 0 OR m.id_categoria_sif = CAST(0 AS numeric)) IS NOT TRUE
                  OR ('0' = '0' OR m.destino_codigo = '0') IS NOT TRUE
                THEN 'Fora do filtro'
           END AS motivo
      FROM (
    SELECT 'P' || CAST(ip.id_item_pedido AS varchar) AS item, 'Pedido ' || CAST(pe.id_pedido AS varchar) AS documento,
           pe.data_faturamento, ip.sequencial_produto AS produto, p.id_categoria_sif, p.descricao,
           p.codigo_inspecao, p.desc_sif, pe.uf AS destino, pe.uf AS destino_codigo, p.comestivel,
           CASE WHEN pe.origem = 'R' THEN -ip.quantidade_peso ELSE ip.quantidade_peso END AS quantidade,
           CASE WHEN pe.id_entidade IS NULL THEN 'Cliente sem cadastro' END AS falta
      FROM (SELECT pe.id_pedido, pe.data_faturamento, pe.origem, e.id_entidade, e.uf
              FROM tavro_ven.pedido pe
              LEFT JOIN (SELECT DISTINCT ct.id_pedido
                           FROM tavro_ven.container ct
                           JOIN tavro_ven.pedido cpe ON cpe.id_pedido = ct.id_pedido
                          WHERE cpe.data_faturamento >= date_trunc('day', CAST('2026-01-01T00:00:00' AS timestamp))
                            AND cpe.data_faturamento <= date_trunc('day', CAST('2026-12-31T00:00:00' AS timestamp)) + interval '23:59:59') ct
                     ON ct.id_pedido = pe.id_pedido
              LEFT JOIN (SELECT DISTINCT cp.id_categoria_pedido FROM tavro_ven.categoria_pedido cp
                          WHERE cp.operacao = 'R') cp ON cp.id_categoria_pedido = pe.id_categoria_pedido
              LEFT JOIN tavro_fin.cliente c ON c.id_cliente = pe.id_cliente
              LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
             WHERE pe.situacao = 'F'
               AND (CAST(1 AS numeric) = 0 OR pe.codigo_empresa = CAST(1 AS numeric))
               AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                          WHERE tavro.permissao_empresa(em.codigo_empresa) = CAST(1 AS numeric))
               AND pe.data_faturamento >= date_trunc('day', CAST('2026-01-01T00:00:00' AS timestamp))
               AND pe.data_faturamento <= date_trunc('day', CAST('2026-12-31T00:00:00' AS timestamp)) + interval '23:59:59'
               AND (ct.id_pedido IS NULL OR cp.id_categoria_pedido IS NOT NULL)
            OFFSET 0) pe
      JOIN tavro_ven.item_pedido ip ON ip.id_pedido = pe.id_pedido
      LEFT JOIN produto_sif p ON p.sequencial_produto = ip.sequencial_produto
    UNION ALL
    SELECT 'D' || CAST(ild.id_item_lote_devolucao AS varchar),
           'Devolução ' || CAST(b.id_boletim_ocorrencia_dev AS varchar),
           pe.data_faturamento, ild.sequencial_produto, p.id_categoria_sif, p.descricao,
           p.codigo_inspecao, p.desc_sif, e.uf, e.uf, p.comestivel, -ild.peso,
           CASE WHEN e.id_entidade IS NULL THEN 'Cliente sem cadastro' END
      FROM tavro_ven.pedido pe
      JOIN tavro_ven.boletim_ocorrencia_dev b ON b.id_pedido = pe.id_pedido
      JOIN tavro_mat.nota_entrada ne ON ne.id_nota_entrada = b.id_nota_entrada
      JOIN tavro_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
      JOIN tavro_ven.item_lote_devolucao ild ON ild.id_lote_devolucao = ld.id_lote_devolucao
      JOIN tavro_fin.cliente c ON c.id_cliente = b.id_cliente
      LEFT JOIN produto_sif p ON p.sequencial_produto = ild.sequencial_produto
      LEFT JOIN tavro_ven.entidade e ON e.id_entidade = c.id_entidade
     WHERE pe.situacao = 'F'
       AND (CAST(1 AS numeric) = 0 OR pe.codigo_empresa = CAST(1 AS numeric))
       AND pe.codigo_empresa IN (SELECT em.codigo_empresa FROM tavro_fis.empresa em
                                  WHERE tavro.permissao_empresa(em.codigo_empresa) = CAST(1 AS numeric))
       AND pe.origem IS DISTINCT FROM 'R'
       AND c.uf IS DISTINCT FROM 'EX'
       AND ne.data_entrada >= date_trunc('day', CAST('2026-01-01T00:00:00' AS timestamp))
       AND ne.data_entrada <= date_trunc('day', CAST('2026-12-31T00:00:00' AS timestamp)) + interval '23:59:59'
) m
), item AS (
    SELECT f.*, row_number() OVER (PARTITION BY f.item ORDER BY f.destino NULLS LAST) > 1 AS repetida
      FROM fonte f
     WHERE COALESCE(f.motivo IS NULL, FALSE)
), diario AS (
    SELECT MAX(i.data_faturamento) AS data_faturamento, i.id_categoria_sif, i.codigo_inspecao, i.destino,
           MAX(i.descricao) AS descricao, MAX(i.desc_sif) AS desc_sif,
           CASE WHEN MAX(i.comestivel) = 1 THEN 'SIM' ELSE 'NÃO' END AS comestivel,
           SUM(i.quantidade) AS liquido,
           COALESCE(SUM(i.quantidade) FILTER (WHERE i.repetida), 0) AS repetido
      FROM item i
     GROUP BY CAST(i.data_faturamento AS date), i.id_categoria_sif, i.codigo_inspecao, i.destino
)
SELECT MAX(d.data_faturamento) AS DATA_FATURAMENTO,
       d.id_categoria_sif AS ID_CATEGORIA_SIF,
       d.descricao AS DESCRICAO,
       d.codigo_inspecao AS CODIGO_INSPECAO,
       d.desc_sif AS DESC_SIF,
       d.destino AS UF,
       d.comestivel AS COMESTIVEL,
       SUM(GREATEST(d.liquido, 0)) AS QUANTIDADE
  FROM diario d
 GROUP BY d.id_categoria_sif, d.descricao, d.codigo_inspecao, d.desc_sif, d.destino, d.comestivel
 ORDER BY ID_CATEGORIA_SIF, CODIGO_INSPECAO, UF;
