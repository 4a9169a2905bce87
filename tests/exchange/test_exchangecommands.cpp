// The File menu's exchange commands with a running application object: dialogs,
// messages, the database report and the printed labels.
#include "exchange/ExchangeCommands.h"
#include "exchange/ExchangeTransfer.h"

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/FileIdentity.h"
#include "platform/FileTypes.h"
#include "platform/SafeFile.h"
#include "FileSizeLimit.h"
#include "SampleTicket.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace wc;

namespace {

class ExchangeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removing the database file before App::create means eventOpen starts from a file with no
        // tickets. Every count() check then depends only on what the test itself adds.
        QFile::remove(App::databasePath());
        Dialogs::resetRecord();
        App::create();
        // db() and database() both reach the database through App::instance(), so they can be used
        // only once this open has succeeded.
        ASSERT_TRUE(App::instance()->eventOpen());
        m_dir = test::freshDir();
    }
    void TearDown() override
    {
        // Passing -1 for both reads and writes means a failure a test armed but never used cannot
        // make the next test's file access fail.
        SafeFile::failNextReadAfter(-1);
        SafeFile::failNextWriteAfter(-1);
        // The application is destroyed before its database file is removed, so the file is not
        // removed while the application still uses it.
        App::destroy();
        QFile::remove(App::databasePath());
        Dialogs::resetRecord();
    }

    // The pointer from OrdersDB is dereferenced without a check, so this is valid only after
    // SetUp's eventOpen passed.
    Database& db() { return *App::instance()->OrdersDB(); }
    // The database as the application object gives it to the commands.
    DatabaseAccess database() { return App::instance()->databaseAccess(); }
    // Export and import files go in this test's own temporary folder, never beside the database,
    // except where a test places a file there on purpose.
    QString path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }

    // Inserts n tickets in one transaction. Ticket i gets "Company i", "First i", "Last i", "i
    // Main Street", "City i", "ST" and postal code 10000 + i, and each of the six list columns is
    // set to 1. An ASSERT in this void helper returns only from the helper, so the calling test
    // carries on after a failed insert.
    void addTickets(int n)
    {
        ASSERT_TRUE(db().begin());
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(db().execute(
                QStringLiteral("INSERT INTO Customers (Company, FirstName, LastName, Address, City, State, "
                               "PostalCode, prioritymenu, jobstatus, paymentstatus, shipmentstatus, paidby, "
                               "shippedvia) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 1, 1, 1)"),
                {QStringLiteral("Company %1").arg(i), QStringLiteral("First%1").arg(i),
                 QStringLiteral("Last%1").arg(i), QStringLiteral("%1 Main Street").arg(i),
                 QStringLiteral("City%1").arg(i), QStringLiteral("ST"), QStringLiteral("%1").arg(10000 + i)}));
        }
        ASSERT_TRUE(db().commit());
    }

    // Counts Customers rows with a query whose only column is read by idxField(1); most tests use
    // it to show that a failed command added or kept nothing.
    qint64 count()
    {
        RecordSet rs = db().select(QStringLiteral("SELECT count(*) FROM Customers"));
        return rs.idxField(1).integerValue();
    }

    // The temporary folder is created fresh in each SetUp; everything written under it goes away
    // with it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

// ---------------------------------------------------------------- export

TEST_F(ExchangeCommandsTest, ExportCancelledDoesNothing)
{
    // An empty file name is the save dialog's cancel answer. The command still returns true and
    // shows nothing, and the prompt and suggested name are recorded even though nothing is
    // written.
    Dialogs::setNextFileName(QString());
    EXPECT_TRUE(ExchangeCommands::exportCustomers(database()));
    EXPECT_EQ(Dialogs::lastFilePrompt(), QStringLiteral("Export Job Orders to"));
    EXPECT_EQ(Dialogs::lastSuggestedName(), QStringLiteral("Workcard_Customer_Database.txt"));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    EXPECT_EQ(Dialogs::beepCount(), 0);
}

