-- IBS and CBS on the CT-e rule (group IBSCBS of the CT-e since 2026): the
-- national tables of IBS/CBS situations and classifications, and the rule's
-- columns for them. What already exists is left as it is, so the script may
-- run again. Then run 001_ibs_cbs_data.sql to fill the two tables.
SET DEFINE OFF
WHENEVER SQLERROR EXIT FAILURE ROLLBACK

DECLARE
    PROCEDURE create_table(p_table VARCHAR2, p_ddl VARCHAR2) IS
        v_count NUMBER;
    BEGIN
        SELECT COUNT(*) INTO v_count
          FROM all_tables
         WHERE owner = 'KORVA_FIS' AND table_name = p_table;
        IF v_count = 0 THEN
            EXECUTE IMMEDIATE p_ddl;
        END IF;
    END;

    PROCEDURE add_rule_column(p_column VARCHAR2, p_definition VARCHAR2) IS
        v_count NUMBER;
    BEGIN
        SELECT COUNT(*) INTO v_count
          FROM all_tab_columns
         WHERE owner = 'KORVA_FIS' AND table_name = 'CTE_REGRA' AND column_name = p_column;
        IF v_count = 0 THEN
            EXECUTE IMMEDIATE 'ALTER TABLE KORVA_FIS.CTE_REGRA ADD (' || p_column || ' ' || p_definition || ')';
        END IF;
    END;
BEGIN
    -- Indicators: S must be filled, N must not, A may be.
    create_table('SITUACAO_TRIBUTARIA_IBS_CBS', q'[
        CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS (
            CODIGO_SITUACAO_IBS_CBS VARCHAR2(3)   NOT NULL,
            DESCRICAO               VARCHAR2(150) NOT NULL,
            TRIBUTACAO              VARCHAR2(1)   NOT NULL CHECK (TRIBUTACAO IN ('S', 'N', 'A')),
            REDUCAO                 VARCHAR2(1)   NOT NULL CHECK (REDUCAO IN ('S', 'N', 'A')),
            TRANSFERENCIA_CREDITO   VARCHAR2(1)   NOT NULL CHECK (TRANSFERENCIA_CREDITO IN ('S', 'N', 'A')),
            DIFERIMENTO             VARCHAR2(1)   NOT NULL CHECK (DIFERIMENTO IN ('S', 'N', 'A')),
            MONOFASICA              VARCHAR2(1)   NOT NULL CHECK (MONOFASICA IN ('S', 'N', 'A')),
            CREDITO_PRESUMIDO_ZFM   VARCHAR2(1)   NOT NULL CHECK (CREDITO_PRESUMIDO_ZFM IN ('S', 'N', 'A')),
            AJUSTE_CREDITO          VARCHAR2(1)   NOT NULL CHECK (AJUSTE_CREDITO IN ('S', 'N', 'A')),
            CONSTRAINT PK_SITUACAO_TRIB_IBS_CBS PRIMARY KEY (CODIGO_SITUACAO_IBS_CBS)
        )]');

    -- The first three digits of a classification are its situation;
    -- DOCUMENTOS lists the electronic documents it may be used in ("CTe").
    create_table('CLASSIFICACAO_TRIB_IBS_CBS', q'[
        CREATE TABLE KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS (
            CODIGO_CLASSIFICACAO    VARCHAR2(6)   NOT NULL,
            CODIGO_SITUACAO_IBS_CBS VARCHAR2(3)   NOT NULL,
            DESCRICAO               VARCHAR2(250) NOT NULL,
            PERC_REDUCAO_IBS        NUMBER(7,4)   NOT NULL CHECK (PERC_REDUCAO_IBS BETWEEN 0 AND 100),
            PERC_REDUCAO_CBS        NUMBER(7,4)   NOT NULL CHECK (PERC_REDUCAO_CBS BETWEEN 0 AND 100),
            TIPO_ALIQUOTA           VARCHAR2(30),
            TRIBUTACAO_REGULAR      VARCHAR2(1)   CHECK (TRIBUTACAO_REGULAR IN ('S', 'N')),
            CREDITO_PRESUMIDO       VARCHAR2(1)   CHECK (CREDITO_PRESUMIDO IN ('S', 'N')),
            ESTORNO_CREDITO         VARCHAR2(1)   CHECK (ESTORNO_CREDITO IN ('S', 'N')),
            DOCUMENTOS              VARCHAR2(200),
            CONSTRAINT PK_CLASSIFICACAO_TRIB_IBS_CBS PRIMARY KEY (CODIGO_CLASSIFICACAO),
            CONSTRAINT FK_CLASS_TRIB_SIT_IBS_CBS FOREIGN KEY (CODIGO_SITUACAO_IBS_CBS)
                REFERENCES KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS (CODIGO_SITUACAO_IBS_CBS)
        )]');

    add_rule_column('SITUACAO_TRIBUTARIA_IBS_CBS', 'VARCHAR2(3)');
    add_rule_column('CLASSIFICACAO_TRIB_IBS_CBS', 'VARCHAR2(6)');
    add_rule_column('ALIQUOTA_IBS_UF', 'NUMBER(7,4) CHECK (ALIQUOTA_IBS_UF BETWEEN 0 AND 100)');
    add_rule_column('ALIQUOTA_IBS_MUN', 'NUMBER(7,4) CHECK (ALIQUOTA_IBS_MUN BETWEEN 0 AND 100)');
    add_rule_column('ALIQUOTA_CBS', 'NUMBER(7,4) CHECK (ALIQUOTA_CBS BETWEEN 0 AND 100)');
    add_rule_column('PERC_DIFERIMENTO_IBS_UF', 'NUMBER(7,4) CHECK (PERC_DIFERIMENTO_IBS_UF BETWEEN 0 AND 100)');
    add_rule_column('PERC_DIFERIMENTO_IBS_MUN', 'NUMBER(7,4) CHECK (PERC_DIFERIMENTO_IBS_MUN BETWEEN 0 AND 100)');
    add_rule_column('PERC_DIFERIMENTO_CBS', 'NUMBER(7,4) CHECK (PERC_DIFERIMENTO_CBS BETWEEN 0 AND 100)');
END;
/

-- The module reads the tables under the suite's role.
GRANT SELECT ON KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS TO KORVA_USER;
GRANT SELECT ON KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS TO KORVA_USER;
