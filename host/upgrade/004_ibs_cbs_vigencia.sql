-- Dates for the consumption-tax reform: the standard IBS/CBS rates of each
-- period (loaded from aliquota_ibs_cbs_periodo.csv) and the validity of each
-- classification (from classificacao_tributaria_ibs_cbs_vigencia.csv).

-- A period's rates in percentage points; an empty rate is one not yet fixed
-- by law, which the user enters; no end: open. Periods must not overlap: the maintenance
-- screen refuses an overlap before it writes.
CREATE TABLE KORVA_FIS__ALIQUOTA_IBS_CBS_PERIODO (
    DATA_INICIO      DATE          NOT NULL PRIMARY KEY,
    DATA_FIM         DATE,
    ALIQUOTA_IBS_UF  NUMBER(7,4)   CHECK (ALIQUOTA_IBS_UF BETWEEN 0 AND 100),
    ALIQUOTA_IBS_MUN NUMBER(7,4)   CHECK (ALIQUOTA_IBS_MUN BETWEEN 0 AND 100),
    ALIQUOTA_CBS     NUMBER(7,4)   CHECK (ALIQUOTA_CBS BETWEEN 0 AND 100),
    FUNDAMENTO       VARCHAR2(1000),
    CHECK (DATA_FIM >= DATA_INICIO)
);

-- A classification may be used from its start to its end, both included; no
-- end: still valid.
ALTER TABLE KORVA_FIS__CLASSIFICACAO_TRIB_IBS_CBS ADD COLUMN DATA_INICIO_VIGENCIA DATE;
ALTER TABLE KORVA_FIS__CLASSIFICACAO_TRIB_IBS_CBS ADD COLUMN DATA_FIM_VIGENCIA DATE;

-- Each update of the classifications from the official table: when, by whom,
-- from which file (its name and date) and what it did.
CREATE TABLE KORVA_FIS__CLASSIFICACAO_TRIB_ATUALIZACAO (
    DATA_HORA    DATE          NOT NULL,
    USUARIO      VARCHAR2(128) NOT NULL,
    NOME_ARQUIVO VARCHAR2(260) NOT NULL,
    DATA_ARQUIVO DATE          NOT NULL,
    INCLUIDOS    NUMBER(5)     NOT NULL,
    ALTERADOS    NUMBER(5)     NOT NULL,
    ENCERRADOS   NUMBER(5)     NOT NULL
);
