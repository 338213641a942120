-- Reference ERP database: the schemas, tables and views that the module reads
-- and writes, standing in for the host ERP's own database. Names follow the
-- ERP's; numbers are numeric (the ERP's NUMBER), dates are timestamp(0), and
-- optional texts hold NULL, never ''.

CREATE SCHEMA IF NOT EXISTS tavro;
CREATE SCHEMA IF NOT EXISTS tavro_fis;
CREATE SCHEMA IF NOT EXISTS tavro_pcp;
CREATE SCHEMA IF NOT EXISTS tavro_pec;
CREATE SCHEMA IF NOT EXISTS tavro_ven;
CREATE SCHEMA IF NOT EXISTS tavro_mat;
CREATE SCHEMA IF NOT EXISTS tavro_fin;

-- ---------------------------------------------------------------- tavro_fis
CREATE TABLE tavro_fis.empresa (
    codigo_empresa  numeric(4)   PRIMARY KEY,
    razao_social    varchar(100) NOT NULL,
    nome_fantasia   varchar(60),
    cnpj            varchar(18),
    sif             numeric(6),             -- the plant's federal inspection number
    logotipo        bytea                   -- BMP, optionally behind an 8-byte header
);

CREATE TABLE tavro_fis.pais (
    id_pais    numeric(5)  PRIMARY KEY,
    descricao  varchar(60) NOT NULL,
    sigla      varchar(3)
);

-- ---------------------------------------------------------------- tavro_fin
CREATE TABLE tavro_fin.cidade (
    id_cidade  numeric(7)  PRIMARY KEY,
    descricao  varchar(60) NOT NULL,
    uf         varchar(2)  NOT NULL
);

CREATE TABLE tavro_fin.cep (
    cep         varchar(9)  PRIMARY KEY,
    id_cidade   numeric(7)  NOT NULL REFERENCES tavro_fin.cidade,
    logradouro  varchar(80)
);

-- ---------------------------------------------------------------- tavro_mat
CREATE TABLE tavro_mat.estado (
    uf    varchar(2)  PRIMARY KEY,
    nome  varchar(40) NOT NULL
);

CREATE TABLE tavro_mat.familia (
    codigo_familia  numeric(5)  PRIMARY KEY,
    nome            varchar(60) NOT NULL
);

CREATE TABLE tavro_mat.grupo (
    codigo_familia  numeric(5)  NOT NULL REFERENCES tavro_mat.familia,
    codigo_grupo    numeric(5)  NOT NULL,
    nome            varchar(60) NOT NULL,
    PRIMARY KEY (codigo_familia, codigo_grupo)
);

CREATE TABLE tavro_mat.material (
    codigo_material  numeric(10)  PRIMARY KEY,
    descricao        varchar(100) NOT NULL,
    codigo_familia   numeric(5),
    codigo_grupo     numeric(5),
    tipo_material    varchar(1)   NOT NULL,   -- P product, M raw material, E packaging
    situacao         varchar(1)   NOT NULL,   -- D unblocked, B blocked
    unidade          varchar(3)
);

CREATE VIEW tavro_mat.v_material AS
    SELECT codigo_material, descricao, codigo_familia, codigo_grupo, tipo_material, situacao, unidade
      FROM tavro_mat.material;

CREATE TABLE tavro_mat.conta_corrente_estoque (
    sequencial_material       numeric(12)  PRIMARY KEY,
    codigo_empresa            numeric(4)   NOT NULL,
    codigo_material           numeric(10)  NOT NULL,
    operacao                  varchar(1)   NOT NULL,  -- E entry, S exit
    codigo_tipo_movimentacao  numeric(4),
    data_saldo                timestamp(0) NOT NULL,
    quantidade                numeric(15,3)
);

CREATE VIEW tavro_mat.v_conta_corrente_estoque AS
    SELECT sequencial_material, codigo_empresa, codigo_material, operacao, codigo_tipo_movimentacao,
           data_saldo, quantidade
      FROM tavro_mat.conta_corrente_estoque;

CREATE TABLE tavro_mat.nota_entrada (
    id_nota_entrada  numeric(12)  PRIMARY KEY,
    codigo_empresa   numeric(4)   NOT NULL,
    numero_nota      numeric(9),
    data_entrada     timestamp(0) NOT NULL
);

-- ---------------------------------------------------------------- tavro_ven
CREATE TABLE tavro_ven.categoria_sif (
    id_categoria_sif  numeric(5)  PRIMARY KEY,
    descricao         varchar(60) NOT NULL,
    ativo             varchar(1)  NOT NULL DEFAULT 'S'
);

-- Only the active categories are SIF categories for the maps.
CREATE VIEW tavro_ven.v_categoria_sif AS
    SELECT id_categoria_sif, descricao FROM tavro_ven.categoria_sif WHERE ativo = 'S';