// Three tickets give three lines, each ending in "\n", with fields joined by "|,|". The empty
// Phone is written as "No Data". List value 1 in each column comes out as Rush, Finished,
// Unbilled, PayPal, Pickup and Shipped.
TEST_F(ExchangeCommandsTest, ExportWritesTheFileQuietly)
{
    addTickets(3);
    const QString out = path(QStringLiteral("Workcard_Customer_Database.txt"));
    Dialogs::setNextFileName(out);
    EXPECT_TRUE(ExchangeCommands::exportCustomers(database()));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    const QByteArray text = test::readFile(out);
    EXPECT_EQ(text.count('\n'), 3);
    EXPECT_TRUE(text.startsWith("Company 0|,|First0|,|Last0|,|No Data|,|"));
    EXPECT_TRUE(text.contains("|,|Rush|,|Finished|,|Unbilled|,|PayPal|,|Pickup|,|Shipped\n"));
}

// The chosen path runs through an ordinary file as if it were a folder, so the file cannot be
// created. File errors beep once and show "Export Error" with the reason.
TEST_F(ExchangeCommandsTest, ExportToAPlaceThatCannotBeCreated)
{
    const QString blocker = path(QStringLiteral("file"));
    ASSERT_TRUE(test::writeFile(blocker, "x"));
    Dialogs::setNextFileName(blocker + QStringLiteral("/out.txt"));
    EXPECT_TRUE(ExchangeCommands::exportCustomers(database()));
    EXPECT_EQ(Dialogs::beepCount(), 1);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Export Error\n\nCould not create the customers file.")});
}

// failNextWriteAfter(0) makes the first write fail. The earlier file's bytes must survive, so the
// export must not cut the target short before its new content is fully written.
TEST_F(ExchangeCommandsTest, ExportWriteFailureKeepsTheOldFile)
{
    addTickets(2);
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(test::writeFile(out, "earlier export\n"));
    SafeFile::failNextWriteAfter(0);
    Dialogs::setNextFileName(out);
    EXPECT_TRUE(ExchangeCommands::exportCustomers(database()));
    EXPECT_EQ(Dialogs::beepCount(), 1);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Export Error\n\nCould not write the customers file.")});
    EXPECT_EQ(test::readFile(out), QByteArray("earlier export\n"));
}

