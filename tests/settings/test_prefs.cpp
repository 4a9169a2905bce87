// The Preferences and First Time Run windows: refilling on activation, OK storing the
// settings line (file, store, line in force), Cancel and Configure Later storing
// nothing, and the e-mail commands once settings exist.
#include "TestEnv.h"
#include "test_settings_support.h"

#include "app/SettingsLine.h"
#include "mainwindow/Toolbar1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace wc;
using namespace wc::test;

namespace {

// Tests for the Preferences and First Time Run windows, checked from outside. Each test sets up
// the fixture's state: a settings line in force, a settings file on disk, and a fake password
// store whose `available`, `silent` and `hasEntry` flags decide how it answers. It then activates
// a window, types into its fields and clicks a button. Afterwards it compares the line in force,
// the file's bytes, the store's fields and the recorded messages with what is expected. The
// store's fields and the messages are read only after `drain()`, once queued work has run.
// kRefusal is the exact text the e-mail commands show when no settings exist.
const QString kRefusal =
    QStringLiteral("You must configure your email settings in the preferences before emailing a ticket");

// Fixture for Preferences tests: the launch finds a settings file, so only the main window opens
// and the message record starts empty.
class Prefs : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // A launch with settings, so no First Time Run is in the way.
        ASSERT_TRUE(writeFile(settingsFile(), ",,,,0,0,0,"));
        openWindow();
        drain();
        // Clears whatever the launch recorded, so each test's `messages()` holds only its own
        // notices.
        Dialogs::resetRecord();
    }

    // The window becomes the active one, as a click into it makes it.
    prefwindow* activatePrefs()
    {
        // `instance` returns the one Preferences window; this helper uses it for both first and
        // later showings.
        prefwindow* p = prefwindow::instance(settingsParts());
        showInFront(p);
        // Activation is the event that refills the fields from the line in force, so a test that
        // only shows the window would see stale text.
        QApplication::setActiveWindow(p);
        drain();
        return p;
    }
    void activateMain()
    {
        // Moving activation to the main window lets the next `activatePrefs` be a fresh activation
        // that refills again.
        QApplication::setActiveWindow(w);
        drain();
    }

public:
    // The eight settings in the order of the line's fields: server, user, password, sender, three
    // flags, interval.
    struct Shown {
        QString server, user, password, sender;
        bool authenticate, update, remind;
        QString interval;
        // Defaulted equality lets `EXPECT_EQ` compare a whole window at once.
        bool operator==(const Shown&) const = default;
    };

protected:
    static Shown shownIn(prefwindow* p)
    {
        // Reads each control by object name; a renamed control makes `ctl` fail here rather than
        // in every test.
        return {ctl<QLineEdit>(p, "serverFld")->text(),           ctl<QLineEdit>(p, "usernameFld")->text(),    ctl<QLineEdit>(p, "passwordFld")->text(),
                ctl<QLineEdit>(p, "fromAddressFld")->text(),      ctl<QCheckBox>(p, "authenticateBox")->isChecked(), ctl<QCheckBox>(p, "autoupdate")->isChecked(),
                ctl<QCheckBox>(p, "remindmecheck")->isChecked(), ctl<QLineEdit>(p, "numberoflaunches")->text()};
    }
};

// Lets gtest print a Shown on failure; the three flags are printed as adjacent 0/1 digits, for
// example `{s|u|p|f|101|30}`.
void PrintTo(const Prefs::Shown& s, std::ostream* os)
{
    *os << '{' << s.server.toStdString() << '|' << s.user.toStdString() << '|' << s.password.toStdString() << '|'
        << s.sender.toStdString() << '|' << s.authenticate << s.update << s.remind << '|'
        << s.interval.toStdString() << '}';
}