CREATE TABLE tavro_ven.linha (
    sequencial_linha  numeric(6)  PRIMARY KEY,
    codigo_linha      varchar(10),
    descricao         varchar(60) NOT NULL
);

CREATE TABLE tavro_ven.entidade (
    id_entidade  numeric(10)  PRIMARY KEY,
    nome         varchar(100) NOT NULL,
    cidade       varchar(60),
    uf           varchar(2),               -- 'EX' for foreign entities
    id_pais      numeric(5)
);

-- ---------------------------------------------------------------- tavro_pec
CREATE TABLE tavro_pec.inspecao_federal (
    id_inspecao_federal  numeric(6)   PRIMARY KEY,
    codigo_inspecao      numeric(6),       -- the SIF group code
    descricao            varchar(200) NOT NULL
);

-- ---------------------------------------------------------------- tavro_pcp
CREATE TABLE tavro_pcp.familia (
    id_familia      numeric(6)  PRIMARY KEY,
    codigo_familia  numeric(6)  NOT NULL,
    descricao       varchar(60) NOT NULL,
    ativo           numeric(1)  NOT NULL DEFAULT 1    -- 1 active, 0 inactive
);

CREATE TABLE tavro_pcp.grupo (
    id_grupo                  numeric(6)  PRIMARY KEY,
    descricao                 varchar(60) NOT NULL,
    id_familia                numeric(6)  REFERENCES tavro_pcp.familia,
    apuracao_rendimento       varchar(1),    -- M: yield measured by stock movements
    codigo_tipo_movimentacao  numeric(4)
);

CREATE TABLE tavro_ven.produto (
    sequencial_produto     numeric(10)  PRIMARY KEY,
    codigo_produto         varchar(20)  NOT NULL,
    descricao              varchar(100) NOT NULL,
    codigo_material        numeric(10)  REFERENCES tavro_mat.material,
    sequencial_linha       numeric(6)   REFERENCES tavro_ven.linha,
    id_inspecao_federal    numeric(6),   -- deliberately no foreign key: the ERP keeps stale references
    id_categoria_sif       numeric(5),
    comestivel             numeric(1)   NOT NULL DEFAULT 1,
    id_grupo               numeric(6)   REFERENCES tavro_pcp.grupo,
    tipo_classificacao     varchar(3),   -- PRI, MIU (offal), SUB (by-product)
    movimentacao_producao  varchar(1),   -- M: production booked by hand
    data_criacao           timestamp(0)
);

CREATE TABLE tavro_pcp.linha_producao (
    id_linha_producao  numeric(6)  PRIMARY KEY,
    codigo_empresa     numeric(4)  NOT NULL REFERENCES tavro_fis.empresa,
    descricao          varchar(60) NOT NULL,
    tipo_processo      varchar(1)  NOT NULL   -- M slaughter, D deboning, I industry
);

CREATE TABLE tavro_pcp.usuario_linha_producao (
    id_linha_producao  numeric(6)  NOT NULL REFERENCES tavro_pcp.linha_producao,
    usuario            varchar(30) NOT NULL,
    PRIMARY KEY (id_linha_producao, usuario)
);

CREATE TABLE tavro_pcp.local_producao (
    id_local_producao  numeric(6)  PRIMARY KEY,
    descricao          varchar(60) NOT NULL
);

CREATE TABLE tavro_pcp.parametro_lote (
    id_parametro_lote  numeric(10)  PRIMARY KEY,
    codigo_empresa     numeric(4)   NOT NULL,
    numero_lote        numeric(10)  NOT NULL,
    descricao          varchar(100) NOT NULL,
    sobra_producao     numeric(1)                -- 1: leftover production
);

CREATE TABLE tavro_pcp.processo (
    id_processo  numeric(6)  PRIMARY KEY,
    descricao    varchar(60) NOT NULL
);

CREATE TABLE tavro_ven.ordem_venda (
    id_ordem_venda  numeric(10)  PRIMARY KEY,
    codigo_empresa  numeric(4)   NOT NULL,
    pais_destino    numeric(5),
    data_ordem      timestamp(0)
);

CREATE TABLE tavro_pcp.tabela_pcp (
    id_tabela_pcp      numeric(10)  PRIMARY KEY,
    codigo_empresa     numeric(4)   NOT NULL,
    descricao          varchar(100) NOT NULL,
    operacao           varchar(1)   NOT NULL,   -- P production
    origem             varchar(1),              -- B: booked by the plant
    id_familia         numeric(6)   REFERENCES tavro_pcp.familia,
    id_linha_producao  numeric(6)   REFERENCES tavro_pcp.linha_producao,
    data_programacao   timestamp(0),
    data_fechamento    timestamp(0)
);

