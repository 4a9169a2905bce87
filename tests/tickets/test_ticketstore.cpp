/*
 * Tests TicketStore against a fresh SQLite file per test: inserting, saving, loading, listing,
 * searching and deleting tickets in the Customers table, and the "shown" writes that refuse to
 * overwrite a row changed since it was loaded. Each test builds its own TicketStore on the
 * fixture's Database, then checks both the StoreResult (ok, notFound, changed or failed, with
 * error code and message) and the table contents read back through plain SQL. Triggers raising
 * ABORT, a dropped table and a deferred foreign key force real database errors, so the tests can
 * check that nothing is written and no transaction stays open. WriterInProgress runs a second
 * connection on another thread to hold the write lock while the store works.
 */
#include "SampleTicket.h"
#include "TestEnv.h"

#include "app/Schema.h"
#include "platform/Database.h"
#include "tickets/GridText.h"
#include "tickets/TicketStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>

using namespace wc;
using wc::test::sampleTicket;

namespace {

// Another program writing the file: from construction on it holds the write lock with
// its statement run, for a moment, and then commits (committed() waits for that).
class WriterInProgress {
public:
    // The promise and future make the constructor return only after the worker has begun its
    // immediate transaction and run the statement, or failed at one of those steps, so the test's
    // next call always starts while the other connection holds the lock (when it got it).
    WriterInProgress(const QString& path, const QString& sql, const QVariantList& params)
    {
        std::promise<void> locked;
        std::future<void> isLocked = locked.get_future();
        // The lambda is mutable because set_value needs a non-const promise; path, sql and params
        // are captured by value, so the thread does not use the caller's arguments after the
        // constructor returns.
        m_thread = std::thread([this, path, sql, params, locked = std::move(locked)]() mutable {
            Database other;
            other.setDatabaseFile(path);
            // The chain stops at the first failing step and leaves ok false, but the promise is
            // still fulfilled below, so the constructor never waits forever.
            const bool ok = other.connect() && other.beginImmediate() && other.execute(sql, params);
            locked.set_value();
            // Holds the lock long enough for the store's own write to start and have to wait for
            // it; a store that gave up on a busy file sooner than this would fail the tests that
            // use this class.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Written on the worker thread and read by committed() only after join, which orders
            // the write before the read.
            m_committed = ok && other.commit();
        });
        isLocked.wait();
    }
    // Joining here covers tests that never call committed() or stop at a failed assertion first;
    // destroying a joinable std::thread would call std::terminate.
    ~WriterInProgress()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Blocks until the other connection has committed or failed. Call it at most once, since a
    // second join on the same thread throws std::system_error.
    bool committed()
    {
        m_thread.join();
        return m_committed;
    }

private:
    std::thread m_thread;
    // Stays false if connecting, beginning, the statement or the commit failed.
    bool m_committed = false;
};

// Each test gets a new temporary directory and a database file with every schema table created, so
// no rows or triggers carry over between tests.
class TicketStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test::freshDir();
        db.setDatabaseFile(dir->filePath(QStringLiteral("WorkcardDB.rsd")));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // half-made file.
        ASSERT_TRUE(db.createDatabaseFile()) << db.errorMessage().toStdString();
        ASSERT_TRUE(Schema::createMissingTables(db)) << db.errorMessage().toStdString();
    }

    // Field indexes here are 1-based: idxField(1) is the first selected column. The table name is
    // concatenated into the SQL, so it must be a literal table name.
    qint64 count(const QString& table)
    {
        RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM ") + table);
        return rs.idxField(1).integerValue();
    }

    // Reads the first column of the first row as text, which lets tests compare typeof() and
    // length() results as one joined string.
    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        RecordSet rs = db.select(sql, params);
        return rs.idxField(1).stringValue();
    }

    // Held for the whole test so the directory and its database file stay on disk until the
    // fixture is destroyed.
    std::unique_ptr<QTemporaryDir> dir;
    Database db;
};

TEST_F(TicketStoreTest, InsertThenLoadGivesBackEveryColumn)
{
    TicketStore store(db);
    Ticket t = sampleTicket();
    const StoreResult<qint64> ins = store.insert(t);
    ASSERT_TRUE(ins.ok()) << ins.errorMessage.toStdString();
    EXPECT_GT(ins.value, 0);
    // insert opens and closes its own transaction; nothing is left open for the caller.
    EXPECT_FALSE(db.inTransaction());

    t.ID = ins.value;
    // Both keys name the same row: the padded id text (7 gives "00007", as the list test shows)
    // and the bare number.
    for (const QString& key : {TicketIdText::fromId(ins.value), QString::number(ins.value)}) {
        const StoreResult<Ticket> loaded = store.load(key);
        ASSERT_TRUE(loaded.ok()) << key.toStdString();
        EXPECT_EQ(loaded.value, t);
    }
    // Stored as typed: the text with quotes and the SQL-looking company name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Company FROM Customers")), t.Company);
    // One row only: the SQL-looking company name was bound as a value and ran as nothing.
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);
}

