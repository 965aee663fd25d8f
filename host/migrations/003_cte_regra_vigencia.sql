-- Versions of the CT-e rules (rules with effective dates): the table
-- KORVA_FIS.CTE_REGRA_VIGENCIA, each row every value of a rule from the day it
-- starts; the view KORVA_FIS.V_CTE_REGRA_VIGENCIA with the day each version
-- ends; the history's kinds of change for versions; every existing rule's
-- first version; the procedure KORVA_FIS.APLICA_VIGENCIAS_CTE_REGRA that makes
-- the rules take the versions whose day has come; and the job
-- KORVA_FIS.JOB_VIGENCIAS_CTE_REGRA that runs it every day at 00:00.
--
-- Needs 001_ibs_cbs.sql and 002_cte_regra_historico.sql first. What exists is
-- left as it is, so the script may run again.
SET DEFINE OFF
SET SERVEROUTPUT ON
WHENEVER SQLERROR EXIT FAILURE ROLLBACK

DECLARE
    v_count NUMBER;
BEGIN
    SELECT COUNT(*) INTO v_count
      FROM all_tables
     WHERE owner = 'KORVA_FIS' AND table_name = 'CTE_REGRA_VIGENCIA';
    IF v_count = 0 THEN
        EXECUTE IMMEDIATE q'[
                CREATE TABLE KORVA_FIS.CTE_REGRA_VIGENCIA (
                    ID_CTE_REGRA                   NUMBER(10)    NOT NULL,
                    DATA_INICIO_VIGENCIA           DATE          NOT NULL,
                    DESCRICAO                      VARCHAR2(40)  NOT NULL,
                    OBSERVACAO                     VARCHAR2(500),
                    SITUACAO_TRIBUTARIA_ICMS       VARCHAR2(3)   NOT NULL,
                    REGIME_SIMPLES_ICMS            NUMBER(1),
                    CFOP                           NUMBER(4)     NOT NULL,
                    SITUACAO_TRIBUTARIA_PIS_COFINS VARCHAR2(2)   NOT NULL,
                    ALIQUOTA_PIS                   NUMBER(7,4),
                    ALIQUOTA_COFINS                NUMBER(7,4),
                    ENT_SIT_TRIBUTARIA_PIS_COFINS  VARCHAR2(2),
                    ENT_SIT_TRIBUTARIA_ICMS        VARCHAR2(3),
                    ENT_SIT_TRIBUTARIA_IPI         VARCHAR2(2),
                    ENTRADA_ALIQUOTA_ICMS          NUMBER(7,4),
                    ENTRADA_REDUCAO_ICMS           NUMBER(7,4),
                    ENTRADA_ALIQUOTA_PIS           NUMBER(7,4),
                    ENTRADA_ALIQUOTA_COFINS        NUMBER(7,4),
                    ENTRADA_ALIQUOTA_IPI           NUMBER(7,4),
                    ENT_SIT_TRIB_ICMS_FORA         VARCHAR2(3),
                    ENT_SIT_TRIB_PIS_COFINS_FORA   VARCHAR2(2),
                    ENT_SIT_TRIB_IPI_FORA          VARCHAR2(2),
                    ENT_ALIQ_PIS_FORA              NUMBER(7,4),
                    ENT_ALIQ_COFINS_FORA           NUMBER(7,4),
                    ENT_ALIQ_IPI_FORA              NUMBER(7,4),
                    ENT_ALIQ_ICMS_FORA             NUMBER(7,4),
                    ENT_REDUCAO_FORA               NUMBER(7,4),
                    DEDUZIR_VALOR_ICMS_RECEBER     NUMBER(1)     CHECK (DEDUZIR_VALOR_ICMS_RECEBER IN (0, 1)),
                    CODIGO_INSTRUCAO_COBRANCA      NUMBER(4),
                    ALIQUOTA_INTERNA_DEST_DIFAL    NUMBER(7,4)   CHECK (ALIQUOTA_INTERNA_DEST_DIFAL BETWEEN 0 AND 100),
                    ALIQ_INT_REDUCAO_DEST_DIFAL    NUMBER(7,4)   CHECK (ALIQ_INT_REDUCAO_DEST_DIFAL BETWEEN 0 AND 100),
                    ALIQUOTA_FUNDO_POBREZA_DIFAL   NUMBER(7,4)   CHECK (ALIQUOTA_FUNDO_POBREZA_DIFAL BETWEEN 0 AND 100),
                    ATIVA                          NUMBER(1)     DEFAULT 1 NOT NULL CHECK (ATIVA IN (0, 1)),
                    FORMA_CALCULO_DIFAL            VARCHAR2(1)   CHECK (FORMA_CALCULO_DIFAL IN ('U', 'D')),
                    ICMS_BASE_ZERO                 NUMBER(1)     CHECK (ICMS_BASE_ZERO IN (0, 1)),
                    SITUACAO_TRIBUTARIA_IBS_CBS    VARCHAR2(3),
                    CLASSIFICACAO_TRIB_IBS_CBS     VARCHAR2(6),
                    ALIQUOTA_IBS_UF                NUMBER(7,4)   CHECK (ALIQUOTA_IBS_UF BETWEEN 0 AND 100),
                    ALIQUOTA_IBS_MUN               NUMBER(7,4)   CHECK (ALIQUOTA_IBS_MUN BETWEEN 0 AND 100),
                    ALIQUOTA_CBS                   NUMBER(7,4)   CHECK (ALIQUOTA_CBS BETWEEN 0 AND 100),
                    PERC_DIFERIMENTO_IBS_UF        NUMBER(7,4)   CHECK (PERC_DIFERIMENTO_IBS_UF BETWEEN 0 AND 100),
                    PERC_DIFERIMENTO_IBS_MUN       NUMBER(7,4)   CHECK (PERC_DIFERIMENTO_IBS_MUN BETWEEN 0 AND 100),
                    PERC_DIFERIMENTO_CBS           NUMBER(7,4)   CHECK (PERC_DIFERIMENTO_CBS BETWEEN 0 AND 100),
                    USUARIO_CRIACAO                VARCHAR2(128) NOT NULL,
                    DATA_HORA_CRIACAO              DATE          NOT NULL,
                    NUMERO_APLICACAO               NUMBER(12),
                    DATA_HORA_APLICACAO            DATE,
                    CONSTRAINT PK_CTE_REGRA_VIGENCIA PRIMARY KEY (ID_CTE_REGRA, DATA_INICIO_VIGENCIA),
                    CONSTRAINT FK_CTE_REGRA_VIGENCIA_REGRA FOREIGN KEY (ID_CTE_REGRA)
                        REFERENCES KORVA_FIS.CTE_REGRA (ID_CTE_REGRA) ON DELETE CASCADE
                );]';
        -- Versions waiting for their day, found by the procedure.
        EXECUTE IMMEDIATE 'CREATE INDEX KORVA_FIS.IX_CTE_REGRA_VIGENCIA_PENDENTE '
                          || 'ON KORVA_FIS.CTE_REGRA_VIGENCIA (NUMERO_APLICACAO, DATA_INICIO_VIGENCIA)';
    END IF;

    -- The history learns what happens to versions: 'V' one took effect (in
    -- the name of whoever scheduled it), 'N' one was scheduled, 'A' changed,
    -- 'X' removed, each with the day it starts.
    SELECT COUNT(*) INTO v_count
      FROM all_tab_columns
     WHERE owner = 'KORVA_FIS' AND table_name = 'CTE_REGRA_HISTORICO'
       AND column_name = 'DATA_INICIO_VIGENCIA';
    IF v_count = 0 THEN
        EXECUTE IMMEDIATE 'ALTER TABLE KORVA_FIS.CTE_REGRA_HISTORICO ADD (DATA_INICIO_VIGENCIA DATE)';
        FOR c IN (SELECT constraint_name, search_condition_vc
                    FROM all_constraints
                   WHERE owner = 'KORVA_FIS' AND table_name = 'CTE_REGRA_HISTORICO'
                     AND constraint_type = 'C') LOOP
            IF c.search_condition_vc LIKE 'TIPO IN%' THEN
                EXECUTE IMMEDIATE 'ALTER TABLE KORVA_FIS.CTE_REGRA_HISTORICO DROP CONSTRAINT '
                                  || c.constraint_name;
            END IF;
        END LOOP;
        EXECUTE IMMEDIATE 'ALTER TABLE KORVA_FIS.CTE_REGRA_HISTORICO ADD CONSTRAINT '
                          || 'CK_CTE_REGRA_HISTORICO_TIPO CHECK '
                          || '(TIPO IN (''I'', ''U'', ''D'', ''V'', ''N'', ''A'', ''X''))';
    END IF;