CREATE TABLE tavro_pcp.item_tabela_pcp (
    id_item_tabela_pcp    numeric(12)   PRIMARY KEY,
    id_tabela_pcp         numeric(10)   NOT NULL REFERENCES tavro_pcp.tabela_pcp,
    codigo_empresa        numeric(4)    NOT NULL,
    sequencial_produto    numeric(10)   NOT NULL REFERENCES tavro_ven.produto,
    id_processo           numeric(6)    REFERENCES tavro_pcp.processo,
    id_ordem_venda        numeric(10)   REFERENCES tavro_ven.ordem_venda,
    quantidade_programada numeric(15,3),
    quantidade_produzida  numeric(15,3)
);

CREATE TABLE tavro_pcp.lote_entrada (
    id_lote_entrada               numeric(12)   PRIMARY KEY,
    codigo_empresa                numeric(4)    NOT NULL,
    sequencial_produto            numeric(10)   NOT NULL,
    id_parametro_lote             numeric(10)   NOT NULL,
    id_item_tabela_pcp            numeric(12)   NOT NULL,
    id_tabela_pcp                 numeric(10),
    id_linha_producao             numeric(6),
    id_local_producao             numeric(6),
    numero_caixa                  numeric(14)   NOT NULL,
    especie_movimento             varchar(3)    NOT NULL,   -- PRD produced, REC received
    producao                      numeric(1)    NOT NULL,
    codigo_sif                    numeric(6),               -- SIF number of the producing plant
    data_producao                 timestamp(0)  NOT NULL,
    data_etiqueta                 timestamp(0),
    peso                          numeric(15,3) NOT NULL,
    item_pedido_lote_armazenagem  numeric(12),
    cancelado                     numeric(1)    NOT NULL DEFAULT 0,
    data_cancelamento             timestamp(0)
);

CREATE TABLE tavro_pcp.pesagem_produto (
    id_pesagem_produto  numeric(12)   PRIMARY KEY,
    sequencial_produto  numeric(10)   NOT NULL,
    id_parametro_lote   numeric(10)   NOT NULL,
    id_linha_producao   numeric(6),
    data_movimento      timestamp(0)  NOT NULL,
    data_estorno        timestamp(0),
    peso                numeric(15,3) NOT NULL
);

-- ---------------------------------------------------------------- tavro_pec (slaughter)
CREATE TABLE tavro_pec.especie_gado (
    id_especie_gado  numeric(4)  PRIMARY KEY,
    descricao        varchar(40) NOT NULL,
    sexo             varchar(1)
);

CREATE TABLE tavro_pec.classificacao_pesagem (
    id_classificacao_pesagem  numeric(4)  PRIMARY KEY,
    id_especie_gado           numeric(4)  NOT NULL REFERENCES tavro_pec.especie_gado,
    descricao                 varchar(40) NOT NULL
);

CREATE TABLE tavro_pec.propriedade_rural (
    id_propriedade_rural  numeric(8)   PRIMARY KEY,
    nome                  varchar(100) NOT NULL,
    cep                   varchar(9),
    id_entidade           numeric(10)
);

CREATE TABLE tavro_pec.ordem_compra_gado (
    id_ordem_compra_gado  numeric(10)  PRIMARY KEY,
    codigo_empresa        numeric(4),
    id_linha_producao     numeric(6),
    id_entidade_acessor   numeric(10),
    data_ordem            timestamp(0)
);

CREATE TABLE tavro_pec.recebimento_gado (
    id_recebimento_gado   numeric(12)  PRIMARY KEY,
    id_ordem_compra_gado  numeric(10)  NOT NULL,
    id_propriedade_rural  numeric(8),
    id_entidade           numeric(10),               -- owner of the cattle
    data_recebimento      timestamp(0),
    quantidade            numeric(5)
);

CREATE TABLE tavro_pec.lote_abate (
    id_lote_abate         numeric(12)  PRIMARY KEY,
    codigo_empresa        numeric(4)   NOT NULL,
    id_ordem_compra_gado  numeric(10),
    data_abate            timestamp(0) NOT NULL,
    sequencia             numeric(6)   NOT NULL
);

CREATE TABLE tavro_pec.lote_abate_curral (
    id_lote_abate_curral   numeric(12) PRIMARY KEY,
    id_lote_abate          numeric(12) NOT NULL,
    curral                 numeric(4),
    quantidade             numeric(5),
    quantidade_morto       numeric(5),
    quantidade_emergencia  numeric(5)
);