TEST_F(Prefs, MenuCommandShowsTheWindowFilledFromTheLine)
{
    // Fields 5 to 7 are the flags: here authenticate is 1, update is 0, remind is 1, and the
    // interval is "30".
    setLineInForce(QStringLiteral("smtp.example.org,jo,pw,jo@example.org,1,0,1,30"));
    // Built but hidden: the launch tasks leave the window out of view until the menu command shows
    // it.
    ASSERT_FALSE(prefwindow::instance(settingsParts())->isVisible()) << "made hidden by the launch tasks";
    EXPECT_TRUE(menu("Preferences"));
    prefwindow* p = prefwindow::existing();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isModal());
    // The menu command shows the window, but the fields are checked only after it is activated.
    QApplication::setActiveWindow(p);
    drain();
    // Traced from the line: "1,0,1" becomes true, false, true, and the interval text "30" is shown
    // as it stands.
    EXPECT_EQ(shownIn(p), (Shown{"smtp.example.org", "jo", "pw", "jo@example.org", true, false, true, "30"}));
    EXPECT_EQ(ctl<QLineEdit>(p, "passwordFld")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Preferences"));
}

TEST_F(Prefs, ActivationTable)
{
    struct Case {
        const char* line;
        Shown shown;
    };
    // Edge cases of the line: an empty line leaves every field blank, even the interval. Only an
    // exact "1" checks a box, so "1.0", "1 " and an empty field all stay unchecked. The interval
    // text is shown unchecked, even "abc" or "2.5". Missing trailing fields are blank. "%2C"
    // decodes to a comma and "%25" to a percent sign.
    const Case cases[] = {
        {"", {"", "", "", "", false, false, false, ""}},
        {",,,,0,0,0,15", {"", "", "", "", false, false, false, "15"}},
        {"s,u,p,f,1.0,1.0,1.0,30", {"s", "u", "p", "f", false, false, false, "30"}},
        {"s,u,p,f,1 ,,0,abc", {"s", "u", "p", "f", false, false, false, "abc"}},
        {"s,u", {"s", "u", "", "", false, false, false, ""}},
        {"a%2Cb,u%25,p%2Cw,f,1,1,1,2.5", {"a,b", "u%", "p,w", "f", true, true, true, "2.5"}},
    };
    for (const Case& c : cases) {
        setLineInForce(QString::fromUtf8(c.line));
        // Without this step the window would already be active and a second activation would not
        // occur.
        activateMain();
        // The raw line is streamed with a failing case, so the case can be identified.
        EXPECT_EQ(shownIn(activatePrefs()), c.shown) << c.line;
    }
}

TEST_F(Prefs, ActivationReplacesEdits)
{
    setLineInForce(QStringLiteral("s,u,p,f,1,0,1,30"));
    prefwindow* p = activatePrefs();
    // Edits that are never confirmed: the next activation throws them away.
    ctl<QLineEdit>(p, "serverFld")->setText(QStringLiteral("edited"));
    ctl<QCheckBox>(p, "autoupdate")->setChecked(true);
    activateMain();
    activatePrefs();
    // Both the server text and the update box return to the line's values.
    EXPECT_EQ(shownIn(p), (Shown{"s", "u", "p", "f", true, false, true, "30"}));
}

TEST_F(Prefs, OkStoresTheLineTheFileAndThePassword)
{
    prefwindow* p = activatePrefs();
    QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), QStringLiteral("smtp.example.org"));
    QTest::keyClicks(ctl<QLineEdit>(p, "usernameFld"), QStringLiteral("jo"));
    QTest::keyClicks(ctl<QLineEdit>(p, "passwordFld"), QStringLiteral("se,cr%et"));
    QTest::keyClicks(ctl<QLineEdit>(p, "fromAddressFld"), QStringLiteral("jo@example.org"));
    ctl<QCheckBox>(p, "autoupdate")->setChecked(true);
    ctl<QLineEdit>(p, "numberoflaunches")->setText(QStringLiteral("30"));
    // PushButton1 is OK. The line is built from the fields in order, with a comma or percent sign
    // in a value encoded.
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);

    EXPECT_FALSE(p->isVisible());
    // Traced: the password "se,cr%et" becomes "se%2Ccr%25et". Unchecked authenticate gives 0,
    // checked update gives 1, unchecked remind gives 0.
    EXPECT_EQ(lineInForce(), QStringLiteral("smtp.example.org,jo,se%2Ccr%25et,jo@example.org,0,1,0,30"));
    // The hidden emailsettings field mirrors the line in force after OK.
    EXPECT_EQ(ctl<QLineEdit>(p, "emailsettings")->text(), lineInForce());
    // The file's third field is blank: the password goes to the store, never to the file.
    EXPECT_EQ(readFile(settingsFile()), QByteArray("smtp.example.org,jo,,jo@example.org,0,1,0,30"));
    drain();
    EXPECT_EQ(store.password, QStringLiteral("se,cr%et"));
    EXPECT_TRUE(messages().isEmpty());

    // Shown again, it refills from what was stored.
    activatePrefs();
    EXPECT_EQ(shownIn(p), (Shown{"smtp.example.org", "jo", "se,cr%et", "jo@example.org", false, true, false, "30"}));
}