TEST_F(TicketStoreTest, EmptyTicketIsStoredAsEmptyTextsNotNulls)
{
    TicketStore store(db);
    Ticket t;
    t.invoice = GridText::write(GridCells(GridKind::Invoice));
    t.supplieslist = GridText::write(GridCells(GridKind::Supplies));
    t.vendorlist = GridText::write(GridCells(GridKind::Services));
    const auto ins = store.insert(t);
    ASSERT_TRUE(ins.ok());
    // Default Ticket fields must arrive as '' text and integer values, never NULL, so the three
    // typeof() results join to exactly "textintegerinteger".
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(Company) || typeof(prioritymenu) || typeof(taxshipping) FROM Customers")),
              QStringLiteral("textintegerinteger"));
    // Even with every cell empty, each grid column holds the full text GridText::write gives for
    // that grid kind, not an empty string.
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(invoice) || ',' || length(supplieslist) || ',' || length(vendorlist) "
                                    "FROM Customers")),
              QStringLiteral("300,250,150"));
}

TEST_F(TicketStoreTest, SaveInsertsOnceThenUpdatesTheSameRow)
{
    TicketStore store(db);
    Ticket t = sampleTicket();
    // save chooses by ID: 0 inserts and returns the new ID, any other value updates that row.
    const auto first = store.save(t);   // ID 0: new
    ASSERT_TRUE(first.ok());
    t.ID = first.value;
    t.jobdescription = QStringLiteral("changed");
    t.taxshipping = false;
    const auto second = store.save(t);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value, first.value);
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);
    // The update changed the same row in place, and every column, including the turned-off
    // boolean, reads back as saved.
    EXPECT_EQ(store.load(first.value).value, t);

    // Two saves of a ticket that stays new make two rows with different IDs.
    Ticket fresh = sampleTicket();
    // save does not write the new ID back into fresh, so it stays at 0 and each save inserts; 1
    // earlier row plus these 2 gives the count of 3.
    const auto a = store.save(fresh);
    const auto b = store.save(fresh);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.value, b.value);
    EXPECT_EQ(count(QStringLiteral("Customers")), 3);
}

TEST_F(TicketStoreTest, UpdateOfAMissingRowWritesNothingAndSaysSo)
{
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));

    Ticket t = sampleTicket();
    t.ID = id;
    // The update path finds no row: the result is notFound rather than failed, and save does not
    // fall back to inserting.
    const auto r = store.save(t);
    EXPECT_TRUE(r.notFound());
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(count(QStringLiteral("Customers")), 0);
    EXPECT_TRUE(store.update(999999, t).notFound());
    EXPECT_EQ(count(QStringLiteral("Customers")), 0);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TicketStoreTest, FailedInsertAndUpdateAreReportedAndWriteNothing)
{
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    // Triggers that abort every insert and update give the store a real SQLite error to report.
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TRIGGER no_insert BEFORE INSERT ON Customers BEGIN SELECT RAISE(ABORT, 'insert refused'); END")));
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TRIGGER no_update BEFORE UPDATE ON Customers BEGIN SELECT RAISE(ABORT, 'update refused'); END")));

    const auto ins = store.insert(sampleTicket());
    EXPECT_TRUE(ins.failed());
    EXPECT_NE(ins.errorCode, 0);
    EXPECT_TRUE(ins.errorMessage.contains(QStringLiteral("insert refused")));
    // Whatever the store does after the failure leaves the Database's own error text equal to the
    // one it reported.
    EXPECT_EQ(db.errorMessage(), ins.errorMessage);   // left for the error report
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);

    Ticket t = sampleTicket();
    t.ID = id;
    t.jobdescription = QStringLiteral("changed");
    const auto upd = store.save(t);
    EXPECT_TRUE(upd.failed());
    EXPECT_TRUE(upd.errorMessage.contains(QStringLiteral("update refused")));
    // The refused update left the row's job description as the sample wrote it.
    EXPECT_EQ(store.load(id).value.jobdescription, sampleTicket().jobdescription);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TicketStoreTest, SaveInsideAnOpenTransactionIsRefusedAndLeavesItAlone)
{
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    // The caller's own transaction, with an uncommitted row in it; the store must refuse to write
    // in it rather than join, commit or roll it back.
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('callers own')")));

    const auto ins = store.insert(sampleTicket());
    EXPECT_TRUE(ins.failed());
    EXPECT_TRUE(ins.errorMessage.contains(QStringLiteral("within a transaction"))) << ins.errorMessage.toStdString();
    Ticket t = sampleTicket();
    t.ID = id;
    t.Company = QStringLiteral("changed");
    EXPECT_TRUE(store.save(t).failed());
    EXPECT_TRUE(store.deleteTicket(id).failed());
    // The caller's transaction is still open, neither committed nor rolled back.
    EXPECT_TRUE(db.inTransaction());
    // A second connection sees only committed rows: 1 here, while db inside its transaction sees
    // 2, which shows nothing the store did was committed.
    Database other;
    other.setDatabaseFile(db.databaseFile());
    ASSERT_TRUE(other.connect());
    EXPECT_EQ(other.select(QStringLiteral("SELECT count(*) FROM Customers")).idxField(1).integerValue(), 1);
    EXPECT_EQ(count(QStringLiteral("Customers")), 2);
    // Rolling back removes only the caller's row; the store's refused save never changed Company.
    EXPECT_TRUE(db.rollback());
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);
    EXPECT_EQ(store.load(id).value.Company, sampleTicket().Company);
    // Outside it, saving works again.
    EXPECT_TRUE(store.save(t).ok());
    EXPECT_EQ(store.load(id).value.Company, QStringLiteral("changed"));
}

