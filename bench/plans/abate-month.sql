WITH fonte AS NOT MATERIALIZED (
    SELECT la.id_lote_abate, la.id_ordem_compra_gado, la.sequencia,
           date_trunc('day', la.data_abate) AS data,
           CASE WHEN la.data_abate > date_trunc('day', CAST('2026-06-30T00:00:00' AS timestamp)) THEN 'Abatido no último dia após 0h'
                WHEN oc.id_ordem_compra_gado IS NULL THEN 'Lote sem ordem de compra'
                WHEN lp.id_linha_producao IS NULL THEN 'Ordem sem linha de produção'
                WHEN lp.tipo_processo IS DISTINCT FROM 'M' THEN 'Linha de produção não é de abate'
                WHEN ea.id_entidade IS NULL THEN 'Ordem sem assessor'
                WHEN (CAST(0 AS numeric) = 0 OR oc.id_linha_producao = CAST(0 AS numeric)) IS NOT TRUE
                THEN 'Fora do filtro'
           END AS motivo
      FROM tavro_pec.lote_abate la
      LEFT JOIN tavro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
      LEFT JOIN tavro_pcp.linha_producao lp ON lp.id_linha_producao = oc.id_linha_producao
      LEFT JOIN tavro_ven.entidade ea ON ea.id_entidade = oc.id_entidade_acessor
     WHERE la.data_abate >= date_trunc('day', CAST('2026-06-01T00:00:00' AS timestamp))
       AND la.data_abate < date_trunc('day', CAST('2026-06-30T00:00:00' AS timestamp)) + interval '1 day'
       AND (CAST(1 AS numeric) = 0 OR oc.codigo_empresa = CAST(1 AS numeric))
), lote AS NOT MATERIALIZED (
    SELECT * FROM fonte WHERE COALESCE(motivo IS NULL, FALSE)
), categoria AS (
    SELECT cp.id_classificacao_pesagem,
           CASE WHEN eg.descricao LIKE '%PORCO%' OR eg.descricao LIKE '%PORCA%' OR eg.descricao LIKE '%SUINO%'
                THEN CASE eg.sexo WHEN 'F' THEN 'SUINO FÊMEA' WHEN 'M' THEN 'SUINO MACHO' END
                ELSE CASE eg.sexo WHEN 'F' THEN 'BOVINO FÊMEA' WHEN 'M' THEN 'BOVINO MACHO' END
           END AS sexo
      FROM tavro_pec.classificacao_pesagem cp
      JOIN tavro_pec.especie_gado eg ON eg.id_especie_gado = cp.id_especie_gado
), classe AS (
    SELECT c.id_lote_abate, c.id_classificacao_pesagem, SUM(c.peso1 + c.peso2) AS peso, COUNT(*) AS carcacas
      FROM lote l
      JOIN tavro_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate
     GROUP BY c.id_lote_abate, c.id_classificacao_pesagem
), carcaca AS (
    SELECT cc.id_lote_abate, SUM(cc.peso) AS peso_total, MAX(k.sexo) AS sexo
      FROM classe cc
      JOIN categoria k ON k.id_classificacao_pesagem = cc.id_classificacao_pesagem
     GROUP BY cc.id_lote_abate
), curral AS (
    SELECT lc.id_lote_abate,
           SUM(lc.quantidade) AS quantidade,
           SUM(COALESCE(lc.quantidade_morto, 0) + COALESCE(lc.quantidade_emergencia, 0)) AS qt_morto
      FROM lote l
      JOIN tavro_pec.lote_abate_curral lc ON lc.id_lote_abate = l.id_lote_abate
     GROUP BY lc.id_lote_abate
), municipio AS (
    SELECT DISTINCT l.id_lote_abate, ci.descricao || ' - ' || ci.uf AS cidade
      FROM lote l
      JOIN tavro_pec.recebimento_gado rg ON rg.id_ordem_compra_gado = l.id_ordem_compra_gado
      JOIN tavro_pec.propriedade_rural pr ON pr.id_propriedade_rural = rg.id_propriedade_rural
      JOIN tavro_fin.cep ce ON ce.cep = pr.cep
      JOIN tavro_fin.cidade ci ON ci.id_cidade = ce.id_cidade
), gta AS (
    SELECT DISTINCT ON (gt.id_lote_abate) gt.id_lote_abate, gt.numero_gta, gt.serie
      FROM lote l
      JOIN tavro_pec.gta gt ON gt.id_lote_abate = l.id_lote_abate
     ORDER BY gt.id_lote_abate, gt.numero_gta DESC NULLS LAST, gt.id_gta
)
SELECT l.data AS DATA,
       l.sequencia AS SEQUENCIA,
       o.cidade AS CIDADE,
       c.sexo AS SEXO,
       cu.quantidade AS QUANTIDADE,
       c.peso_total AS PESO_TOTAL,
       cu.qt_morto AS QT_MORTO,
       g.numero_gta AS NUMERO_GTA,
       g.serie AS SERIE,
       CASE WHEN row_number() OVER (PARTITION BY l.id_lote_abate ORDER BY o.cidade) > 1 THEN '*' END AS MARCA
  FROM lote l
  JOIN carcaca c ON c.id_lote_abate = l.id_lote_abate
  JOIN curral cu ON cu.id_lote_abate = l.id_lote_abate
  JOIN municipio o ON o.id_lote_abate = l.id_lote_abate
  LEFT JOIN gta g ON g.id_lote_abate = l.id_lote_abate
/* Clausula ORDER BY */
ORDER BY DATA,sequencia,cidade,sexo;
