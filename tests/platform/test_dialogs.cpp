// The dialog seam: the folder a file dialog opens in, the GUI-thread rule, and the
// boxes as they are shown.
#include "TestEnv.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace wc;

namespace {

// The record is cleared and the Documents folder under the test home is removed before and after
// each test. Each test therefore starts with no remembered folder and decides for itself whether
// Documents exists.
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
    // WithoutADocumentsFolderTheyStartAtHome checks that QDir::homePath() is this same folder.
    static QString home() { return test::homeDir(); }
    static QString documents() { return home() + QStringLiteral("/Documents"); }
    static void makeDocuments() { ASSERT_TRUE(QDir().mkpath(documents())); }
};

// Open proposes the folder itself; save proposes the folder joined with the default file name.
TEST_F(DialogFolders, FirstOpenAndSaveStartInTheDocumentsFolder)
{
    makeDocuments();
    Dialogs::openFile(QStringLiteral("Select a Job Order file to import"), QStringLiteral("text"));
    EXPECT_EQ(Dialogs::lastProposedPath(), documents());

    Dialogs::saveFile(QStringLiteral("Export Job Orders to"), QStringLiteral("Workcard_Customer_Database.txt"));
    EXPECT_EQ(Dialogs::lastProposedPath(), documents() + QStringLiteral("/Workcard_Customer_Database.txt"));
}

// With no Documents folder, home is used. A save with an empty default name proposes the folder
// alone, with no trailing separator.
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

// setNextFileName queues the path the headless dialog returns as if chosen. The save's own
// proposal is still Documents, but the chosen file's folder becomes the start for later opens and
// saves alike.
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

// An empty queued name stands for Cancel: saveFile returns empty, and the folder remembered from
// the first open stays.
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

// The remembered folder is deleted after being chosen, so the next save falls back to Documents.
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

// Off the GUI thread each call returns its refusing value (Cancel, empty text, false), records
// nothing and uses none of the queued answers. The GUI thread then gets the queued Ok and the
// queued file name, and only that question's text is recorded.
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

// ---------------------------------------------------------------- boxes shown

// Shows a box for real (not headless) and, once it is up, reads its title and has
// `answer` close it (a button clicked, or a key).
class ShownBoxes : public ::testing::Test {
protected:
    // Not headless, so real message boxes are shown; TearDown turns headless back on and clears
    // the record.
    void SetUp() override
    {
        Dialogs::resetRecord();
        Dialogs::setHeadless(false);
    }
    void TearDown() override
    {
        Dialogs::setHeadless(true);
        Dialogs::resetRecord();
    }

    // This must be called before the Dialogs call, which blocks in the box's own event loop. The
    // timer runs inside that loop every 10 ms until a visible modal QMessageBox is up. It then
    // stops, frees itself, stores the title and runs answer.
    void whenShown(std::function<void(QMessageBox*)> answer)
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [this, poll, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            title = box->windowTitle();
            answer(box);
        });
        poll->start();
    }

    // Finds the button by its shown text. If there is none, the test fails, and reject still
    // closes the box so the modal loop ends instead of hanging.
    static void click(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == text) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        box->reject();
    }

    QString title;
};

// The display name is required to be non-empty, so an untitled box cannot pass by matching an
// empty title.
TEST_F(ShownBoxes, CarryTheProgramsNameAsTheirTitle)
{
    ASSERT_FALSE(QGuiApplication::applicationDisplayName().isEmpty());
    whenShown([](QMessageBox* box) { box->accept(); });
    Dialogs::message(QStringLiteral("A notice."));
    EXPECT_EQ(title, QGuiApplication::applicationDisplayName());

    title.clear();
    whenShown([](QMessageBox* box) { click(box, QStringLiteral("Keep Stored")); });
    Dialogs::question(QStringLiteral("This ticket was changed elsewhere."), QString(), QStringLiteral("Save Mine"),
                      QStringLiteral("Keep Stored"));
    EXPECT_EQ(title, QGuiApplication::applicationDisplayName());
}

// The first, second and third actions map to Ok, Alternative and Cancel. Escape gives Cancel and
// Return gives Ok, and each of the five boxes is recorded.
TEST_F(ShownBoxes, ChooseTellsItsThreeAnswersApartAndEscapeCancels)
{
    const auto ask = [] {
        return Dialogs::choose(QStringLiteral("The ticket is gone."), QStringLiteral("What now?"),
                               QStringLiteral("Save as New Ticket"), QStringLiteral("Discard Changes"),
                               QStringLiteral("Cancel"));
    };
    whenShown([](QMessageBox* box) { click(box, QStringLiteral("Save as New Ticket")); });
    EXPECT_EQ(ask(), Dialogs::Answer::Ok);
    EXPECT_EQ(title, QGuiApplication::applicationDisplayName());
    whenShown([](QMessageBox* box) { click(box, QStringLiteral("Discard Changes")); });
    EXPECT_EQ(ask(), Dialogs::Answer::Alternative);
    whenShown([](QMessageBox* box) { click(box, QStringLiteral("Cancel")); });
    EXPECT_EQ(ask(), Dialogs::Answer::Cancel);
    whenShown([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ask(), Dialogs::Answer::Cancel);
    // Return takes the first action, the default button.
    whenShown([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(ask(), Dialogs::Answer::Ok);
    EXPECT_EQ(Dialogs::shownMessages().size(), 5);

    // Headless, the queued answers come back in turn.
    Dialogs::setHeadless(true);
    Dialogs::setNextAnswer(Dialogs::Answer::Alternative);
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    EXPECT_EQ(ask(), Dialogs::Answer::Alternative);
    EXPECT_EQ(ask(), Dialogs::Answer::Cancel);
    EXPECT_EQ(ask(), Dialogs::Answer::Ok);
}

} // namespace