// ---------------------------------------------------------------- writing back a ticket shown

TEST_F(TicketStoreTest, InsertShownGivesTheRowAsStored)
{
    TicketStore store(db);
    Ticket t = sampleTicket();
    // insertShown gives back the ticket as stored, with the ID the insert assigned.
    const StoreResult<Ticket> r = store.insertShown(t);
    ASSERT_TRUE(r.ok()) << r.errorMessage.toStdString();
    EXPECT_GT(r.value.ID, 0);
    t.ID = r.value.ID;
    // Once the ID is copied in, equality shows every other column reads back as it was given.
    EXPECT_EQ(r.value, t);
    EXPECT_EQ(store.load(t.ID).value, r.value);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TicketStoreTest, UpdateShownWritesWhileTheRowIsAsShown)
{
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    const Ticket shown = store.load(id).value;
    Ticket edited = shown;
    edited.City = QStringLiteral("Bern");
    // updateShown(id, edited, shown) writes edited only while the stored row still equals shown.
    const StoreResult<Ticket> r = store.updateShown(id, edited, shown);
    ASSERT_TRUE(r.ok()) << r.errorMessage.toStdString();
    EXPECT_EQ(r.value, edited);
    EXPECT_EQ(store.load(id).value, edited);
    // What it gives is what the next save compares with.
    Ticket again = edited;
    again.tracking = QStringLiteral("1Z-2");
    // The value returned by the last write is used as the new shown ticket, so a run of saves
    // needs no reload between them.
    ASSERT_TRUE(store.updateShown(id, again, r.value).ok());
    EXPECT_EQ(store.load(id).value, again);
    EXPECT_FALSE(db.inTransaction());
}

// Another program writes one column of the row; the value differs from the sample's.
QVariant otherValue(const TicketColumn& col, const Ticket& t)
{
    // Gives a value that differs from the ticket's current one for each column kind, so any single
    // column changed by another program can be detected. Text gets a suffix, a pop-up alternates
    // between 1 and 2 (any value other than 1 becomes 1), a boolean flips, and a grid loses its
    // first character and gains a prefix.
    switch (col.kind) {
    case ColumnKind::Text:
        return col.value(t).toString() + QStringLiteral(" (elsewhere)");
    case ColumnKind::Popup:
        return col.value(t).toInt() == 1 ? 2 : 1;
    case ColumnKind::Boolean:
        return col.value(t).toBool() ? 0 : 1;
    case ColumnKind::Grid:
        // The result is nine characters longer than the original text, so it always differs from
        // it; for "abc" it is "\telsewherebc".
        return QStringLiteral("\telsewhere") + col.value(t).toString().mid(1);
    case ColumnKind::Key:
        break;
    }
    // Reached only for the Key kind, which the caller skips; it is an empty QVariant.
    return {};
}