TEST_F(Prefs, OkWithEverythingBlankStillMakesTheEmailCommandsWork)
{
    // With no file and an empty line in force, the e-mail command is refused with kRefusal.
    ASSERT_TRUE(QFile::remove(settingsFile()));
    setLineInForce(QString());
    EXPECT_TRUE(menu("FileEmailTicket"));
    EXPECT_EQ(messages(), QStringList{kRefusal});
    Dialogs::resetRecord();

    prefwindow* p = activatePrefs();
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    // An all-blank OK still writes eight fields. The interval stays empty here, unlike First Time
    // Run's default of 15.
    EXPECT_EQ(lineInForce(), QStringLiteral(",,,,0,0,0,"));
    EXPECT_EQ(readFile(settingsFile()), QByteArray(",,,,0,0,0,"));

    // Once any line is stored, the menu command no longer shows the refusal.
    EXPECT_TRUE(menu("FileEmailTicket"));
    addTickets(1);
    w->UpdateCustomerList();
    select(0);
    // The toolbar path to e-mailing is taken as well, with one ticket added and selected; the
    // `emit` stands in for a click on the item.
    QAction* email = ctl<Toolbar1>(w, "Toolbar11")->item(QStringLiteral("emailticketitem"));
    ASSERT_NE(email, nullptr);
    emit ctl<Toolbar1>(w, "Toolbar11")->action(email);
    drain();
    // Any message is joined into the failure text, so an unexpected notice can be read.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Prefs, CancelStoresNothingAndTheNextShowingRefills)
{
    setLineInForce(QStringLiteral("s,u,p,f,1,0,1,30"));
    const QByteArray fileBefore = readFile(settingsFile());
    prefwindow* p = activatePrefs();
    ctl<QLineEdit>(p, "serverFld")->setText(QStringLiteral("typed"));
    // PushButton2 is Cancel.
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton2"), Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());
    // Cancel only hides the window, so the typed text survives until the next activation.
    EXPECT_EQ(ctl<QLineEdit>(p, "serverFld")->text(), QStringLiteral("typed")) << "hidden, not cleared";
    EXPECT_EQ(lineInForce(), QStringLiteral("s,u,p,f,1,0,1,30"));
    EXPECT_EQ(readFile(settingsFile()), fileBefore);
    drain();
    // Neither a write nor a removal reached the store, counted after queued work has run.
    EXPECT_EQ(store.writes + store.removes, 0);

    activateMain();
    EXPECT_TRUE(menu("Preferences"));
    QApplication::setActiveWindow(p);
    drain();
    // The menu command followed by activation refills the server field from the unchanged line.
    EXPECT_EQ(ctl<QLineEdit>(p, "serverFld")->text(), QStringLiteral("s"));
}

TEST_F(Prefs, ReturnPressesOkEscapeDoesNothing)
{
    prefwindow* p = activatePrefs();
    ctl<QLineEdit>(p, "serverFld")->setFocus();
    QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), QStringLiteral("smtp.example.org"));
    // Escape is not bound to Cancel here: the window stays up.
    QTest::keyClick(ctl<QLineEdit>(p, "serverFld"), Qt::Key_Escape);
    EXPECT_TRUE(p->isVisible());
    // Return acts as OK. `SettingsLine::field` counts from 1, so field 1 is the server.
    QTest::keyClick(ctl<QLineEdit>(p, "serverFld"), Qt::Key_Return);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("smtp.example.org"));
}

TEST_F(Prefs, CloseBoxDiscardsTheWindowAndTheNextOneIsFilledAfresh)
{
    setLineInForce(QStringLiteral("s,u,p,f,1,0,1,30"));
    prefwindow* p = activatePrefs();
    ctl<QLineEdit>(p, "serverFld")->setText(QStringLiteral("typed"));
    p->close();
    drain();
    // `deleteLater` runs only when deferred-delete events are processed; sending them here makes
    // `existing()` see the window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(prefwindow::existing(), nullptr);
    EXPECT_TRUE(menu("Preferences"));
    prefwindow* again = prefwindow::existing();
    ASSERT_NE(again, nullptr);
    QApplication::setActiveWindow(again);
    drain();
    // A new window, refilled from the line, does not carry the discarded "typed".
    EXPECT_EQ(ctl<QLineEdit>(again, "serverFld")->text(), QStringLiteral("s"));
}

