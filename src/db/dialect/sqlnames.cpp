/*
 * Folds unquoted names to upper case the way SQLite compares them, and checks the fixed set of
 * host schema names.
 */
#include "db/dialect/sqlnames.h"

#include <QSet>

namespace korva::db::sqlnames {

QString asciiUpper(const QString &name)
{
    QString upper = name;
    for (QChar &c : upper) {
        // Shifting only a to z turns 'ação' into 'AçãO', not 'AÇÃO'.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

bool isHostSchema(const QString &upperName)
{
    static const QSet<QString> schemas{QStringLiteral("KORVA"),
                                       QStringLiteral("KORVA_FIS"),
                                       QStringLiteral("KORVA_MAT"),
                                       QStringLiteral("KORVA_FIN")};
    // The match is exact, so the caller must upper-case first, for example with asciiUpper.
    return schemas.contains(upperName);
}

} // namespace korva::db::sqlnames