TEST_F(TicketStoreTest, UpdateShownOfARowChangedElsewhereWritesNothingAndGivesTheStoredRow)
{
    TicketStore store(db);
    Database other;
    other.setDatabaseFile(db.databaseFile());
    ASSERT_TRUE(other.connect());
    // One pass per non-key column, each on a newly inserted row, so a change made in an earlier
    // pass cannot affect the comparison.
    for (const TicketColumn& col : TicketColumns::all()) {
        if (col.kind == ColumnKind::Key)
            continue;
        SCOPED_TRACE(col.column);
        const qint64 id = store.insert(sampleTicket()).value;
        const Ticket shown = store.load(id).value;
        // Only the column name goes into the SQL text, taken from the column table; the value and
        // the ID are bound.
        ASSERT_TRUE(other.execute(QStringLiteral("UPDATE Customers SET %1 = ? WHERE ID = ?").arg(QLatin1String(col.column)),
                                  {otherValue(col, shown), id}));
        const Ticket stored = store.load(id).value;
        // Checks that otherValue really changed what load returns for this column, so a wrong
        // result below cannot come from an unchanged row.
        ASSERT_NE(stored, shown);

        Ticket mine = shown;
        mine.shipcomments = QStringLiteral("mine");
        const StoreResult<Ticket> r = store.updateShown(id, mine, shown);
        // changed means nothing was written; the result carries the row as stored, so the caller
        // can show what the other program wrote.
        EXPECT_TRUE(r.changed());
        EXPECT_EQ(r.value, stored);
        EXPECT_EQ(store.load(id).value, stored) << "written over";
        EXPECT_FALSE(db.inTransaction());

        // Told to, with the stored row as the one now shown, it writes.
        const StoreResult<Ticket> over = store.updateShown(id, mine, r.value);
        ASSERT_TRUE(over.ok());
        EXPECT_EQ(store.load(id).value, mine);
    }
}

TEST_F(TicketStoreTest, UpdateShownOfADeletedRowWritesNothing)
{
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    const Ticket shown = store.load(id).value;
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}));
    // A deleted row gives notFound, not changed, and the update does not insert it again.
    const StoreResult<Ticket> r = store.updateShown(id, shown, shown);
    EXPECT_TRUE(r.notFound());
    EXPECT_EQ(count(QStringLiteral("Customers")), 0);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TicketStoreTest, UpdateShownChecksInsideItsWriteSoAWriterInProgressIsSeen)
{
    // Another program holds the write lock and is changing the row when the save
    // starts: the save waits for it and then finds the row changed.
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    const Ticket shown = store.load(id).value;
    // When this returns, the other connection holds the write lock and has already set City, but
    // has not yet committed.
    WriterInProgress writer(db.databaseFile(), QStringLiteral("UPDATE Customers SET City = 'Elsewhere' WHERE ID = ?"),
                            {id});
    Ticket mine = shown;
    mine.City = QStringLiteral("Mine");
    // The comparison with shown has to be made inside the store's own write transaction: made
    // before the lock is taken, it would read the old City, find it equal to shown and then
    // overwrite the other program's change once the lock was free.
    const StoreResult<Ticket> r = store.updateShown(id, mine, shown);
    // Joins the writer before the checks, so its commit is finished and its result known.
    ASSERT_TRUE(writer.committed());
    EXPECT_TRUE(r.changed()) << r.errorMessage.toStdString();
    EXPECT_EQ(r.value.City, QStringLiteral("Elsewhere"));
    EXPECT_EQ(store.load(id).value.City, QStringLiteral("Elsewhere"));
}

TEST_F(TicketStoreTest, FailedInsertShownAndUpdateShownWriteNothing)
{
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    const Ticket shown = store.load(id).value;
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TRIGGER no_insert BEFORE INSERT ON Customers BEGIN SELECT RAISE(ABORT, 'insert refused'); END")));
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TRIGGER no_update BEFORE UPDATE ON Customers BEGIN SELECT RAISE(ABORT, 'update refused'); END")));
    const auto ins = store.insertShown(sampleTicket());
    EXPECT_TRUE(ins.failed());
    EXPECT_TRUE(ins.errorMessage.contains(QStringLiteral("insert refused")));
    Ticket mine = shown;
    mine.City = QStringLiteral("Mine");
    const auto upd = store.updateShown(id, mine, shown);
    EXPECT_TRUE(upd.failed());
    EXPECT_TRUE(upd.errorMessage.contains(QStringLiteral("update refused")));
    // As with insert and save, the Database still holds the failing statement's error text after
    // the call.
    EXPECT_EQ(db.errorMessage(), upd.errorMessage); // left for the error report
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);
    EXPECT_EQ(store.load(id).value, shown);
    EXPECT_FALSE(db.inTransaction());

    // Inside a caller's transaction both are refused and leave it open.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TRIGGER no_insert")));
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TRIGGER no_update")));
    // Triggers dropped first, so a refusal here can only come from the open transaction.
    ASSERT_TRUE(db.begin());
    EXPECT_TRUE(store.insertShown(sampleTicket()).failed());
    EXPECT_TRUE(store.updateShown(id, mine, shown).failed());
    EXPECT_TRUE(db.inTransaction());
    EXPECT_TRUE(db.rollback());
    EXPECT_EQ(store.load(id).value, shown);
}