// Twenty tickets make a file larger than the 1024-byte limit, while the old file fits under it.
// The last check counts hidden files too, so a leftover partial file beside out.txt would fail the
// test.
TEST_F(ExchangeCommandsTest, ExportOnAFullDiskKeepsTheOldFileAndSaysSo)
{
    addTickets(20);
    const QString out = path(QStringLiteral("out.txt"));
    const QByteArray old = "earlier export\nof several\r\nlines\n";
    ASSERT_TRUE(test::writeFile(out, old));
    Dialogs::setNextFileName(out);
    {
        // The file would be larger than this; the old one is smaller.
        test::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        // The size limit holds only inside this block, so later reads of the old file are not held
        // back by it.
        EXPECT_TRUE(ExchangeCommands::exportCustomers(database()));
    }
    EXPECT_EQ(Dialogs::beepCount(), 1);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Export Error\n\nCould not write the customers file.")});
    EXPECT_EQ(test::readFile(out), old);
    EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// With the Customers table renamed, the export's query fails. Database errors show "Database
// Error:" with SQLite's code and message and no beep, unlike the file errors above.
TEST_F(ExchangeCommandsTest, ExportDatabaseErrorKeepsTheOldFile)
{
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(test::writeFile(out, "earlier export\n"));
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE Customers RENAME TO Gone")));
    Dialogs::setNextFileName(out);
    EXPECT_TRUE(ExchangeCommands::exportCustomers(database()));
    EXPECT_EQ(Dialogs::beepCount(), 0);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Database Error: 1\n\nno such table: Customers")});
    EXPECT_EQ(test::readFile(out), QByteArray("earlier export\n"));
}

// Either export aimed at the open database file, by its own path or any other way to
// the same file, is refused before anything is touched: the database stays byte for
// byte as it was, open and usable.
TEST_F(ExchangeCommandsTest, ExportsRefuseTheOpenDatabaseFile)
{
    // The two tickets make the database file non-empty, so the byte-for-byte comparison below has
    // real content to compare.
    addTickets(2);
    const QString dbPath = App::databasePath();
    const QFileInfo dbInfo(dbPath);
    const QString symlink = path(QStringLiteral("link-to-db.txt"));
    ASSERT_TRUE(QFile::link(dbPath, symlink));
    const QString hardLink = dbInfo.absolutePath() + QStringLiteral("/hard-link-to-db.txt");
    // This uses POSIX link(2). The hard link sits in the database's own folder, so it is on the
    // same file system as the file it links to.
    ASSERT_EQ(::link(QFile::encodeName(dbPath).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString otherSpelling = dbInfo.absolutePath() + QStringLiteral("/./../") + dbInfo.dir().dirName()
        + QLatin1Char('/') + dbInfo.fileName();
    // The database's journal and write-ahead log, there or not, are the database too.
    const QString journalLink = path(QStringLiteral("link-to-journal.txt"));
    // These links are created whether or not the journal or the write-ahead log exists at the
    // moment, so a link may point at nothing.
    ASSERT_TRUE(QFile::link(dbPath + QStringLiteral("-journal"), journalLink));
    const QString walLink = path(QStringLiteral("link-to-wal.txt"));
    ASSERT_TRUE(QFile::link(dbPath + QStringLiteral("-wal"), walLink));

    struct Target {
        const char* name;
        QString path;
    };
    const Target targets[] = {
        {"the database file", dbPath},
        {"a symbolic link to it", symlink},
        {"a hard link to it", hardLink},
        {"another spelling of its path", otherSpelling},
        {"a link to its journal", journalLink},
        {"a link to its write-ahead log", walLink},
    };
    struct Command {
        const char* name;
        std::function<bool()> run;
    };
    const Command commands[] = {
        {"Export Database as Text", [this] { return ExchangeCommands::exportDatabaseAsText(database()); }},
        {"Export Workcards...", [this] { return ExchangeCommands::exportCustomers(database()); }},
    };
    // The folder's listing is taken once. Every refused export must leave it unchanged, with no
    // temporary, journal or other file left behind.
    const QStringList dbFolder = dbInfo.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The 2 tickets from addTickets plus one insert per pass, over 2 commands × 6 targets = 12
    // passes, make 14 tickets at the end.
    qint64 tickets = count();
    for (const Command& command : commands) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(command.name) + " to " + target.name);
            // Clearing the record each pass means beepCount and shownMessages describe this
            // attempt alone.
            Dialogs::resetRecord();
            const QByteArray before = test::readFile(dbPath);
            ASSERT_TRUE(before.startsWith("SQLite format 3"));
            Dialogs::setNextFileName(target.path);
            EXPECT_TRUE(command.run());
            EXPECT_EQ(Dialogs::beepCount(), 1);
            EXPECT_EQ(Dialogs::shownMessages(),
                      QStringList{QStringLiteral("Export Error\n\nThis file is Workcard's own database. "
                                                 "Choose another name for the export.")});
            // The file is compared after the command, before this pass's insert, so any write the
            // refusal made would show here.
            EXPECT_EQ(test::readFile(dbPath), before);
            EXPECT_TRUE(QFileInfo(symlink).isSymLink());
            EXPECT_TRUE(isSameFile(hardLink, dbPath));
            EXPECT_EQ(dbInfo.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), dbFolder);

            // Still the open database: a ticket saved now is there, and the file checks whole.
            ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company) VALUES (?)"),
                                     {QStringLiteral("Saved after")}));
            EXPECT_EQ(count(), ++tickets);
            // SQLite's integrity_check returns a single row "ok" when the file is sound.
            RecordSet check = db().select(QStringLiteral("PRAGMA integrity_check"));
            EXPECT_EQ(check.idxField(1).stringValue(), QStringLiteral("ok"));
        }
    }
    // A second connection to the file finds every ticket.
    Database other;
    other.setDatabaseFile(dbPath);
    ASSERT_TRUE(other.connect());
    RecordSet rs = other.select(QStringLiteral("SELECT count(*) FROM Customers"));
    EXPECT_EQ(rs.idxField(1).integerValue(), tickets);
    // The hard link lies in the database's folder, outside the temporary folder, and TearDown
    // removes only the database file, so it is removed here.
    QFile::remove(hardLink);
}

