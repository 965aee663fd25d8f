-- What the SQL dialect layer reads: sequences, the host routines, and DUAL.
-- An object SCHEMA.NAME of the host's database is the table SCHEMA__NAME.

CREATE TABLE DIALECT_SEQUENCE (
    NAME         VARCHAR2(61) NOT NULL PRIMARY KEY,
    LAST_VALUE   NUMBER(18)   NOT NULL DEFAULT 0,
    INCREMENT_BY NUMBER(18)   NOT NULL DEFAULT 1 CHECK (INCREMENT_BY <> 0)
);

-- A routine's body is SQLite text; {1}, {2}... stand for its arguments.
-- FUNCTION: one row, one expression. PROCEDURE: statements in STEP order.
CREATE TABLE DIALECT_ROUTINE (
    NAME VARCHAR2(100) NOT NULL,
    STEP NUMBER(3)     NOT NULL DEFAULT 1,
    KIND VARCHAR2(9)   NOT NULL CHECK (KIND IN ('FUNCTION', 'PROCEDURE')),
    BODY VARCHAR2(4000) NOT NULL DEFAULT '',
    PRIMARY KEY (NAME, STEP)
);

CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');
