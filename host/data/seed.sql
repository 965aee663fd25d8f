-- Demonstration data: two companies and a dozen CT-e rules that use codes of
-- the tax tables loaded from the CSV files beside this one.

INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, UF) VALUES
    (1, 'Transportes Serra Azul Ltda', 'Serra Azul', '12345678000195', 'SP'),
    (2, 'Rodovia Sul Logística S.A.', 'Rodovia Sul', '98765432000110', 'RS');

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
    (4, 'CARGA FRACIONADA COM REDUCAO DE BASE', 'Base de cálculo reduzida conforme legislação estadual.',
     '20', 0, 5353, '01', 1.65, 7.6,
     '50', '20', '03', 12, 33.33, 1.65, 7.6, 0, '20', '50', '03', 1.65, 7.6, 0, 12, 20,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (5, 'NAO CONTRIBUINTE - DIFAL BASE DUPLA', 'DIFAL recolhido pelo prestador.', '00', 0, 6357, '01', 1.65, 7.6,
     '50', '00', '03', 12, 0, 1.65, 7.6, 0, '00', '50', '03', 1.65, 7.6, 0, 12, 0,
     0, NULL, 18, 0, 2, 1, 'D', 0),
    (6, 'SIMPLES NACIONAL SEM CREDITO', 'Empresa optante pelo Simples Nacional.', '102', 1, 5353, '01', 0.65, 3,
     '70', '90', '03', 0, 0, 0, 0, 0, '90', '70', '03', 0, 0, 0, 0, 0,
     0, NULL, 0, 0, 0, 1, 'U', 0),
    (7, 'SUBSTITUICAO TRIBUTARIA - TOMADOR', 'ICMS retido pelo tomador do serviço.', '60', 0, 6360, '05', 0, 0,
     '75', '60', '03', 0, 0, 0, 0, 0, '60', '75', '03', 0, 0, 0, 0, 0,
     0, NULL, 0, 0, 0, 1, 'U', 1),
    (8, 'PRODUTOR RURAL - DIFERIMENTO', NULL, '51', 0, 5356, '09', 0, 0,
     '72', '51', '05', 0, 0, 0, 0, 0, '51', '72', '05', 0, 0, 0, 0, 0,
     0, NULL, 0, 0, 0, 1, 'U', 1),
    (9, 'PRESTACAO ISENTA', NULL, '40', 0, 6352, '07', 0, 0,
     '71', '40', '02', 0, 0, 0, 0, 0, '40', '71', '02', 0, 0, 0, 0, 0,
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

UPDATE DIALECT_SEQUENCE SET LAST_VALUE = 12 WHERE NAME = 'KORVA_FIS.SQ_CTE_REGRA';
