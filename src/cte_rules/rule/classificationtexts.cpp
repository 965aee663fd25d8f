/*
 * Holds the Portuguese, Spanish and English texts of the IBS/CBS classification update window in
 * one TextCatalog keyed by ClassificationText. The catalog is built once, on first use.
 * classificationTexts hands a form translation all three variants of an entry, and
 * classificationText returns a single QString. Numbered placeholders are left for callers to fill
 * with arg.
 */
#include "cte_rules/rule/classificationtexts.h"

#include "cte_rules/rule/textcatalog.h"

namespace korva::cte_rules {

namespace {

using T = ClassificationText;

const TextCatalog<ClassificationText> &table()
{
    static const TextCatalog<ClassificationText> texts = {
            {T::MenuCaption,
             {"Atualizar classificações", "Actualizar clasificaciones", "Update classifications"}},
            {T::WindowCaption,
             {"Atualização das Classificações Tributárias IBS/CBS",
              "Actualización de las Clasificaciones Tributarias IBS/CBS",
              "Update of the IBS/CBS Tax Classifications"}},
            {T::ApplyCaption, {"&Grava", "&Graba", "&Save"}},
            {T::ApplyHint,
             {"Grava todas as alterações na tabela de classificações",
              "Graba todos los cambios en la tabla de clasificaciones",
              "Writes every change to the classification table"}},
            {T::OpenTitle,
             {"Tabela oficial de classificação tributária",
              "Tabla oficial de clasificación tributaria",
              "Official tax classification table"}},
            {T::CsvFiles, {"Arquivo CSV (*.csv)", "Archivo CSV (*.csv)", "CSV file (*.csv)"}},
            {T::ChangesLabel, {"Códigos", "Códigos", "Codes"}},
            {T::RulesLabel,
             {"Regras que usam um código que encerra ou muda as reduções",
              "Reglas que usan un código que termina o cambia las reducciones",
              "Rules using a code that ends or changes its reductions"}},
            {T::CodeColumn, {"Código", "Código", "Code"}},
            {T::ChangeColumn, {"Alteração", "Cambio", "Change"}},
            {T::ColumnsColumn, {"Colunas", "Columnas", "Columns"}},
            {T::RuleColumn, {"Regra", "Regla", "Rule"}},
            {T::DescriptionColumn, {"Descrição", "Descripción", "Description"}},
            {T::StartColumn, {"Vigência", "Vigencia", "In force from"}},
            {T::Added, {"Incluído", "Incluido", "Added"}},
            {T::Changed, {"Alterado", "Modificado", "Changed"}},
            {T::Ended, {"Encerrado", "Terminado", "Ended"}},
            {T::Summary,
             {"%1: %2 incluídos, %3 alterados, %4 encerrados; %5 versões de regras afetadas.",
              "%1: %2 incluidos, %3 modificados, %4 terminados; %5 versiones de reglas "
              "afectadas.",
              "%1: %2 added, %3 changed, %4 ended; %5 rule versions affected."}},
            {T::NoChanges,
             {"A tabela de classificações já está igual ao arquivo %1.",
              "La tabla de clasificaciones ya es igual al archivo %1.",
              "The classification table already matches the file %1."}},
            {T::Applied,
             {"Classificações atualizadas a partir do arquivo %1.",
              "Clasificaciones actualizadas a partir del archivo %1.",
              "Classifications updated from the file %1."}},
            {T::CannotRead,
             {"Não foi possível ler o arquivo %1: %2",
              "No fue posible leer el archivo %1: %2",
              "The file %1 could not be read: %2"}},
            {T::NotUtf8,
             {"O arquivo %1 não é um texto UTF-8.",
              "El archivo %1 no es un texto UTF-8.",
              "The file %1 is not UTF-8 text."}},
            {T::NoRows,
             {"O arquivo %1 não tem nenhuma classificação.",
              "El archivo %1 no tiene ninguna clasificación.",
              "The file %1 holds no classification."}},
            {T::MissingColumn,
             {"O cabeçalho do arquivo não tem a coluna %1.",
              "El encabezado del archivo no tiene la columna %1.",
              "The file's header lacks the column %1."}},
            {T::FieldCount,
             {"Linha %1: %2 campos, mas o cabeçalho tem %3. Nada foi gravado.",
              "Línea %1: %2 campos, pero el encabezado tiene %3. No se grabó nada.",
              "Line %1: %2 fields, but the header has %3. Nothing was written."}},
            {T::BadValue,
             {"Linha %1, coluna %2: \"%3\" não é %4. Nada foi gravado.",
              "Línea %1, columna %2: \"%3\" no es %4. No se grabó nada.",
              "Line %1, column %2: \"%3\" is not %4. Nothing was written."}},
            {T::ExpectedCode,
             {"um código de 6 dígitos", "un código de 6 dígitos", "a code of 6 digits"}},
            {T::ExpectedSituation,
             {"um CST cadastrado igual aos 3 primeiros dígitos do código",
              "un CST registrado igual a los 3 primeros dígitos del código",
              "a registered CST equal to the code's first 3 digits"}},
            {T::ExpectedPercent,
             {"um percentual de 0 a 100", "un porcentaje de 0 a 100", "a percentage from 0 to 100"}},
            {T::ExpectedDay, {"uma data AAAA-MM-DD", "una fecha AAAA-MM-DD", "a date YYYY-MM-DD"}},
            {T::ExpectedFlag, {"S ou N", "S o N", "S or N"}},
            {T::ExpectedText,
             {"um texto de 1 a %1 caracteres",
              "un texto de 1 a %1 caracteres",
              "a text of 1 to %1 characters"}},
            {T::EndBeforeStart,
             {"Linha %1: a data de fim vem antes da data de início. Nada foi gravado.",
              "Línea %1: la fecha de fin es anterior a la fecha de inicio. No se grabó nada.",
              "Line %1: the end date comes before the start date. Nothing was written."}},
            {T::Repeated,
             {"Linha %1: o código %2 já está na linha %3. Nada foi gravado.",
              "Línea %1: el código %2 ya está en la línea %3. No se grabó nada.",
              "Line %1: the code %2 is already on line %3. Nothing was written."}},
    };
    // A reference to the static is returned, never a copy.
    return texts;
}

} // namespace

// The result refers into the static catalog, so callers may keep it for the program's lifetime.
const framework::FormTranslation::Texts &classificationTexts(ClassificationText id)
{
    return table().texts(id);
}

// A QString is returned by value, so callers may fill its placeholders with arg without touching
// the catalog.
QString classificationText(ClassificationText id)
{
    return table().text(id);
}

} // namespace korva::cte_rules
