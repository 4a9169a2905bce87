// The two settings windows' controls: found by name, of their kind, in place, with
// their captions and first values.
#include "TestEnv.h"
#include "test_settings_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace wc;
using namespace wc::test;

namespace {

// One expected control: its object name, the Qt class it must inherit, its rectangle in the
// window's own coordinates, and the text it must show.
struct Control {
    const char* name;
    const char* className;
    int x, y, w, h;
    const char* text; // caption, title or field text; nullptr: not checked
};

// The casts are tried in order, and a QCheckBox is caught by the first one as a QAbstractButton.
// Any other kind of widget gives an empty QString, so a text expectation on it can pass only if
// that text is empty.
QString textOf(QWidget* c)
{
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(c))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(c))
        return g->title();
    return QString();
}

// findChild searches recursively by default, so a control inside a group box is found by its name
// alone. ASSERT_NE returns from this function, so one missing name leaves every later entry in the
// table unchecked.
void checkControls(QWidget* window, const std::vector<Control>& controls)
{
    for (const Control& c : controls) {
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_TRUE(w->inherits(c.className)) << c.name << " is a " << w->metaObject()->className();
        // A direct child's pos() is already in window coordinates. A nested control is mapped
        // through its parents instead, so the tables give every rectangle relative to the window.
        // This is why emailsettings can show a negative y (-34) when it lies above the window's
        // top edge.
        const QPoint at = w->parentWidget() == window ? w->pos() : w->mapTo(window, QPoint(0, 0));
        EXPECT_EQ(QRect(at, w->size()), QRect(c.x, c.y, c.w, c.h)) << c.name;
        if (c.text) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(c.text)) << c.name;
        }
        // QLineEdit's default maxLength is 32767, so this check fails unless the window raises the
        // limit on every line edit it creates.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            EXPECT_GT(e->maxLength(), 1000000) << c.name << ": no length limit";
        }
    }
}

using SettingsLayout = SettingsWindowTest;

// Checks the preferences window's fixed size, title and controls, then checks that OK, not Cancel,
// is the default button.
TEST_F(SettingsLayout, PreferencesWindow)
{
    openWindow();
    prefwindow* p = prefwindow::instance(settingsParts());
    EXPECT_EQ(p->size(), QSize(664, 377));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Preferences"));
    checkControls(p, {
                         {"PushButton1", "QPushButton", 564, 335, 80, 20, "OK"},
                         {"PushButton2", "QPushButton", 467, 337, 80, 20, "Cancel"},
                         {"GroupBox1", "QGroupBox", 26, 26, 618, 190, "SMTP Email Settings"},
                         {"StaticText1", "QLabel", 53, 76, 71, 20, "Server:"},
                         {"serverFld", "QLineEdit", 136, 75, 241, 22, nullptr},
                         {"StaticText2", "QLabel", 395, 76, 71, 20, "Username:"},
                         {"usernameFld", "QLineEdit", 478, 75, 141, 22, nullptr},
                         {"StaticText3", "QLabel", 389, 110, 71, 20, "Password:"},
                         {"passwordFld", "QLineEdit", 478, 109, 141, 22, nullptr},
                         {"authenticateBox", "QCheckBox", 136, 110, 171, 20, "Authenticate"},
                         {"fromAddressFld", "QLineEdit", 136, 162, 483, 22, nullptr},
                         {"StaticText4", "QLabel", 53, 162, 71, 20, "Your email:"},
                         {"emailsettings", "QLineEdit", 0, -34, 307, 22, nullptr},
                         {"GroupBox2", "QGroupBox", 26, 234, 618, 89, "General Settings"},
                         {"autoupdate", "QCheckBox", 52, 272, 167, 21, "Enable Auto-Update"},
                         {"remindmecheck", "QCheckBox", 269, 268, 198, 25, "Remind me to backup every"},
                         {"numberoflaunches", "QLineEdit", 472, 271, 47, 22, nullptr},
                         {"StaticText5", "QLabel", 530, 270, 100, 20, "launches"},
                     });
    // ctl looks the control up again by name and type. This checks the property that the position
    // table cannot show.
    EXPECT_TRUE(ctl<QPushButton>(p, "PushButton1")->isDefault());
    EXPECT_FALSE(ctl<QPushButton>(p, "PushButton2")->isDefault());
}