CREATE TABLE tavro_pec.carcaca_pesagem (
    id_carcaca_pesagem        numeric(14)   PRIMARY KEY,
    id_lote_abate             numeric(12)   NOT NULL,
    id_classificacao_pesagem  numeric(4)    NOT NULL,
    sequencia_carcaca         numeric(6),
    peso1                     numeric(10,3) NOT NULL,
    peso2                     numeric(10,3) NOT NULL
);

CREATE TABLE tavro_pec.gta (
    id_gta         numeric(12) PRIMARY KEY,
    id_lote_abate  numeric(12) NOT NULL,
    numero_gta     numeric(10) NOT NULL,
    serie          varchar(3)
);

CREATE TABLE tavro_pec.pesagem_desossa (
    id_pesagem_desossa  numeric(14)   PRIMARY KEY,
    id_lote_entrada     numeric(12)   NOT NULL,
    data_pesagem        timestamp(0),
    peso                numeric(15,3)
);

-- ---------------------------------------------------------------- tavro_ven (movements)
CREATE TABLE tavro_ven.recepcao_produto (
    id_recepcao_produto  numeric(12)  PRIMARY KEY,
    codigo_empresa       numeric(4)   NOT NULL,
    id_entidade          numeric(10)  NOT NULL,
    tipo_recepcao        varchar(1)   NOT NULL,  -- E N X C A R
    data_recepcao        timestamp(0) NOT NULL,
    data_encerramento    timestamp(0)
);

CREATE TABLE tavro_ven.item_recepcao_produto (
    id_item_recepcao_produto  numeric(14)   PRIMARY KEY,
    id_recepcao_produto       numeric(12)   NOT NULL,
    sequencial_produto        numeric(10)   NOT NULL,
    numero_caixa              numeric(14),
    peso                      numeric(15,3) NOT NULL
);

CREATE TABLE tavro_ven.categoria_pedido (
    id_categoria_pedido  numeric(4)  PRIMARY KEY,
    descricao            varchar(60) NOT NULL,
    operacao             varchar(1)             -- R: container order counted as a state sale
);

CREATE TABLE tavro_fin.cliente (
    id_cliente   numeric(10)  PRIMARY KEY,
    id_entidade  numeric(10)  NOT NULL,
    nome         varchar(100),
    uf           varchar(2)
);

CREATE TABLE tavro_ven.pedido (
    id_pedido            numeric(12)  PRIMARY KEY,
    codigo_empresa       numeric(4)   NOT NULL,
    id_cliente           numeric(10)  NOT NULL,
    id_categoria_pedido  numeric(4),
    situacao             varchar(1)   NOT NULL,  -- F invoiced
    origem               varchar(1),             -- R: return of a shipment
    data_pedido          timestamp(0),
    data_faturamento     timestamp(0)
);

CREATE TABLE tavro_ven.item_pedido (
    id_item_pedido      numeric(14)   PRIMARY KEY,
    id_pedido           numeric(12)   NOT NULL,
    sequencial_produto  numeric(10)   NOT NULL,
    quantidade_peso     numeric(15,3) NOT NULL
);

CREATE TABLE tavro_ven.invoice (
    id_invoice      numeric(12)  PRIMARY KEY,
    id_ordem_venda  numeric(10)  NOT NULL,
    numero_invoice  varchar(20),
    data_invoice    timestamp(0)
);

CREATE TABLE tavro_ven.container (
    id_container  numeric(12)  PRIMARY KEY,
    id_pedido     numeric(12)  NOT NULL,
    id_invoice    numeric(12),
    numero        varchar(15)
);

CREATE TABLE tavro_ven.boletim_ocorrencia_dev (
    id_boletim_ocorrencia_dev  numeric(12)  PRIMARY KEY,
    id_pedido                  numeric(12)  NOT NULL,
    id_cliente                 numeric(10)  NOT NULL,
    id_nota_entrada            numeric(12)
);

CREATE TABLE tavro_ven.lote_devolucao (
    id_lote_devolucao          numeric(12)  PRIMARY KEY,
    id_boletim_ocorrencia_dev  numeric(12)  NOT NULL
);

CREATE TABLE tavro_ven.item_lote_devolucao (
    id_item_lote_devolucao  numeric(14)   PRIMARY KEY,
    id_lote_devolucao       numeric(12)   NOT NULL,
    sequencial_produto      numeric(10)   NOT NULL,
    peso                    numeric(15,3) NOT NULL
);

CREATE TABLE tavro_ven.conta_corrente_produto (
    id_conta_corrente_produto  numeric(14)  PRIMARY KEY,
    sequencial_produto         numeric(10)  NOT NULL,
    conta_corrente_estoque     numeric(12),           -- sequencial_material of the stock entry
    codigo_tipo_movimentacao   numeric(4),
    id_tabela_pcp              numeric(10),
    data_saldo                 timestamp(0) NOT NULL
);
