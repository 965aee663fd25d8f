/*
 * Turns a rule CSV into rows of an in-memory table, checks each row, and writes the accepted rows
 * to KORVA_FIS.CTE_REGRA. The constructor shapes the table from the database's own rule columns,
 * plus the file line and a result text. read fills the table with one row per record and keeps
 * each line's status and finding in m_lines at the same index. Each row is parsed column by column
 * and checked by RuleValuesCheck; afterwards markRepeated flags rows whose tax columns equal an
 * existing rule or an earlier row. The counts and the first error serve the preview, and write
 * inserts the Ok rows, plus the Repeated ones on request, in one transaction after checking
 * repeats again.
 */
#include "cte_rules/files/ruleimport.h"

#include "cte_rules/rule/ruleversions.h"

#include "cte_rules/rule/rulefile.h"
#include "cte_rules/rule/ruletooltexts.h"
#include "db/csvtext.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/dberror.h"
#include "db/dialect/sqldialect.h"
#include "db/displayformat.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "db/transactionguard.h"
#include "routines/rotinas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cmath>

namespace korva::cte_rules {

namespace {

using T = RuleToolText;

// Columns of the table only, not of the rule: the record's file line and the text shown as the
// line's result.
const QString kLine = QStringLiteral("LINHA_ARQUIVO");
const QString kResult = QStringLiteral("RESULTADO_IMPORTACAO");

// Columns that say nothing about the taxes: a rule equal in all the others
// is the same rule under another name.
const QStringList kNotTax = {"ID_CTE_REGRA", "DESCRICAO", "OBSERVACAO", "ATIVA"};

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The rule's columns as the target database types them.
std::vector<db::FieldDef> ruleFieldsOf(IbsCbs ibsCbs)
{
    db::Query probe;
    probe.setDatabaseName(db::kDatabaseAlias);
    // where 1 = 0 returns no rows but still describes the columns, so their types and sizes come
    // from the database.
    probe.SQL() = QStringList{QStringLiteral("select /*PRG# 9105*/ %1")
                                      .arg(RuleFile::columns(ibsCbs).join(", ")),
                              QStringLiteral("  from KORVA_FIS.CTE_REGRA where 1 = 0")};
    probe.Open();
    std::vector<db::FieldDef> defs;
    for (int i = 0; i < probe.FieldCount(); ++i) {
        const db::Field &field = probe.Fields(i);
        // Names are upper-cased to match the header names, which readHeader upper-cases too.
        defs.push_back({field.FieldName().toUpper(), field.DataType(), field.Size()});
    }
    return defs;
}

} // namespace

RuleImport::RuleImport(IbsCbs ibsCbs)
    : m_ibsCbs(ibsCbs)
    , m_ruleFields(ruleFieldsOf(ibsCbs))
    , m_rows(std::make_unique<db::MemTable>())
{
    m_rows->setObjectName(QStringLiteral("Q_Importacao"));
    // Field order: line, result, the rule columns, then the extra description; readHeader stores
    // indexes into this layout.
    m_rows->addFieldDef(kLine, db::FieldType::Integer);
    m_rows->addFieldDef(kResult, db::FieldType::String);
    for (const db::FieldDef &def : m_ruleFields)
        m_rows->addFieldDef(def.name, def.type, def.size);
    // The check before saving completes it.
    m_rows->addFieldDef(QStringLiteral("DESC_REGIME_SIMPLES_ICMS"), db::FieldType::String);
}

RuleImport::~RuleImport() = default;

bool RuleImport::read(const QString &path, const Progress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuleFileError(ruleToolText(T::CannotRead).arg(shown(path), file.errorString()));
    // The size is checked before the whole file is read into memory; the message gives the limit
    // in whole megabytes, by integer division.
    if (file.size() > kMaxBytes)
        throw RuleFileError(ruleToolText(T::TooBig).arg(shown(path)).arg(kMaxBytes / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    // Newline count, plus one unless the file ends in a newline: "a\nb" and "a\nb\n" both count 2,
    // and an empty file counts 1. This is also the total reported to the progress.
    const qsizetype lineCount = bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1);
    if (lineCount > kMaxLines)
        throw RuleFileError(
                ruleToolText(T::TooManyLines).arg(shown(path)).arg(lineCount).arg(kMaxLines));
    // With no progress callback, reading always goes on; otherwise a false return from the
    // callback is a cancel.
    const auto goOn = [&](qsizetype done) { return !progress || progress(done, lineCount); };
    // Asked once before decoding and parsing, so a cancel at the start does no further work.
    if (!goOn(0))
        return false;
    const QString text = decode(bytes, path);
    QList<db::CsvText::Record> records;
    try {
        // Parse errors come back as the file's CannotRead message.
        records = db::CsvText::parse(text, RuleFile::kSeparator);
    } catch (const db::DbError &error) {
        throw RuleFileError(ruleToolText(T::CannotRead).arg(shown(path), error.message()));
    }
    // A single record is only the header, so the file has no rules.
    if (records.size() < 2)
        throw RuleFileError(ruleToolText(T::NoRules).arg(shown(path)));
    // Emptied before the header is read, so a header error leaves no lines from an earlier read.
    m_lines.clear();
    m_rows->Close();
    m_rows->Open();
    const std::vector<FileColumn> columns = readHeader(records.first().fields);

    RuleValuesCheck check(m_ibsCbs, m_lookups);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const db::CsvText::Record &record = records.at(r);
        // Every 256 records the progress gets the record's file line rather than r. A cancel drops
        // every row read so far.
        if (r % 256 == 0 && !goOn(record.line)) {
            m_lines.clear();
            m_rows->Close();
            m_rows->Open();
            return false;
        }
        Line line;
        line.line = record.line;
        // Every record gets a row, a failing one too, so the preview lists each line with its
        // result.
        m_rows->Append();
        m_rows->FieldByName(kLine).setAsInteger(record.line);
        std::optional<QString> finding = setValues(record.fields, columns);
        // RuleValuesCheck runs only on a row whose values all parsed, so withoutIbsCbs is set only
        // for those rows.
        if (!finding) {
            const RuleValuesCheck::Result result = check.check(*m_rows);
            finding = result.finding;
            line.withoutIbsCbs = result.withoutIbsCbs;
        }
        if (finding) {
            line.status = Status::Error;
            line.finding = *finding;
        }
        m_rows->FieldByName(kResult).setAsString(finding ? *finding : ruleToolText(T::StatusOk));
        m_rows->Post();
        m_lines.push_back(line);
    }
    // Repeats need every row in place, as well as the database's rules.
    markRepeated();
    m_rows->First();
    // Final report at the full count; its answer is ignored, as nothing is left to cancel.
    if (progress)
        progress(lineCount, lineCount);
    return true;
}

QString RuleImport::decode(const QByteArray &bytes, const QString &path) const
{
    // Stateless: each decode call stands alone, with no partial sequence carried over from a
    // previous call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A text file holds no NUL: it is a binary one, whatever it decodes to.
    const qsizetype nul = bytes.indexOf('\0');
    if (utf8.hasError() || nul >= 0) {
        // The first line that does not read as UTF-8 text.
        int line = 1;
        for (const QByteArray &part : bytes.split('\n')) {
            QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = check.decode(part);
            if (check.hasError() || part.contains('\0'))
                break;
            ++line;
        }
        throw RuleFileError(ruleToolText(T::NotUtf8).arg(shown(path)).arg(line));
    }
    // A leading byte order mark is dropped; otherwise the first header name would match no known
    // column.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

std::vector<RuleImport::FileColumn> RuleImport::readHeader(const QStringList &header) const
{
    std::vector<FileColumn> columns;
    QStringList seen;
    // The header is checked against the full column list, with IBS/CBS; a column the table lacks
    // becomes MissingInDatabase instead of being refused.
    const QStringList &known = RuleFile::columns(IbsCbs::Present);
    for (const QString &raw : header) {
        // Trimmed and upper-cased, so " ncm " and "NCM" name the same column and count as a repeat
        // of each other.
        const QString name = raw.trimmed().toUpper();
        // An unknown or repeated name fails the whole file; an unknown name is cut to 60
        // characters for the message.
        if (!known.contains(name))
            throw RuleFileError(ruleToolText(T::UnknownColumn).arg(raw.left(60)));
        if (seen.contains(name))
            throw RuleFileError(ruleToolText(T::RepeatedColumn).arg(name));
        seen << name;
        FileColumn column{FileColumn::Kind::Field, name, -1};
        // The file's key is read but never stored; write inserts with a new key.
        if (name == QLatin1String("ID_CTE_REGRA"))
            column.kind = FileColumn::Kind::Key;
        else if (const db::Field *field = m_rows->FindField(name))
            column.field = field->Index();
        else
            column.kind = FileColumn::Kind::MissingInDatabase;
        columns.push_back(column);
    }
    return columns;
}

std::optional<QString> RuleImport::setValues(const QStringList &fields,
                                             const std::vector<FileColumn> &columns)
{
    // A line with the wrong number of fields fails as a whole, for example 12 fields found against
    // 14 header columns.
    if (fields.size() != qsizetype(columns.size()))
        return ruleToolText(T::FieldCount).arg(fields.size()).arg(columns.size());
    // A rule is active unless the file says otherwise, as a new one starts.
    m_rows->FieldByName(QStringLiteral("ATIVA")).setAsInteger(1);
    // Stops at the first failing column, so a line carries one finding.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (auto finding = setValue(columns[c], fields.at(qsizetype(c))))
            return finding;
    return std::nullopt;
}

std::optional<QString> RuleImport::setValue(const FileColumn &column, const QString &text)
{
    if (column.kind == FileColumn::Kind::Key)
        return std::nullopt;
    const QString cell = RuleFile::unprotectedCell(text);
    const QString trimmed = cell.trimmed();
    // A column the database lacks is accepted only when blank; any value in it fails the line.
    if (column.kind == FileColumn::Kind::MissingInDatabase)
        return trimmed.isEmpty()
                       ? std::nullopt
                       : std::optional(ruleToolText(T::ColumnMissingInDatabase).arg(column.name));
    db::Field &field = m_rows->Fields(column.field);
    // Texts are the rule's words as they were written; anything else is read
    // without the blanks around it.
    const bool literal = field.DataType() == db::FieldType::String
                         && !RuleFile::isCode(column.name);
    const QString value = literal ? cell : trimmed;
    // An empty cell leaves the field null, except ATIVA, which keeps the 1 that setValues wrote.
    if (value.isEmpty()) {
        if (column.name != QLatin1String("ATIVA"))
            field.Clear();
        return std::nullopt;
    }
    // The value quoted in messages is cut to 60 characters.
    const auto refuse = [&](RuleToolText message) {
        return ruleToolText(message).arg(column.name, value.left(60));
    };
    // Flags take only "0" or "1"; " 1 " passes because it was trimmed first.
    if (RuleFile::isFlag(column.name)) {
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return refuse(T::NotAFlag);
        field.setAsInteger(value.toInt());
        return std::nullopt;
    }
    // Checked before the type switch, so the rule holds whatever type the database gives the
    // column.
    if (column.name == QLatin1String("FORMA_CALCULO_DIFAL") && value != QLatin1String("U")
        && value != QLatin1String("D"))
        return refuse(T::NotAForm);
    switch (field.DataType()) {
    case db::FieldType::Integer:
    case db::FieldType::Float: {
        double number = 0;
        // Infinite and NaN results are refused as not numbers.
        if (!db::DisplayFormat::parseNumber(value, &number) || !std::isfinite(number))
            return refuse(T::NotANumber);
        // An integer column refuses fractions: 2.5 fails, while 2.0 is stored as 2.
        if (field.DataType() == db::FieldType::Integer && number != std::floor(number))
            return refuse(T::NotAWholeNumber);
        const double maximum = RuleFile::maximum(column.name);
        // Numbers run from 0 to the column's maximum in RuleFile; the message shows that maximum.
        if (number < 0 || number > maximum)
            return ruleToolText(T::OutOfRange)
                    .arg(column.name, value.left(60), db::DisplayFormat::plainNumber(maximum));
        field.setValue(number);
        return std::nullopt;
    }
    default:
        // A size of 0 sets no length limit on the text.
        if (field.Size() > 0 && value.size() > field.Size())
            return ruleToolText(T::TooLong).arg(column.name).arg(value.size()).arg(field.Size());
        field.setAsString(value);
        return std::nullopt;
    }
}

// Equal in every tax column: to a rule of the database, or to an earlier line.
void RuleImport::markRepeated()
{
    // Maps each tax key to the text naming what it repeats: the database's rules first, then each
    // new key among the file's lines.
    QHash<QString, QString> known; // key -> what it repeats
    {
        db::Query existing;
        existing.setDatabaseName(db::kDatabaseAlias);
        // Every rule in the database, in key order. A later rule with the same tax key replaces
        // the earlier one in the map, so the highest ID_CTE_REGRA is the one named.
        existing.SQL() = QStringList{QStringLiteral("select /*PRG# 9105*/ %1")
                                             .arg(RuleFile::columns(m_ibsCbs).join(", ")),
                                     QStringLiteral(
                                             "  from KORVA_FIS.CTE_REGRA order by ID_CTE_REGRA")};
        existing.Open();
        const std::vector<const db::Field *> fields = taxFields(existing);
        const db::Field &id = existing.FieldByName(QStringLiteral("ID_CTE_REGRA"));
        for (existing.First(); !existing.Eof(); existing.Next())
            known.insert(taxKey(fields), ruleToolText(T::SameAsRule).arg(id.AsString()));
    }
    const std::vector<const db::Field *> fields = taxFields(*m_rows);
    db::Field &result = m_rows->FieldByName(kResult);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line &line = m_lines[i];
        // Error lines are skipped: they neither count as repeats nor make later lines repeats.
        if (line.status == Status::Error)
            continue;
        // Table row i is the line in m_lines[i].
        m_rows->moveTo(int(i));
        const QString key = taxKey(fields);
        const auto same = known.constFind(key);
        if (same == known.constEnd()) {
            // The first line with a key becomes what later equal lines are said to repeat.
            known.insert(key, ruleToolText(T::SameAsLine).arg(line.line));
            continue;
        }
        line.status = Status::Repeated;
        line.finding = *same;
        // The row's result text changes as well, so the preview shows what the line repeats.
        m_rows->Edit();
        result.setAsString(*same);
        m_rows->Post();
    }
}

// The first line that repeats a rule written since the lines were read.
const RuleImport::Line *RuleImport::newlyRepeated()
{
    // A snapshot of the statuses, compared after markRepeated runs against the database as it is
    // now.
    std::vector<Status> before;
    for (const Line &line : m_lines)
        before.push_back(line.status);
    markRepeated();
    // Only lines that were Ok and became Repeated count; lines that were already repeated are not
    // reported again.
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (before[i] == Status::Ok && m_lines[i].status == Status::Repeated)
            return &m_lines[i];
    return nullptr;
}

std::vector<const db::Field *> RuleImport::taxFields(const db::DataSet &rules) const
{
    std::vector<const db::Field *> fields;
    // The same column list and order serve the database query and the table, so keys built from
    // either compare position by position.
    for (const QString &column : RuleFile::columns(m_ibsCbs))
        if (!kNotTax.contains(column))
            fields.push_back(&rules.FieldByName(column));
    return fields;
}

// Numbers to four decimals, an empty one as 0; codes without blanks.
QString RuleImport::taxKey(const std::vector<const db::Field *> &fields)
{
    QStringList parts;
    for (const db::Field *field : fields) {
        // Scaled by 10000 and rounded: 12.5 and 12.50004 both give 125000, so tiny float
        // differences do not hide a repeat.
        if (field->DataType() == db::FieldType::Integer || field->DataType() == db::FieldType::Float)
            parts << QString::number(std::llround(field->AsFloat() * 10000));
        else
            parts << field->AsString().trimmed();
    }
    // Joined with the 0x1F unit separator, so the values "AB","C" and "A","BC" give different
    // keys.
    return parts.join(QLatin1Char('\x1f'));
}

int RuleImport::count(Status status) const
{
    return int(std::count_if(m_lines.begin(), m_lines.end(), [status](const Line &l) {
        return l.status == status;
    }));
}

const RuleImport::Line *RuleImport::firstError() const
{
    for (const Line &line : m_lines)
        if (line.status == Status::Error)
            return &line;
    return nullptr;
}

// The same selection as write: Ok lines, plus Repeated ones when repeatedToo is set.
QList<int> RuleImport::linesWithoutIbsCbs(bool repeatedToo) const
{
    QList<int> numbers;
    for (const Line &line : m_lines)
        if (line.withoutIbsCbs
            && (line.status == Status::Ok || (repeatedToo && line.status == Status::Repeated)))
            numbers << line.line;
    return numbers;
}

int RuleImport::write(bool repeatedToo)
{
    // Any line with an error stops the whole write before the database is touched.
    if (const Line *error = firstError())
        throw WriteFailure(error->line, error->finding);
    db::Database &database = db::Database::byAlias(db::kDatabaseAlias);
    const QSqlDatabase connection = database.connection();
    // The insert is translated for the connection's dialect, and only its first statement is
    // prepared.
    const QStringList translated = db::SqlDialect::statements(RegraCTeSql::insertWithNewKeyStatement(
                                                                      m_ibsCbs),
                                                              connection);
    db::PreparedStatement insert(connection, translated.value(0));
    std::vector<int> fields;
    // Each parameter is fed by the table field of the same name, looked up once as an index.
    for (const QString &name : insert.parameterNames())
        fields.push_back(m_rows->FieldByName(name).Index());

    // Everything below runs inside one transaction; a throw before commit leaves it uncommitted.
    db::TransactionGuard transaction(database);
    // Repeats are checked again here, so a rule written since the file was read fails the write at
    // the line that now repeats it.
    if (const Line *repeated = newlyRepeated())
        throw WriteFailure(repeated->line, repeated->finding);
    int written = 0;
    std::vector<QVariant> values(fields.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.status != Status::Ok && !(repeatedToo && line.status == Status::Repeated))
            continue;
        for (std::size_t f = 0; f < fields.size(); ++f)
            values[f] = m_rows->valueAt(int(i), fields[f]);
        try {
            insert.exec(values);
        } catch (const db::DbError &error) {
            // A database error is reported with the file line that failed.
            throw WriteFailure(line.line, error.message());
        }
        ++written;
    }
    // Recorded before the commit, so the version entry and the new rules are committed together.
    if (RuleVersions::inHostSchema())
        RuleVersions::recordNewRules(m_ibsCbs);
    transaction.commit();
    return written;
}

} // namespace korva::cte_rules
