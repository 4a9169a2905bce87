#include "SampleTicket.h"
#include "TestEnv.h"

#include "app/Schema.h"
#include "platform/Database.h"
#include "tickets/ShownTicket.h"
#include "tickets/TicketStore.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wc;
using wc::test::sampleTicket;

namespace {

// A ticket saved from the record view against a real file, with another program's
// connection to the same file and the user's answers scripted.
class ShownTicketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test::freshDir();
        db.setDatabaseFile(dir->filePath(QStringLiteral("WorkcardDB.rsd")));
        ASSERT_TRUE(db.createDatabaseFile()) << db.errorMessage().toStdString();
        ASSERT_TRUE(Schema::createMissingTables(db)) << db.errorMessage().toStdString();
        other.setDatabaseFile(db.databaseFile());
        ASSERT_TRUE(other.connect());
        id = store.insert(sampleTicket()).value;
        shown.show(store.load(id).value);
        stored = store.load(id).value;
    }

    // Another program saves this company into the ticket.
    void otherWrites(const QString& company)
    {
        ASSERT_TRUE(other.execute(QStringLiteral("UPDATE Customers SET Company = ? WHERE ID = ?"), {company, id}));
    }

    // The user's answers, in turn; every question asked is recorded.
    std::function<bool(qint64)> answers(std::vector<bool> script)
    {
        return [this, script](qint64 asked) {
            questions.push_back(asked);
            if (questions.size() > script.size()) {
                ADD_FAILURE() << "asked more often than scripted";
                return false;
            }
            const bool yes = script[questions.size() - 1];
            if (onQuestion)
                onQuestion();
            return yes;
        };
    }

    Ticket edits(const QString& comment) const
    {
        Ticket t = stored;
        t.shipcomments = comment;
        return t;
    }

    std::unique_ptr<QTemporaryDir> dir;
    Database db;
    Database other;
    TicketStore store{db};
    ShownTicket shown;
    qint64 id = 0;
    Ticket stored;
    std::vector<qint64> questions;
    std::function<void()> onQuestion;
};

TEST_F(ShownTicketTest, AnUnchangedRowIsWrittenWithoutAQuestionAndWrittenOverNextTime)
{
    const ShownTicket::Result first = shown.save(store, edits(QStringLiteral("one")), answers({}));
    ASSERT_EQ(first.outcome, ShownTicket::Outcome::Saved);
    EXPECT_EQ(first.row, store.load(id).value);
    EXPECT_EQ(first.row.shipcomments, QStringLiteral("one"));
    EXPECT_EQ(shown.row(), first.row);
    // The row as just written is the one shown: the next save asks nothing either.
    const ShownTicket::Result second = shown.save(store, edits(QStringLiteral("two")), answers({}));
    ASSERT_EQ(second.outcome, ShownTicket::Outcome::Saved);
    EXPECT_EQ(store.load(id).value.shipcomments, QStringLiteral("two"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(shown.id(), id);
}

TEST_F(ShownTicketTest, KeepStoredWritesNothingAndShowsTheStoredRowFromThen)
{
    otherWrites(QStringLiteral("Theirs"));
    const Ticket theirs = store.load(id).value;
    const ShownTicket::Result r = shown.save(store, edits(QStringLiteral("mine")), answers({false}));
    EXPECT_EQ(questions, std::vector<qint64>{id});
    ASSERT_EQ(r.outcome, ShownTicket::Outcome::KeptStored);
    EXPECT_EQ(r.row, theirs);
    EXPECT_EQ(store.load(id).value, theirs) << "written over";
    EXPECT_EQ(shown.row(), theirs);
    EXPECT_FALSE(db.inTransaction());
    // Their row is the one shown now: a save writes over it without a question.
    questions.clear();
    ASSERT_EQ(shown.save(store, edits(QStringLiteral("later")), answers({})).outcome, ShownTicket::Outcome::Saved);
    EXPECT_EQ(store.load(id).value.shipcomments, QStringLiteral("later"));
}

TEST_F(ShownTicketTest, SaveMineWritesOverTheStoredRowAskingAgainWhileItKeepsChanging)
{
    otherWrites(QStringLiteral("Theirs"));
    // While the first question is open the other program saves once more.
    int changes = 0;
    onQuestion = [&] {
        if (changes++ == 0)
            otherWrites(QStringLiteral("Theirs again"));
    };
    const Ticket mine = edits(QStringLiteral("mine"));
    const ShownTicket::Result r = shown.save(store, mine, answers({true, true}));
    EXPECT_EQ(questions, (std::vector<qint64>{id, id}));
    ASSERT_EQ(r.outcome, ShownTicket::Outcome::Saved);
    Ticket expected = mine;
    expected.ID = id;
    EXPECT_EQ(store.load(id).value, expected);
    EXPECT_EQ(r.row, expected);
    EXPECT_EQ(shown.row(), expected);
}

TEST_F(ShownTicketTest, NothingShownInsertsANewRowThatIsShownFromThen)
{
    shown.forget();
    EXPECT_EQ(shown.id(), 0);
    otherWrites(QStringLiteral("Theirs")); // not the new ticket's business
    const ShownTicket::Result r = shown.save(store, sampleTicket(QStringLiteral("B")), answers({}));
    ASSERT_EQ(r.outcome, ShownTicket::Outcome::Saved);
    EXPECT_NE(r.row.ID, id);
    EXPECT_EQ(r.row, store.load(r.row.ID).value);
    EXPECT_EQ(shown.id(), r.row.ID);
    EXPECT_EQ(store.load(id).value.Company, QStringLiteral("Theirs"));
    EXPECT_TRUE(questions.empty());
}

TEST_F(ShownTicketTest, ARowDeletedElsewhereOrAFailingWriteChangesNothing)
{
    // Refused inside a transaction of the caller's: the database failed, nothing written.
    ASSERT_TRUE(db.begin());
    const ShownTicket::Result failed = shown.save(store, edits(QStringLiteral("mine")), answers({}));
    EXPECT_EQ(failed.outcome, ShownTicket::Outcome::Failed);
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(store.load(id).value, stored);
    EXPECT_EQ(shown.row(), stored);

    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));
    const ShownTicket::Result gone = shown.save(store, edits(QStringLiteral("mine")), answers({}));
    EXPECT_EQ(gone.outcome, ShownTicket::Outcome::NotFound);
    EXPECT_TRUE(store.load(id).notFound()) << "written back";
    EXPECT_EQ(shown.row(), stored);
    EXPECT_TRUE(questions.empty());
}

