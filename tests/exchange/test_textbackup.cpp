// The raw text backup: the exact bytes of its blocks, the file written whole from the
// database, and the "Export Database as Text" command with its dialog and messages.
#include "exchange/TextBackup.h"

#include "app/App.h"
#include "app/Schema.h"
#include "exchange/ExchangeCommands.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "AppFixture.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace wc;

namespace {

// The rule that opens every block: 58 hyphens, as FullBlockBytes checks.
const QByteArray kRule(58, '-');

// Every field is set and every choice is inside its list, so each status gets a word. The block
// written from it must equal kFullBlock byte for byte.
TextBackup::Record fullRecord()
{
    TextBackup::Record r;
    r.ID = QStringLiteral("12");
    r.contact = CustomerContact{"Acme Co.", "Ann", "Lee", "555-1234", "555-9876", "ann@example.com",
                                "1 Main St", "Springfield", "IL", "62701"};
    r.prioritymenu = 1;
    r.jobstatus = 2;
    r.paymentstatus = 3;
    r.paidby = 5;
    r.shipmentstatus = 1;
    r.shippedvia = 4;
    r.jobdescription = QStringLiteral("Business cards");
    r.itemID = QStringLiteral("BC-100");
    r.receiveddate = QStringLiteral("1/2/24");
    r.duedate = QStringLiteral("1/9/24");
    r.shippeddate = QStringLiteral("1/10/24");
    r.tracking = QStringLiteral("1Z999");
    r.shipcost2 = QStringLiteral("12.50");
    r.shipcomments = QStringLiteral("Leave at door");
    return r;
}

// Each field ends with '\r', and each group ends with an extra '\r'. Description and Shipping
// Comments put their value on the line after the label, and a single '\n' closes the block. The
// choices trace to words: priority 1 Rush, job 2 In Production, payment 3 Paid, paid by 5 Credit
// Card, shipment 1 Shipped, shipped via 4 FedEx.
const QByteArray kFullBlock = kRule + "\r\r"
    "Record ID: 12\r\r"
    "Company: Acme Co.\r"
    "First Name: Ann\r"
    "Last Name: Lee\r"
    "Phone: 555-1234\r"
    "Fax: 555-9876\r"
    "Email: ann@example.com\r"
    "Address: 1 Main St\r"
    "City: Springfield\r"
    "State: IL\r"
    "Zip Code: 62701\r\r"
    "Priority Status: Rush\r"
    "Job Status: In Production\r"
    "Payment Status: Paid\r"
    "Paid by: Credit Card\r"
    "Shipment Status: Shipped\r\r"
    "Description: \r"
    "Business cards\r\r"
    "Item ID: BC-100\r\r"
    "Received Date: 1/2/24\r"
    "Due Date: 1/9/24\r"
    "Shipped Date: 1/10/24\r\r"
    "Shipped Via: FedEx\r"
    "Tracking: 1Z999\r"
    "Shipcost: 12.50\r"
    "Shipping Comments: \r"
    "Leave at door\r"
    "\n";

// The block of a ticket with every field empty and every choice unset.
QByteArray emptyBlock(const QByteArray& id)
{
    // With nothing to print, every label stays. "Description: \r\r\r" is the label line, an empty
    // value line and the group break; "Shipping Comments: \r\r" is its label and an empty value
    // line.
    return kRule + "\r\r"
        "Record ID: " + id + "\r\r"
        "Company: \rFirst Name: \rLast Name: \rPhone: \rFax: \rEmail: \rAddress: \rCity: \rState: \r"
        "Zip Code: \r\r"
        "Priority Status: \rJob Status: \rPayment Status: \rPaid by: \rShipment Status: \r\r"
        "Description: \r\r\r"
        "Item ID: \r\r"
        "Received Date: \rDue Date: \rShipped Date: \r\r"
        "Shipped Via: \rTracking: \rShipcost: \rShipping Comments: \r\r"
        "\n";
}

QByteArray blockOf(const TextBackup::Record& r)
{
    QByteArray out;
    // appendBlock appends to the buffer it is given; starting from an empty one yields exactly one
    // block.
    TextBackup::appendBlock(out, r);
    return out;
}

} // namespace

// ---------------------------------------------------------------- blocks

TEST(TextBackup, FullBlockBytes)
{
    EXPECT_EQ(blockOf(fullRecord()), kFullBlock);
    EXPECT_EQ(kRule, QByteArray("----------------------------------------------------------"));
}

