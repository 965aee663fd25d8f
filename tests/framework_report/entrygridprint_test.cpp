/*
 * Tests of printing from a list screen. PrintableList, a TF_EntryGrid5 whose DbTableView shows an
 * in-memory table of two rules, has its print button clicked. A ModalAnswerer then inspects the
 * ReportPreview that opens and the TF_Listagem5 listing named "F_Listagem5" built for it. The
 * tests check the listing's title in each session language and its column count. They also check
 * that the list stays usable while the preview is open and that the listing is gone once the
 * preview closes.
 */
#include "db/datasource.h"
#include "db/memtable.h"
#include "framework/core/languagedispatcher.h"
#include "framework/dbtableview.h"
#include "framework/report/reportband.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportpreview.h"
#include "framework/report/tf_listagem5.h"
#include "framework/tf_entrygrid5.h"
#include "framework/toolbarbutton.h"
#include "modalanswerer.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using korva::framework::TF_Listagem5;

namespace {

// A list screen whose table view shows an in-memory data set.
class PrintableList : public korva::framework::TF_EntryGrid5
{
public:
    PrintableList()
    {
        // The window title is the caption the listing title is built from.
        setWindowTitle(QStringLiteral("Regra CT-e"));
        rules.addFieldDef(QStringLiteral("CODIGO"), korva::db::FieldType::Integer);
        rules.addFieldDef(QStringLiteral("DESCRICAO"), korva::db::FieldType::String, 60);
        rules.Open();
        // Only DESCRICAO is set, so both rows leave CODIGO empty.
        for (const char *description : {"Frete", "Frete interestadual"}) {
            rules.Append();
            rules.FieldByName(QStringLiteral("DESCRICAO")).setValue(QString::fromUtf8(description));
            rules.Post();
        }
        // Going back to the first record makes "Frete" current, so one Down key moves to the
        // second.
        rules.First();
        // Created with the list as its Qt parent.
        cxGridTV = new korva::framework::DbTableView(this);
        cxGridTV->setDataSource(&source);
    }

    korva::db::MemTable rules;
    // Declared after rules, so it is built after the table it points to and destroyed before it.
    korva::db::DataSource source{&rules};
};

TEST(ListScreenPrint, PreviewsTheListingOfItsGridAndFreesIt)
{
    PrintableList list;
    list.B_Print->setEnabled(true);
    QString title;
    int columns = 0;
    bool previewed = false;
    list.show();
    ModalAnswerer answer;
    answer.whenOpen<korva::framework::report::ReportPreview>([&](auto *preview) {
        previewed = true;
        // The list stays usable while its preview is open.
        EXPECT_FALSE(preview->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        list.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&list));
        list.cxGridTV->setFocus();
        // The Down key reaching the grid and moving the table shows that the list takes input
        // while the preview is shown.
        QTest::keyClick(list.cxGridTV, Qt::Key_Down);
        EXPECT_EQ(list.rules.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                  QStringLiteral("Frete interestadual"));
        if (auto *listing = qApp->findChild<TF_Listagem5 *>(QStringLiteral("F_Listagem5"))) {
            title = listing->QRLabel1->caption();
            // One column header for each of the table's two fields.
            columns = int(listing->ColumnHeaderBand1->items().size());
        }
        preview->reject();
    });
    QTest::mouseClick(list.B_Print, Qt::LeftButton);

    EXPECT_TRUE(previewed);
    EXPECT_EQ(title, QStringLiteral("Listagem Regra CT-e"));
    EXPECT_EQ(columns, 2);
    // After the preview is rejected, no listing with that name is left among the application's
    // children.
    EXPECT_EQ(qApp->findChild<TF_Listagem5 *>(QStringLiteral("F_Listagem5")), nullptr);
}

// The listing's title: the word of the session's language, one space, the
// list's caption.
TEST(ListScreenPrint, TitlesTheListingWithASpaceInEveryLanguage)
{
    korva::framework::LanguageDispatcher dispatcher;
    // The dispatcher is made the main one for this test only and unset at the end, before it goes
    // out of scope.
    korva::framework::LanguageDispatcher::setMain(&dispatcher);
    const struct
    {
        int language;
        const char *title;
    } cases[] = {{korva::framework::LanguageDispatcher::Portuguese, "Listagem Regra CT-e"},
                 {korva::framework::LanguageDispatcher::Spanish, "Listado Regra CT-e"},
                 {korva::framework::LanguageDispatcher::English, "Report Regra CT-e"}};
    for (const auto &c : cases) {
        dispatcher.setActiveLanguage(c.language);
        // A new list for each language, so each print builds its title under the language just
        // set.
        PrintableList list;
        list.B_Print->setEnabled(true);
        list.show();
        QString title;
        ModalAnswerer answer;
        answer.whenOpen<korva::framework::report::ReportPreview>([&](auto *preview) {
            if (auto *listing = qApp->findChild<TF_Listagem5 *>(QStringLiteral("F_Listagem5")))
                title = listing->QRLabel1->caption();
            preview->reject();
        });
        QTest::mouseClick(list.B_Print, Qt::LeftButton);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
    korva::framework::LanguageDispatcher::setMain(nullptr);
}

} // namespace
