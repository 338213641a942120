-- The month's review runs rules on the plant's documents besides its
-- calendar (a weekday the map does not work, a weight far from the usual,
-- documents in an impossible order, ...). A plant for which a rule does
-- not hold (one that works some Sundays) switches it off for a company in
-- the same table as its days off: one row per rule switched off, with the
-- reason in descricao, kept with the same login, clock and history as a
-- day. The review says which rules it ran and which the plant switched off.
--
-- The rule names are the review's own; a name it does not know is refused
-- here rather than silently ignored by the review.

GRANT CREATE ON SCHEMA pcp063 TO pcp063_sessao;
SET LOCAL ROLE pcp063_sessao;

ALTER TABLE pcp063.dia_planta
    ADD COLUMN regra_desligada text CHECK (regra_desligada IN (
        'dia-nao-trabalhado', 'peso-fora-do-usual', 'ordem-impossivel', 'registro-de-outra-empresa',
        'devolucao-acima-da-venda', 'data-deslocada', 'nivel-por-desvio'));
ALTER TABLE pcp063.dia_planta DROP CONSTRAINT dia_planta_check;
ALTER TABLE pcp063.dia_planta ADD CONSTRAINT dia_planta_um_so_tipo
    CHECK (num_nonnulls(dia, feriado_movel, regra_desligada) = 1);
CREATE UNIQUE INDEX dia_planta_regra ON pcp063.dia_planta (codigo_empresa, regra_desligada)
    WHERE regra_desligada IS NOT NULL;

RESET ROLE;
REVOKE CREATE ON SCHEMA pcp063 FROM pcp063_sessao;
