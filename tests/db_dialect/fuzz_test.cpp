// Generated statements mixing literals, comments, names, keywords and
// garbage: the rewriter never crashes and never changes a literal.
#include "hostdatabasefixture.h"

#include "db/dialect/sqldialect.h"
#include "db/dialect/sqltokenizer.h"

#include <QSqlQuery>

#include <random>

using korva::db::SqlDialect;
using korva::db::SqlToken;
using korva::db::SqlTokenizer;

namespace {

// Builds random statements from a seeded mt19937. For a given standard library, each seed yields
// the same sequence of statements on every run.
class StatementGenerator
{
public:
    explicit StatementGenerator(unsigned seed)
        : m_random(seed)
    {}

    // Starts from one of seven openings and appends 1 to 14 pieces, each preceded by a space three
    // times in four. A statement opened with BEGIN is closed with '; END;'.
    QString statement()
    {
        static const char *starts[] = {"SELECT",
                                       "select",
                                       "UPDATE korva_fis.cte_regra C SET descricao =",
                                       "DELETE",
                                       "delete from",
                                       "insert into KORVA_FIS.CTE_REGRA C (",
                                       "BEGIN"};
        QString text = QLatin1StringView(pick(starts));
        const int pieces = 1 + pickNumber(14);
        for (int i = 0; i < pieces; ++i)
            text += separator() + piece();
        if (text.startsWith(QLatin1StringView("BEGIN")))
            text += QStringLiteral("; END;");
        return text;
    }

private:
    // Chooses among six outcomes. Cases 0 and 1 give a quoted string, so literals come about one
    // time in three. Case 2 gives a block or line comment, 3 a double-quoted name, 4 garbage, and
    // anything else a word from the list.
    QString piece()
    {
        static const char *words[] = {"FROM",
                                      "DUAL",
                                      "dual",
                                      "WHERE",
                                      "NVL(",
                                      "DECODE(",
                                      "RPAD(",
                                      "SUBSTR(",
                                      "upper(",
                                      "TO_DATE(",
                                      ")",
                                      ",",
                                      ".",
                                      "*",
                                      "=",
                                      "||",
                                      "SYSDATE",
                                      "KORVA_FIS.CTE_REGRA",
                                      "korva.korva_session",
                                      "Korva_Mat.natureza_operacao",
                                      "KORVA_FIS.SQ_CTE_REGRA.NEXTVAL",
                                      "korva.pkg_korva.get_NO_INSERT",
                                      "korva.pkg_erro.mensagem_erro(",
                                      "KORVA.PKG_KORVA.Get_Empresa",
                                      "MINUS",
                                      "ORDER BY",
                                      "LEFT JOIN",
                                      "ON",
                                      "AND",
                                      "OR",
                                      "CASE",
                                      "WHEN",
                                      "THEN",
                                      "END",
                                      ";",
                                      ":param",
                                      ":1",
                                      "?",
                                      "(+)",
                                      "descrição",
                                      "x.y.z",
                                      "_a$#",
                                      "12.5e3"};
        switch (pickNumber(6)) {
        case 0:
        case 1:
            return stringLiteral();
        case 2:
            return pickNumber(2)
                           ? QStringLiteral("/*%1*/").arg(noise(false))
                           : QStringLiteral("--%1\n").arg(noise(false).remove(QLatin1Char('\n')));
        case 3:
            // A double quote inside the name is doubled, keeping the name a single quoted
            // identifier.
            return QLatin1Char('"') + noise(true).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                   + QLatin1Char('"');
        case 4:
            return garbage();
        default:
            return QLatin1StringView(pick(words));
        }
    }

    // Doubles each inner single quote, the SQL escape, so the literal stays whole. For example,
    // it's becomes 'it''s'.
    QString stringLiteral()
    {
        return QLatin1Char('\'') + noise(true).replace(QLatin1Char('\''), QStringLiteral("''"))
               + QLatin1Char('\'');
    }

