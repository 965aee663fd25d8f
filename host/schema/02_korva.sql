-- Schema KORVA: the suite's session and package state.

-- Connection parameters the host leaves for the plug-in ("*BDE*" rows).
CREATE TABLE KORVA__KORVA_SESSION (
    NAME    VARCHAR2(60) NOT NULL,
    C_VALUE VARCHAR2(255),
    N_VALUE NUMBER
);

-- The session user's rights: 1 withholds the right.
CREATE TABLE KORVA__KORVA_USER_RIGHTS (
    ID        INTEGER PRIMARY KEY CHECK (ID = 1),
    NO_INSERT NUMBER(1) DEFAULT 0,
    NO_UPDATE NUMBER(1) DEFAULT 0,
    NO_DELETE NUMBER(1) DEFAULT 0
);
INSERT INTO KORVA__KORVA_USER_RIGHTS (ID, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (1, 0, 0, 0);

-- SYSDATE is the local time moved by this many minutes (a server clock
-- that runs ahead or behind).
CREATE TABLE KORVA__KORVA_CLOCK (
    ID             INTEGER PRIMARY KEY CHECK (ID = 1),
    OFFSET_MINUTES NUMBER(10) NOT NULL DEFAULT 0
);
INSERT INTO KORVA__KORVA_CLOCK (ID, OFFSET_MINUTES) VALUES (1, 0);

-- The company the session works for (PKG_KORVA.SET_EMPRESA / GET_EMPRESA).
CREATE TABLE KORVA__KORVA_CURRENT_COMPANY (
    ID             INTEGER PRIMARY KEY CHECK (ID = 1),
    CODIGO_EMPRESA NUMBER(10)
);
INSERT INTO KORVA__KORVA_CURRENT_COMPANY (ID, CODIGO_EMPRESA) VALUES (1, 1);

-- PKG_ERRO.MENSAGEM_ERRO: the first pattern (by PRIORITY) found in a raw
-- message, ignoring case, gives the user's sentence.
CREATE TABLE KORVA__KORVA_ERROR_PATTERN (
    PRIORITY NUMBER(5)      NOT NULL PRIMARY KEY,
    PATTERN  VARCHAR2(200)  NOT NULL,
    MESSAGE  VARCHAR2(500)  NOT NULL
);
INSERT INTO KORVA__KORVA_ERROR_PATTERN (PRIORITY, PATTERN, MESSAGE) VALUES
    (10, 'UNIQUE constraint failed', 'Registro já cadastrado: já existe um registro com esta chave.'),
    (11, 'ORA-00001', 'Registro já cadastrado: já existe um registro com esta chave.'),
    (20, 'NOT NULL constraint failed', 'Campo obrigatório não preenchido.'),
    (21, 'ORA-01400', 'Campo obrigatório não preenchido.'),
    (30, 'FOREIGN KEY constraint failed', 'Operação não permitida: o registro está relacionado a outro cadastro.'),
    (31, 'ORA-02291', 'Código informado não está cadastrado.'),
    (32, 'ORA-02292', 'Registro não pode ser excluído: existem registros que dependem dele.'),
    (40, 'CHECK constraint failed', 'Valor inválido para o campo.'),
    (41, 'ORA-02290', 'Valor inválido para o campo.'),
    (50, 'database is locked', 'Registro em uso por outro usuário. Tente novamente em instantes.'),
    (51, 'database table is locked', 'Registro em uso por outro usuário. Tente novamente em instantes.'),
    (52, 'ORA-00054', 'Registro em uso por outro usuário. Tente novamente em instantes.');