TEST_F(TicketStoreTest, LoadOfARowWithoutValuesReadsEmptyZeroAndFalse)
{
    // As the exchange-file import leaves a row: some columns without value, the
    // pop-ups as index texts.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, Company, shippedvia, paidby) VALUES (12, 'Acme', '6', '2')")));
    TicketStore store(db);
    // The padded id text finds the row with ID 12.
    const auto r = store.load(QStringLiteral("00012"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value.ID, 12);
    EXPECT_EQ(r.value.Company, QStringLiteral("Acme"));
    // The text '6' is read back as the integer 6.
    EXPECT_EQ(r.value.shippedvia, 6);
    EXPECT_EQ(r.value.paidby, 2);
    EXPECT_EQ(r.value.taxrate, QString());
    EXPECT_EQ(r.value.salestatus, 0);
    EXPECT_FALSE(r.value.taxshipping);
    // A NULL grid column reads as the empty grid of its kind.
    EXPECT_EQ(GridText::read(r.value.invoice, GridKind::Invoice), GridCells(GridKind::Invoice));
}

TEST_F(TicketStoreTest, LoadOfNoSuchTicket)
{
    TicketStore store(db);
    store.insert(sampleTicket());
    // Not a number, empty, an ID no row has, and two SQL-looking texts: each must come back
    // notFound, not failed and not the inserted row.
    for (const QString& key : {QStringLiteral("n/a"), QString(), QStringLiteral("99999"), QStringLiteral("1 OR 1=1"),
                               QStringLiteral("1'")}) {
        const auto r = store.load(key);
        EXPECT_TRUE(r.notFound()) << key.toStdString();
    }
}

TEST_F(TicketStoreTest, LoadReportsAFailedSelect)
{
    // With Customers dropped every select fails, which load must report as failed with SQLite's
    // message rather than as notFound.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Customers")));
    TicketStore store(db);
    const auto r = store.load(QStringLiteral("00001"));
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.errorMessage.contains(QStringLiteral("no such table")));
    EXPECT_TRUE(db.error());
    // Listing reports the same failure.
    EXPECT_TRUE(store.listTickets(-1, QString()).failed());
}

TEST_F(TicketStoreTest, ListRowsHoldTheEightCellsWithTheIdText)
{
    const qint64 ids[] = {7, 42, 12345, 123456};
    for (const qint64 id : ids) {
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, FirstName, LastName, Company, receiveddate, "
                                              "duedate, shippeddate, jobdescription, Email) "
                                              "VALUES (?, 'F', 'L', 'C', 'r', 'd', 's', ?, 'e@x')"),
                               {id, QStringLiteral("job %1").arg(id)}));
    }
    // A row with nothing but an ID still lists, with empty text in the other seven cells.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID) VALUES (8)")));   // no values at all
    const QString nonAscii = QStringLiteral("Z\u00fcrich \u20ac \U0001F600 caf\u00e9");
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Customers SET Company = ?, LastName = '' WHERE ID = 42"), {nonAscii}));
    TicketStore store(db);
    const auto r = store.listTickets(-1, QString());
    ASSERT_TRUE(r.ok());
    const TicketList& list = r.value;
    // Rows come back in ascending ID order although ID 8 was inserted last.
    ASSERT_EQ(list.rowCount(), 5);
    EXPECT_EQ(list.cell(0, 0), QStringLiteral("00007"));
    EXPECT_EQ(list.cell(1, 0), QStringLiteral("00008"));
    EXPECT_EQ(list.cell(2, 0), QStringLiteral("00042"));
    EXPECT_EQ(list.cell(3, 0), QStringLiteral("12345"));
    // IDs with more than five digits are shown whole, not cut to five.
    EXPECT_EQ(list.cell(4, 0), QStringLiteral("123456"));
    EXPECT_EQ(list.id(4), 123456);
    // Column 3 (Company) keeps non-ASCII text, including a character outside the Basic
    // Multilingual Plane, unchanged.
    EXPECT_EQ(list.cell(2, 3), nonAscii);
    EXPECT_EQ(list.cell(2, 2), QString());
    EXPECT_EQ(list.cell(2, 7), QStringLiteral("job 42"));
    const QStringList row0 = {"00007", "F", "L", "C", "r", "d", "s", "job 7"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(list.cell(0, c), row0.at(c));
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(list.cell(1, c), QString());
    // Cells outside the list give an empty QString instead of failing.
    EXPECT_EQ(list.cell(0, 8), QString());   // no ninth cell
    EXPECT_EQ(list.cell(5, 0), QString());
    EXPECT_EQ(TicketList::headings().size(), 8);

    // A copy stands on its own.
    TicketList copy;
    {
        // The original is destroyed before copy is read, so the copy must hold its own data.
        TicketList original = list;
        copy = original;
    }
    EXPECT_EQ(copy.rowCount(), 5);
    EXPECT_EQ(copy.cell(2, 3), nonAscii);
    EXPECT_EQ(copy.cell(4, 7), QStringLiteral("job 123456"));
    EXPECT_EQ(TicketList::headings().at(6), QStringLiteral("Shipped Date"));
}

