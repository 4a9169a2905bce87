// Menu shortcuts typed in a text field reach the menu. On X11 a line edit claims
// Emacs-style keys such as Ctrl+E before any shortcut, while the offscreen platform the
// tests run on does not: the same tests run here offscreen and, in a second run of this
// program, on the xcb platform of an Xvfb server that the X11 test starts.
#include "MainWindowFixture.h"
#include "Xvfb.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "platform/MaskedEdit.h"
#include "platform/TextArea.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

namespace wc::test {
namespace {

class MenuShortcutsFromFields : public MainWindowDbTest {
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        const QByteArray platform = qgetenv(kPlatformVariable);
        if (!platform.isEmpty()) {
            ASSERT_EQ(QGuiApplication::platformName(), QString::fromLatin1(platform));
        }
        addTickets(1);
        makeEmptySettingsFile();
        openWindow();
        select(0);
        showPage(1);
        w->raise();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 5000));
    }
};

// Every menu shortcut but the Edit menu's (the field's own editing commands), from
// every kind of text field: the field does not claim the key.
TEST_F(MenuShortcutsFromFields, NoTextFieldClaimsAMenuShortcut)
{
    QTextEdit rich; // the kind of field the e-mail window writes in
    rich.setPlainText(QStringLiteral("some text"));
    QWidget* fields[] = {ctl<QLineEdit>(w, "CustomerCompany"), ctl<MaskedEdit>(w, "CustomerPhone"), ctl<TextArea>(w, "jobdescription"), &rich};
    int checked = 0;
    for (QMenu* m : MenuBar1::instance()->menus()) {
        if (m->objectName() == QLatin1String("EditMenu"))
            continue;
        for (QAction* a : m->actions()) {
            if (a->shortcut().isEmpty())
                continue;
            const QKeyCombination key = a->shortcut()[0];
            for (QWidget* field : fields) {
                QKeyEvent ev(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
                ev.ignore();
                QApplication::sendEvent(field, &ev);
                EXPECT_FALSE(ev.isAccepted()) << a->objectName().toStdString() << " ("
                                              << a->shortcut().toString().toStdString() << ") claimed by "
                                              << field->metaObject()->className();
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 4 * 13);
    // The Edit menu's keys stay with the field.
    QKeyEvent paste(QEvent::ShortcutOverride, Qt::Key_V, Qt::ControlModifier);
    paste.ignore();
    QApplication::sendEvent(ctl<MaskedEdit>(w, "CustomerPhone"), &paste);
    EXPECT_TRUE(paste.isAccepted());
}

// A real key press in the company field: Ctrl+E runs Email Ticket (which, with no
// e-mail settings, says so) instead of moving the caret to the end of the line.
TEST_F(MenuShortcutsFromFields, CtrlEInTheCompanyFieldRunsEmailTicket)
{
    ctl<QLineEdit>(w, "CustomerCompany")->setFocus();
    ctl<QLineEdit>(w, "CustomerCompany")->setCursorPosition(0);
    ASSERT_TRUE(ctl<QLineEdit>(w, "CustomerCompany")->hasFocus());
    QTest::keyClick(ctl<QLineEdit>(w, "CustomerCompany"), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "You must configure your email settings in the preferences before emailing a ticket")});
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->cursorPosition(), 0);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");

    // Ctrl+R from the description puts today's date into the received date.
    ctl<QLineEdit>(w, "receiveddate")->clear();
    ctl<TextArea>(w, "jobdescription")->setFocus();
    QTest::keyClick(ctl<TextArea>(w, "jobdescription"), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(ctl<QLineEdit>(w, "receiveddate")->text().isEmpty());
    EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "Job 1");
}

// The tests above once more, on the xcb platform of a private Xvfb server.
TEST(MenuShortcutsOnX11, FromTextFieldsUnderXvfb)
{
    if (secondRun())
        GTEST_SKIP() << "this is the second run";
    expectPassUnderXvfb(QStringLiteral("MenuShortcutsFromFields.*"), 2);
}

} // namespace
} // namespace wc::test
