/*
 * Finds the ":NAME" markers of a statement in one left-to-right scan. It keeps one Param per
 * distinct name and carries bound values across rebuilds; lookups ignore case.
 */
#include "db/paramlist.h"

#include "db/dberror.h"

namespace korva::db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

} // namespace

QStringList ParamList::namesIn(const QString &sql)
{
    QStringList names;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays inside; either way we skip to the closing one.
            const int end = sql.indexOf(c, i + 1);
            // With no closing quote the scan ends, so nothing after it counts as a marker.
            i = end < 0 ? n : end;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const int end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u':' && i + 1 < n && isNameChar(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != u':') && !(i + 1 < n && sql.at(i + 1) == u'=')) {
            // A colon counts only when a name character follows and it is not part of "::" or
            // ":=". Digits are name characters, so ":1" gives the name "1".
            int end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // Repeats are dropped ignoring case: "A = :ID OR B = :id" gives ["ID"].
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            i = end - 1;
        }
    }
    return names;
}

void ParamList::rebuild(const QString &sql)
{
    std::vector<Param> params;
    for (const QString &name : namesIn(sql)) {
        const Param *old = find(name);
        // A param found by name keeps its name, value and bound flag; names no longer in the text
        // are dropped.
        params.push_back(old ? *old : Param(name));
    }
    m_params = std::move(params);
}

Param &ParamList::at(int index)
{
    if (index < 0 || index >= count())
        throw DbError(QStringLiteral("Parameter index %1 out of range").arg(index));
    return m_params[std::size_t(index)];
}

const Param &ParamList::at(int index) const
{
    return const_cast<ParamList *>(this)->at(index);
}

Param *ParamList::find(const QString &name)
{
    for (Param &p : m_params)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param *ParamList::find(const QString &name) const
{
    return const_cast<ParamList *>(this)->find(name);
}

} // namespace korva::db
