#include "cte_rules/rule/ruletooltexts.h"

#include "cte_rules/rule/textcatalog.h"

namespace korva::cte_rules {

namespace {

using Texts = framework::FormTranslation::Texts;
using T = RuleToolText;

// A function-local static, so the table is built on the first call from either accessor rather
// than during the static initialization of other files; the language makes that first construction
// happen once, even when callers arrive together.
const TextCatalog<RuleToolText> &table()
{
    // Each entry is an id followed by its texts in the order Portuguese, Spanish, English. The
    // shortcut letter is chosen per language, so one caption can mark different letters, as
    // "&Copiar" and "C&opiar" do. A placeholder must keep its number in all three languages,
    // because arg fills by number: RateMustBeZero takes the field name as %1 and the tax situation
    // code as %2, the order in which valueTheScreenWouldClear passes them. ImportBlocked takes
    // three values, TooBig two, and NoRules one.
    static const TextCatalog<RuleToolText> texts = {
            {T::CopyCaption, {"&Copiar", "C&opiar", "&Copy"}},
            {T::CopyHint,
             {"Cria uma nova regra igual à regra corrente",
              "Crea una nueva regla igual a la regla actual",
              "Creates a new rule equal to the current one"}},
            {T::HistoryCaption, {"&Histórico", "&Historial", "&History"}},
            {T::HistoryHint,
             {"Mostra quem alterou a regra, quando e como",
              "Muestra quién modificó la regla, cuándo y cómo",
              "Shows who changed the rule, when and how"}},
            {T::ExportCaption, {"Ex&portar", "E&xportar", "Ex&port"}},
            {T::ExportHint,
             {"Grava as regras selecionadas, ou todas as listadas, em um arquivo",
              "Graba las reglas seleccionadas, o todas las listadas, en un archivo",
              "Writes the selected rules, or all those listed, to a file"}},
            {T::ImportCaption, {"I&mportar", "I&mportar", "&Import"}},
            {T::ImportHint,
             {"Lê regras de um arquivo CSV",
              "Lee reglas de un archivo CSV",
              "Reads rules from a CSV file"}},
            {T::PrintCaption, {"&Imprime", "&Imprime", "&Print"}},
            {T::PrintHint, {"Imprime o histórico", "Imprime el historial", "Prints the history"}},
            {T::ConfirmImportCaption, {"&Importa", "&Importa", "&Import"}},
            {T::ConfirmImportHint,
             {"Grava as regras na base de dados",
              "Graba las reglas en la base de datos",
              "Writes the rules to the database"}},

            {T::HistoryTitle,
             {"Histórico da Regra CT-e", "Historial de la Regla CT-e", "CT-e Rule History"}},
            {T::RuleLabel, {"Regra:", "Regla:", "Rule:"}},
            {T::DeletedRulesSwitch, {"Regras excluídas", "Reglas borradas", "Deleted rules"}},
            {T::NumberColumn, {"Nº", "Nº", "No."}},
            {T::WhenColumn, {"Data/Hora", "Fecha/Hora", "Date/Time"}},
            {T::UserColumn, {"Usuário", "Usuario", "User"}},
            {T::OperationColumn, {"Operação", "Operación", "Operation"}},
            {T::FieldColumn, {"Campo", "Campo", "Field"}},
            {T::ChangeColumn, {"Anterior → Novo", "Anterior → Nuevo", "Before → After"}},
            {T::Inserted, {"Inclusão", "Inclusión", "Insert"}},
            {T::Updated, {"Alteração", "Modificación", "Update"}},
            {T::Deleted, {"Exclusão", "Borrado", "Delete"}},
            {T::Empty, {"(vazio)", "(vacío)", "(empty)"}},

            {T::ExportTitle, {"Exportar regras", "Exportar reglas", "Export rules"}},
            {T::CsvFiles, {"Arquivo CSV (*.csv)", "Archivo CSV (*.csv)", "CSV file (*.csv)"}},
            {T::XlsxFiles,
             {"Planilha Excel (*.xlsx)", "Planilla Excel (*.xlsx)", "Excel workbook (*.xlsx)"}},
            {T::Exported,
             {"%1 regra(s) exportada(s) para %2.",
              "%1 regla(s) exportada(s) a %2.",
              "%1 rule(s) exported to %2."}},
            {T::CannotWrite,
             {"Não foi possível gravar o arquivo %1: %2",
              "No se pudo grabar el archivo %1: %2",
              "Could not write the file %1: %2"}},

            {T::ImportTitle, {"Importar regras", "Importar reglas", "Import rules"}},
            {T::ImportWindowTitle,
             {"Importação de Regras CT-e", "Importación de Reglas CT-e", "CT-e Rule Import"}},
            {T::LineColumn, {"Linha", "Línea", "Line"}},
            {T::StatusColumn, {"Situação", "Situación", "Status"}},
            {T::StatusOk, {"OK", "OK", "OK"}},
            {T::SameAsRule,
             {"Repetida: igual à regra %1",
              "Repetida: igual a la regla %1",
              "Repeated: equal to rule %1"}},
            {T::SameAsLine,
             {"Repetida: igual à linha %1",
              "Repetida: igual a la línea %1",
              "Repeated: equal to line %1"}},
            {T::ImportRepeatedSwitch,
             {"Importar também as regras repetidas",
              "Importar también las reglas repetidas",
              "Also import the repeated rules"}},
            {T::ImportSummary,
             {"%1 regra(s) a importar; %2 repetida(s).",
              "%1 regla(s) a importar; %2 repetida(s).",
              "%1 rule(s) to import; %2 repeated."}},
            {T::ImportBlocked,
             {"Linha %1: %2 Nada será gravado enquanto o arquivo tiver linhas com erro (%3).",
              "Línea %1: %2 Nada será grabado mientras el archivo tenga líneas con error (%3).",
              "Line %1: %2 Nothing is written while the file has lines in error (%3)."}},
            {T::Imported,
             {"%1 regra(s) importada(s).", "%1 regla(s) importada(s).", "%1 rule(s) imported."}},
            {T::ImportFailed,
             {"Linha %1: %2\nNenhuma regra foi gravada.",
              "Línea %1: %2\nNinguna regla fue grabada.",
              "Line %1: %2\nNo rule was written."}},
            {T::NoRules,
             {"O arquivo %1 não tem regras.",
              "El archivo %1 no tiene reglas.",
              "The file %1 holds no rules."}},
            {T::CannotRead,
             {"Não foi possível ler o arquivo %1: %2",
              "No se pudo leer el archivo %1: %2",
              "Could not read the file %1: %2"}},
            {T::TooBig,
             {"O arquivo %1 tem mais de %2 MB: não é um arquivo de regras.",
              "El archivo %1 tiene más de %2 MB: no es un archivo de reglas.",
              "The file %1 is larger than %2 MB: it is not a rule file."}},
            {T::NotUtf8,
             {"O arquivo %1 não está em UTF-8 (linha %2).",
              "El archivo %1 no está en UTF-8 (línea %2).",
              "The file %1 is not UTF-8 (line %2)."}},
            {T::UnknownColumn,
             {"Linha 1: \"%1\" não é uma coluna da regra CT-e.",
              "Línea 1: \"%1\" no es una columna de la regla CT-e.",
              "Line 1: \"%1\" is not a column of the CT-e rule."}},
            {T::RepeatedColumn,
             {"Linha 1: a coluna %1 aparece mais de uma vez.",
              "Línea 1: la columna %1 aparece más de una vez.",
              "Line 1: the column %1 appears more than once."}},
            {T::FieldCount,
             {"A linha tem %1 campo(s) e o cabeçalho, %2.",
              "La línea tiene %1 campo(s) y el encabezado, %2.",
              "The line has %1 field(s) and the header %2."}},
            {T::NotANumber,
             {"Coluna %1: \"%2\" não é um número.",
              "Columna %1: \"%2\" no es un número.",
              "Column %1: \"%2\" is not a number."}},
            {T::NotAWholeNumber,
             {"Coluna %1: \"%2\" não é um número inteiro.",
              "Columna %1: \"%2\" no es un número entero.",
              "Column %1: \"%2\" is not a whole number."}},
            {T::NotAFlag,
             {"Coluna %1: \"%2\" não é 0 nem 1.",
              "Columna %1: \"%2\" no es 0 ni 1.",
              "Column %1: \"%2\" is neither 0 nor 1."}},
            {T::NotAForm,
             {"Coluna %1: \"%2\" não é U nem D.",
              "Columna %1: \"%2\" no es U ni D.",
              "Column %1: \"%2\" is neither U nor D."}},
            {T::TooLong,
             {"Coluna %1: o texto tem %2 caracteres; o máximo é %3.",
              "Columna %1: el texto tiene %2 caracteres; el máximo es %3.",
              "Column %1: the text has %2 characters; at most %3."}},
            {T::ColumnMissingInDatabase,
             {"A base de dados não tem a coluna %1.",
              "La base de datos no tiene la columna %1.",
              "The database has no column %1."}},
            {T::RateMustBeZero,
             {"O campo %1 deve ser 0: a Situação Tributária %2 não o admite.",
              "El campo %1 debe ser 0: la Situación Tributaria %2 no lo admite.",
              "The field %1 must be 0: tax situation %2 does not allow it."}},
            {T::InstructionWithoutDeduction,
             {"O campo CODIGO_INSTRUCAO_COBRANCA deve ficar vazio quando "
              "DEDUZIR_VALOR_ICMS_RECEBER é 0.",
              "El campo CODIGO_INSTRUCAO_COBRANCA debe quedar vacío cuando "
              "DEDUZIR_VALOR_ICMS_RECEBER es 0.",
              "The field CODIGO_INSTRUCAO_COBRANCA must be empty when DEDUZIR_VALOR_ICMS_RECEBER "
              "is 0."}},
            {T::WithoutIbsCbsLines, {"Linhas %1: %2", "Líneas %1: %2", "Lines %1: %2"}},
    };
    // The table lives until the program ends, so the references that ruleToolTexts hands out stay
    // valid for as long as any form keeps them.
    return texts;
}

} // namespace

// For a form's translation: all three texts come back together, so the form can keep them and pick
// the language when it switches.
const Texts &ruleToolTexts(RuleToolText id)
{
    // Each id used here needs its row in the table above.
    return table().texts(id);
}

// Picks one text from the same table in the module's active language, for messages built at the
// moment they are shown and then filled with arg.
QString ruleToolText(RuleToolText id)
{
    return table().text(id);
}

} // namespace korva::cte_rules
