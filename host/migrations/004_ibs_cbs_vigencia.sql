-- Dates for the consumption-tax reform: the table
-- KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO (the standard IBS/CBS rates of each
-- period, in percentage points; an empty rate is one not yet fixed by law),
-- the validity columns of KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS, and
-- KORVA_FIS.CLASSIFICACAO_TRIB_ATUALIZACAO, the record of its updates from the
-- official table. The rows come from 004_ibs_cbs_vigencia_data.sql, run after
-- this one.
--
-- Needs 001_ibs_cbs.sql first. What exists is left as it is, so the script
-- may run again.
SET DEFINE OFF
WHENEVER SQLERROR EXIT FAILURE ROLLBACK

DECLARE
    v_count NUMBER;

    PROCEDURE add_classification_column(p_name VARCHAR2) IS
    BEGIN
        SELECT COUNT(*) INTO v_count
          FROM all_tab_columns
         WHERE owner = 'KORVA_FIS' AND table_name = 'CLASSIFICACAO_TRIB_IBS_CBS'
           AND column_name = p_name;
        IF v_count = 0 THEN
            EXECUTE IMMEDIATE 'ALTER TABLE KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS ADD ('
                              || p_name || ' DATE)';
        END IF;
    END;
BEGIN
    SELECT COUNT(*) INTO v_count
      FROM all_tables
     WHERE owner = 'KORVA_FIS' AND table_name = 'ALIQUOTA_IBS_CBS_PERIODO';
    IF v_count = 0 THEN
        EXECUTE IMMEDIATE q'[
                CREATE TABLE KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO (
                    DATA_INICIO      DATE          NOT NULL PRIMARY KEY,
                    DATA_FIM         DATE,
                    ALIQUOTA_IBS_UF  NUMBER(7,4)   CHECK (ALIQUOTA_IBS_UF BETWEEN 0 AND 100),
                    ALIQUOTA_IBS_MUN NUMBER(7,4)   CHECK (ALIQUOTA_IBS_MUN BETWEEN 0 AND 100),
                    ALIQUOTA_CBS     NUMBER(7,4)   CHECK (ALIQUOTA_CBS BETWEEN 0 AND 100),
                    FUNDAMENTO       VARCHAR2(1000),
                    CHECK (DATA_FIM >= DATA_INICIO)
                )]';
    END IF;
    SELECT COUNT(*) INTO v_count
      FROM all_tables
     WHERE owner = 'KORVA_FIS' AND table_name = 'CLASSIFICACAO_TRIB_ATUALIZACAO';
    IF v_count = 0 THEN
        EXECUTE IMMEDIATE q'[
                CREATE TABLE KORVA_FIS.CLASSIFICACAO_TRIB_ATUALIZACAO (
                    DATA_HORA    DATE          NOT NULL,
                    USUARIO      VARCHAR2(128) NOT NULL,
                    NOME_ARQUIVO VARCHAR2(260) NOT NULL,
                    DATA_ARQUIVO DATE          NOT NULL,
                    INCLUIDOS    NUMBER(5)     NOT NULL,
                    ALTERADOS    NUMBER(5)     NOT NULL,
                    ENCERRADOS   NUMBER(5)     NOT NULL
                )]';
    END IF;
    add_classification_column('DATA_INICIO_VIGENCIA');
    add_classification_column('DATA_FIM_VIGENCIA');
END;
/
