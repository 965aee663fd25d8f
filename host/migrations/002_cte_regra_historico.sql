-- Who changed which CT-e rule, when and how: the table KORVA_FIS.CTE_REGRA_HISTORICO,
-- its sequence, and the trigger that writes it in the transaction of each
-- insert, update and delete of KORVA_FIS.CTE_REGRA (one row per changed
-- column of an update, per column a deleted rule held, one for an insert).
-- The trigger is made from the rule table's columns as the data dictionary
-- lists them, so every column is recorded; run this script again after a
-- column is added to CTE_REGRA. What already exists is left as it is, and
-- the trigger is replaced, so the script may run again.
SET DEFINE OFF
SET SERVEROUTPUT ON
WHENEVER SQLERROR EXIT FAILURE ROLLBACK

DECLARE
    v_count NUMBER;
BEGIN
    SELECT COUNT(*) INTO v_count
      FROM all_tables
     WHERE owner = 'KORVA_FIS' AND table_name = 'CTE_REGRA_HISTORICO';
    IF v_count = 0 THEN
        EXECUTE IMMEDIATE q'[
            CREATE TABLE KORVA_FIS.CTE_REGRA_HISTORICO (
                ID_CTE_REGRA     NUMBER(10)     NOT NULL,
                NUMERO_ALTERACAO NUMBER(12)     NOT NULL,
                DATA_HORA        DATE           NOT NULL,
                USUARIO          VARCHAR2(128)  NOT NULL,
                TIPO             VARCHAR2(1)    NOT NULL CHECK (TIPO IN ('I', 'U', 'D')),
                COLUNA           VARCHAR2(30),
                VALOR_ANTERIOR   VARCHAR2(4000),
                VALOR_NOVO       VARCHAR2(4000)
            )]';
        EXECUTE IMMEDIATE 'CREATE INDEX KORVA_FIS.IX_CTE_REGRA_HISTORICO_REGRA '
                          || 'ON KORVA_FIS.CTE_REGRA_HISTORICO (ID_CTE_REGRA, NUMERO_ALTERACAO)';
    END IF;

    SELECT COUNT(*) INTO v_count
      FROM all_sequences
     WHERE sequence_owner = 'KORVA_FIS' AND sequence_name = 'SQ_CTE_REGRA_HISTORICO';
    IF v_count = 0 THEN
        EXECUTE IMMEDIATE 'CREATE SEQUENCE KORVA_FIS.SQ_CTE_REGRA_HISTORICO START WITH 1 INCREMENT BY 1 NOCACHE';
    END IF;
END;
/

-- The trigger, written out from the columns of CTE_REGRA. Values are kept as
-- text: numbers with a point for decimals whatever the session's language,
-- dates as YYYY-MM-DD HH24:MI:SS. Columns of other kinds (LOBs) are skipped.
DECLARE
    v_calls CLOB;
    v_ddl   CLOB;

    FUNCTION as_text(p_value VARCHAR2, p_type VARCHAR2) RETURN VARCHAR2 IS
    BEGIN
        IF p_type IN ('NUMBER', 'FLOAT', 'INTEGER', 'BINARY_FLOAT', 'BINARY_DOUBLE') THEN
            RETURN 'numero(' || p_value || ')';
        ELSIF p_type = 'DATE' OR p_type LIKE 'TIMESTAMP%' THEN
            RETURN 'data(' || p_value || ')';
        END IF;
        RETURN p_value;
    END;
BEGIN
    FOR c IN (SELECT column_name, data_type
                FROM all_tab_columns
               WHERE owner = 'KORVA_FIS' AND table_name = 'CTE_REGRA'
                 AND (data_type IN ('VARCHAR2', 'CHAR', 'NVARCHAR2', 'NCHAR', 'NUMBER', 'FLOAT', 'INTEGER',
                                    'BINARY_FLOAT', 'BINARY_DOUBLE', 'DATE')
                      OR data_type LIKE 'TIMESTAMP%')
               ORDER BY column_id) LOOP
        v_calls := v_calls || '        registra(''' || c.column_name || ''', '
                   || as_text(':OLD.' || c.column_name, c.data_type) || ', '
                   || as_text(':NEW.' || c.column_name, c.data_type) || ');' || CHR(10);
    END LOOP;
    IF v_calls IS NULL THEN
        RAISE_APPLICATION_ERROR(-20001, 'KORVA_FIS.CTE_REGRA not found');
    END IF;

    v_ddl := q'[
CREATE OR REPLACE TRIGGER KORVA_FIS.TRG_CTE_REGRA_HISTORICO
AFTER INSERT OR UPDATE OR DELETE ON KORVA_FIS.CTE_REGRA
FOR EACH ROW
DECLARE
    v_id     NUMBER;
    v_tipo   VARCHAR2(1);
    v_numero NUMBER;

    -- One number per change, drawn at its first changed column: a save
    -- that changes nothing records nothing.
    PROCEDURE grava(p_coluna VARCHAR2, p_anterior VARCHAR2, p_novo VARCHAR2) IS
    BEGIN
        IF v_numero IS NULL THEN
            SELECT KORVA_FIS.SQ_CTE_REGRA_HISTORICO.NEXTVAL INTO v_numero FROM DUAL;
        END IF;
        INSERT INTO KORVA_FIS.CTE_REGRA_HISTORICO
               (ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO, COLUNA, VALOR_ANTERIOR, VALOR_NOVO)
        VALUES (v_id, v_numero, SYSDATE, USER, v_tipo, p_coluna, p_anterior, p_novo);
    END;

    PROCEDURE registra(p_coluna VARCHAR2, p_anterior VARCHAR2, p_novo VARCHAR2) IS
    BEGIN
        IF (p_anterior IS NULL AND p_novo IS NULL) OR p_anterior = p_novo THEN
            RETURN;
        END IF;
        grava(p_coluna, p_anterior, p_novo);
    END;

    FUNCTION numero(p_valor NUMBER) RETURN VARCHAR2 IS
    BEGIN
        RETURN TO_CHAR(p_valor, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''');
    END;

    FUNCTION data(p_valor DATE) RETURN VARCHAR2 IS
    BEGIN
        RETURN TO_CHAR(p_valor, 'YYYY-MM-DD HH24:MI:SS');
    END;
BEGIN
    IF INSERTING THEN
        -- One row: the values written are the rule's until a later change
        -- records what they were.
        v_id := :NEW.ID_CTE_REGRA;
        v_tipo := 'I';
        grava(NULL, NULL, NULL);
        RETURN;
    END IF;
    IF UPDATING THEN
        v_id := :NEW.ID_CTE_REGRA;
        v_tipo := 'U';
    ELSE
        -- A deleted rule stays readable: every value it held.
        v_id := :OLD.ID_CTE_REGRA;
        v_tipo := 'D';
    END IF;
]' || v_calls || q'[END;]';
    EXECUTE IMMEDIATE v_ddl;
    DBMS_OUTPUT.PUT_LINE('KORVA_FIS.TRG_CTE_REGRA_HISTORICO made for the columns of KORVA_FIS.CTE_REGRA');
END;
/

-- The module reads the history under the suite's role.
GRANT SELECT ON KORVA_FIS.CTE_REGRA_HISTORICO TO KORVA_USER;