TEST(TextBackup, EmptyBlockHoldsTheLabelsAlone)
{
    // A default Record with only its ID set: the empty strings and unset choices must give the
    // bare labels of emptyBlock.
    TextBackup::Record r;
    r.ID = QStringLiteral("7");
    EXPECT_EQ(blockOf(r), emptyBlock("7"));

    // Choices outside their lists give no word either.
    for (qint64 bad : {qint64(-1), qint64(9), qint64(1000)}) {
        // The values -1, 9 and 1000 fall outside every list, so each of the six choices prints an
        // empty word and the block matches the empty one.
        r.prioritymenu = r.jobstatus = r.paymentstatus = r.paidby = r.shipmentstatus = r.shippedvia = bad;
        EXPECT_EQ(blockOf(r), emptyBlock("7")) << bad;
    }
    // Unlike the printed sheets, the backup never writes "None Selected" for a choice without a
    // word.
    EXPECT_FALSE(blockOf(r).contains("None Selected"));
}

TEST(TextBackup, StatusWords)
{
    struct Case {
        const char* column;
        qint64 index;
        const char* word;
    };
    // For each column these are the last index with a word and the first without one; for example
    // prioritymenu 4 gives "Low" and 5 gives "". Index 0 of prioritymenu and -1 of shippedvia also
    // give "".
    const Case cases[] = {
        {"prioritymenu", 0, ""},         {"prioritymenu", 1, "Rush"},       {"prioritymenu", 4, "Low"},
        {"prioritymenu", 5, ""},         {"jobstatus", 3, "Waiting on Supplies"}, {"jobstatus", 5, "Other"},
        {"jobstatus", 6, ""},            {"paymentstatus", 4, "Refunded"}, {"paymentstatus", 5, "Other"},
        {"paidby", 5, "Credit Card"},    {"paidby", 6, "Other"},           {"paidby", 7, ""},
        {"shipmentstatus", 2, "Not Shipped"}, {"shipmentstatus", 9, ""},   {"shippedvia", 2, "Company Truck"},
        {"shippedvia", 7, "Other"},      {"shippedvia", 8, ""},            {"shippedvia", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextBackup::statusWord(c.column, c.index), QString::fromUtf8(c.word)) << c.column << " " << c.index;
}

TEST(TextBackup, MultiLineValuesKeepTheirOwnLineBreaks)
{
    TextBackup::Record r = fullRecord();
    // The description mixes "\n", "\r\n" and a lone "\r". The block writes them as given rather
    // than normalising them to '\r'.
    r.jobdescription = QStringLiteral("first line\nsecond line\r\nthird line");
    r.shipcomments = QStringLiteral("fragile\rthis side up");
    const QByteArray block = blockOf(r);
    EXPECT_TRUE(block.contains("Shipment Status: Shipped\r\rDescription: \r"
                               "first line\nsecond line\r\nthird line\r\r"
                               "Item ID: BC-100\r\r"));
    EXPECT_TRUE(block.endsWith("Shipping Comments: \rfragile\rthis side up\r\n"));
    // The three '\n' bytes come from the description's "\n", its "\r\n", and the one that closes
    // the block.
    EXPECT_EQ(block.count('\n'), 3); // two in the description, one after the block
}

TEST(TextBackup, TextIsUtf8)
{
    TextBackup::Record r = fullRecord();
    r.contact.Company = QStringLiteral("Zoë & Søn");
    // Values are encoded as UTF-8: ë becomes the bytes C3 AB and ø becomes C3 B8.
    EXPECT_TRUE(blockOf(r).contains("Company: Zo\xc3\xab & S\xc3\xb8n\r"));
}

// ---------------------------------------------------------------- from the database

namespace {

// Works on a bare Database with no application: a fresh file in a temporary folder, with the
// schema's tables created before each test.
class TextBackupDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = test::freshDir();
        db.setDatabaseFile(path("backup.rsd"));
        ASSERT_TRUE(db.createDatabaseFile());
        ASSERT_TRUE(Schema::createMissingTables(db));
    }
    // Passing -1 turns off the injected write failure, so a test that stops early with the failure
    // still armed does not affect the next test.
    void TearDown() override { SafeFile::failNextWriteAfter(-1); }

    QString path(const char* name) const { return m_dir->path() + QLatin1Char('/') + QLatin1String(name); }

    void insertFull()
    {
        // This row is fullRecord as stored, with ID 12 and the same choice numbers. It also fills
        // invoice, subtotal, grandtotal and taxrate, which the backup must leave out.
        ASSERT_TRUE(db.execute(
            QStringLiteral("INSERT INTO Customers (ID, Company, FirstName, LastName, Phone, Fax, Email, Address, "
                           "City, State, PostalCode, prioritymenu, jobstatus, paymentstatus, paidby, "
                           "shipmentstatus, shippedvia, jobdescription, itemID, receiveddate, duedate, "
                           "shippeddate, tracking, shipcost2, shipcomments, invoice, subtotal, grandtotal, "
                           "taxrate) VALUES (12, 'Acme Co.', 'Ann', 'Lee', '555-1234', '555-9876', "
                           "'ann@example.com', '1 Main St', 'Springfield', 'IL', '62701', 1, 2, 3, 5, 1, 4, "
                           "'Business cards', 'BC-100', '1/2/24', '1/9/24', '1/10/24', '1Z999', '12.50', "
                           "'Leave at door', '\tgrid', '99.00', '104.00', '5')")))
            << db.errorMessage().toStdString();
    }
    void insertMany(int n, int descriptionLength)
    {
        // All rows go in within one begin/commit pair; IDs are assigned by the table, starting at
        // 1.
        ASSERT_TRUE(db.begin());
        const QString description(descriptionLength, QLatin1Char('d'));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, jobdescription) VALUES (?, ?)"),
                                   {QStringLiteral("Company %1").arg(i), description}));
        ASSERT_TRUE(db.commit());
    }
    // Only the file itself in the folder: no temporary file left behind.
    QStringList filesInFolder() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    Database db;
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

