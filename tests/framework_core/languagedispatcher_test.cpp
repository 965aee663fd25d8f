/*
 * Checks how forms switch language and how the error guard around actions behaves. The first test
 * registers captions, hints and texts in a FormTranslation before any LanguageDispatcher exists.
 * It then shows that installing a dispatcher as main and changing its active language retitles
 * every registered widget. It also shows that leaving the scope clears the main dispatcher and
 * returns the current language to 1. The other tests set or clear the ActionGuard handler and
 * throw from plain runs and from guarded signal connections, counting which errors reach the
 * handler. With no handler, they read the message box that a ModalAnswerer accepts.
 */
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/core/languagedispatcher.h"

#include "modalanswerer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <stdexcept>

using namespace korva::framework;

TEST(LanguageDispatcher, FormsFollowTheMainDispatcherEvenWhenCreatedBeforeIt)
{
    QWidget form;
    auto *button = new QPushButton(&form);
    auto *action = new QAction(&form);
    FormTranslation translation("siLang_F_Test", &form);
    translation.addCaption(&form, {"Regra", "Regla", "Rule"});
    translation.addCaption(button, {"&Novo", "&Nuevo", "&New"});
    translation.addHint(action, {"Novo registro", "Nuevo registro", "New record"});
    translation.addText("IDS_0", {"Listagem de ", "Listado de ", "Listing of "});
    // Before any dispatcher is set, the first caption of each triple is applied, so the title
    // already shows the first entry.
    EXPECT_EQ(form.windowTitle(), "Regra");

    {
        LanguageDispatcher dispatcher;
        // The language is set before setMain, and the checks right after setMain show the forms
        // take the second caption of each triple at that point.
        dispatcher.setActiveLanguage(2);
        LanguageDispatcher::setMain(&dispatcher);
        EXPECT_EQ(form.windowTitle(), "Regla");
        EXPECT_EQ(button->text(), "&Nuevo");
        EXPECT_EQ(translation.text("IDS_0"), "Listado de ");

        dispatcher.setActiveLanguage(3);
        EXPECT_EQ(action->toolTip(), "New record");
        // A key never given to addText comes back as the key itself.
        EXPECT_EQ(translation.text("IDS_9"), "IDS_9");

        dispatcher.setActiveLanguage(7); // unknown languages fall back to Portuguese
        EXPECT_EQ(button->text(), "&Novo");
    }
    // Once the dispatcher is destroyed there is no main dispatcher, and the static current
    // language reads 1 again.
    EXPECT_EQ(LanguageDispatcher::main(), nullptr);
    EXPECT_EQ(LanguageDispatcher::currentLanguage(), 1);
}

TEST(ActionGuard, PassesEscapingErrorsToTheHandlerAndSwallowsTheSilentAbort)
{
    QString seen;
    int calls = 0;
    // The handler is static state shared by every test, so it is cleared at the end of this test.
    ActionGuard::setHandler([&](QObject *, const std::exception &error) {
        ++calls;
        seen = QString::fromUtf8(error.what());
    });

    ActionGuard::run(nullptr, [] { throw std::runtime_error("violação de chave"); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, QString::fromUtf8("violação de chave"));

    // SilentAbort is swallowed without reaching the handler, so calls stays at 1.
    ActionGuard::run(nullptr, [] { throw SilentAbort(); });
    EXPECT_EQ(calls, 1);

    QPushButton button;
    // This slot takes the bool that clicked sends; the next connection shows that a slot with no
    // arguments is accepted too.
    connectGuarded(&button, &QPushButton::clicked, &button, [](bool) {
        throw std::runtime_error("from a click");
    });
    button.click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, "from a click");

    QPushButton other;
    connectGuarded(&other, &QPushButton::clicked, &other, [] {
        throw std::runtime_error("handler without arguments");
    });
    other.click();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen, "handler without arguments");
    ActionGuard::clearHandler();
}

// Before the module's handler is there, an error still shows as the text it
// is, also one that quotes markup from the data.
TEST(ActionGuard, WithoutAHandlerShowsTheErrorAsPlainText)
{
    // Clears any handler a previous test left, so the fallback message box is the one shown.
    ActionGuard::clearHandler();
    const QString message = R"(Coluna <h1 style="color:red">X</h1> inválida)";
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    ModalAnswerer answer;
    // The answerer accepts the box when it appears and records its text format and text.
    answer.whenShown<QMessageBox>([&](QMessageBox *box) {
        format = box->textFormat();
        shown = box->text();
        box->accept();
    });
    ActionGuard::run(nullptr, [&] { throw std::runtime_error(message.toStdString()); });
    EXPECT_TRUE(answer.finished());
    // PlainText means markup quoted in the message, such as the h1 tag here, is shown as written
    // rather than rendered.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, message);
}
