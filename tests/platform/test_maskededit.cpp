#include "platform/MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using wc::InputMask;
using wc::MaskedEdit;
namespace PhoneMask = wc::PhoneMask;

namespace {

const QString kShort = QStringLiteral("(###)\\ ###\\-####");
const QString kExtension = QStringLiteral("(###)\\ ###\\-####\\ \\e\\x\\t\\ #999");

// ---------------------------------------------------------------- the mask itself

TEST(InputMask, ParsesPlacesAndLiterals)
{
    const InputMask m(kShort);
    EXPECT_EQ(m.size(), 14);
    EXPECT_EQ(InputMask(kExtension).size(), 23);
    EXPECT_EQ(m.slot(0).kind, InputMask::Slot::Literal);
    EXPECT_EQ(m.slot(0).ch, QLatin1Char('('));
    EXPECT_EQ(m.slot(1).kind, InputMask::Slot::Digit);
    EXPECT_EQ(m.slot(5).ch, QLatin1Char(' '));
    EXPECT_EQ(m.slot(9).ch, QLatin1Char('-'));
    EXPECT_EQ(InputMask(kExtension).slot(20).kind, InputMask::Slot::OptionalDigit);
    EXPECT_TRUE(InputMask(QString()).isEmpty());
}

TEST(PhoneMask, MasksAreTheExactTexts)
{
    EXPECT_EQ(PhoneMask::shortMask(), kShort);
    EXPECT_EQ(PhoneMask::shortMask().size(), 16);
    EXPECT_EQ(PhoneMask::extensionMask(), kExtension);
    EXPECT_EQ(PhoneMask::extensionMask().size(), 30);
}

struct TypeCase {
    const char* mask;
    const char* before;
    int caret;
    const char* typed;
    const char* after; // nullptr: the first character of `typed` that is refused
    int caretAfter;
};

class InputMaskTyping : public ::testing::TestWithParam<TypeCase> {};

TEST_P(InputMaskTyping, Types)
{
    const TypeCase& c = GetParam();
    const InputMask m(QString::fromLatin1(c.mask));
    QString text = QString::fromLatin1(c.before);
    int caret = c.caret;
    bool ok = true;
    for (const QChar ch : QString::fromLatin1(c.typed)) {
        if (!m.type(text, caret, ch)) {
            ok = false;
            break;
        }
    }
    if (c.after) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(text, QString::fromLatin1(c.after));
        EXPECT_EQ(caret, c.caretAfter);
    } else {
        EXPECT_FALSE(ok);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputMaskTyping,
    ::testing::Values(
        // Literals are filled in ahead of the digit that needs them.
        TypeCase{"(###)\\ ###\\-####", "(", 1, "5551234567", "(555) 123-4567", 14},
        TypeCase{"(###)\\ ###\\-####", "", 0, "555", "(555", 4},
        TypeCase{"(###)\\ ###\\-####", "(555", 4, "1", "(555) 1", 7},
        // A literal typed where it stands is taken.
        TypeCase{"(###)\\ ###\\-####", "(555", 4, ") ", "(555) ", 6},
        // Refused: a letter for a digit, anything past the end.
        TypeCase{"(###)\\ ###\\-####", "(55", 3, "x", nullptr, 0},
        TypeCase{"(###)\\ ###\\-####", "(555) 123-4567", 14, " ", nullptr, 0},
        // The extension mask takes the blank after the number, then "ext " itself.
        TypeCase{"(###)\\ ###\\-####\\ \\e\\x\\t\\ #999", "(555) 123-4567", 14, " ", "(555) 123-4567 ", 15},
        TypeCase{"(###)\\ ###\\-####\\ \\e\\x\\t\\ #999", "(555) 123-4567 ", 15, "12", "(555) 123-4567 ext 12", 21},
        TypeCase{"(###)\\ ###\\-####\\ \\e\\x\\t\\ #999", "(555) 123-4567 ext 1234", 23, "5", nullptr, 0},
        // Typing inside the text replaces the digit at the caret.
        TypeCase{"(###)\\ ###\\-####", "(555) 123-4567", 1, "9", "(955) 123-4567", 2}));

TEST(InputMask, RemoveCutsTheEndAndClosesGaps)
{
    const InputMask m(kShort);
    EXPECT_EQ(m.remove(QStringLiteral("(555) 123-4567"), 13, 1), "(555) 123-456");
    EXPECT_EQ(m.remove(QStringLiteral("(555) 123-4567 "), 14, 1), "(555) 123-4567");
    EXPECT_EQ(m.remove(QStringLiteral("("), 0, 1), "");
    // A digit taken out of the middle: the rest moves up.
    EXPECT_EQ(m.remove(QStringLiteral("(555) 123-4567"), 2, 1), "(551) 234-567");
    EXPECT_EQ(m.layOut(QStringLiteral("555-123-4567")), "(555) 123-4567");
    EXPECT_TRUE(m.conforms(QStringLiteral("(555) 12")));
    EXPECT_FALSE(m.conforms(QStringLiteral("555")));
}

// ---------------------------------------------------------------- the field

class MaskedEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new MaskedEdit(&window);
        other = new MaskedEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts outside the field under test.
        other->setFocus();
    }

    // The record view's phone-field rules, as the ticket code gives them.
    void wirePhoneRules(MaskedEdit* f)
    {
        QObject::connect(f, &MaskedEdit::gotFocus, f, [f] { PhoneMask::gotFocus(*f); });
        QObject::connect(f, &MaskedEdit::lostFocus, f, [f] { PhoneMask::lostFocus(*f); });
        QObject::connect(f, &MaskedEdit::validationError, f,
                         [f](const QString& text, int position) { PhoneMask::validationError(*f, text, position); });
        QObject::connect(f, &MaskedEdit::keyDown, f, [f](const QString& key) { PhoneMask::keyDown(*f, key); });
    }

    QWidget window;
    MaskedEdit* field = nullptr;
    MaskedEdit* other = nullptr;
};

