/*
 * Reads a CSV copy of the classification table, checks each field of each line against the fixed
 * column list, compares the result with the rows stored in the host's table, and writes the
 * differences in one transaction. read() decodes and parses the file, maps the header onto
 * kColumns, and fills m_rows by code. It then calls compare(), which fills m_changes, and then
 * findAffectedRules(), which reads m_changes to fill m_affected, so the two must run in that
 * order. Any check that fails throws ClassificationFileError before anything is written. apply()
 * later writes only the codes in m_changes, using their values from m_rows, and adds a record with
 * the counts.
 */
#include "cte_rules/rule/classificationupdate.h"

#include "cte_rules/rule/classificationtexts.h"
#include "cte_rules/rule/ruleversions.h"
#include "db/csvtext.h"
#include "db/dberror.h"
#include "db/field.h"
#include "db/modulequery.h"
#include "db/transactionguard.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <cmath>

namespace korva::cte_rules {

namespace {

using T = ClassificationText;

// How a field is checked and what it becomes: Percent becomes a double and Day a QDate, while the
// other kinds stay text.
enum class Kind { Code, Situation, Text, Percent, Flag, Day };

// One column of both the file and the table; each row's value list, columns() and the select in
// compare() all follow the order of kColumns.
struct Column
{
    const char *name;
    Kind kind;
    int size; // a text's most characters
    // When false, an empty field is accepted as null; when true, an empty field rejects the whole
    // file.
    bool required;
};

// The position in this array is the position used everywhere else: index 0 is the code, which
// compare() and apply() use as the key.
const Column kColumns[] = {
        {"CODIGO_CLASSIFICACAO", Kind::Code, 6, true},
        {"CODIGO_SITUACAO_IBS_CBS", Kind::Situation, 3, true},
        {"DESCRICAO", Kind::Text, 250, true},
        {"PERC_REDUCAO_IBS", Kind::Percent, 0, true},
        {"PERC_REDUCAO_CBS", Kind::Percent, 0, true},
        {"TIPO_ALIQUOTA", Kind::Text, 30, false},
        {"TRIBUTACAO_REGULAR", Kind::Flag, 1, false},
        {"CREDITO_PRESUMIDO", Kind::Flag, 1, false},
        {"ESTORNO_CREDITO", Kind::Flag, 1, false},
        {"DOCUMENTOS", Kind::Text, 200, false},
        {"DATA_INICIO_VIGENCIA", Kind::Day, 0, false},
        {"DATA_FIM_VIGENCIA", Kind::Day, 0, false},
};
// Indexes of the two Day entries in kColumns; they must be changed together with any reordering of
// the array.
constexpr int kStart = 10;
constexpr int kEnd = 11;

// The same table is read by compare() and written by apply().
const QString kTable = QStringLiteral("KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS");

// The value a field of the file stands for; null when it is not one.
QVariant valueOf(const Column &column,
                 const QString &text,
                 const QSet<QString> &situations,
                 const QString &code,
                 bool *sound)
{
    *sound = true;
    // An empty field gives a null value, which is sound only for an optional column: an empty
    // DATA_FIM_VIGENCIA passes, an empty DESCRICAO does not.
    if (text.isEmpty()) {
        *sound = !column.required;
        return {};
    }
    switch (column.kind) {
    case Kind::Code: {
        // Compiled once, on the first call that reaches a code.
        static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
        *sound = sixDigits.match(text).hasMatch();
        return text;
    }
    // The situation must be registered and also be the start of the line's code. Situation "000"
    // passes with code "000001" but fails with "010001". read() checks the code column first, so
    // the code here is already six digits.
    case Kind::Situation:
        *sound = situations.contains(text) && code.startsWith(text);
        return text;
    case Kind::Text:
        *sound = text.size() <= column.size;
        return text;
    case Kind::Flag:
        *sound = text == QLatin1String("S") || text == QLatin1String("N");
        return text;
    case Kind::Percent: {
        // One to three integer digits and up to four decimals, with '.' as the separator and at
        // most 100. "12.5" passes, "1,5" fails the pattern, and "100.5" matches it but fails the
        // limit.
        static const QRegularExpression number(QStringLiteral("^\\d{1,3}(\\.\\d{1,4})?$"));
        const double percent = text.toDouble();
        *sound = number.match(text).hasMatch() && percent <= 100;
        return percent;
    }
    case Kind::Day: {
        // Only the exact yyyy-MM-dd form is accepted, and impossible days such as month 13 give an
        // invalid date.
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        *sound = day.isValid();
        return day;
    }
    }
    // Reached only by a Kind value outside the listed cases.
    return {};
}

// The hint shown after a bad value; for Text it carries the column's size, for example 250 for
// DESCRICAO.
QString expected(const Column &column)
{
    switch (column.kind) {
    case Kind::Code:
        return classificationText(T::ExpectedCode);
    case Kind::Situation:
        return classificationText(T::ExpectedSituation);
    case Kind::Text:
        return classificationText(T::ExpectedText).arg(column.size);
    case Kind::Flag:
        return classificationText(T::ExpectedFlag);
    case Kind::Percent:
        return classificationText(T::ExpectedPercent);
    case Kind::Day:
        return classificationText(T::ExpectedDay);
    }
    return {};
}

// A null equals only a null. When the first value is a double, the two are equal within 1e-9, so a
// percentage read from the file matches the stored one despite float rounding. Otherwise QVariant
// equality applies, which depends on storedValue giving the same types as valueOf.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.metaType().id() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    return a == b;
}

// A stored value as the file's reading gives it.
QVariant storedValue(const Column &column, const db::Field &field)
{
    if (field.IsNull())
        return {};
    switch (column.kind) {
    case Kind::Percent:
        return field.AsFloat();
    case Kind::Day:
        return field.AsDateTime().date();
    default: {
        const QString text = field.AsString().trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
}

// Trimmed so that they match the trimmed file fields checked by valueOf.
QSet<QString> registeredSituations()
{
    db::ModuleQuery query({QStringLiteral("select /*PRG# 9105*/ CODIGO_SITUACAO_IBS_CBS"),
                           QStringLiteral("  from KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS")});
    query.Open();
    QSet<QString> codes;
    for (query.First(); !query.Eof(); query.Next())
        codes.insert(query.Fields(0).AsString().trimmed());
    return codes;
}

// The whole file is decoded at once. Any invalid UTF-8 sequence or any NUL byte rejects it. A
// leading byte-order mark is dropped so that the first header name still matches.
QString decode(const QByteArray &bytes, const QString &name)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        throw ClassificationFileError(classificationText(T::NotUtf8).arg(name));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A value bound to a statement: a day at midnight, as the host stores days.
QVariant bound(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return value;
}

} // namespace

// Built once from kColumns. The same order names the select in compare() and the columns and
// parameters in apply().
const QStringList &ClassificationUpdate::columns()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Column &column : kColumns)
            list << QLatin1String(column.name);
        return list;
    }();
    return names;
}

