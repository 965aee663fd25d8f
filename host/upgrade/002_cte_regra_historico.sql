-- Who changed which CT-e rule, when and how: one row per changed column of
-- an update, per column a deleted rule held, and one for an insert, written
-- by the triggers on KORVA_FIS__CTE_REGRA in the transaction of the change.
-- The triggers are made from the rule table's columns by the host (see
-- hostdb/rulehistorytriggers.cpp), again after every later step.
CREATE TABLE KORVA_FIS__CTE_REGRA_HISTORICO (
    ID_CTE_REGRA     NUMBER(10)     NOT NULL,
    NUMERO_ALTERACAO NUMBER(12)     NOT NULL,
    DATA_HORA        DATE           NOT NULL,
    USUARIO          VARCHAR2(128)  NOT NULL,
    TIPO             VARCHAR2(1)    NOT NULL CHECK (TIPO IN ('I', 'U', 'D')),
    COLUNA           VARCHAR2(30),
    VALOR_ANTERIOR   VARCHAR2(4000),
    VALOR_NOVO       VARCHAR2(4000)
);
CREATE INDEX KORVA_FIS__CTE_REGRA_HISTORICO_REGRA
    ON KORVA_FIS__CTE_REGRA_HISTORICO (ID_CTE_REGRA, NUMERO_ALTERACAO);

-- One number per change: the rows of one save share it.
INSERT INTO DIALECT_SEQUENCE (NAME, LAST_VALUE, INCREMENT_BY)
    VALUES ('KORVA_FIS.SQ_CTE_REGRA_HISTORICO', 0, 1);

-- The session's user, as the suite's server reports USER; korva-host writes
-- it when it opens a session.
CREATE TABLE KORVA__KORVA_SESSION_USER (
    ID        INTEGER       PRIMARY KEY CHECK (ID = 1),
    USER_NAME VARCHAR2(128) NOT NULL
);
INSERT INTO KORVA__KORVA_SESSION_USER (ID, USER_NAME) VALUES (1, 'KORVA');