// A row another program deleted, with the user asked what becomes of the edits.
TEST_F(ShownTicketTest, ARowDeletedElsewhereIsSavedAsNewDiscardedOrKeptOnScreenAsTheUserSays)
{
    using WhenDeleted = ShownTicket::WhenDeleted;
    const quint64 showing = shown.showing();
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));
    std::vector<qint64> asked;
    const auto say = [&asked](WhenDeleted answer) {
        return [&asked, answer](qint64 gone) {
            asked.push_back(gone);
            return answer;
        };
    };

    // Stay: nothing written, the row as shown kept.
    const ShownTicket::Result stayed = shown.save(store, edits(QStringLiteral("mine")), answers({}),
                                                  say(WhenDeleted::Stay));
    EXPECT_EQ(stayed.outcome, ShownTicket::Outcome::Stayed);
    EXPECT_EQ(stayed.gone, 0);
    EXPECT_TRUE(shown.shown());
    EXPECT_EQ(shown.row(), stored);
    EXPECT_TRUE(store.load(id).notFound());

    // Save as new: the edits in a row of their own, the same showing.
    const ShownTicket::Result saved = shown.save(store, edits(QStringLiteral("mine")), answers({}),
                                                 say(WhenDeleted::SaveAsNew));
    EXPECT_EQ(saved.outcome, ShownTicket::Outcome::Saved);
    EXPECT_EQ(saved.gone, id);
    EXPECT_EQ(store.load(saved.row.ID).value.shipcomments, "mine");
    EXPECT_EQ(shown.id(), saved.row.ID);
    EXPECT_EQ(shown.showing(), showing);
    EXPECT_EQ(asked, (std::vector<qint64>{id, id}));

    // Discard: nothing written, nothing shown from then on.
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {saved.row.ID}));
    const ShownTicket::Result dropped = shown.save(store, edits(QStringLiteral("again")), answers({}),
                                                   say(WhenDeleted::Discard));
    EXPECT_EQ(dropped.outcome, ShownTicket::Outcome::Discarded);
    EXPECT_EQ(dropped.gone, saved.row.ID);
    EXPECT_FALSE(shown.shown());
    EXPECT_NE(shown.showing(), showing);
    EXPECT_TRUE(store.load(saved.row.ID).notFound());
    EXPECT_TRUE(questions.empty());
}

// A showing lasts from one forget() to the next: saves (a new ticket getting its ID
// included) and keeping the stored row stay in it.
TEST_F(ShownTicketTest, AShowingLastsUntilTheNextForget)
{
    shown.forget();
    const quint64 newTicket = shown.showing();
    ASSERT_EQ(shown.save(store, sampleTicket(QStringLiteral("B")), answers({})).outcome, ShownTicket::Outcome::Saved);
    EXPECT_EQ(shown.showing(), newTicket);
    otherWrites(QStringLiteral("Theirs"));
    shown.forget();
    shown.show(store.load(id).value);
    const quint64 loaded = shown.showing();
    EXPECT_NE(loaded, newTicket);
    otherWrites(QStringLiteral("Theirs again"));
    ASSERT_EQ(shown.save(store, edits(QStringLiteral("mine")), answers({false})).outcome,
              ShownTicket::Outcome::KeptStored);
    EXPECT_EQ(shown.showing(), loaded);
}

} // namespace