TEST_F(TextBackupDbTest, FullTicketFromItsRow)
{
    insertFull();
    const QString out = path("backup.txt");
    EXPECT_EQ(TextBackup::write(db, out), TextBackup::Result::Ok);
    EXPECT_EQ(test::readFile(out), kFullBlock); // grids, amounts and tax rate are left out
}

TEST_F(TextBackupDbTest, TwoTicketsInTheDatabaseOrder)
{
    insertFull();
    // Ticket 7 has a 0, a NULL (paymentstatus) and an out-of-range 9 (shipmentstatus) among its
    // choices. All of them must print no word.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (ID, prioritymenu, jobstatus, paymentstatus, paidby, "
                                          "shipmentstatus, shippedvia) VALUES (7, 0, 0, NULL, 0, 9, 0)")));
    const QString out = path("backup.txt");
    EXPECT_EQ(TextBackup::write(db, out), TextBackup::Result::Ok);
    // Ticket 7 comes first (the table's key order); unset, missing and unknown choices
    // all leave their labels alone.
    EXPECT_EQ(test::readFile(out), emptyBlock("7") + kFullBlock);
}

TEST_F(TextBackupDbTest, ZeroTicketsGiveAnEmptyFile)
{
    const QString out = path("backup.txt");
    // An earlier backup is replaced even when there are no rows: the file stays but shrinks to
    // zero bytes.
    ASSERT_TRUE(test::writeFile(out, "earlier backup"));
    EXPECT_EQ(TextBackup::write(db, out), TextBackup::Result::Ok);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(QFileInfo(out).size(), 0);
}

TEST_F(TextBackupDbTest, ChunksJoinToTheWholeBackup)
{
    insertMany(5, 10);
    QByteArray whole;
    {
        RecordSet rows = db.select(TextBackup::selectSql());
        // With the default chunk size, the callback collects everything into one buffer; five
        // rules confirm five blocks.
        ASSERT_TRUE(TextBackup::produce(rows, [&](const QByteArray& c) {
            whole += c;
            return true;
        }));
        EXPECT_FALSE(rows.error());
    }
    EXPECT_EQ(whole.count(kRule), 5);

    QList<QByteArray> chunks;
    {
        RecordSet rows = db.select(TextBackup::selectSql());
        ASSERT_TRUE(TextBackup::produce(rows, [&](const QByteArray& c) {
            chunks << c;
            return true;
        }, 1));
    }
    EXPECT_EQ(chunks.size(), 5); // one block a chunk
    EXPECT_EQ(chunks.join(), whole);

    // A refused chunk stops it.
    int calls = 0;
    RecordSet rows = db.select(TextBackup::selectSql());
    // The callback returns true on its first call and false on its second, so produce stops after
    // two calls and returns false.
    EXPECT_FALSE(TextBackup::produce(rows, [&](const QByteArray&) { return ++calls < 2; }, 1));
    EXPECT_EQ(calls, 2);
}

TEST_F(TextBackupDbTest, AFileThatCannotBeCreated)
{
    insertFull();
    ASSERT_TRUE(test::writeFile(path("file"), "x"));
    // A path under a regular file cannot be created, and a folder cannot be opened as a file; both
    // cases report OpenError.
    EXPECT_EQ(TextBackup::write(db, path("file") + QStringLiteral("/backup.txt")), TextBackup::Result::OpenError);
    EXPECT_EQ(TextBackup::write(db, m_dir->path()), TextBackup::Result::OpenError); // a folder
}

