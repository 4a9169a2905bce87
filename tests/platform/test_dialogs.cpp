// The dialog seam: the folder a file dialog opens in, and the GUI-thread rule.
#include "TestEnv.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QPrinter>

#include <gtest/gtest.h>

#include <thread>

using namespace wc;

namespace {

class DialogFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dialogs::resetRecord();
        QDir(documents()).removeRecursively();
    }
    void TearDown() override
    {
        Dialogs::resetRecord();
        QDir(documents()).removeRecursively();
    }
    static QString home() { return test::homeDir(); }
    static QString documents() { return home() + QStringLiteral("/Documents"); }
    static void makeDocuments() { ASSERT_TRUE(QDir().mkpath(documents())); }
};

TEST_F(DialogFolders, FirstOpenAndSaveStartInTheDocumentsFolder)
{
    makeDocuments();
    Dialogs::openFile(QStringLiteral("Select a Job Order file to import"), QStringLiteral("text"));
    EXPECT_EQ(Dialogs::lastProposedPath(), documents());

    Dialogs::saveFile(QStringLiteral("Export Job Orders to"), QStringLiteral("Workcard_Customer_Database.txt"));
    EXPECT_EQ(Dialogs::lastProposedPath(), documents() + QStringLiteral("/Workcard_Customer_Database.txt"));
}

TEST_F(DialogFolders, WithoutADocumentsFolderTheyStartAtHome)
{
    Dialogs::openFile(QStringLiteral("Open"), QStringLiteral("text"));
    EXPECT_EQ(Dialogs::lastProposedPath(), QDir::homePath());
    EXPECT_EQ(QDir::homePath(), home());

    Dialogs::saveFile(QStringLiteral("Save"), QStringLiteral("backup.txt"));
    EXPECT_EQ(Dialogs::lastProposedPath(), home() + QStringLiteral("/backup.txt"));

    Dialogs::saveFile(QStringLiteral("Save"), QString());
    EXPECT_EQ(Dialogs::lastProposedPath(), home());
}

TEST_F(DialogFolders, LaterDialogsStartInTheFolderLastChosenInAnyOfThem)
{
    makeDocuments();
    auto dir = test::freshDir();
    const QString chosenFolder = dir->path() + QStringLiteral("/exports");
    ASSERT_TRUE(QDir().mkpath(chosenFolder));

    // An export saved elsewhere ...
    Dialogs::setNextFileName(chosenFolder + QStringLiteral("/orders.txt"));
    Dialogs::saveFile(QStringLiteral("Export Job Orders to"), QStringLiteral("Workcard_Customer_Database.txt"));
    EXPECT_EQ(Dialogs::lastProposedPath(), documents() + QStringLiteral("/Workcard_Customer_Database.txt"));

    // ... makes the next import and the next save start there, with the default name joined.
    Dialogs::openFile(QStringLiteral("Select a Job Order file to import"), QStringLiteral("text"));
    EXPECT_EQ(Dialogs::lastProposedPath(), chosenFolder);
    Dialogs::saveFile(QStringLiteral("Export Job Orders to"), QStringLiteral("Workcard_Customer_Database.txt"));
    EXPECT_EQ(Dialogs::lastProposedPath(), chosenFolder + QStringLiteral("/Workcard_Customer_Database.txt"));

    // An import chosen in yet another folder moves it again.
    Dialogs::setNextFileName(dir->path() + QStringLiteral("/in.txt"));
    Dialogs::openFile(QStringLiteral("Select a Job Order file to import"), QStringLiteral("text"));
    Dialogs::saveFile(QStringLiteral("Save"), QStringLiteral("backup.txt"));
    EXPECT_EQ(Dialogs::lastProposedPath(), dir->path() + QStringLiteral("/backup.txt"));
}

TEST_F(DialogFolders, ACancelledDialogKeepsTheLastFolder)
{
    auto dir = test::freshDir();
    Dialogs::setNextFileName(dir->path() + QStringLiteral("/a.txt"));
    Dialogs::openFile(QStringLiteral("Open"), QStringLiteral("text"));

    Dialogs::setNextFileName(QString()); // cancelled
    EXPECT_TRUE(Dialogs::saveFile(QStringLiteral("Save"), QStringLiteral("b.txt")).isEmpty());
    Dialogs::openFile(QStringLiteral("Open"), QStringLiteral("text"));
    EXPECT_EQ(Dialogs::lastProposedPath(), dir->path());
}

TEST_F(DialogFolders, ALastFolderThatIsGoneFallsBackToTheDocumentsFolder)
{
    makeDocuments();
    auto dir = test::freshDir();
    const QString gone = dir->path() + QStringLiteral("/gone");
    ASSERT_TRUE(QDir().mkpath(gone));
    Dialogs::setNextFileName(gone + QStringLiteral("/a.txt"));
    Dialogs::openFile(QStringLiteral("Open"), QStringLiteral("text"));
    ASSERT_TRUE(QDir(gone).removeRecursively());

    Dialogs::saveFile(QStringLiteral("Save"), QStringLiteral("b.txt"));
    EXPECT_EQ(Dialogs::lastProposedPath(), documents() + QStringLiteral("/b.txt"));
}

// Runs `call` on a thread of its own and waits for it.
template <class F>
void offGuiThread(F call)
{
    std::thread worker(call);
    worker.join();
}

TEST(DialogThreads, FromAnotherThreadNothingIsShownAndTheAnswerDoesNothing)
{
    Dialogs::resetRecord();
    Dialogs::setNextAnswer(Dialogs::Answer::Ok);
    Dialogs::setNextFileName(QStringLiteral("/tmp/chosen.txt"));
    Dialogs::setNextPrintAnswer(true);

    Dialogs::Answer answer = Dialogs::Answer::Ok;
    QString opened = QStringLiteral("x"), saved = QStringLiteral("x");
    bool pageSetup = true, print = true;
    QPrinter printer;
    offGuiThread([&] {
        Dialogs::message(QStringLiteral("from a worker"));
        answer = Dialogs::question(QStringLiteral("Delete?"), QString(), QStringLiteral("Delete"),
                                   QStringLiteral("Cancel"));
        Dialogs::beep();
        opened = Dialogs::openFile(QStringLiteral("Open"), QStringLiteral("text"));
        saved = Dialogs::saveFile(QStringLiteral("Save"), QStringLiteral("a.txt"));
        pageSetup = Dialogs::pageSetup(printer);
        print = Dialogs::printDialog(printer);
    });

    EXPECT_EQ(answer, Dialogs::Answer::Cancel);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(pageSetup);
    EXPECT_FALSE(print);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    EXPECT_EQ(Dialogs::beepCount(), 0);
    EXPECT_TRUE(Dialogs::lastFilePrompt().isEmpty());
    EXPECT_TRUE(Dialogs::lastProposedPath().isEmpty());

    // The queued answers are still there for the GUI thread.
    EXPECT_EQ(Dialogs::question(QStringLiteral("Delete?"), QString(), QStringLiteral("Delete"),
                                QStringLiteral("Cancel")),
              Dialogs::Answer::Ok);
    EXPECT_EQ(Dialogs::openFile(QStringLiteral("Open"), QStringLiteral("text")), QStringLiteral("/tmp/chosen.txt"));
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Delete?")});
    Dialogs::resetRecord();
}

} // namespace