TEST_F(TicketStoreTest, SearchMatchesContainsCaseInsensitivelyOnTheChosenColumn)
{
    struct Row {
        const char* last;
        const char* company;
        const char* city;
        const char* state;
        const char* postal;
        const char* job;
        const char* comments;
    };
    const Row rows[] = {
        /*1*/ {"Smith", "Acme Corp", "Springfield", "IL", "62701", "500 flyers", "ring the bell"},
        /*2*/ {"SMITHERS", "Bolt & Nut", "Shelbyville", "il", "62565", "100% cotton shirts", "fragile"},
        /*3*/ {"Goldsmith", "O'Hara's Pub", "Capital City", "NY", "10001", "menu_cards", "none"},
        /*4*/ {"O'Brien", "Zeta", "Ogdenville", "CA", "90210", "banner  two blanks", "back door"},
        /*5*/ {"Jones", "Müller GmbH", "München", "BY", "80331", "Schilder", "Tür hinten"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (LastName, Company, City, State, PostalCode, "
                                              "jobdescription, shipcomments) VALUES (?,?,?,?,?,?,?)"),
                               {QString::fromUtf8(r.last), QString::fromUtf8(r.company), QString::fromUtf8(r.city),
                                QString::fromUtf8(r.state), QString::fromUtf8(r.postal), QString::fromUtf8(r.job),
                                QString::fromUtf8(r.comments)}));
    }
    struct Case {
        int item;
        const char* text;
        SearchOption option;
        std::set<qint64> ids;
    };
    const SearchOption C = SearchOption::Contains;
    // item indexes SearchItems (0 Company, 1 LastName, 5 the job description, 6 the ship comments,
    // by the cases' matches); -1 and 7 are out of range and list everything. The expected IDs
    // follow the rows' insert order as numbered above. % and _ in the text keep their LIKE
    // meaning, so for item 5 the text "0%s" is searched as %0%s%.
    const Case cases[] = {
        {1, "", C, {1, 2, 3, 4, 5}},             // empty text: everything
        {-1, "smith", C, {1, 2, 3, 4, 5}},       // no search item: everything
        {7, "smith", C, {1, 2, 3, 4, 5}},
        {1, "smith", C, {1, 2, 3}},
        {1, "SMITH", C, {1, 2, 3}},
        {1, "o'brien", C, {4}},
        {0, "o'hara's", C, {3}},
        {0, "'", C, {3}},
        {0, "'; DROP TABLE Customers; --", C, {}},
        {5, "%", C, {1, 2, 3, 4, 5}},            // % still a wildcard
        {5, "100%", C, {2}},
        {5, "0%s", C, {1, 2}},                   // "500 flyers", "100% cotton shirts"
        {5, "menu_c", C, {3}},
        {5, "u_c", C, {3}},                      // _ any one character
        {5, "  ", C, {4}},                       // blanks only are a real search
        {5, " ", C, {1, 2, 4}},
        {2, "ville", C, {2, 4}},
        {3, "IL", C, {1, 2}},
        {4, "627", C, {1}},
        {6, "DOOR", C, {4}},
        {0, "acme", C, {1}},
        {0, "zzz", C, {}},
        {0, "GMBH", C, {5}},
        {0, "müller", C, {5}},                   // same letters, same case
        {2, "mÜnchen", C, {}},                   // upper() folds A to Z only
        {1, "smith", SearchOption::IsExactly, {1}},
        {1, "smith", SearchOption::BeginsWith, {1, 2}},
        {1, "smith", SearchOption::EndsWith, {1, 3}},
    };
    TicketStore store(db);
    for (const Case& c : cases) {
        // The search text goes to listTickets as given; an empty text or an out-of-range item
        // means no filter.
        const auto r = store.listTickets(c.item, QString::fromUtf8(c.text), c.option);
        ASSERT_TRUE(r.ok()) << c.text;
        std::set<qint64> got;
        for (int i = 0; i < r.value.rowCount(); ++i)
            got.insert(r.value.id(i));
        EXPECT_EQ(got, c.ids) << "item " << c.item << " text '" << c.text << "'";
    }
    // The text that looks like a DROP TABLE statement only searched; all five rows are still
    // there.
    EXPECT_EQ(count(QStringLiteral("Customers")), 5);
    EXPECT_EQ(SearchItems::all().size(), 7u);
    EXPECT_STREQ(SearchItems::all()[5].text, "Description");
    // Each SearchItems entry pairs the heading text shown to the user with the column searched.
    EXPECT_STREQ(SearchItems::all()[5].column, "jobdescription");
}