// Each check throws on the first failure, so a returned update always comes from a file whose
// every line passed.
ClassificationUpdate ClassificationUpdate::read(const QString &path)
{
    ClassificationUpdate update;
    const QFileInfo info(path);
    // The name and modification time are kept for the record that apply() writes.
    update.m_fileName = info.fileName();
    update.m_fileDate = info.lastModified();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ClassificationFileError(
                classificationText(T::CannotRead).arg(update.m_fileName, file.errorString()));
    QList<db::CsvText::Record> records;
    try {
        // Parser errors are rethrown as ClassificationFileError, so callers catch only one type.
        records = db::CsvText::parse(decode(file.readAll(), update.m_fileName), u',');
    } catch (const db::DbError &error) {
        throw ClassificationFileError(
                classificationText(T::CannotRead).arg(update.m_fileName, error.message()));
    }
    // The file needs a header and at least one data line; a file with only a header is rejected.
    if (records.size() < 2)
        throw ClassificationFileError(classificationText(T::NoRows).arg(update.m_fileName));

    QStringList header;
    // Header names are trimmed and upper-cased, so " codigo_classificacao" still matches. Extra
    // columns are ignored, and positions maps each kColumns index to its index in the file.
    for (const QString &name : records.first().fields)
        header << name.trimmed().toUpper();
    std::vector<qsizetype> positions;
    for (const Column &column : kColumns) {
        positions.push_back(header.indexOf(QLatin1String(column.name)));
        if (positions.back() < 0)
            throw ClassificationFileError(classificationText(T::MissingColumn)
                                                  .arg(QString::fromLatin1(column.name).toLower()));
    }
    // Read once for the whole file, not once per line.
    const QSet<QString> situations = registeredSituations();
    // Maps each code to the line where it first appeared, for the Repeated message.
    QHash<QString, int> lineOf;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const db::CsvText::Record &record = records.at(r);
        // Every line must have as many fields as the header, even though only the listed columns
        // are read.
        if (record.fields.size() != header.size())
            throw ClassificationFileError(classificationText(T::FieldCount)
                                                  .arg(record.line)
                                                  .arg(record.fields.size())
                                                  .arg(header.size()));
        // Taken before the loop so that the situation column can be checked against it.
        const QString code = record.fields.at(positions.front()).trimmed();
        QVariantList values;
        // Checked in kColumns order, so the first bad field is the one reported; the shown value
        // is cut to 60 characters.
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            const QString text = record.fields.at(positions[c]).trimmed();
            bool sound = false;
            values << valueOf(kColumns[c], text, situations, code, &sound);
            if (!sound)
                throw ClassificationFileError(
                        classificationText(T::BadValue)
                                .arg(record.line)
                                .arg(QString::fromLatin1(kColumns[c].name).toLower(),
                                     text.left(60),
                                     expected(kColumns[c])));
        }
        // Only when both dates are present; an end on the start day itself is accepted.
        if (!values[kStart].isNull() && !values[kEnd].isNull()
            && values[kEnd].toDate() < values[kStart].toDate())
            throw ClassificationFileError(classificationText(T::EndBeforeStart).arg(record.line));
        if (lineOf.contains(code))
            throw ClassificationFileError(classificationText(T::Repeated)
                                                  .arg(record.line)
                                                  .arg(code)
                                                  .arg(lineOf.value(code)));
        lineOf.insert(code, record.line);
        // Stored only after the whole line has passed every check.
        update.m_rows.insert(code, values);
    }
    // compare() must run first, because findAffectedRules() reads the changes it produces.
    update.compare();
    update.findAffectedRules();
    return update;
}