END;
/

-- Each version with the day it ends: the day before the next one starts,
-- none for the last. The suite's document issuing picks the version whose
-- period holds the document's issue date:
--   WHERE ID_CTE_REGRA = :regra AND :emissao >= DATA_INICIO_VIGENCIA
--     AND (DATA_FIM_VIGENCIA IS NULL OR TRUNC(:emissao) <= DATA_FIM_VIGENCIA)
CREATE OR REPLACE VIEW KORVA_FIS.V_CTE_REGRA_VIGENCIA AS
SELECT V.*,
       LEAD(V.DATA_INICIO_VIGENCIA)
           OVER (PARTITION BY V.ID_CTE_REGRA ORDER BY V.DATA_INICIO_VIGENCIA) - 1
           AS DATA_FIM_VIGENCIA
  FROM KORVA_FIS.CTE_REGRA_VIGENCIA V;

-- Every rule starts with one version holding its values, from a day before
-- any document the suite can issue.
INSERT INTO KORVA_FIS.CTE_REGRA_VIGENCIA
          (ID_CTE_REGRA, DATA_INICIO_VIGENCIA,
           DESCRICAO, OBSERVACAO, SITUACAO_TRIBUTARIA_ICMS, REGIME_SIMPLES_ICMS, CFOP,
           SITUACAO_TRIBUTARIA_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS,
           ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS,
           ENT_SIT_TRIBUTARIA_IPI, ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS,
           ENTRADA_ALIQUOTA_PIS, ENTRADA_ALIQUOTA_COFINS, ENTRADA_ALIQUOTA_IPI,
           ENT_SIT_TRIB_ICMS_FORA, ENT_SIT_TRIB_PIS_COFINS_FORA, ENT_SIT_TRIB_IPI_FORA,
           ENT_ALIQ_PIS_FORA, ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA,
           ENT_ALIQ_ICMS_FORA, ENT_REDUCAO_FORA, DEDUZIR_VALOR_ICMS_RECEBER,
           CODIGO_INSTRUCAO_COBRANCA, ALIQUOTA_INTERNA_DEST_DIFAL,
           ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_FUNDO_POBREZA_DIFAL, ATIVA,
           FORMA_CALCULO_DIFAL, ICMS_BASE_ZERO, SITUACAO_TRIBUTARIA_IBS_CBS,
           CLASSIFICACAO_TRIB_IBS_CBS, ALIQUOTA_IBS_UF, ALIQUOTA_IBS_MUN, ALIQUOTA_CBS,
           PERC_DIFERIMENTO_IBS_UF, PERC_DIFERIMENTO_IBS_MUN, PERC_DIFERIMENTO_CBS,
           USUARIO_CRIACAO, DATA_HORA_CRIACAO, NUMERO_APLICACAO, DATA_HORA_APLICACAO)
    SELECT R.ID_CTE_REGRA, DATE '2000-01-01',
           R.DESCRICAO, R.OBSERVACAO, R.SITUACAO_TRIBUTARIA_ICMS, R.REGIME_SIMPLES_ICMS,
           R.CFOP, R.SITUACAO_TRIBUTARIA_PIS_COFINS, R.ALIQUOTA_PIS, R.ALIQUOTA_COFINS,
           R.ENT_SIT_TRIBUTARIA_PIS_COFINS, R.ENT_SIT_TRIBUTARIA_ICMS,
           R.ENT_SIT_TRIBUTARIA_IPI, R.ENTRADA_ALIQUOTA_ICMS, R.ENTRADA_REDUCAO_ICMS,
           R.ENTRADA_ALIQUOTA_PIS, R.ENTRADA_ALIQUOTA_COFINS, R.ENTRADA_ALIQUOTA_IPI,
           R.ENT_SIT_TRIB_ICMS_FORA, R.ENT_SIT_TRIB_PIS_COFINS_FORA,
           R.ENT_SIT_TRIB_IPI_FORA, R.ENT_ALIQ_PIS_FORA, R.ENT_ALIQ_COFINS_FORA,
           R.ENT_ALIQ_IPI_FORA, R.ENT_ALIQ_ICMS_FORA, R.ENT_REDUCAO_FORA,
           R.DEDUZIR_VALOR_ICMS_RECEBER, R.CODIGO_INSTRUCAO_COBRANCA,
           R.ALIQUOTA_INTERNA_DEST_DIFAL, R.ALIQ_INT_REDUCAO_DEST_DIFAL,
           R.ALIQUOTA_FUNDO_POBREZA_DIFAL, R.ATIVA, R.FORMA_CALCULO_DIFAL,
           R.ICMS_BASE_ZERO, R.SITUACAO_TRIBUTARIA_IBS_CBS, R.CLASSIFICACAO_TRIB_IBS_CBS,
           R.ALIQUOTA_IBS_UF, R.ALIQUOTA_IBS_MUN, R.ALIQUOTA_CBS,
           R.PERC_DIFERIMENTO_IBS_UF, R.PERC_DIFERIMENTO_IBS_MUN, R.PERC_DIFERIMENTO_CBS,
           USER, SYSDATE, 0, SYSDATE
      FROM KORVA_FIS.CTE_REGRA R
     WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.CTE_REGRA_VIGENCIA V
                        WHERE V.ID_CTE_REGRA = R.ID_CTE_REGRA);
