// Menu handlers by item name: the front window's first, then the application's, and
// every registration dropped with its owner.
#include "platform/MenuHandlers.h"

#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace wc;

namespace {

// Every test registers under this one name, so a handler left from one test could answer in the
// next; the fixture clears the application's registrations to prevent that.
const QString kItem = QStringLiteral("TestItem");

class MenuHandlersTest : public ::testing::Test {
protected:
    // Clearing both before and after each test means a test that stops part way still leaves no
    // application handler behind.
    void SetUp() override { MenuHandlers::clearAppHandlers(); }
    void TearDown() override { MenuHandlers::clearAppHandlers(); }
};

// An object whose handler reads the object: called after the object's end, it would
// read freed memory.
struct Counter : QObject {
    int calls = 0;
    // The lambda captures this, so it is only sound while the Counter lives; returning true
    // reports the item as handled, which dispatch passes back.
    MenuHandler handler()
    {
        return [this] {
            ++calls;
            return true;
        };
    }
};

TEST_F(MenuHandlersTest, AnOwnedHandlerIsDroppedWithItsOwner)
{
    auto owner = std::make_unique<Counter>();
    // The owner's end must remove this registration: otherwise the dispatch after owner.reset()
    // would run the lambda on a freed Counter.
    MenuHandlers::addAppHandler(owner.get(), kItem, owner->handler());
    EXPECT_TRUE(MenuHandlers::hasAppHandler(kItem));
    EXPECT_TRUE(MenuHandlers::dispatch(kItem, nullptr));
    EXPECT_EQ(owner->calls, 1);

    owner.reset();
    EXPECT_FALSE(MenuHandlers::hasAppHandler(kItem));
    EXPECT_FALSE(MenuHandlers::dispatch(kItem, nullptr));
}

TEST_F(MenuHandlersTest, HandlersRegisteredInsideAScopeBelongToItsOwner)
{
    auto owner = std::make_unique<Counter>();
    int unownedCalls = 0;
    // Registered before any OwnerScope, so it has no owner and survives owner.reset().
    MenuHandlers::addAppHandler(QStringLiteral("Before"), [&] { return ++unownedCalls > 0; });
    {
        // While scope lives, addAppHandler without an owner argument gives each registration to
        // owner.
        MenuHandlers::OwnerScope scope(owner.get());
        MenuHandlers::addAppHandler(kItem, owner->handler());
        {
            // Scopes nest; the inner one ends with its block.
            QObject inner;
            MenuHandlers::OwnerScope innerScope(&inner);
            MenuHandlers::addAppHandler(QStringLiteral("Inner"), [] { return true; });
        }
        // The inner QObject ended with its block and took "Inner" with it; "AlsoOwned" then shows
        // the outer scope is in force again.
        EXPECT_FALSE(MenuHandlers::hasAppHandler(QStringLiteral("Inner")));
        MenuHandlers::addAppHandler(QStringLiteral("AlsoOwned"), [] { return true; });
    }
    // Outside every scope, registrations are unowned again, so "After" outlives owner.
    MenuHandlers::addAppHandler(QStringLiteral("After"), [] { return true; });

    owner.reset();
    EXPECT_FALSE(MenuHandlers::hasAppHandler(kItem));
    EXPECT_FALSE(MenuHandlers::hasAppHandler(QStringLiteral("AlsoOwned")));
    EXPECT_TRUE(MenuHandlers::hasAppHandler(QStringLiteral("Before")));
    EXPECT_TRUE(MenuHandlers::hasAppHandler(QStringLiteral("After")));
    EXPECT_TRUE(MenuHandlers::dispatch(QStringLiteral("Before"), nullptr));
    EXPECT_EQ(unownedCalls, 1);
}

TEST_F(MenuHandlersTest, ALaterRegistrationReplacesByNameAndOutlivesTheFormerOwner)
{
    // A placeholder owned by one object, replaced by a subsystem's handler owned by
    // another: the first owner's end leaves the replacement in place.
    auto first = std::make_unique<Counter>();
    auto second = std::make_unique<Counter>();
    MenuHandlers::addAppHandler(first.get(), kItem, first->handler());
    // The same name replaces first's entry, so first.reset() must not take second's handler with
    // it.
    MenuHandlers::addAppHandler(second.get(), kItem, second->handler());
    first.reset();
    ASSERT_TRUE(MenuHandlers::dispatch(kItem, nullptr));
    EXPECT_EQ(second->calls, 1);

    second.reset();
    EXPECT_FALSE(MenuHandlers::dispatch(kItem, nullptr));
}

TEST_F(MenuHandlersTest, AnOwnerMadeAgainAtTheSameAddressIsWatchedAgain)
{
    // A new Counter may reuse the freed address; the registry must watch each new object rather
    // than treat that address as already watched.
    for (int round = 0; round < 3; ++round) {
        auto owner = std::make_unique<Counter>();
        MenuHandlers::addAppHandler(owner.get(), kItem, owner->handler());
        EXPECT_TRUE(MenuHandlers::dispatch(kItem, nullptr));
        owner.reset();
        EXPECT_FALSE(MenuHandlers::hasAppHandler(kItem)) << "round " << round;
    }
}

TEST_F(MenuHandlersTest, AWindowHandlerWinsWhileItsWindowLivesThenTheApplicationsAnswers)
{
    int appCalls = 0;
    MenuHandlers::addAppHandler(kItem, [&] { return ++appCalls > 0; });
    auto window = std::make_unique<QWidget>();
    Counter counter;
    MenuHandlers::addWindowHandler(window.get(), kItem, counter.handler());
    // Dispatch with this child must find the handler of its top-level window; the child is deleted
    // along with window.
    auto* child = new QWidget(window.get());

    EXPECT_TRUE(MenuHandlers::dispatch(kItem, child)); // its top-level window counts
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(appCalls, 0);

    // Kept so hasWindowHandler can be asked about the window after it is deleted.
    QWidget* gone = window.get();
    window.reset();
    EXPECT_FALSE(MenuHandlers::hasWindowHandler(gone, kItem));
    // With no front window, dispatch falls to the application's handler, which counts its one
    // call.
    EXPECT_TRUE(MenuHandlers::dispatch(kItem, nullptr));
    EXPECT_EQ(appCalls, 1);
    EXPECT_EQ(counter.calls, 1);
}

} // namespace
