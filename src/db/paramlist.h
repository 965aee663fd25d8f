#pragma once

#include "db/param.h"

#include <QStringList>

#include <vector>

namespace korva::db {

// The parameters of a statement, in order of first appearance. Rebuilt
// from the statement text whenever it changes; values of parameters that
// keep their name survive the change.
class ParamList
{
public:
    // Names of the ":NAME" markers of a statement, in order, each once
    // (text inside literals, quoted identifiers and comments is skipped).
    static QStringList namesIn(const QString &sql);

    void rebuild(const QString &sql);
    int count() const { return int(m_params.size()); }
    Param &at(int index);
    const Param &at(int index) const;
    Param *find(const QString &name); // case-insensitive
    const Param *find(const QString &name) const;

private:
    std::vector<Param> m_params;
};

} // namespace korva::db