TEST_F(Prefs, NoStoreAtOkKeepsThePasswordForThisRunAndSaysSo)
{
    // A store that can't keep passwords.
    store.available = false;
    prefwindow* p = activatePrefs();
    QTest::keyClicks(ctl<QLineEdit>(p, "passwordFld"), QStringLiteral("pw"));
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    // The notice tells the user the password lasts only for this run.
    EXPECT_EQ(messages(), QStringList{SettingsMessages::passwordNotKept()});
    // The password is still in force for this run: field 3 holds it.
    EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QStringLiteral("pw"));
    // The file still has a blank password field, as SetUp wrote it.
    EXPECT_EQ(readFile(settingsFile()), QByteArray(",,,,0,0,0,"));
}

TEST_F(Prefs, NoStoreAtOkWithoutPasswordSaysNothing)
{
    store.available = false;
    prefwindow* p = activatePrefs();
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    // With no password to lose, there is nothing to tell the user.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Prefs, SettingsFileThatCannotBeWrittenLeavesTheNewLineInForce)
{
    // The settings file's place is taken by a folder.
    ASSERT_TRUE(QFile::remove(settingsFile()));
    // `mkpath` makes a folder at the file's own path, so the file can't be written.
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    prefwindow* p = activatePrefs();
    QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), QStringLiteral("smtp.example.org"));
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    // The user is told, once, with the file's name; the new settings are in force.
    ASSERT_EQ(messages().size(), 1);
    // The notice names the file and gives the reason.
    EXPECT_EQ(messages().first(),
              SettingsMessages::notSaved(settingsFile(), QStringLiteral("the name is that of a folder")));
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("smtp.example.org"));
    // The folder is left in place by the failed write and removed afterwards so it can't affect
    // later tests.
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir());
    QDir(settingsFile()).removeRecursively();
}

// ---------------------------------------------------------------- First Time Run

using FirstRun = SettingsWindowTest;

TEST_F(FirstRun, OkWithoutInputStoresTheDefaults)
{
    // With no settings file, opening the main window also opens First Time Run.
    openWindow();
    firsttimerun* f = firsttimerun::existing();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("First Time Run"));
    EXPECT_FALSE(f->isModal());
    // PushButton1 is OK; untouched fields give the defaults, with an interval of 15.
    QTest::mouseClick(ctl<QPushButton>(f, "PushButton1"), Qt::LeftButton);

    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(lineInForce(), QStringLiteral(",,,,0,0,0,15"));
    EXPECT_EQ(readFile(settingsFile()), QByteArray(",,,,0,0,0,15"));
    Dialogs::resetRecord();
    // Defaults count as settings: e-mailing is no longer refused.
    EXPECT_TRUE(menu("FileEmailTicket"));
    EXPECT_TRUE(messages().isEmpty());

    prefwindow* p = prefwindow::instance(settingsParts());
    showInFront(p);
    QApplication::setActiveWindow(p);
    drain();
    // Preferences then shows the defaults that First Time Run stored.
    EXPECT_EQ(ctl<QLineEdit>(p, "numberoflaunches")->text(), QStringLiteral("15"));
    EXPECT_EQ(ctl<QLineEdit>(p, "serverFld")->text(), QString());
    EXPECT_FALSE(ctl<QCheckBox>(p, "autoupdate")->isChecked());
}