// Loads every stored row keyed by its code, then walks the file's codes in sorted order, so the
// changes come out ordered by code. A stored code that is missing from the file produces no
// change.
void ClassificationUpdate::compare()
{
    db::ModuleQuery stored(
            {QStringLiteral("select /*PRG# 9105*/ %1").arg(columns().join(QStringLiteral(", "))),
             QStringLiteral("  from %1").arg(kTable)});
    stored.Open();
    QHash<QString, QVariantList> current;
    for (stored.First(); !stored.Eof(); stored.Next()) {
        QVariantList values;
        for (size_t c = 0; c < std::size(kColumns); ++c)
            values << storedValue(kColumns[c], stored.Fields(int(c)));
        // The first value is the code column, trimmed by storedValue, so it matches the file's
        // trimmed codes.
        current.insert(values.front().toString(), values);
    }
    QStringList codes = m_rows.keys();
    codes.sort();
    for (const QString &code : codes) {
        const QVariantList &values = m_rows.value(code);
        const auto found = current.constFind(code);
        if (found == current.constEnd()) {
            // A new code lists no columns, so findAffectedRules() never selects it.
            m_changes.push_back({code, ClassificationChange::Kind::Added, {}});
            continue;
        }
        QStringList differing;
        // Values are compared position by position, since both lists follow kColumns.
        for (qsizetype c = 0; c < values.size(); ++c)
            if (!sameValue(values[c], found->at(c)))
                differing << columns().at(c);
        if (differing.isEmpty())
            continue;
        // Ended only when the end date differs and the file now gives one; clearing a stored end
        // date counts as Changed.
        const bool ends = differing.contains(columns().at(kEnd)) && !values[kEnd].isNull();
        m_changes.push_back(
                {code,
                 ends ? ClassificationChange::Kind::Ended : ClassificationChange::Kind::Changed,
                 differing});
    }
}