TEST_F(TicketStoreTest, ListStatementNeverHoldsTheSearchText)
{
    // The search text is a bound parameter: for a Contains search on item 1 it is wrapped as '%'
    // || upper(?) || '%', so only the placeholder appears in the SQL.
    EXPECT_EQ(TicketStore::listStatement(1, true),
              QStringLiteral("SELECT ID, FirstName, LastName, Company, receiveddate, duedate, shippeddate, "
                             "jobdescription FROM Customers WHERE upper(LastName) LIKE '%' || upper(?) || '%'"));
    // With false as the second argument the statement has no WHERE clause at all.
    EXPECT_FALSE(TicketStore::listStatement(0, false).contains(QStringLiteral("WHERE")));
}

TEST_F(TicketStoreTest, StoreAddsNothingToTheFilesSchema)
{
    // The file keeps exactly the tables it was created with: listing, searching,
    // saving and deleting create no index, table or trigger in a user's file.
    auto schema = [&] {
        QStringList objects;
        // sqlite_master lists every table, index, trigger and view in the file with its type, so
        // any object the store created would change this list.
        RecordSet rs = db.select(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1"));
        while (!rs.isEOF()) {
            objects << rs.idxField(1).stringValue();
            rs.moveNext();
        }
        return objects;
    };
    const QStringList before = schema();
    TicketStore store(db);
    const qint64 id = store.insert(sampleTicket()).value;
    ASSERT_TRUE(store.listTickets(-1, QString()).ok());
    ASSERT_TRUE(store.listTickets(6, QStringLiteral("x")).ok());
    ASSERT_TRUE(store.load(id).ok());
    ASSERT_TRUE(store.save(store.load(id).value).ok());
    ASSERT_TRUE(store.deleteTicket(id).ok());
    EXPECT_EQ(schema(), before);
    // Checked separately, as text because scalar returns text: Customers has no index at all, not
    // even one the schema made.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                    "AND tbl_name = 'Customers'")),
              "0");
}

// Each test starts with two tickets: the victim with orders 100 and 101, the other with order 200,
// and three line items per order, so 2 customers, 3 orders and 9 line items in all.
class DeleteTest : public TicketStoreTest {
protected:
    void SetUp() override
    {
        TicketStoreTest::SetUp();
        TicketStore store(db);
        victim = store.insert(sampleTicket()).value;
        other = store.insert(sampleTicket()).value;
        // Two orders of the victim with line items, one order of the other ticket.
        for (const auto& [order, customer] : {std::pair<int, qint64>{100, victim}, {101, victim}, {200, other}}) {
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Orders (OrderNumber, CustomerID) VALUES (?, ?)"),
                                   {order, customer}));
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO LineItems (OrderNumber, ProductName) VALUES (?, 'p')"),
                                       {order}));
        }
    }

    // The counts and state the file must show when a delete changed nothing.
    void expectNothingDeleted()
    {
        EXPECT_EQ(count(QStringLiteral("Customers")), 2);
        EXPECT_EQ(count(QStringLiteral("Orders")), 3);
        EXPECT_EQ(count(QStringLiteral("LineItems")), 9);
        EXPECT_FALSE(db.inTransaction());
    }

    qint64 victim = 0;
    qint64 other = 0;
};

TEST_F(DeleteTest, DeletesTheTicketWithItsOrdersAndLineItems)
{
    TicketStore store(db);
    const auto r = store.deleteTicket(TicketIdText::fromId(victim));
    ASSERT_TRUE(r.ok()) << r.errorMessage.toStdString();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);
    EXPECT_EQ(count(QStringLiteral("Orders")), 1);
    // The three line items left belong to order 200, the other ticket's.
    EXPECT_EQ(count(QStringLiteral("LineItems")), 3);
    EXPECT_TRUE(store.load(other).ok());
    EXPECT_TRUE(store.load(victim).notFound());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CustomerID FROM Orders")), QString::number(other));
}