TEST_F(MaskedEditTest, WithoutMaskItIsAPlainField)
{
    QSignalSpy keys(field, &MaskedEdit::keyDown);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab 1-"));
    EXPECT_EQ(field->text(), "ab 1-");
    EXPECT_EQ(keys.count(), 5);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "ab 1");
    EXPECT_EQ(keys.last().at(0).toString(), QString(QChar(8)));
}

TEST_F(MaskedEditTest, FocusSignalsFollowTheFocus)
{
    QSignalSpy got(field, &MaskedEdit::gotFocus);
    QSignalSpy lost(field, &MaskedEdit::lostFocus);
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(got.count(), 1);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(MaskedEditTest, RefusedCharacterRaisesValidationErrorAndChangesNothing)
{
    field->setMask(kShort);
    field->setFocus();
    QSignalSpy invalid(field, &MaskedEdit::validationError);
    QTest::keyClicks(field, QStringLiteral("(55"));
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(field->text(), "(55");
    ASSERT_EQ(invalid.count(), 1);
    EXPECT_EQ(invalid.at(0).at(0).toString(), "(55x");
    EXPECT_EQ(invalid.at(0).at(1).toInt(), 4);
}

TEST_F(MaskedEditTest, CodeSetsAnyText)
{
    field->setMask(kShort);
    field->setText(QStringLiteral("555.123.4567 call first"));
    EXPECT_EQ(field->text(), "555.123.4567 call first");
    field->setSelStart(99);
    EXPECT_EQ(field->selStart(), int(field->text().size()));
}

TEST_F(MaskedEditTest, PhoneRulesEndToEnd)
{
    wirePhoneRules(field);

    // Focus on the empty field: "(" under the short mask, caret after it.
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->mask(), kShort);
    EXPECT_EQ(field->text(), "(");
    EXPECT_EQ(field->selStart(), 1);

    QTest::keyClicks(field, QStringLiteral("5551234567"));
    EXPECT_EQ(field->text(), "(555) 123-4567");

    // A blank after the complete number opens the extension.
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->mask(), kExtension);
    EXPECT_EQ(field->text(), "(555) 123-4567 ");
    EXPECT_EQ(field->text().size(), 15);
    QTest::keyClicks(field, QStringLiteral("12"));
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 12");

    // Backspace with extension digits only acts as usual.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "(555) 123-4567 ext 1");
    EXPECT_EQ(field->mask(), kExtension);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_EQ(field->text(), "(555) 123-4567 ");
    // Backspace on the 15 characters: back to the short mask, and the key then
    // takes the blank away.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->mask(), kShort);
    EXPECT_EQ(field->text(), "(555) 123-4567");

    // Leaving a field with text keeps text and mask.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->text(), "(555) 123-4567");
    EXPECT_EQ(field->mask(), kShort);
}

TEST_F(MaskedEditTest, LeavingWithOnlyTheBracketEmptiesTheField)
{
    wirePhoneRules(field);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(field->text(), "(");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->mask(), "");
    // A field holding a number keeps it and its (absent) mask on focus.
    field->setText(QStringLiteral("5551234567"));
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->text(), "5551234567");
    EXPECT_EQ(field->mask(), "");
}

TEST_F(MaskedEditTest, BlankElsewhereChangesNoMask)
{
    wirePhoneRules(field);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("555"));
    QSignalSpy invalid(field, &MaskedEdit::validationError);
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(invalid.count(), 1);
    EXPECT_EQ(field->mask(), kShort);
    EXPECT_EQ(field->text(), "(555");
}

TEST_F(MaskedEditTest, KeyDownComesBeforeTheFieldActs)
{
    field->setMask(kShort);
    field->setText(QStringLiteral("(555) 1"));
    field->setFocus();
    field->setSelStart(7);
    QString seen;
    QObject::connect(field, &MaskedEdit::keyDown, field, [&seen, this](const QString&) { seen = field->text(); });
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(seen, "(555) 1");
    EXPECT_EQ(field->text(), "(555) ");
}

TEST_F(MaskedEditTest, PasteAndMiddleDeleteStayInTheMask)
{
    field->setMask(kShort);
    field->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("555-123-4567"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "(555) 123-4567");
    // Forward Delete on a digit inside the text closes the gap.
    field->setSelStart(2);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "(551) 234-567");
    // On a literal it steps over it.
    field->setSelStart(4);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "(551) 234-567");
    EXPECT_EQ(field->selStart(), 5);
    // An edit from elsewhere (undo, drop) is laid out along the mask.
    field->selectAll();
    field->insert(QStringLiteral("12ab34"));
    EXPECT_EQ(field->text(), "(123) 4");
}

} // namespace