// A file that merely holds the same bytes as the database is another file: it is
// written as usual.
TEST_F(ExchangeCommandsTest, ACopyOfTheDatabaseIsAnOrdinaryTarget)
{
    // The refusal must go by file identity, not content: a byte-for-byte copy is still a different
    // file.
    addTickets(1);
    const QString copy = path(QStringLiteral("copy.rsd"));
    ASSERT_TRUE(QFile::copy(App::databasePath(), copy));
    Dialogs::setNextFileName(copy);
    EXPECT_TRUE(ExchangeCommands::exportDatabaseAsText(database()));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
    // The text export writes each value as "Field: value" and ends lines with a CR.
    EXPECT_TRUE(test::readFile(copy).contains("Company: Company 0\r"));
}

// ---------------------------------------------------------------- import

TEST_F(ExchangeCommandsTest, ImportCancelledDoesNothing)
{
    // The import takes a callback to refresh the ticket list. The count it leaves shows whether
    // the import reached its end.
    int refreshed = 0;
    Dialogs::setNextFileName(QString());
    EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
    EXPECT_EQ(Dialogs::lastFilePrompt(), QStringLiteral("Select a Job Order file to import"));
    EXPECT_EQ(Dialogs::lastFileFilter(), QStringLiteral("text"));
    // The "text" type has no extension: the dialog offers every file.
    EXPECT_EQ(FileTypes::dialogFilter(QStringLiteral("text")), QStringLiteral("text (*)"));
    EXPECT_EQ(refreshed, 0);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

TEST_F(ExchangeCommandsTest, ImportAddsTicketsAndRefreshesTheList)
{
    addTickets(1);
    const QString in = path(QStringLiteral("in.txt"));
    // Two non-empty lines make two tickets and the blank line makes none, so the count goes from 1
    // to 3. The refresh runs once per import, not once per ticket.
    ASSERT_TRUE(test::writeFile(in, "A|,|x\r\nB\r\n\r\n"));
    int refreshed = 0;
    Dialogs::setNextFileName(in);
    EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());

    // An empty file still ends in a refresh.
    ASSERT_TRUE(test::writeFile(in, ""));
    Dialogs::setNextFileName(in);
    EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(count(), 3);
}

TEST_F(ExchangeCommandsTest, ImportOfAFileThatCannotBeOpened)
{
    int refreshed = 0;
    // A missing file fails at opening: one beep, "Import Error" naming the open, and no refresh.
    Dialogs::setNextFileName(path(QStringLiteral("missing.txt")));
    EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
    EXPECT_EQ(Dialogs::beepCount(), 1);
    EXPECT_EQ(Dialogs::shownMessages(),
              QStringList{QStringLiteral("Import Error\n\nThere was an error when opening the customers file.")});
    EXPECT_EQ(refreshed, 0);
}

TEST_F(ExchangeCommandsTest, ImportReadFailureKeepsNothing)
{
    addTickets(2);
    const QString in = path(QStringLiteral("in.txt"));
    ASSERT_TRUE(test::writeFile(in, "one\ntwo\nthree\nfour\n"));
    // The read fails partway through the file, after lines that could already have been inserted.
    // The count staying at 2 with no open transaction shows those inserts were rolled back.
    SafeFile::failNextReadAfter(10);
    int refreshed = 0;
    Dialogs::setNextFileName(in);
    EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
    EXPECT_EQ(Dialogs::beepCount(), 1);
    EXPECT_EQ(Dialogs::shownMessages(),
              QStringList{QStringLiteral("Import Error\n\nThere was an error when reading the customers file.")});
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(ExchangeCommandsTest, ImportFailingInsertRollsBackAndReports)
{
    addTickets(2);
    // The trigger aborts only the insert whose Company is 'boom', the fifth line. The four tickets
    // inserted before it are rolled back too. RAISE(ABORT) reports SQLite's constraint code, 19,
    // with no beep.
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON Customers WHEN NEW.Company='boom' "
                                            "BEGIN SELECT RAISE(ABORT,'boom'); END")));
    const QString in = path(QStringLiteral("in.txt"));
    ASSERT_TRUE(test::writeFile(in, "one\ntwo\nthree\nfour\nboom\nsix\n"));
    int refreshed = 0;
    Dialogs::setNextFileName(in);
    EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
    EXPECT_EQ(Dialogs::beepCount(), 0);
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Database Error: 19\n\nboom")});
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(db().inTransaction());
}