TEST_F(FirstRun, OkWithInputAndTheSenderField)
{
    openWindow();
    firsttimerun* f = firsttimerun::existing();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(ctl<QLineEdit>(f, "serverFld"), QStringLiteral("smtp.example.org"));
    QTest::keyClicks(ctl<QLineEdit>(f, "passwordFld"), QStringLiteral("pw"));
    // The sender field is named "youremail" here; it fills field 4, which Preferences shows in
    // fromAddressFld.
    QTest::keyClicks(ctl<QLineEdit>(f, "youremail"), QStringLiteral("me@example.org"));
    ctl<QCheckBox>(f, "authenticateBox")->setChecked(true);
    ctl<QCheckBox>(f, "remindmecheck")->setChecked(true);
    QTest::mouseClick(ctl<QPushButton>(f, "PushButton1"), Qt::LeftButton);
    // The user field is left blank, and the password is in the line but not in the file.
    EXPECT_EQ(lineInForce(), QStringLiteral("smtp.example.org,,pw,me@example.org,1,0,1,15"));
    EXPECT_EQ(readFile(settingsFile()), QByteArray("smtp.example.org,,,me@example.org,1,0,1,15"));
    drain();
    // The password reaches the store only after queued work has run.
    EXPECT_EQ(store.password, QStringLiteral("pw"));

    prefwindow* p = prefwindow::instance(settingsParts());
    showInFront(p);
    QApplication::setActiveWindow(p);
    drain();
    EXPECT_EQ(ctl<QLineEdit>(p, "fromAddressFld")->text(), QStringLiteral("me@example.org"));
}

TEST_F(FirstRun, ConfigureLaterStoresNothing)
{
    openWindow();
    firsttimerun* f = firsttimerun::existing();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(ctl<QLineEdit>(f, "serverFld"), QStringLiteral("typed"));
    // PushButton2 is Configure Later: the window hides, no line is set and no file is made.
    QTest::mouseClick(ctl<QPushButton>(f, "PushButton2"), Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(lineInForce(), QString());
    EXPECT_FALSE(QFile::exists(settingsFile()));
    drain();
    EXPECT_EQ(store.writes + store.removes, 0);
    EXPECT_TRUE(menu("FileEmailTicket"));
    // E-mailing is still refused afterwards.
    EXPECT_EQ(messages(), QStringList{kRefusal});
}

TEST_F(FirstRun, NeverReadsTheLineAndKeepsWhatWasTyped)
{
    openWindow();
    firsttimerun* f = firsttimerun::existing();
    ASSERT_NE(f, nullptr);
    // The interval field starts at "15" without reading any line.
    EXPECT_EQ(ctl<QLineEdit>(f, "numberoflaunches")->text(), QStringLiteral("15"));
    QTest::keyClicks(ctl<QLineEdit>(f, "serverFld"), QStringLiteral("typed"));
    QTest::mouseClick(ctl<QPushButton>(f, "PushButton1"), Qt::LeftButton);
    // A different line is put in force after OK, to see whether activation rereads it.
    setLineInForce(QStringLiteral("other,u,p,f,1,1,1,99"));
    showInFront(f);
    QApplication::setActiveWindow(f);
    drain();
    // Unlike Preferences, activation refills nothing: the typed and default values remain.
    EXPECT_EQ(ctl<QLineEdit>(f, "serverFld")->text(), QStringLiteral("typed"));
    EXPECT_EQ(ctl<QLineEdit>(f, "numberoflaunches")->text(), QStringLiteral("15"));
    EXPECT_FALSE(ctl<QCheckBox>(f, "autoupdate")->isChecked());
}

TEST_F(FirstRun, ReturnAndEscapeDoNotPressAButton)
{
    openWindow();
    firsttimerun* f = firsttimerun::existing();
    ASSERT_NE(f, nullptr);
    ctl<QLineEdit>(f, "serverFld")->setFocus();
    // Neither key is bound to a button in First Time Run, so nothing is stored.
    QTest::keyClick(ctl<QLineEdit>(f, "serverFld"), Qt::Key_Return);
    QTest::keyClick(ctl<QLineEdit>(f, "serverFld"), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

// ---------------------------------------------------------------- the password not known yet

TEST_F(Prefs, OkBeforeTheStoreAnswersLeavesTheStoredPasswordAlone)
{
    // A keyring that has not answered yet (slow, locked, or never): the password field
    // shows nothing although a password is stored.
    store.hasEntry = true;
    // The store has an entry but `silent` keeps it from answering.
    store.password = QStringLiteral("secret");
    store.silent = true;
    ASSERT_TRUE(writeFile(settingsFile(), "smtp.example.org,jo,,jo@example.org,1,0,0,30"));
    // Reloads the settings from the file and asks the store. Because the store stays silent, the
    // password state is NotKnownYet.
    w->preferencesmethod();
    drain();
    EXPECT_EQ(app->settings().password(), SettingsStore::Password::NotKnownYet);

    prefwindow* p = activatePrefs();
    // Blank because the answer never came, not because no password is stored.
    EXPECT_EQ(ctl<QLineEdit>(p, "passwordFld")->text(), QString());
    ctl<QLineEdit>(p, "serverFld")->setFocus();
    QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), QStringLiteral(".new"));
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();

    // The other settings are stored; the keyring is not touched.
    EXPECT_EQ(SettingsLine::field(lineInForce(), 1), QStringLiteral("smtp.example.org.new"));
    // The server change reaches the file and the password field stays blank. No store write or
    // removal happens, so the stored "secret" survives.
    EXPECT_EQ(readFile(settingsFile()), QByteArray("smtp.example.org.new,jo,,jo@example.org,1,0,0,30"));
    EXPECT_EQ(store.removes, 0);
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(store.hasEntry);
    EXPECT_EQ(store.password, QStringLiteral("secret"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Prefs, AnEmptiedPasswordFieldRemovesTheStoredPassword)
{
    store.hasEntry = true;
    store.password = QStringLiteral("secret");
    // A file with a blank password while the store holds "secret".
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,1,0,0,30"));
    w->preferencesmethod();
    drain();
    // After the store answers, the password state is Known and field 3 holds the stored password.
    EXPECT_EQ(app->settings().password(), SettingsStore::Password::Known);
    EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QStringLiteral("secret"));

    prefwindow* p = activatePrefs();
    EXPECT_EQ(ctl<QLineEdit>(p, "passwordFld")->text(), QStringLiteral("secret"));
    ctl<QLineEdit>(p, "passwordFld")->setFocus();
    ctl<QLineEdit>(p, "passwordFld")->selectAll();
    // Selecting all text and deleting it empties the field: an explicit clearing.
    QTest::keyClick(ctl<QLineEdit>(p, "passwordFld"), Qt::Key_Delete);
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    // Clearing the field removes the store's entry and leaves the state as None.
    EXPECT_FALSE(store.hasEntry);
    EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QString());
    EXPECT_EQ(app->settings().password(), SettingsStore::Password::None);
}

TEST_F(Prefs, AnUntouchedPasswordFieldKeepsThePasswordThatArrivedWhileTheWindowWasOpen)
{
    // The window was filled before the store answered; the answer comes while it is up.
    store.hasEntry = true;
    store.password = QStringLiteral("secret");
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,,f,1,0,0,30"));
    // The window is filled from SetUp's line, whose password is blank, before the store has
    // answered.
    prefwindow* p = activatePrefs();
    // The store's answer arrives while the window is up and puts "secret" into the line in force.
    w->preferencesmethod();
    drain();
    EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QStringLiteral("secret"));
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    // The untouched blank field does not clear the password that arrived: the line and the store
    // both keep "secret".
    EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QStringLiteral("secret"));
    EXPECT_EQ(store.password, QStringLiteral("secret"));
}

