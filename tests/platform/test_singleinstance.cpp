// The one shape of single-instance windows: made on first use, the same while it
// lives, hidden by its own buttons with its contents kept, made afresh after its close
// box.
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

int g_made = 0;

class NoteWindow : public QWidget {
public:
    QLineEdit* field = nullptr;
    QPushButton* ok = nullptr;
    QWidget* madeWith = nullptr;

private:
    friend class wc::SingleInstance<NoteWindow>;
    explicit NoteWindow(QWidget* parent = nullptr) : QWidget(parent, Qt::Window), madeWith(parent)
    {
        ++g_made;
        field = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    }
};

using Note = wc::SingleInstance<NoteWindow>;

void discardPending() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(SingleInstance, MadeOnFirstUseThenTheSameUntilItsCloseBox)
{
    g_made = 0;
    EXPECT_EQ(Note::existing(), nullptr);
    NoteWindow* first = Note::get();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible()) << "get() does not show";
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(Note::get(), first);
    EXPECT_EQ(Note::existing(), first);
    EXPECT_EQ(g_made, 1);

    // Its own button hides it; the contents stay for the next use.
    Note::show();
    EXPECT_TRUE(first->isVisible());
    first->field->setText(QStringLiteral("kept"));
    first->ok->click();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(Note::show(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->field->text(), "kept");

    // The close box discards it; the next use makes a new, empty one.
    QPointer<NoteWindow> guard(first);
    first->close();
    discardPending();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(Note::existing(), nullptr);
    NoteWindow* second = Note::show();
    EXPECT_EQ(g_made, 2);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->field->text(), "");
    second->close();
    discardPending();
}

TEST(SingleInstance, ArgumentsReachOnlyTheConstructor)
{
    QWidget owner;
    NoteWindow* w = Note::get(&owner);
    EXPECT_EQ(w->madeWith, &owner);
    QWidget other;
    EXPECT_EQ(Note::get(&other), w) << "the window made stays";
    EXPECT_EQ(w->madeWith, &owner);
    delete w;
    EXPECT_EQ(Note::existing(), nullptr);
}

// show() and raise() alone leave a minimised window minimised.
TEST(SingleInstance, AMinimisedWindowIsBroughtBackAsItWas)
{
    NoteWindow* w = Note::show();
    w->showMinimized();
    ASSERT_TRUE(w->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(Note::show(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);

    // Minimised, then hidden by its own button; and a maximised window stays maximised.
    w->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    w->ok->click();
    wc::showInFront(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
    delete w;
}

} // namespace