// A file that is not text, chosen by mistake (an invoice printed as a PDF, a picture):
// a beep and "Import Error" with the reason; not one ticket added, the list not
// refreshed, the database file as it was. A text file, Latin-1 or UTF-8, then imports.
TEST_F(ExchangeCommandsTest, ImportRefusesAFileThatIsNotText)
{
    addTickets(2);
    const QString pdf = path(QStringLiteral("invoice.pdf"));
    // Printing an invoice to this file gives a real PDF to choose by mistake. The checks below
    // confirm it holds a NUL byte and over twenty line breaks, enough to make many junk tickets if
    // it were read as text.
    Dialogs::setNextPrintFile(pdf);
    ExchangeCommands::printInvoice(test::sampleTicket());
    ASSERT_TRUE(Dialogs::shownMessages().isEmpty()) << Dialogs::shownMessages().join('|').toStdString();
    const QByteArray pdfBytes = test::readFile(pdf);
    ASSERT_TRUE(pdfBytes.startsWith("%PDF-"));
    ASSERT_TRUE(pdfBytes.contains('\0')); // what makes it "not text"
    ASSERT_GT(pdfBytes.count('\n') + pdfBytes.count('\r'), 20); // many "lines" to make junk of

    const QString picture = path(QStringLiteral("picture.png"));
    // The length 21 is given explicitly because the bytes contain NULs. Built from the char
    // pointer alone, the array would stop at the first one.
    ASSERT_TRUE(test::writeFile(picture, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\n", 21)));

    // The database bytes are taken once. Each refused file must leave them identical, so the
    // refusal comes before any write.
    const QByteArray dbBytes = test::readFile(App::databasePath());
    int refreshed = 0;
    for (const QString& in : {pdf, picture}) {
        Dialogs::resetRecord();
        Dialogs::setNextFileName(in);
        EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
        EXPECT_EQ(Dialogs::beepCount(), 1) << in.toStdString();
        EXPECT_EQ(Dialogs::shownMessages(),
                  QStringList{QStringLiteral("Import Error\n\nThis file is not a text file, so nothing was imported. "
                                             "Choose a file written by Export Workcards.")});
        EXPECT_EQ(refreshed, 0);
        EXPECT_EQ(count(), 2);
        EXPECT_FALSE(db().inTransaction());
        EXPECT_TRUE(test::readFile(App::databasePath()) == dbBytes) << in.toStdString();
    }

    Dialogs::resetRecord();
    const QString text = path(QStringLiteral("old.txt"));
    // The first line is Latin-1 and the second UTF-8, both for "Müller" and "José". Both must
    // decode to the same text, giving the count of 2 below.
    ASSERT_TRUE(test::writeFile(text, "M\xFCller|,|Jos\xE9\r\nM\xC3\xBCller|,|Jos\xC3\xA9\r\n"));
    Dialogs::setNextFileName(text);
    EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty()) << Dialogs::shownMessages().join('|').toStdString();
    EXPECT_EQ(refreshed, 1);
    RecordSet rs = db().select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company = ? AND FirstName = ?"),
                               {QStringLiteral("Müller"), QStringLiteral("José")});
    EXPECT_EQ(rs.idxField(1).integerValue(), 2);
}