TEST_F(TextBackupDbTest, AFailingQueryLeavesTheOldBackup)
{
    insertFull();
    const QString out = path("backup.txt");
    ASSERT_TRUE(test::writeFile(out, "earlier backup\r\n"));
    // Renaming the table makes the backup's select fail. Write reports DbError, keeps the earlier
    // file untouched, and creates no new one.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Customers RENAME TO Gone")));
    EXPECT_EQ(TextBackup::write(db, out), TextBackup::Result::DbError);
    EXPECT_EQ(db.errorMessage(), QStringLiteral("no such table: Customers"));
    EXPECT_EQ(test::readFile(out), QByteArray("earlier backup\r\n"));
    // With no earlier backup, none is created.
    EXPECT_EQ(TextBackup::write(db, path("new.txt")), TextBackup::Result::DbError);
    EXPECT_FALSE(QFile::exists(path("new.txt")));
}

TEST_F(TextBackupDbTest, ARowThatFailsPartWayLeavesTheOldBackup)
{
    insertMany(3, 10);
    // The second row's extra column overflows when it is read.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Customers RENAME TO Stored")));
    // The view adds the column boom. For ID 2 it is 2 - 9223372036854775807 - 3 =
    // -9223372036854775808, and abs() of that raises "integer overflow" while the second row is
    // read, after the first block has been produced.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE VIEW Customers AS SELECT *, abs(ID - 9223372036854775807 - 3) "
                                          "AS boom FROM Stored")));
    const QString out = path("backup.txt");
    ASSERT_TRUE(test::writeFile(out, "earlier backup"));
    EXPECT_EQ(TextBackup::write(db, out), TextBackup::Result::DbError);
    EXPECT_EQ(db.errorMessage(), QStringLiteral("integer overflow"));
    EXPECT_EQ(test::readFile(out), QByteArray("earlier backup"));
    // No temporary file remains beside the database and the kept backup.
    EXPECT_EQ(filesInFolder(), (QStringList{"backup.rsd", "backup.txt"}));
}

TEST_F(TextBackupDbTest, AnInjectedWriteFailureLeavesTheOldBackup)
{
    // 2000 descriptions of 300 characters come to more than 600000 bytes. The failure is armed at
    // 0, 100 and 300 KiB: at once, early, and partway through.
    insertMany(2000, 300); // several chunks
    const QString out = path("backup.txt");
    for (qint64 after : {qint64(0), qint64(100), qint64(300 * 1024)}) {
        ASSERT_TRUE(test::writeFile(out, "earlier backup"));
        SafeFile::failNextWriteAfter(after);
        EXPECT_EQ(TextBackup::write(db, out), TextBackup::Result::IoError) << after;
        EXPECT_EQ(test::readFile(out), QByteArray("earlier backup")) << after;
        EXPECT_EQ(filesInFolder(), (QStringList{"backup.rsd", "backup.txt"})) << after;
    }
    // The seam is used up: the next write succeeds.
    EXPECT_EQ(TextBackup::write(db, out), TextBackup::Result::Ok);
    EXPECT_GT(QFileInfo(out).size(), 2000 * 300);
}

TEST_F(TextBackupDbTest, AFullDiskLeavesTheOldBackup)
{
    // A file-size limit makes the disk "full", without root: once in the middle of a
    // large write, and once just past the first chunk, so that only the last few
    // blocks, held in the file's buffer, fail when they are flushed at the end.
    insertMany(200, 1000);
    QList<QByteArray> chunks;
    {
        RecordSet rows = db.select(TextBackup::selectSql());
        ASSERT_TRUE(TextBackup::produce(rows, [&](const QByteArray& c) {
            chunks << c;
            return true;
        }));
    }
    // 200 rows of 1000-character descriptions come out as two chunks by default, the second under
    // 16 KiB.
    ASSERT_EQ(chunks.size(), 2);
    ASSERT_LT(chunks[1].size(), 16 * 1024); // small enough to wait in the buffer

    const QString out = path("backup.txt");
    // The 64 KiB limit is hit partway through the first chunk. The second limit lets the first
    // chunk through, so only the buffered second chunk fails, when it is flushed at the end.
    for (const rlim_t limit : {rlim_t(64 * 1024), rlim_t(chunks[0].size() + 1024)}) {
        SCOPED_TRACE(limit);
        ASSERT_TRUE(test::writeFile(out, "earlier backup"));
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit low = old;
        low.rlim_cur = limit;
        // SIGXFSZ is ignored so that passing the file-size limit makes the write return an error
        // instead of ending the test process.
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
        const TextBackup::Result result = TextBackup::write(db, out);
        // The limit and the signal handler are restored straight after the write, before any
        // check, so the rest of the run writes normally.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        EXPECT_EQ(result, TextBackup::Result::IoError);
        EXPECT_EQ(test::readFile(out), QByteArray("earlier backup"));
        EXPECT_EQ(filesInFolder(), (QStringList{"backup.rsd", "backup.txt"}));
    }
}

