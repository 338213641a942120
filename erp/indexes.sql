-- Indexes the maps' filters and joins need. Movement tables are filled in
-- time order, so their date indexes read well-clustered pages.
CREATE INDEX lote_abate_data ON tavro_pec.lote_abate (data_abate);
CREATE INDEX carcaca_pesagem_lote ON tavro_pec.carcaca_pesagem (id_lote_abate);
CREATE INDEX lote_abate_curral_lote ON tavro_pec.lote_abate_curral (id_lote_abate);
CREATE INDEX gta_lote ON tavro_pec.gta (id_lote_abate);
CREATE INDEX recebimento_gado_ordem ON tavro_pec.recebimento_gado (id_ordem_compra_gado);
CREATE INDEX pesagem_desossa_lote ON tavro_pec.pesagem_desossa (id_lote_entrada);

CREATE INDEX recepcao_produto_data ON tavro_ven.recepcao_produto (data_recepcao);
CREATE INDEX item_recepcao_produto_recepcao ON tavro_ven.item_recepcao_produto (id_recepcao_produto);
CREATE INDEX pedido_faturamento ON tavro_ven.pedido (data_faturamento);
CREATE INDEX item_pedido_pedido ON tavro_ven.item_pedido (id_pedido);
CREATE INDEX container_pedido ON tavro_ven.container (id_pedido);
CREATE INDEX boletim_pedido ON tavro_ven.boletim_ocorrencia_dev (id_pedido);
CREATE INDEX lote_devolucao_boletim ON tavro_ven.lote_devolucao (id_boletim_ocorrencia_dev);
CREATE INDEX item_lote_devolucao_lote ON tavro_ven.item_lote_devolucao (id_lote_devolucao);
CREATE INDEX invoice_ordem_venda ON tavro_ven.invoice (id_ordem_venda);
CREATE INDEX conta_corrente_produto_estoque ON tavro_ven.conta_corrente_produto (conta_corrente_estoque);
CREATE INDEX produto_material ON tavro_ven.produto (codigo_material);

CREATE INDEX lote_entrada_producao ON tavro_pcp.lote_entrada (data_producao);
CREATE INDEX lote_entrada_caixa ON tavro_pcp.lote_entrada (numero_caixa);
CREATE INDEX pesagem_produto_movimento ON tavro_pcp.pesagem_produto (data_movimento);
CREATE INDEX tabela_pcp_fechamento ON tavro_pcp.tabela_pcp (data_fechamento);
CREATE INDEX item_tabela_pcp_tabela ON tavro_pcp.item_tabela_pcp (id_tabela_pcp);
CREATE INDEX parametro_lote_numero ON tavro_pcp.parametro_lote (numero_lote);

CREATE INDEX conta_corrente_estoque_saldo ON tavro_mat.conta_corrente_estoque (data_saldo);
CREATE INDEX nota_entrada_data ON tavro_mat.nota_entrada (data_entrada);