// UTF-16 text (saved as "Unicode text" by a spreadsheet or an editor) is named as
// such in the "Import Error", with what the import reads; nothing is imported, the
// list is not refreshed and the database file stays as it was.
TEST_F(ExchangeCommandsTest, ImportSaysThatAUTF16FileIsUTF16)
{
    addTickets(2);
    const QString text = QStringLiteral("M\u00FCller|,|Jos\u00E9|,|Lee\r\nAcme|,|Ada\r\n");
    // Builds UTF-16 by hand: each QChar is split into its high and low byte, put in big- or
    // little-endian order, and prefixed with U+FEFF when mark is set. For example, 'A' (0x0041) in
    // little-endian becomes 41 00. The le.txt case has no mark and a NUL in every other byte, yet
    // it must still get the UTF-16 message rather than the not-text one.
    const auto encoded = [&](bool bigEndian, bool mark) {
        QByteArray out;
        for (const QChar c : mark ? QChar(0xFEFF) + text : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return out;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"le-mark.txt", encoded(false, true)},
        {"be-mark.txt", encoded(true, true)},
        {"le.txt", encoded(false, false)},
    };
    const QByteArray dbBytes = test::readFile(App::databasePath());
    int refreshed = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString in = path(QString::fromLatin1(f.name));
        ASSERT_TRUE(test::writeFile(in, f.bytes));
        Dialogs::resetRecord();
        Dialogs::setNextFileName(in);
        EXPECT_TRUE(ExchangeCommands::importCustomers(database(), [&] { ++refreshed; }));
        EXPECT_EQ(Dialogs::beepCount(), 1);
        EXPECT_EQ(Dialogs::shownMessages(),
                  QStringList{QStringLiteral("Import Error\n\nThis file is UTF-16 text, so nothing was imported. "
                                             "The import reads UTF-8 or Latin-1 text.")});
        EXPECT_EQ(refreshed, 0);
        EXPECT_EQ(count(), 2);
        EXPECT_FALSE(db().inTransaction());
        EXPECT_TRUE(test::readFile(App::databasePath()) == dbBytes);
    }
}

// ---------------------------------------------------------------- labels

TEST_F(ExchangeCommandsTest, LabelsCancelledPrintNothing)
{
    addTickets(2);
    // Answering false cancels the print dialog. No PDF may appear even though a print file was
    // set.
    Dialogs::setNextPrintAnswer(false);
    Dialogs::setNextPrintFile(path(QStringLiteral("labels.pdf")));
    EXPECT_TRUE(ExchangeCommands::printCustomerLabels(database()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("labels.pdf"))));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
}

TEST_F(ExchangeCommandsTest, LabelsDatabaseErrorPrintsNothing)
{
    // When the label query fails, the database error is shown and no PDF is produced at all.
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE Customers RENAME TO Gone")));
    Dialogs::setNextPrintFile(path(QStringLiteral("labels.pdf")));
    EXPECT_TRUE(ExchangeCommands::printCustomerLabels(database()));
    EXPECT_EQ(Dialogs::shownMessages(), QStringList{QStringLiteral("Database Error: 1\n\nno such table: Customers")});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("labels.pdf"))));
}

TEST_F(ExchangeCommandsTest, LabelsPrintToPdfWithoutCuttingALabel)
{
    // At three labels to a row, 90 tickets make 30 rows, which is more than one page holds.
    const int n = 90; // 30 rows: more than one page
    addTickets(n);
    const QString pdf = path(QStringLiteral("labels.pdf"));
    Dialogs::setNextPrintFile(pdf);
    EXPECT_TRUE(ExchangeCommands::printCustomerLabels(database()));
    EXPECT_TRUE(Dialogs::shownMessages().isEmpty());

    const QString text = test::pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
    // The text from pdfText splits into pages at form feeds. SkipEmptyParts drops the empty piece
    // after the last one.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < n; ++i) {
        // Every label's four lines, upper-cased, on one page.
        const QString company = QStringLiteral("COMPANY %1").arg(i);
        // The word boundaries stop "COMPANY 1" from matching inside "COMPANY 10" or "COMPANY 12".
        const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(company));
        int found = 0;
        for (const QString& page : pages) {
            if (!page.contains(whole))
                continue;
            ++found;
            EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\bFIRST%1 LAST%1\\b").arg(i)))) << i;
            EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\b%1 MAIN STREET\\b").arg(i)))) << i;
            EXPECT_TRUE(page.contains(QStringLiteral("CITY%1, ST %2").arg(i).arg(10000 + i))) << i;
        }
        // Exactly one page per company, with the other three lines checked on that same page,
        // shows that no label was split across a page break.
        EXPECT_EQ(found, 1) << company.toStdString();
    }
    // The labels are upper-cased, so the mixed-case name must not appear anywhere in the PDF text.
    EXPECT_FALSE(text.contains(QStringLiteral("Company 0"))); // upper-cased
}
