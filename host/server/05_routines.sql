-- The suite's packages and procedures as server functions. A routine
-- PKG.NAME of a schema is the function SCHEMA.PKG__NAME, a procedure a
-- function that returns nothing (a call can then be prepared as SELECT);
-- the dialect layer calls them so.
-- What belongs to one session (its company, its user) lives in the
-- session's settings, so that several users work side by side.

-- SYSDATE: the local time moved by the clock's offset (a server clock that
-- runs ahead or behind), to the second as Oracle's DATE.
CREATE FUNCTION PUBLIC.SYSDATE() RETURNS TIMESTAMP(0) LANGUAGE SQL STABLE AS $$
    SELECT (LOCALTIMESTAMP
            + MAKE_INTERVAL(MINS => COALESCE((SELECT OFFSET_MINUTES::INTEGER
                                                FROM KORVA.KORVA_CLOCK WHERE ID = 1), 0)))::TIMESTAMP(0)
$$;

-- USER as the server reports it: the name korva-host gave the session, else
-- the login role, upper-case as Oracle names its users.
CREATE FUNCTION KORVA.SESSION_USER_NAME() RETURNS VARCHAR LANGUAGE SQL STABLE AS $$
    SELECT COALESCE(NULLIF(CURRENT_SETTING('korva.usuario', TRUE), ''), UPPER(SESSION_USER))
$$;

CREATE FUNCTION KORVA.SET_NLS_PARAMETERS() RETURNS VOID LANGUAGE SQL AS $$ $$;

CREATE FUNCTION KORVA.PKG_KORVA__SET_EMPRESA(P_EMPRESA NUMERIC) RETURNS VOID LANGUAGE SQL AS $$
    SELECT SET_CONFIG('korva.empresa', P_EMPRESA::TEXT, FALSE)
$$;

-- Until the session chose one, the host's default company.
CREATE FUNCTION KORVA.PKG_KORVA__GET_EMPRESA() RETURNS BIGINT LANGUAGE SQL STABLE AS $$
    SELECT COALESCE(NULLIF(CURRENT_SETTING('korva.empresa', TRUE), '')::BIGINT,
                    (SELECT CODIGO_EMPRESA FROM KORVA.KORVA_CURRENT_COMPANY WHERE ID = 1))
$$;

CREATE FUNCTION KORVA.PKG_KORVA__GET_NO_INSERT() RETURNS INTEGER LANGUAGE SQL STABLE AS $$
    SELECT NO_INSERT FROM KORVA.KORVA_USER_RIGHTS WHERE ID = 1
$$;
CREATE FUNCTION KORVA.PKG_KORVA__GET_NO_UPDATE() RETURNS INTEGER LANGUAGE SQL STABLE AS $$
    SELECT NO_UPDATE FROM KORVA.KORVA_USER_RIGHTS WHERE ID = 1
$$;
CREATE FUNCTION KORVA.PKG_KORVA__GET_NO_DELETE() RETURNS INTEGER LANGUAGE SQL STABLE AS $$
    SELECT NO_DELETE FROM KORVA.KORVA_USER_RIGHTS WHERE ID = 1
$$;

-- The first pattern (by PRIORITY) found in the raw message, ignoring case,
-- gives the user's sentence; else the message as it came.
CREATE FUNCTION KORVA.PKG_ERRO__MENSAGEM_ERRO(P_MENSAGEM VARCHAR) RETURNS VARCHAR
LANGUAGE SQL STABLE AS $$
    SELECT COALESCE((SELECT P.MESSAGE FROM KORVA.KORVA_ERROR_PATTERN P
                      WHERE STRPOS(UPPER(P_MENSAGEM), UPPER(P.PATTERN)) > 0
                      ORDER BY P.PRIORITY LIMIT 1), P_MENSAGEM)
$$;

-- The server's own wording of the same faults.
INSERT INTO KORVA.KORVA_ERROR_PATTERN (PRIORITY, PATTERN, MESSAGE) VALUES
    (12, 'violates unique constraint', 'Registro já cadastrado: já existe um registro com esta chave.'),
    (22, 'violates not-null constraint', 'Campo obrigatório não preenchido.'),
    (33, 'insert or update on table', 'Código informado não está cadastrado.'),
    (34, 'update or delete on table', 'Registro não pode ser excluído: existem registros que dependem dele.'),
    (42, 'violates check constraint', 'Valor inválido para o campo.'),
    (53, 'lock timeout', 'Registro em uso por outro usuário. Tente novamente em instantes.');

CREATE FUNCTION KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA() RETURNS VOID
LANGUAGE SQL AS $$
    INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO
           (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
    SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO
      FROM KORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE
$$;

CREATE FUNCTION KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA() RETURNS VOID
LANGUAGE SQL AS $$
    DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE
$$;
