#pragma once

#include "framework/core/formtranslation.h"

#include <QHash>

#include <initializer_list>
#include <utility>

namespace korva::cte_rules {

// The texts of one part of the rules by id, each in Portuguese, Spanish and
// English. Every id of the enumeration has its entry.
template<class Id>
class TextCatalog
{
public:
    using Texts = framework::FormTranslation::Texts;

    TextCatalog(std::initializer_list<std::pair<Id, Texts>> entries)
        : m_texts(entries)
    {}

    // For a form's translation.
    const Texts &texts(Id id) const { return *m_texts.constFind(id); }
    // In the module's active language.
    QString text(Id id) const { return framework::FormTranslation::inActiveLanguage(texts(id)); }

private:
    QHash<Id, Texts> m_texts;
};

} // namespace korva::cte_rules
