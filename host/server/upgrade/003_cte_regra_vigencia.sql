-- Versions of the CT-e rules: each holds every value of the rule from the
-- day it starts (a date without time). KORVA_FIS.CTE_REGRA holds the one in
-- force today; a version whose start comes takes effect on its day
-- (NUMERO_APLICACAO names the run that made the rule take it, 0 for a
-- version a save wrote in force, null while it waits). The host gives every
-- rule its first version after this step.
CREATE TABLE KORVA_FIS.CTE_REGRA_VIGENCIA (
    ID_CTE_REGRA                   BIGINT    NOT NULL,
    DATA_INICIO_VIGENCIA           TIMESTAMP(0)          NOT NULL,
    DESCRICAO                      VARCHAR(40)  NOT NULL,
    OBSERVACAO                     VARCHAR(500),
    SITUACAO_TRIBUTARIA_ICMS       VARCHAR(3)   NOT NULL,
    REGIME_SIMPLES_ICMS            INTEGER,
    CFOP                           INTEGER     NOT NULL,
    SITUACAO_TRIBUTARIA_PIS_COFINS VARCHAR(2)   NOT NULL,
    ALIQUOTA_PIS                   NUMERIC(7,4),
    ALIQUOTA_COFINS                NUMERIC(7,4),
    ENT_SIT_TRIBUTARIA_PIS_COFINS  VARCHAR(2),
    ENT_SIT_TRIBUTARIA_ICMS        VARCHAR(3),
    ENT_SIT_TRIBUTARIA_IPI         VARCHAR(2),
    ENTRADA_ALIQUOTA_ICMS          NUMERIC(7,4),
    ENTRADA_REDUCAO_ICMS           NUMERIC(7,4),
    ENTRADA_ALIQUOTA_PIS           NUMERIC(7,4),
    ENTRADA_ALIQUOTA_COFINS        NUMERIC(7,4),
    ENTRADA_ALIQUOTA_IPI           NUMERIC(7,4),
    ENT_SIT_TRIB_ICMS_FORA         VARCHAR(3),
    ENT_SIT_TRIB_PIS_COFINS_FORA   VARCHAR(2),
    ENT_SIT_TRIB_IPI_FORA          VARCHAR(2),
    ENT_ALIQ_PIS_FORA              NUMERIC(7,4),
    ENT_ALIQ_COFINS_FORA           NUMERIC(7,4),
    ENT_ALIQ_IPI_FORA              NUMERIC(7,4),
    ENT_ALIQ_ICMS_FORA             NUMERIC(7,4),
    ENT_REDUCAO_FORA               NUMERIC(7,4),
    DEDUZIR_VALOR_ICMS_RECEBER     INTEGER     CHECK (DEDUZIR_VALOR_ICMS_RECEBER IN (0, 1)),
    CODIGO_INSTRUCAO_COBRANCA      INTEGER,
    ALIQUOTA_INTERNA_DEST_DIFAL    NUMERIC(7,4)   CHECK (ALIQUOTA_INTERNA_DEST_DIFAL BETWEEN 0 AND 100),
    ALIQ_INT_REDUCAO_DEST_DIFAL    NUMERIC(7,4)   CHECK (ALIQ_INT_REDUCAO_DEST_DIFAL BETWEEN 0 AND 100),
    ALIQUOTA_FUNDO_POBREZA_DIFAL   NUMERIC(7,4)   CHECK (ALIQUOTA_FUNDO_POBREZA_DIFAL BETWEEN 0 AND 100),
    ATIVA                          INTEGER     NOT NULL DEFAULT 1 CHECK (ATIVA IN (0, 1)),
    FORMA_CALCULO_DIFAL            VARCHAR(1)   CHECK (FORMA_CALCULO_DIFAL IN ('U', 'D')),
    ICMS_BASE_ZERO                 INTEGER     CHECK (ICMS_BASE_ZERO IN (0, 1)),
    SITUACAO_TRIBUTARIA_IBS_CBS    VARCHAR(3),
    CLASSIFICACAO_TRIB_IBS_CBS     VARCHAR(6),
    ALIQUOTA_IBS_UF                NUMERIC(7,4)   CHECK (ALIQUOTA_IBS_UF BETWEEN 0 AND 100),
    ALIQUOTA_IBS_MUN               NUMERIC(7,4)   CHECK (ALIQUOTA_IBS_MUN BETWEEN 0 AND 100),
    ALIQUOTA_CBS                   NUMERIC(7,4)   CHECK (ALIQUOTA_CBS BETWEEN 0 AND 100),
    PERC_DIFERIMENTO_IBS_UF        NUMERIC(7,4)   CHECK (PERC_DIFERIMENTO_IBS_UF BETWEEN 0 AND 100),
    PERC_DIFERIMENTO_IBS_MUN       NUMERIC(7,4)   CHECK (PERC_DIFERIMENTO_IBS_MUN BETWEEN 0 AND 100),
    PERC_DIFERIMENTO_CBS           NUMERIC(7,4)   CHECK (PERC_DIFERIMENTO_CBS BETWEEN 0 AND 100),
    USUARIO_CRIACAO                VARCHAR(128) NOT NULL,
    DATA_HORA_CRIACAO              TIMESTAMP(0)          NOT NULL,
    NUMERO_APLICACAO               BIGINT,
    DATA_HORA_APLICACAO            TIMESTAMP(0),
    PRIMARY KEY (ID_CTE_REGRA, DATA_INICIO_VIGENCIA),
    -- A deleted rule takes its versions with it, in the same transaction.
    FOREIGN KEY (ID_CTE_REGRA) REFERENCES KORVA_FIS.CTE_REGRA (ID_CTE_REGRA) ON DELETE CASCADE
);

-- Versions waiting for their day, found by the run that applies them.
CREATE INDEX CTE_REGRA_VIGENCIA_PENDENTE
    ON KORVA_FIS.CTE_REGRA_VIGENCIA (NUMERO_APLICACAO, DATA_INICIO_VIGENCIA);

-- Each version with the day it ends: the day before the next one starts,
-- none for the last. The suite's document issuing picks the version whose
-- period holds the document's issue date.
CREATE VIEW KORVA_FIS.V_CTE_REGRA_VIGENCIA AS
SELECT V.*,
       (LEAD(V.DATA_INICIO_VIGENCIA)
            OVER (PARTITION BY V.ID_CTE_REGRA ORDER BY V.DATA_INICIO_VIGENCIA)
        - INTERVAL '1 day')::TIMESTAMP(0) AS DATA_FIM_VIGENCIA
  FROM KORVA_FIS.CTE_REGRA_VIGENCIA V;

-- The history learns what happens to versions: 'V' one took effect (in the
-- name of whoever scheduled it), 'N' one was scheduled, 'A' changed, 'X'
-- removed, each with the day it starts.
ALTER TABLE KORVA_FIS.CTE_REGRA_HISTORICO ADD COLUMN DATA_INICIO_VIGENCIA TIMESTAMP(0);
ALTER TABLE KORVA_FIS.CTE_REGRA_HISTORICO DROP CONSTRAINT CTE_REGRA_HISTORICO_TIPO_CHECK;
ALTER TABLE KORVA_FIS.CTE_REGRA_HISTORICO ADD CONSTRAINT CTE_REGRA_HISTORICO_TIPO_CHECK
    CHECK (TIPO IN ('I', 'U', 'D', 'V', 'N', 'A', 'X'));
