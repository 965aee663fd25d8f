/*
 * Holds a form's texts in three languages and pushes the chosen one into its widgets and actions.
 * Each binding is applied when it is added and again on every language change, which reaches the
 * object through LanguageDispatcher::follow from construction on. Message texts by id are looked
 * up on demand.
 */
#include "framework/core/formtranslation.h"

#include "framework/core/languagedispatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace korva::framework {

FormTranslation::FormTranslation(const QString &name, QObject *form)
    : QObject(form)
{
    setObjectName(name);
    // follow calls apply at once, so m_language is set before any binding is added.
    LanguageDispatcher::follow(this, [this](int language) { apply(language); });
}

void FormTranslation::addCaption(QObject *target, const Texts &texts)
{
    m_bindings.push_back({target, texts, false});
    // The binding is applied at once, so a caption added after a language change already shows
    // that language.
    applyBinding(m_bindings.back());
}

void FormTranslation::addHint(QObject *target, const Texts &texts)
{
    m_bindings.push_back({target, texts, true});
    applyBinding(m_bindings.back());
}

void FormTranslation::addText(const QString &id, const Texts &texts)
{
    m_texts.insert(id, texts);
}

QString FormTranslation::text(const QString &id) const
{
    const auto it = m_texts.constFind(id);
    // Unknown ids come back unchanged: text("IDS_9") returns "IDS_9" when no such id was added.
    return it == m_texts.constEnd() ? id : pick(*it, m_language);
}

QString FormTranslation::inActiveLanguage(const Texts &texts)
{
    const int language = LanguageDispatcher::currentLanguage();
    // Languages outside 1 to 3 become Portuguese here and in apply.
    return pick(texts, (language >= 1 && language <= 3) ? language : 1);
}

void FormTranslation::apply(int language)
{
    m_language = (language >= 1 && language <= 3) ? language : 1;
    for (const Binding &binding : m_bindings)
        applyBinding(binding);
    emit languageApplied(m_language);
}

const QString &FormTranslation::pick(const Texts &texts, int language)
{
    // A missing translation shows the Portuguese text rather than nothing.
    const QString &chosen = texts[static_cast<size_t>(language - 1)];
    return chosen.isEmpty() ? texts[0] : chosen;
}

void FormTranslation::applyBinding(const Binding &binding) const
{
    QObject *target = binding.target;
    // QPointer turns null once the target is destroyed, so deleted targets are skipped.
    if (!target)
        return;
    const QString &value = pick(binding.texts, m_language);
    if (binding.hint) {
        if (auto *action = qobject_cast<QAction *>(target))
            action->setToolTip(value);
        else if (auto *widget = qobject_cast<QWidget *>(target))
            widget->setToolTip(value);
        return;
    }
    if (auto *action = qobject_cast<QAction *>(target))
        action->setText(value);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setText(value);
    else if (auto *label = qobject_cast<QLabel *>(target))
        label->setText(value);
    else if (auto *group = qobject_cast<QGroupBox *>(target))
        group->setTitle(value);
    else if (auto *widget = qobject_cast<QWidget *>(target); widget && widget->isWindow())
        widget->setWindowTitle(value);
}

} // namespace korva::framework