TEST_F(DeleteTest, ATicketWithoutOrdersAndANonIdAreHandled)
{
    TicketStore store(db);
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Orders WHERE CustomerID = ?"), {other}));
    // A ticket without orders still deletes; there are simply no orders or line items to remove.
    EXPECT_TRUE(store.deleteTicket(TicketIdText::fromId(other)).ok());
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);
    // Not an ID (no row selected): nothing sent, nothing open.
    for (const QString& key : {QString(), QStringLiteral("n/a"), QStringLiteral("1 OR 1=1")}) {
        // Keys that are not IDs give notFound without opening a transaction.
        EXPECT_TRUE(store.deleteTicket(key).notFound());
        EXPECT_FALSE(db.inTransaction());
    }
    // An ID no ticket has.
    EXPECT_TRUE(store.deleteTicket(QStringLiteral("99999")).notFound());
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(QStringLiteral("Customers")), 1);
}

TEST_F(DeleteTest, AFailureAnywhereRollsEverythingBack)
{
    struct Case {
        const char* trigger;
        const char* message;
    };
    // One trigger per table. The LineItems and Orders ones fire only for order 101, so some rows
    // may already be deleted when the abort comes, and expectNothingDeleted shows those deletes
    // were undone too.
    const Case cases[] = {
        {"CREATE TRIGGER t BEFORE DELETE ON Customers BEGIN SELECT RAISE(ABORT,'boom'); END", "boom"},
        {"CREATE TRIGGER t BEFORE DELETE ON LineItems WHEN old.OrderNumber = 101 BEGIN SELECT RAISE(ABORT,'items'); END",
         "items"},
        {"CREATE TRIGGER t BEFORE DELETE ON Orders WHEN old.OrderNumber = 101 BEGIN SELECT RAISE(ABORT,'orders'); END",
         "orders"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db.execute(QString::fromLatin1(c.trigger)));
        TicketStore store(db);
        const auto r = store.deleteTicket(TicketIdText::fromId(victim));
        EXPECT_TRUE(r.failed()) << c.message;
        EXPECT_TRUE(r.errorMessage.contains(QLatin1String(c.message))) << r.errorMessage.toStdString();
        // The report reads the failing statement's error from the database.
        EXPECT_NE(db.errorCode(), 0);
        EXPECT_EQ(db.errorMessage(), r.errorMessage);
        expectNothingDeleted();
        // Every case names its trigger t, so it is dropped before the next one is created.
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TRIGGER t")));
    }
}

TEST_F(DeleteTest, WaitsForAnotherProgramsWritingInsteadOfFailing)
{
    // Another connection on the file is writing (holding the write lock for a
    // moment) when the delete starts: the delete waits for it, within the busy
    // timeout, and then succeeds.
    WriterInProgress writer(db.databaseFile(),
                            QStringLiteral("INSERT INTO Customers (Company) VALUES ('other program')"), {});
    TicketStore store(db);
    // Starts while the other connection holds the write lock; the delete has to wait for the
    // commit instead of failing as busy.
    const auto r = store.deleteTicket(TicketIdText::fromId(victim));
    const bool otherCommitted = writer.committed();
    EXPECT_TRUE(r.ok()) << r.errorMessage.toStdString();
    EXPECT_TRUE(otherCommitted);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(store.load(victim).notFound());
    // The other ticket plus the row the other program inserted.
    EXPECT_EQ(count(QStringLiteral("Customers")), 2); // the other ticket and the other program's
    EXPECT_EQ(count(QStringLiteral("Orders")), 1);
}

TEST_F(DeleteTest, AFailedCommitIsReportedAndRolledBack)
{
    // A deferred foreign key makes the commit itself fail.
    ASSERT_TRUE(db.execute(QStringLiteral("PRAGMA foreign_keys = ON")));
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TABLE Keep (cid INTEGER REFERENCES Customers(ID) DEFERRABLE INITIALLY DEFERRED)")));
    // Keep now refers to the victim, so deleting it breaks the key, and that only shows when the
    // delete's transaction commits.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Keep VALUES (?)"), {victim}));
    TicketStore store(db);
    const auto r = store.deleteTicket(TicketIdText::fromId(victim));
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.errorMessage.contains(QStringLiteral("FOREIGN KEY"))) << r.errorMessage.toStdString();
    // The failed commit left no transaction open and deleted no customer, order or line item.
    expectNothingDeleted();
}

} // namespace