TEST_F(Prefs, ThePasswordKeptForThisRunNoticeShowsOnceARun)
{
    store.available = false;
    // Two OKs with different passwords and no store to keep them.
    for (const char* typed : {"pw", "other"}) {
        prefwindow* p = activatePrefs();
        ctl<QLineEdit>(p, "passwordFld")->setFocus();
        ctl<QLineEdit>(p, "passwordFld")->selectAll();
        QTest::keyClicks(ctl<QLineEdit>(p, "passwordFld"), QString::fromLatin1(typed));
        QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
        drain();
        EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QString::fromLatin1(typed));
    }
    // One notice in total, though two passwords were kept for this run only.
    EXPECT_EQ(messages(), QStringList{SettingsMessages::passwordNotKept()});
}

// An older settings file still holds the password. With no store to take it, an OK
// that leaves the password field as it was writes the file with the password still in
// it: the file's is the only lasting copy. A password typed anew is kept for this run
// only, and the notice says so.
TEST_F(Prefs, AnOlderFilesPasswordStaysInTheFileWhenNoStoreTakesIt)
{
    // Once with a store that never answers, once with one that answers it can't keep passwords.
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "the store answers that it can't" : "the store never answers");
        store.available = false;
        store.silent = !answers;
        ASSERT_TRUE(writeFile(settingsFile(), "smtp.example.org,jo,oldpw,jo@example.org,1,0,0,30"));
        w->preferencesmethod();
        drain();
        // Clears the record for each pass so the check below sees only that pass's notices.
        Dialogs::resetRecord();

        prefwindow* p = activatePrefs();
        EXPECT_EQ(ctl<QLineEdit>(p, "passwordFld")->text(), QStringLiteral("oldpw"));
        ctl<QLineEdit>(p, "serverFld")->setFocus();
        QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), QStringLiteral(".new"));
        QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
        drain();
        // The file keeps "oldpw" while the server change is written.
        EXPECT_EQ(readFile(settingsFile()), QByteArray("smtp.example.org.new,jo,oldpw,jo@example.org,1,0,0,30"));
        EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QStringLiteral("oldpw"));
        // Nothing is lost: no notice.
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    }

    // A new password typed in: it never goes into the file; no store took it, so it
    // is kept for this run only, and the notice says so.
    store.silent = false;
    // No reset after the loop: the check below also shows the loop left no notice.
    prefwindow* p = activatePrefs();
    ctl<QLineEdit>(p, "passwordFld")->setFocus();
    ctl<QLineEdit>(p, "passwordFld")->selectAll();
    QTest::keyClicks(ctl<QLineEdit>(p, "passwordFld"), QStringLiteral("newpw"));
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    // The newly typed password is kept out of the file, so the file's old copy is gone and the
    // notice is due.
    EXPECT_EQ(readFile(settingsFile()), QByteArray("smtp.example.org.new,jo,,jo@example.org,1,0,0,30"));
    EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QStringLiteral("newpw"));
    EXPECT_EQ(messages(), QStringList{SettingsMessages::passwordNotKept()});
}