// The first-run window gets no title check. Its fields must start out empty, apart from
// numberoflaunches at "15", and Authenticate starts unchecked.
TEST_F(SettingsLayout, FirstTimeRunWindow)
{
    openWindow();
    firsttimerun* f = firsttimerun::instance(settingsParts());
    EXPECT_EQ(f->size(), QSize(684, 495));
    checkControls(f, {
                         {"StaticText1", "QLabel", 26, 15, 650, 30, nullptr},
                         {"StaticText2", "QLabel", 26, 47, 638, 109, nullptr},
                         {"GroupBox1", "QGroupBox", 26, 168, 624, 152, "SMTP Email Settings"},
                         {"StaticText3", "QLabel", 82, 218, 71, 20, "Server:"},
                         {"serverFld", "QLineEdit", 165, 217, 171, 22, ""},
                         {"StaticText4", "QLabel", 348, 218, 71, 20, "Username:"},
                         {"usernameFld", "QLineEdit", 431, 217, 101, 22, ""},
                         {"StaticText5", "QLabel", 348, 252, 71, 20, "Password:"},
                         {"passwordFld", "QLineEdit", 431, 251, 101, 22, ""},
                         {"authenticateBox", "QCheckBox", 165, 252, 171, 20, "Authenticate"},
                         {"StaticText6", "QLabel", 82, 286, 71, 20, "Your Email:"},
                         {"youremail", "QLineEdit", 165, 285, 171, 22, ""},
                         {"PushButton1", "QPushButton", 570, 447, 80, 20, "OK"},
                         {"PushButton2", "QPushButton", 422, 447, 136, 20, "Configure Later"},
                         {"emailsettings", "QLineEdit", 656, -47, 315, 22, ""},
                         {"GroupBox2", "QGroupBox", 26, 332, 618, 89, "General Settings"},
                         {"autoupdate", "QCheckBox", 52, 370, 167, 21, "Enable Auto-Update"},
                         {"remindmecheck", "QCheckBox", 269, 366, 198, 25, "Remind me to backup every"},
                         {"numberoflaunches", "QLineEdit", 472, 369, 47, 22, "15"},
                         {"StaticText7", "QLabel", 530, 368, 100, 20, "launches"},
                     });
    // The table skips the two long texts with nullptr. Only their opening and closing words are
    // pinned here, so the wording in between may change.
    EXPECT_TRUE(ctl<QLabel>(f, "StaticText1")->text().startsWith(
        QStringLiteral("Welcome to Workcard - the simplest and fastest way to enter and keep track of incoming job "
                       "orders!")));
    EXPECT_TRUE(ctl<QLabel>(f, "StaticText2")->text().endsWith(QStringLiteral("For more information, please consult the Workcard manual.")));
    // Unlike the preferences window, this OK button is not the default button.
    EXPECT_FALSE(ctl<QPushButton>(f, "PushButton1")->isDefault());
    EXPECT_FALSE(ctl<QCheckBox>(f, "authenticateBox")->isChecked());
}

// The bold welcome line is wider than its window: it wraps, and both of its lines are
// shown whole, above the explanation.
TEST_F(SettingsLayout, FirstTimeRunWelcomeLineIsShownWhole)
{
    openWindow();
    firsttimerun* f = firsttimerun::instance(settingsParts());
    QLabel* welcome = ctl<QLabel>(f, "StaticText1");
    // The text is trimmed so that surrounding whitespace does not add a line. It is then laid out
    // at the label's width inside a 10000-pixel-tall box with word wrap, and the result is the
    // size the wrapped text needs.
    const QString line = welcome->text().trimmed();
    const QRect needed = QFontMetrics(welcome->font())
                             .boundingRect(QRect(0, 0, welcome->width(), 10000), Qt::TextWordWrap, line);
    EXPECT_LE(needed.width(), welcome->width());
    EXPECT_LE(needed.height(), welcome->height());
    // QRect::bottom() is top + height - 1, so the welcome label ends at row 15 + 30 - 1 = 44,
    // which must not pass the explanation's top at 47.
    EXPECT_LE(welcome->geometry().bottom(), ctl<QLabel>(f, "StaticText2")->geometry().top());
}

// A freshly opened preferences window still holds 30 in numberoflaunches. This differs from the
// first-run window's 15.
TEST_F(SettingsLayout, FreshPreferencesWindowShowsItsDesignValuesUntilActivated)
{
    openWindow();
    EXPECT_EQ(ctl<QLineEdit>(prefwindow::instance(settingsParts()), "numberoflaunches")->text(), QStringLiteral("30"));
}

} // namespace
