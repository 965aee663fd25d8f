-- Demonstration data: two companies and a dozen CT-e rules such as a carrier
-- keeps, using codes of the tax tables loaded from the CSV files beside this
-- one, and a few inactive rules, named "FALHA: ...", that a CT-e would be
-- rejected with or that leave something out, for the rules' health check.

INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, UF) VALUES
    (1, 'Transportes Serra Azul Ltda', 'Serra Azul', '12345678000195', 'SP'),
    (2, 'Rodovia Sul Logística S.A.', 'Rodovia Sul', '98765432000198', 'RS');

INSERT INTO KORVA_FIS__CTE_REGRA (
    ID_CTE_REGRA, DESCRICAO, OBSERVACAO, SITUACAO_TRIBUTARIA_ICMS, REGIME_SIMPLES_ICMS, CFOP,
    SITUACAO_TRIBUTARIA_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS,
    ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, ENT_SIT_TRIBUTARIA_IPI,
    ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS, ENTRADA_ALIQUOTA_PIS, ENTRADA_ALIQUOTA_COFINS, ENTRADA_ALIQUOTA_IPI,
    ENT_SIT_TRIB_ICMS_FORA, ENT_SIT_TRIB_PIS_COFINS_FORA, ENT_SIT_TRIB_IPI_FORA,
    ENT_ALIQ_PIS_FORA, ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA, ENT_ALIQ_ICMS_FORA, ENT_REDUCAO_FORA,
    DEDUZIR_VALOR_ICMS_RECEBER, CODIGO_INSTRUCAO_COBRANCA,
    ALIQUOTA_INTERNA_DEST_DIFAL, ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_FUNDO_POBREZA_DIFAL,
    ATIVA, FORMA_CALCULO_DIFAL, ICMS_BASE_ZERO) VALUES
    (1, 'TRANSPORTE ESTADUAL ESTAB. COMERCIAL', NULL, '00', 0, 5353, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (2, 'TRANSPORTE ESTADUAL ESTAB. INDUSTRIAL', NULL, '00', 0, 5352, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (3, 'TRANSPORTE INTERESTADUAL TRIBUTADO', NULL, '00', 0, 6353, '01', 1.65, 7.6,
     '50', '00', '03', 12, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 7, 0,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (4, 'CARGA FRACIONADA COM REDUCAO DE BASE', 'Base de cálculo reduzida: carga tributária de 12%.',
     '20', 0, 5353, '01', 1.65, 7.6,
     '50', '20', '03', 18, 33.33, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (5, 'NAO CONTRIBUINTE - DIFAL BASE DUPLA', 'DIFAL recolhido pelo prestador.', '00', 0, 6357, '01', 1.65, 7.6,
     '50', '00', '03', 12, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 18, 0, 2, 1, 'D', 0),
    (6, 'TRANSPORTADOR OPTANTE SIMPLES NACIONAL', 'Documento emitido por ME ou EPP optante pelo Simples Nacional.',
     '90', 1, 5353, '49', 0, 0,
     '70', '90', '03', 0, 0, 0, 0, 0, '90', '70', '03', 0, 0, 0, 0, 0,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (7, 'SUBSTITUICAO TRIBUTARIA - TOMADOR', 'ICMS retido pelo tomador do serviço.', '60', 0, 6360, '01', 1.65, 7.6,
     '50', '60', '03', 0, 0, 1.65, 7.6, 0, '60', '50', '03', 1.65, 7.6, 0, 0, 0,
     0, NULL, 0, 0, 0, 1, 'U', 1),
    (8, 'PRODUTOR RURAL - DIFERIMENTO', NULL, '51', 0, 5356, '01', 1.65, 7.6,
     '50', '51', '03', 0, 0, 1.65, 7.6, 0, '51', '50', '03', 1.65, 7.6, 0, 0, 0,
     0, NULL, 0, 0, 0, 1, 'U', 1),
    (9, 'PRESTACAO DE SERVICO PARA O EXTERIOR', NULL, '41', 0, 7358, '08', 0, 0,
     '52', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '52', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 1, 'U', 1),
    (10, 'SUBCONTRATACAO DE TRANSPORTADOR',
     'Transporte subcontratado de <sub_razao_social>, CNPJ <sub_cnpj>, veículo <sub_placa>/<sub_placa_uf>.',
     '00', 0, 5351, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (11, 'DEDUCAO ICMS NO CONTAS A RECEBER', NULL, '00', 0, 5353, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     1, 3, 0, 0, 0, 1, 'U', 0),
    (12, 'REGRA ANTIGA - NAO UTILIZAR', NULL, '90', 0, 5353, '49', 0, 0,
     '98', '90', '49', 0, 0, 0, 0, 0, '90', '98', '49', 0, 0, 0, 0, 0,
     0, NULL, 0, 0, 0, 0, 'U', 1);

-- The faulty rules: each is rule 1 with the faults its name tells.
INSERT INTO KORVA_FIS__CTE_REGRA (
    ID_CTE_REGRA, DESCRICAO, OBSERVACAO, SITUACAO_TRIBUTARIA_ICMS, REGIME_SIMPLES_ICMS, CFOP,
    SITUACAO_TRIBUTARIA_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS,
    ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, ENT_SIT_TRIBUTARIA_IPI,
    ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS, ENTRADA_ALIQUOTA_PIS, ENTRADA_ALIQUOTA_COFINS, ENTRADA_ALIQUOTA_IPI,
    ENT_SIT_TRIB_ICMS_FORA, ENT_SIT_TRIB_PIS_COFINS_FORA, ENT_SIT_TRIB_IPI_FORA,
    ENT_ALIQ_PIS_FORA, ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA, ENT_ALIQ_ICMS_FORA, ENT_REDUCAO_FORA,
    DEDUZIR_VALOR_ICMS_RECEBER, CODIGO_INSTRUCAO_COBRANCA,
    ALIQUOTA_INTERNA_DEST_DIFAL, ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_FUNDO_POBREZA_DIFAL,
    ATIVA, FORMA_CALCULO_DIFAL, ICMS_BASE_ZERO) VALUES
    (13, 'FALHA: CST 10 E CFOP DE VENDA', NULL, '10', 0, 5102, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 0, 'U', 0),
    (14, 'FALHA: SIMPLES COM CST 00', NULL, '00', 1, 5353, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 0, 'U', 0),
    (15, 'FALHA: 6357 SEM ALIQ. DESTINO', NULL, '00', 0, 6357, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 3, 0, 'U', 0),
    (16, 'FALHA: PIS/COFINS 0 E SEM IBS', NULL, '00', 0, 5353, '01', 0, 0,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 0, 'U', 0),
    (17, 'FALHA: CODIGO NAO CADASTRADO', NULL, '00', 0, 5353, '01', 1.65, 7.6,
     '50', '00', '77', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     1, 2, 0, 0, 0, 0, 'U', 0),
    (18, 'FALHA: CLASSIF. DE OUTRA CST', NULL, '00', 0, 5353, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 0, 'U', 0),
    (19, 'FALHA: OBSERVACAO INVALIDA',
     'Transporte de <sub_nome>. <<sub_mensagem>>Carga subcontratada.', '00', 0, 5353, '01', 1.65, 7.6,
     '50', '00', '03', 18, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 0, 0, 0, 0, 'U', 0);

-- IBS and CBS (group IBSCBS of the CT-e since 2026), at the rates of 2026:
-- CBS 0,9%, IBS of the state 0,1%, of the municipality 0%. Freight is taxed
-- in full; a service to abroad is an export; a Simples Nacional carrier does
-- not fill the group.
UPDATE KORVA_FIS__CTE_REGRA
   SET SITUACAO_TRIBUTARIA_IBS_CBS = '000', CLASSIFICACAO_TRIB_IBS_CBS = '000001',
       ALIQUOTA_IBS_UF = 0.1, ALIQUOTA_IBS_MUN = 0, ALIQUOTA_CBS = 0.9
 WHERE ID_CTE_REGRA NOT IN (6, 9, 16);
UPDATE KORVA_FIS__CTE_REGRA
   SET SITUACAO_TRIBUTARIA_IBS_CBS = '410', CLASSIFICACAO_TRIB_IBS_CBS = '410004',
       ALIQUOTA_IBS_UF = 0, ALIQUOTA_IBS_MUN = 0, ALIQUOTA_CBS = 0
 WHERE ID_CTE_REGRA = 9;
UPDATE KORVA_FIS__CTE_REGRA
   SET ALIQUOTA_IBS_UF = 0, ALIQUOTA_IBS_MUN = 0, ALIQUOTA_CBS = 0
 WHERE ID_CTE_REGRA IN (6, 16);
UPDATE KORVA_FIS__CTE_REGRA
   SET PERC_DIFERIMENTO_IBS_UF = 0, PERC_DIFERIMENTO_IBS_MUN = 0, PERC_DIFERIMENTO_CBS = 0;
UPDATE KORVA_FIS__CTE_REGRA SET CLASSIFICACAO_TRIB_IBS_CBS = '410004' WHERE ID_CTE_REGRA = 18;

UPDATE DIALECT_SEQUENCE SET LAST_VALUE = 19 WHERE NAME = 'KORVA_FIS.SQ_CTE_REGRA';
