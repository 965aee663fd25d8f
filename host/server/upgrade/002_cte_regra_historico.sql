-- Who changed which CT-e rule, when and how: one row per changed column of
-- an update, per column a deleted rule held, and one for an insert, written
-- by a trigger on KORVA_FIS.CTE_REGRA in the transaction of the change. The
-- trigger reads the row's columns as they are, so a column a later step adds
-- is recorded with no change here.
CREATE TABLE KORVA_FIS.CTE_REGRA_HISTORICO (
    ID_CTE_REGRA     BIGINT        NOT NULL,
    NUMERO_ALTERACAO BIGINT        NOT NULL,
    DATA_HORA        TIMESTAMP(0)  NOT NULL,
    USUARIO          VARCHAR(128)  NOT NULL,
    TIPO             VARCHAR(1)    NOT NULL CHECK (TIPO IN ('I', 'U', 'D')),
    COLUNA           VARCHAR(30),
    VALOR_ANTERIOR   VARCHAR(4000),
    VALOR_NOVO       VARCHAR(4000)
);
CREATE INDEX CTE_REGRA_HISTORICO_REGRA
    ON KORVA_FIS.CTE_REGRA_HISTORICO (ID_CTE_REGRA, NUMERO_ALTERACAO);

-- One number per change: the rows of one save share it.
CREATE SEQUENCE KORVA_FIS.SQ_CTE_REGRA_HISTORICO START WITH 1 INCREMENT BY 1;

-- A value as the history keeps it: numbers without the column's trailing
-- zeros (1.65, not 1.6500), as the embedded file records them.
CREATE FUNCTION KORVA_FIS.VALOR_HISTORICO(P_VALOR JSONB) RETURNS VARCHAR
LANGUAGE SQL IMMUTABLE AS $$
    SELECT CASE JSONB_TYPEOF(P_VALOR)
               WHEN 'number' THEN TRIM_SCALE((P_VALOR #>> '{}')::NUMERIC)::TEXT
               ELSE P_VALOR #>> '{}'
           END
$$;

CREATE FUNCTION KORVA_FIS.REGISTRA_CTE_REGRA_HISTORICO() RETURNS TRIGGER
LANGUAGE PLPGSQL AS $$
DECLARE
    v_antes  JSONB := CASE WHEN TG_OP <> 'INSERT' THEN TO_JSONB(OLD) END;
    v_depois JSONB := CASE WHEN TG_OP <> 'DELETE' THEN TO_JSONB(NEW) END;
BEGIN
    -- A save that changes nothing records nothing and draws no number.
    IF TG_OP = 'UPDATE' AND v_antes = v_depois THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        INSERT INTO KORVA_FIS.CTE_REGRA_HISTORICO
               (ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO)
        VALUES (NEW.ID_CTE_REGRA, NEXTVAL('KORVA_FIS.SQ_CTE_REGRA_HISTORICO'), SYSDATE(),
                KORVA.SESSION_USER_NAME(), 'I');
        RETURN NULL;
    END IF;
    -- An update records each changed column; a deleted rule every value it held.
    INSERT INTO KORVA_FIS.CTE_REGRA_HISTORICO
           (ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO, COLUNA,
            VALOR_ANTERIOR, VALOR_NOVO)
    SELECT OLD.ID_CTE_REGRA, N.NUMERO, SYSDATE(), KORVA.SESSION_USER_NAME(), LEFT(TG_OP, 1),
           UPPER(A.ATTNAME), KORVA_FIS.VALOR_HISTORICO(v_antes -> A.ATTNAME),
           KORVA_FIS.VALOR_HISTORICO(v_depois -> A.ATTNAME)
      FROM (SELECT NEXTVAL('KORVA_FIS.SQ_CTE_REGRA_HISTORICO') AS NUMERO) N,
           PG_ATTRIBUTE A
     WHERE A.ATTRELID = TG_RELID AND A.ATTNUM > 0 AND NOT A.ATTISDROPPED
       AND CASE TG_OP
               WHEN 'UPDATE' THEN v_antes -> A.ATTNAME IS DISTINCT FROM v_depois -> A.ATTNAME
               ELSE v_antes ->> A.ATTNAME IS NOT NULL
           END
     ORDER BY A.ATTNUM;
    RETURN NULL;
END
$$;

CREATE TRIGGER CTE_REGRA_HISTORICO AFTER INSERT OR UPDATE OR DELETE ON KORVA_FIS.CTE_REGRA
    FOR EACH ROW EXECUTE FUNCTION KORVA_FIS.REGISTRA_CTE_REGRA_HISTORICO();
