-- What the module's Oracle statements find on the server besides the
-- schemas' own objects: the schemas, DUAL, and the server clock.

CREATE SCHEMA KORVA;
CREATE SCHEMA KORVA_FIS;
CREATE SCHEMA KORVA_MAT;
CREATE SCHEMA KORVA_FIN;

CREATE TABLE PUBLIC.DUAL (DUMMY VARCHAR(1) NOT NULL PRIMARY KEY CHECK (DUMMY = 'X'));
INSERT INTO PUBLIC.DUAL (DUMMY) VALUES ('X');