// Collects the codes that end or whose IBS or CBS reduction changes, quoted into an in-list. It
// then reads the rule versions using those codes whose end is missing or not before today, ordered
// by rule and start.
void ClassificationUpdate::findAffectedRules()
{
    // Codes are six digits here (read() checked them): safe as literals.
    QStringList codes;
    for (const ClassificationChange &change : m_changes)
        if (change.kind == ClassificationChange::Kind::Ended
            || change.columns.contains(QLatin1String("PERC_REDUCAO_IBS"))
            || change.columns.contains(QLatin1String("PERC_REDUCAO_CBS")))
            codes << QLatin1Char('\'') + change.code + QLatin1Char('\'');
    // No such code means no query, and m_affected stays empty.
    if (codes.isEmpty())
        return;
    db::ModuleQuery versions(
            {QStringLiteral("select /*PRG# 9105*/ ID_CTE_REGRA, DESCRICAO, DATA_INICIO_VIGENCIA,"),
             QStringLiteral("       CLASSIFICACAO_TRIB_IBS_CBS"),
             QStringLiteral("  from KORVA_FIS.V_CTE_REGRA_VIGENCIA"),
             QStringLiteral(" where CLASSIFICACAO_TRIB_IBS_CBS in (%1)")
                     .arg(codes.join(QStringLiteral(", "))),
             QStringLiteral("   and (DATA_FIM_VIGENCIA is null or DATA_FIM_VIGENCIA >= :HOJE)"),
             QStringLiteral(" order by ID_CTE_REGRA, DATA_INICIO_VIGENCIA")});
    // Today at midnight, from RuleVersions, so a version ending today still counts.
    versions.ParamByName(QStringLiteral("HOJE")).setAsDateTime(RuleVersions::today().startOfDay());
    versions.Open();
    for (versions.First(); !versions.Eof(); versions.Next())
        m_affected.push_back({versions.Fields(0).AsInteger(),
                              versions.Fields(1).AsString(),
                              versions.Fields(2).AsDateTime().date(),
                              versions.Fields(3).AsString()});
}

// Builds one insert over all columns and one update of every column but the code, keyed by the
// code; the parameters are named after the columns. The counts are indexed by the Kind value:
// Added 0, Changed 1, Ended 2.
void ClassificationUpdate::apply() const
{
    QStringList params;
    QStringList assignments;
    for (const QString &column : columns()) {
        params << QLatin1Char(':') + column;
        // The code column is left out of the set list because it is the key in the where clause.
        if (column != columns().front())
            assignments << QStringLiteral("%1 = :%1").arg(column);
    }
    db::ModuleQuery insert({QStringLiteral("insert /*PRG# 9105*/ into %1 (%2) values (%3)")
                                    .arg(kTable,
                                         columns().join(QStringLiteral(", ")),
                                         params.join(QStringLiteral(", ")))});
    db::ModuleQuery modify(
            {QStringLiteral("update /*PRG# 9105*/ %1 set %2 where %3 = :%3")
                     .arg(kTable, assignments.join(QStringLiteral(", ")), columns().front())});
    db::TransactionGuard transaction(insert.database());
    int counts[3] = {0, 0, 0};
    for (const ClassificationChange &change : m_changes) {
        // Both statements are built once and reused for each change; Changed and Ended both go to
        // the update.
        db::ModuleQuery &write = change.kind == ClassificationChange::Kind::Added ? insert : modify;
        const QVariantList &values = m_rows.value(change.code);
        for (qsizetype c = 0; c < values.size(); ++c)
            write.ParamByName(columns().at(c)).setValue(bound(values[c]));
        write.ExecSQL();
        ++counts[int(change.kind)];
    }
    db::ModuleQuery record(
            {QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.CLASSIFICACAO_TRIB_ATUALIZACAO"),
             QStringLiteral("  (DATA_HORA, USUARIO, NOME_ARQUIVO, DATA_ARQUIVO, INCLUIDOS,"),
             QStringLiteral("   ALTERADOS, ENCERRADOS)"),
             QStringLiteral("values (SYSDATE, USER, :NOME_ARQUIVO, :DATA_ARQUIVO, :INCLUIDOS,"),
             QStringLiteral("        :ALTERADOS, :ENCERRADOS)")});
    // The name is cut to 260 characters.
    record.ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(m_fileName.left(260));
    record.ParamByName(QStringLiteral("DATA_ARQUIVO"))
            .setAsDateTime(m_fileDate.addMSecs(-m_fileDate.time().msec()));
    record.ParamByName(QStringLiteral("INCLUIDOS")).setAsInteger(counts[0]);
    record.ParamByName(QStringLiteral("ALTERADOS")).setAsInteger(counts[1]);
    record.ParamByName(QStringLiteral("ENCERRADOS")).setAsInteger(counts[2]);
    record.ExecSQL();
    // Committed after the record, so the changes and their record are written together.
    transaction.commit();
}

} // namespace korva::cte_rules
