/*
 * Keeps each dispatcher's active language and forwards the main dispatcher's changes to every
 * follower through one static relay object. Followers connect to the relay rather than to a
 * dispatcher, so replacing or destroying the main dispatcher never disconnects them. setMain
 * announces the new main dispatcher's language at once.
 */
#include "framework/core/languagedispatcher.h"

#include <QPointer>
#include <QStringList>

namespace korva::framework {

namespace {
QPointer<LanguageDispatcher> g_main;

// Outlives any one dispatcher, so followers stay connected when the data
// module is recreated.
class LanguageRelay : public QObject
{
    Q_OBJECT
signals:
    void changed(int language);
};

LanguageRelay &relay()
{
    static LanguageRelay instance;
    return instance;
}
} // namespace

LanguageDispatcher::LanguageDispatcher(QObject *parent)
    : QObject(parent)
{}

LanguageDispatcher::~LanguageDispatcher()
{
    if (g_main == this)
        g_main = nullptr;
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    // Setting the language already active emits nothing.
    if (language == m_active)
        return;
    m_active = language;
    emit languageChanged(language);
    // Only the main dispatcher reaches followers; any other dispatcher signals just its own
    // languageChanged.
    if (g_main == this)
        emit relay().changed(language);
}

QStringList LanguageDispatcher::languageNames()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

LanguageDispatcher *LanguageDispatcher::main()
{
    return g_main;
}

void LanguageDispatcher::setMain(LanguageDispatcher *dispatcher)
{
    g_main = dispatcher;
    // This is emitted even when the language is unchanged, and with Portuguese when the dispatcher
    // is null.
    emit relay().changed(currentLanguage());
}

int LanguageDispatcher::currentLanguage()
{
    return g_main ? g_main->ActiveLanguage() : Portuguese;
}

void LanguageDispatcher::follow(QObject *receiver, std::function<void(int)> apply)
{
    // The receiver gets the current language before connecting, and the connection ends when the
    // receiver is destroyed.
    apply(currentLanguage());
    QObject::connect(&relay(), &LanguageRelay::changed, receiver, std::move(apply));
}

} // namespace korva::framework

#include "languagedispatcher.moc"