COMMIT;

-- Makes every rule take the latest version whose day has come since it last
-- took one, in one transaction, recorded in the history as 'V' in the name of
-- whoever scheduled it. A version whose day has not come is never touched.
-- Runs at once in several sessions take each version once: the UPDATE that
-- marks the due versions waits for the other session's marks and skips them.
CREATE OR REPLACE PROCEDURE KORVA_FIS.APLICA_VIGENCIAS_CTE_REGRA AS
    v_run     NUMBER;
    v_changed NUMBER;
BEGIN
    v_run := KORVA_FIS.SQ_CTE_REGRA_HISTORICO.NEXTVAL;
    UPDATE KORVA_FIS.CTE_REGRA_VIGENCIA
       SET NUMERO_APLICACAO = v_run, DATA_HORA_APLICACAO = SYSDATE
     WHERE NUMERO_APLICACAO IS NULL
       AND DATA_INICIO_VIGENCIA <= TRUNC(SYSDATE);
    FOR V IN (SELECT W.*
                FROM KORVA_FIS.CTE_REGRA_VIGENCIA W
               WHERE W.NUMERO_APLICACAO = v_run
                 AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.CTE_REGRA_VIGENCIA L
                                  WHERE L.ID_CTE_REGRA = W.ID_CTE_REGRA
                                    AND L.NUMERO_APLICACAO IS NOT NULL
                                    AND L.DATA_INICIO_VIGENCIA > W.DATA_INICIO_VIGENCIA)) LOOP
        SELECT COUNT(*) INTO v_changed
          FROM KORVA_FIS.CTE_REGRA R
         WHERE R.ID_CTE_REGRA = V.ID_CTE_REGRA
           AND (
                       DECODE(R.DESCRICAO, V.DESCRICAO, 0, 1) = 1 OR
                       DECODE(R.OBSERVACAO, V.OBSERVACAO, 0, 1) = 1 OR
                       DECODE(R.SITUACAO_TRIBUTARIA_ICMS, V.SITUACAO_TRIBUTARIA_ICMS, 0, 1) = 1 OR
                       DECODE(R.REGIME_SIMPLES_ICMS, V.REGIME_SIMPLES_ICMS, 0, 1) = 1 OR
                       DECODE(R.CFOP, V.CFOP, 0, 1) = 1 OR
                       DECODE(R.SITUACAO_TRIBUTARIA_PIS_COFINS, V.SITUACAO_TRIBUTARIA_PIS_COFINS, 0, 1) = 1 OR
                       DECODE(R.ALIQUOTA_PIS, V.ALIQUOTA_PIS, 0, 1) = 1 OR
                       DECODE(R.ALIQUOTA_COFINS, V.ALIQUOTA_COFINS, 0, 1) = 1 OR
                       DECODE(R.ENT_SIT_TRIBUTARIA_PIS_COFINS, V.ENT_SIT_TRIBUTARIA_PIS_COFINS, 0, 1) = 1 OR
                       DECODE(R.ENT_SIT_TRIBUTARIA_ICMS, V.ENT_SIT_TRIBUTARIA_ICMS, 0, 1) = 1 OR
                       DECODE(R.ENT_SIT_TRIBUTARIA_IPI, V.ENT_SIT_TRIBUTARIA_IPI, 0, 1) = 1 OR
                       DECODE(R.ENTRADA_ALIQUOTA_ICMS, V.ENTRADA_ALIQUOTA_ICMS, 0, 1) = 1 OR
                       DECODE(R.ENTRADA_REDUCAO_ICMS, V.ENTRADA_REDUCAO_ICMS, 0, 1) = 1 OR
                       DECODE(R.ENTRADA_ALIQUOTA_PIS, V.ENTRADA_ALIQUOTA_PIS, 0, 1) = 1 OR
                       DECODE(R.ENTRADA_ALIQUOTA_COFINS, V.ENTRADA_ALIQUOTA_COFINS, 0, 1) = 1 OR
                       DECODE(R.ENTRADA_ALIQUOTA_IPI, V.ENTRADA_ALIQUOTA_IPI, 0, 1) = 1 OR
                       DECODE(R.ENT_SIT_TRIB_ICMS_FORA, V.ENT_SIT_TRIB_ICMS_FORA, 0, 1) = 1 OR
                       DECODE(R.ENT_SIT_TRIB_PIS_COFINS_FORA, V.ENT_SIT_TRIB_PIS_COFINS_FORA, 0, 1) = 1 OR
                       DECODE(R.ENT_SIT_TRIB_IPI_FORA, V.ENT_SIT_TRIB_IPI_FORA, 0, 1) = 1 OR
                       DECODE(R.ENT_ALIQ_PIS_FORA, V.ENT_ALIQ_PIS_FORA, 0, 1) = 1 OR
                       DECODE(R.ENT_ALIQ_COFINS_FORA, V.ENT_ALIQ_COFINS_FORA, 0, 1) = 1 OR
                       DECODE(R.ENT_ALIQ_IPI_FORA, V.ENT_ALIQ_IPI_FORA, 0, 1) = 1 OR
                       DECODE(R.ENT_ALIQ_ICMS_FORA, V.ENT_ALIQ_ICMS_FORA, 0, 1) = 1 OR
                       DECODE(R.ENT_REDUCAO_FORA, V.ENT_REDUCAO_FORA, 0, 1) = 1 OR
                       DECODE(R.DEDUZIR_VALOR_ICMS_RECEBER, V.DEDUZIR_VALOR_ICMS_RECEBER, 0, 1) = 1 OR
                       DECODE(R.CODIGO_INSTRUCAO_COBRANCA, V.CODIGO_INSTRUCAO_COBRANCA, 0, 1) = 1 OR
                       DECODE(R.ALIQUOTA_INTERNA_DEST_DIFAL, V.ALIQUOTA_INTERNA_DEST_DIFAL, 0, 1) = 1 OR
                       DECODE(R.ALIQ_INT_REDUCAO_DEST_DIFAL, V.ALIQ_INT_REDUCAO_DEST_DIFAL, 0, 1) = 1 OR
                       DECODE(R.ALIQUOTA_FUNDO_POBREZA_DIFAL, V.ALIQUOTA_FUNDO_POBREZA_DIFAL, 0, 1) = 1 OR
                       DECODE(R.ATIVA, V.ATIVA, 0, 1) = 1 OR
                       DECODE(R.FORMA_CALCULO_DIFAL, V.FORMA_CALCULO_DIFAL, 0, 1) = 1 OR
                       DECODE(R.ICMS_BASE_ZERO, V.ICMS_BASE_ZERO, 0, 1) = 1 OR
                       DECODE(R.SITUACAO_TRIBUTARIA_IBS_CBS, V.SITUACAO_TRIBUTARIA_IBS_CBS, 0, 1) = 1 OR
                       DECODE(R.CLASSIFICACAO_TRIB_IBS_CBS, V.CLASSIFICACAO_TRIB_IBS_CBS, 0, 1) = 1 OR
                       DECODE(R.ALIQUOTA_IBS_UF, V.ALIQUOTA_IBS_UF, 0, 1) = 1 OR
                       DECODE(R.ALIQUOTA_IBS_MUN, V.ALIQUOTA_IBS_MUN, 0, 1) = 1 OR
                       DECODE(R.ALIQUOTA_CBS, V.ALIQUOTA_CBS, 0, 1) = 1 OR
                       DECODE(R.PERC_DIFERIMENTO_IBS_UF, V.PERC_DIFERIMENTO_IBS_UF, 0, 1) = 1 OR
                       DECODE(R.PERC_DIFERIMENTO_IBS_MUN, V.PERC_DIFERIMENTO_IBS_MUN, 0, 1) = 1 OR
                       DECODE(R.PERC_DIFERIMENTO_CBS, V.PERC_DIFERIMENTO_CBS, 0, 1) = 1);
        IF v_changed > 0 THEN
            UPDATE KORVA_FIS.CTE_REGRA R
               SET
                   R.DESCRICAO = V.DESCRICAO, R.OBSERVACAO = V.OBSERVACAO,
                   R.SITUACAO_TRIBUTARIA_ICMS = V.SITUACAO_TRIBUTARIA_ICMS,
                   R.REGIME_SIMPLES_ICMS = V.REGIME_SIMPLES_ICMS, R.CFOP = V.CFOP,
                   R.SITUACAO_TRIBUTARIA_PIS_COFINS = V.SITUACAO_TRIBUTARIA_PIS_COFINS,
                   R.ALIQUOTA_PIS = V.ALIQUOTA_PIS,
                   R.ALIQUOTA_COFINS = V.ALIQUOTA_COFINS,
                   R.ENT_SIT_TRIBUTARIA_PIS_COFINS = V.ENT_SIT_TRIBUTARIA_PIS_COFINS,
                   R.ENT_SIT_TRIBUTARIA_ICMS = V.ENT_SIT_TRIBUTARIA_ICMS,
                   R.ENT_SIT_TRIBUTARIA_IPI = V.ENT_SIT_TRIBUTARIA_IPI,
                   R.ENTRADA_ALIQUOTA_ICMS = V.ENTRADA_ALIQUOTA_ICMS,
                   R.ENTRADA_REDUCAO_ICMS = V.ENTRADA_REDUCAO_ICMS,
                   R.ENTRADA_ALIQUOTA_PIS = V.ENTRADA_ALIQUOTA_PIS,
                   R.ENTRADA_ALIQUOTA_COFINS = V.ENTRADA_ALIQUOTA_COFINS,
                   R.ENTRADA_ALIQUOTA_IPI = V.ENTRADA_ALIQUOTA_IPI,
                   R.ENT_SIT_TRIB_ICMS_FORA = V.ENT_SIT_TRIB_ICMS_FORA,
                   R.ENT_SIT_TRIB_PIS_COFINS_FORA = V.ENT_SIT_TRIB_PIS_COFINS_FORA,
                   R.ENT_SIT_TRIB_IPI_FORA = V.ENT_SIT_TRIB_IPI_FORA,
                   R.ENT_ALIQ_PIS_FORA = V.ENT_ALIQ_PIS_FORA,
                   R.ENT_ALIQ_COFINS_FORA = V.ENT_ALIQ_COFINS_FORA,
                   R.ENT_ALIQ_IPI_FORA = V.ENT_ALIQ_IPI_FORA,
                   R.ENT_ALIQ_ICMS_FORA = V.ENT_ALIQ_ICMS_FORA,
                   R.ENT_REDUCAO_FORA = V.ENT_REDUCAO_FORA,
                   R.DEDUZIR_VALOR_ICMS_RECEBER = V.DEDUZIR_VALOR_ICMS_RECEBER,
                   R.CODIGO_INSTRUCAO_COBRANCA = V.CODIGO_INSTRUCAO_COBRANCA,
                   R.ALIQUOTA_INTERNA_DEST_DIFAL = V.ALIQUOTA_INTERNA_DEST_DIFAL,
                   R.ALIQ_INT_REDUCAO_DEST_DIFAL = V.ALIQ_INT_REDUCAO_DEST_DIFAL,
                   R.ALIQUOTA_FUNDO_POBREZA_DIFAL = V.ALIQUOTA_FUNDO_POBREZA_DIFAL,
                   R.ATIVA = V.ATIVA, R.FORMA_CALCULO_DIFAL = V.FORMA_CALCULO_DIFAL,
                   R.ICMS_BASE_ZERO = V.ICMS_BASE_ZERO,
                   R.SITUACAO_TRIBUTARIA_IBS_CBS = V.SITUACAO_TRIBUTARIA_IBS_CBS,
                   R.CLASSIFICACAO_TRIB_IBS_CBS = V.CLASSIFICACAO_TRIB_IBS_CBS,
                   R.ALIQUOTA_IBS_UF = V.ALIQUOTA_IBS_UF,
                   R.ALIQUOTA_IBS_MUN = V.ALIQUOTA_IBS_MUN,
                   R.ALIQUOTA_CBS = V.ALIQUOTA_CBS,
                   R.PERC_DIFERIMENTO_IBS_UF = V.PERC_DIFERIMENTO_IBS_UF,
                   R.PERC_DIFERIMENTO_IBS_MUN = V.PERC_DIFERIMENTO_IBS_MUN,
                   R.PERC_DIFERIMENTO_CBS = V.PERC_DIFERIMENTO_CBS
             WHERE R.ID_CTE_REGRA = V.ID_CTE_REGRA;
            -- The change the trigger just recorded is this version's.
            UPDATE KORVA_FIS.CTE_REGRA_HISTORICO
               SET TIPO = 'V', USUARIO = V.USUARIO_CRIACAO,
                   DATA_INICIO_VIGENCIA = V.DATA_INICIO_VIGENCIA
             WHERE ID_CTE_REGRA = V.ID_CTE_REGRA
               AND NUMERO_ALTERACAO = (SELECT MAX(H.NUMERO_ALTERACAO)
                                         FROM KORVA_FIS.CTE_REGRA_HISTORICO H
                                        WHERE H.ID_CTE_REGRA = V.ID_CTE_REGRA);
        ELSE
            INSERT INTO KORVA_FIS.CTE_REGRA_HISTORICO
                   (ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO, DATA_INICIO_VIGENCIA)
            VALUES (V.ID_CTE_REGRA, KORVA_FIS.SQ_CTE_REGRA_HISTORICO.NEXTVAL, SYSDATE,
                    V.USUARIO_CRIACAO, 'V', V.DATA_INICIO_VIGENCIA);
        END IF;
    END LOOP;
    COMMIT;
EXCEPTION
    WHEN OTHERS THEN
        ROLLBACK;
        RAISE;
END;
/

-- Every day at 00:00 of the server; a missed run is made up by the next one,
-- and by the module before its rules list opens.
DECLARE
    v_count NUMBER;
BEGIN
    SELECT COUNT(*) INTO v_count
      FROM all_scheduler_jobs
     WHERE owner = 'KORVA_FIS' AND job_name = 'JOB_VIGENCIAS_CTE_REGRA';
    IF v_count = 0 THEN
        DBMS_SCHEDULER.CREATE_JOB(
            job_name        => 'KORVA_FIS.JOB_VIGENCIAS_CTE_REGRA',
            job_type        => 'STORED_PROCEDURE',
            job_action      => 'KORVA_FIS.APLICA_VIGENCIAS_CTE_REGRA',
            start_date      => TRUNC(SYSTIMESTAMP) + 1,
            repeat_interval => 'FREQ=DAILY;BYHOUR=0;BYMINUTE=0;BYSECOND=0',
            enabled         => TRUE,
            comments        => 'The CT-e rules take the versions whose day has come');
    END IF;
END;
/