    QString noise(bool quotesAllowed)
    {
        static const char *bits[] = {"it's",
                                     "--",
                                     "/*",
                                     "*/",
                                     ":x",
                                     ":1",
                                     "KORVA_FIS.CTE_REGRA",
                                     "SYSDATE",
                                     "BEGIN",
                                     "END;",
                                     ";",
                                     "\"",
                                     "NEXTVAL",
                                     " ",
                                     "\n",
                                     "ção",
                                     "%",
                                     "?",
                                     "DUAL"};
        QString text;
        const int count = pickNumber(5);
        for (int i = 0; i < count; ++i) {
            QString bit = QString::fromUtf8(pick(bits));
            if (!quotesAllowed)
                bit.remove(QLatin1Char('\'')).remove(QLatin1StringView("*/"));
            text += bit;
        }
        return text;
    }

    // Draws 1 to 6 characters from a fixed set of brackets, operators, whitespace, letters, digits
    // and non-ASCII characters.
    QString garbage()
    {
        static const QString alphabet = QStringLiteral(
                "()[]{},.;:=<>!|+-*/%&^~`@#$?\\ \t\nabcXYZ09_çã€");
        QString text;
        const int count = 1 + pickNumber(6);
        for (int i = 0; i < count; ++i)
            text += alphabet.at(pickNumber(int(alphabet.size())));
        // Quotes and comment starts belong to the literal and comment pieces.
        return text.remove(QLatin1Char('\''))
                .remove(QLatin1Char('"'))
                .replace(QLatin1StringView("--"), QLatin1StringView("-"))
                .replace(QLatin1StringView("/*"), QLatin1StringView("/"));
    }

    // Empty one time in four, so pieces sometimes touch. For example, a word can run straight into
    // a literal.
    QString separator() { return pickNumber(4) ? QStringLiteral(" ") : QString(); }
    // The bound is exclusive, so pickNumber(6) gives 0 to 5.
    int pickNumber(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    // The array size comes from its type, so every entry is equally likely.
    template<std::size_t N>
    const char *pick(const char *(&items)[N])
    {
        return items[pickNumber(int(N))];
    }

    std::mt19937 m_random;
};

// Collects, in order, the text of every token the tokenizer marks as String.
QStringList literalsOf(const QString &sql)
{
    QStringList literals;
    for (const SqlToken &token : SqlTokenizer::tokenize(sql)) {
        if (token.kind == SqlToken::Kind::String)
            literals.append(token.text);
    }
    return literals;
}

// True when every item of part appears in whole in the same order, with other items allowed in
// between. Each match moves the search past it, so a repeated literal needs a repeated match. For
// example, [a, b] is found in [a, x, b], but [b, a] is not.
bool isSubsequence(const QStringList &part, const QStringList &whole)
{
    qsizetype next = 0;
    for (const QString &item : part) {
        next = whole.indexOf(item, next);
        if (next < 0)
            return false;
        ++next;
    }
    return true;
}

} // namespace

TEST(SqlTokenizerFuzz, TokensGiveBackTheTextExactly)
{
    // With a fixed seed, a failing statement shows up again on every run. Joining the tokens must
    // give back the exact input, with no character lost, added or moved.
    StatementGenerator generator(20240305);
    for (int i = 0; i < 3000; ++i) {
        const QString sql = generator.statement();
        ASSERT_EQ(SqlTokenizer::join(SqlTokenizer::tokenize(sql)), sql);
    }
}

TEST_F(HostDatabaseTest, RewriterFuzzNeverAltersLiterals)
{
    StatementGenerator generator(1970);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString sql = generator.statement();
        // statements() may split one input into several steps for this connection, and literals
        // are gathered across all of them.
        const QStringList steps = SqlDialect::statements(sql, connection());
        QStringList outputLiterals;
        for (const QString &step : steps) {
            outputLiterals += literalsOf(step);
            QSqlQuery query(connection());
            query.prepare(step); // SQLite must survive whatever comes out; errors are fine
        }
        // A step that became a procedure call hands its arguments to the
        // routine; everything else keeps every literal, in order.
        if (sql.startsWith(QLatin1StringView("BEGIN")))
            continue;
        // Only inputs that do not start with BEGIN count toward the check.
        ++checked;
        // Every literal of the input must appear in the output in the same order. The output may
        // add literals of its own.
        ASSERT_TRUE(isSubsequence(literalsOf(sql), outputLiterals))
                << "input:  " << sql.toStdString()
                << "\noutput: " << steps.join(QStringLiteral("\n;\n")).toStdString();
    }
    // More than 1000 of the 3000 inputs must have been checked, so the skipped BEGIN inputs cannot
    // leave the check nearly empty.
    EXPECT_GT(checked, 1000);
}