TEST_F(Prefs, AnOlderFilesPasswordLeavesTheFileOnceTheStoreHasIt)
{
    // The store comes to answer only after the OK (a keyring unlocked late).
    store.silent = true;
    // The file still holds the old password and the store is silent at the first OK.
    ASSERT_TRUE(writeFile(settingsFile(), "s,u,oldpw,f,1,0,0,30"));
    w->preferencesmethod();
    drain();
    prefwindow* p = activatePrefs();
    ctl<QLineEdit>(p, "serverFld")->setFocus();
    QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), QStringLiteral("2"));
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    // The silent store took nothing, so the password stays in the file.
    EXPECT_EQ(readFile(settingsFile()), QByteArray("s2,u,oldpw,f,1,0,0,30"));
    // Now the store answers.
    store.silent = false;
    p = activatePrefs();
    // A second OK with the store answering moves "oldpw" into the store.
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    EXPECT_EQ(store.password, QStringLiteral("oldpw"));
    // Once the store holds the password, the file's password field is blank.
    EXPECT_EQ(readFile(settingsFile()), QByteArray("s2,u,,f,1,0,0,30"));
    EXPECT_EQ(SettingsLine::field(lineInForce(), 3), QStringLiteral("oldpw"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Prefs, SettingsThatCannotBeWrittenInAReadOnlyPlaceAreReported)
{
    // The preferences folder's place is taken by a plain file: nothing can be written
    // there, whoever runs the program.
    const QString folder = QFileInfo(settingsFile()).absolutePath();
    // The preferences folder is removed, then a plain file is put in its place.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(writeFile(folder + QStringLiteral(".tmp"), "x"));
    // The file is written under another name and then renamed onto the folder's path.
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral(".tmp"), folder));
    prefwindow* p = activatePrefs();
    ctl<QLineEdit>(p, "serverFld")->setFocus();
    QTest::keyClicks(ctl<QLineEdit>(p, "serverFld"), QStringLiteral("smtp.example.org"));
    QTest::mouseClick(ctl<QPushButton>(p, "PushButton1"), Qt::LeftButton);
    drain();
    EXPECT_EQ(messages(), QStringList{SettingsMessages::notSaved(
                              settingsFile(), QStringLiteral("its folder could not be made: %1").arg(folder))});
    // The plain file keeps its one byte; the settings file was never made inside it. It is removed
    // afterwards.
    EXPECT_EQ(readFile(folder), QByteArray("x"));
    ASSERT_TRUE(QFile::remove(folder));
}

} // namespace