// ---------------------------------------------------------------- the menu command

namespace {

// Runs the command inside an opened application; tickets are inserted directly into the
// application's database.
class ExportTextCommandTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        test::AppFixture::SetUp();
        ASSERT_TRUE(openApp());
        m_dir = test::freshDir();
    }
    void TearDown() override
    {
        // The injected write failure is turned off before the application fixture's own teardown
        // runs.
        SafeFile::failNextWriteAfter(-1);
        test::AppFixture::TearDown();
    }
    QString path(const char* name) const { return m_dir->path() + QLatin1Char('/') + QLatin1String(name); }
    void addTicket(const QString& company)
    {
        ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company) VALUES (?)"), {company}));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

TEST_F(ExportTextCommandTest, CancelledWritesNothing)
{
    // An empty file name is a cancelled dialog. The command still returns true, with no message
    // and no beep, after offering its prompt and default name.
    Dialogs::setNextFileName(QString());
    EXPECT_TRUE(ExchangeCommands::exportDatabaseAsText(database()));
    EXPECT_EQ(Dialogs::lastFilePrompt(), QStringLiteral("Export Job Orders to"));
    EXPECT_EQ(Dialogs::lastSuggestedName(), QStringLiteral("Workcard_Raw_Text_Backup.txt"));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    EXPECT_EQ(Dialogs::beepCount(), 0);
}

TEST_F(ExportTextCommandTest, WritesEveryTicketQuietly)
{
    addTicket(QStringLiteral("First Co"));
    addTicket(QStringLiteral("Second Co"));
    const QString out = path("Workcard_Raw_Text_Backup.txt");
    Dialogs::setNextFileName(out);
    EXPECT_TRUE(ExchangeCommands::exportDatabaseAsText(database()));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    EXPECT_EQ(Dialogs::beepCount(), 0);
    const QByteArray text = test::readFile(out);
    // Each block starts with the rule, a blank line and "Record ID: ". The IDs 1 and 2 come from
    // the table in insertion order.
    EXPECT_EQ(text.count(kRule + "\r\rRecord ID: "), 2);
    EXPECT_TRUE(text.contains("Record ID: 1\r\rCompany: First Co\r"));
    EXPECT_TRUE(text.contains("Record ID: 2\r\rCompany: Second Co\r"));
    // Only block ends contain '\n', so two tickets give two, the last at the very end of the file.
    EXPECT_EQ(text.count('\n'), 2);
    EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST_F(ExportTextCommandTest, Failures)
{
    addTicket(QStringLiteral("Acme"));
    ASSERT_TRUE(test::writeFile(path("file"), "x"));
    const QString out = path("backup.txt");

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString target;
        QString message;
        int beeps;
    };
    // File failures show "Export Error" and beep once; a query failure shows "Database Error: 1"
    // with the database's message and does not beep. The "query fails" case comes last because it
    // removes the Customers table for the rest of the test.
    const Case cases[] = {
        {"cannot create", [] {}, path("file") + QStringLiteral("/backup.txt"),
         QStringLiteral("Export Error\n\nCould not create the customers file."), 1},
        {"cannot write", [] { SafeFile::failNextWriteAfter(10); }, out,
         QStringLiteral("Export Error\n\nCould not write the customers file."), 1},
        {"query fails", [this] { ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE Customers RENAME TO Gone"))); },
         out, QStringLiteral("Database Error: 1\n\nno such table: Customers"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the recorded dialogs and rewrites the earlier backup, so its message,
        // beep count and kept file are checked on their own.
        Dialogs::resetRecord();
        ASSERT_TRUE(test::writeFile(out, "earlier backup"));
        c.arrange();
        Dialogs::setNextFileName(c.target);
        // The command returns true even when the export fails; the failure shows only through the
        // message and the beep.
        EXPECT_TRUE(ExchangeCommands::exportDatabaseAsText(database()));
        EXPECT_EQ(Dialogs::shownMessages(), QStringList{c.message});
        EXPECT_EQ(Dialogs::beepCount(), c.beeps);
        EXPECT_EQ(test::readFile(out), QByteArray("earlier backup"));
    }
}
