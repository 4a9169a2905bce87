// The address book's changes made in one window, and how they are carried over to
// the file when another copy of the program wrote it in the meantime.
#include "addressbook/CustomerChanges.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wc {
// Shown by name in a failed expectation.
void PrintTo(const CustomerContact& c, std::ostream* os) { *os << c.Company.toStdString() << '/' << c.FirstName.toStdString(); }
} // namespace wc

namespace wc::test {
namespace {

// Customer "A" is company A; "B'" is B with another first name (B changed), "B\"" B
// changed otherwise.
CustomerContact customer(const QString& name)
{
    QString company = name;
    QString first = QStringLiteral("Ann");
    if (name.endsWith(QLatin1Char('\''))) {
        company.chop(1);
        first = QStringLiteral("Bea");
    } else if (name.endsWith(QLatin1Char('"'))) {
        company.chop(1);
        first = QStringLiteral("Cy");
    }
    return CustomerContact::fromList({company, first, QStringLiteral("Lee"), QStringLiteral("555"), QString(),
                                      company.toLower() + QStringLiteral("@ex.org"), QStringLiteral("1 Main St"),
                                      QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62701")});
}

QList<CustomerContact> customers(const QStringList& names)
{
    QList<CustomerContact> out;
    for (const QString& n : names)
        out.append(customer(n));
    return out;
}

// One change made here: "+M" adds M, "-1" deletes row 1, "=1B'" makes row 1 B'.
void apply(CustomerChanges& changes, const QString& op)
{
    if (op.startsWith(QLatin1Char('+')))
        changes.append(customer(op.mid(1)));
    else if (op.startsWith(QLatin1Char('-')))
        changes.remove(op.mid(1).toInt());
    else if (op.startsWith(QLatin1Char('=')))
        changes.replace(op.mid(1, 1).toInt(), customer(op.mid(2)));
    else
        ADD_FAILURE() << "no such change: " << op.toStdString();
}

struct MergeCase {
    const char* name;
    QStringList base;     // the file when this window read it
    QStringList here;     // changes made here
    QStringList theirs;   // the file now, as another copy wrote it
    QStringList merged;   // what is written
    bool stillChanged;    // whether anything is left to write over theirs
    QList<int> follow;    // where each row here ends up
};

class CustomerMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(CustomerMerge, KeepsEverySidesCustomers)
{
    const MergeCase& c = GetParam();
    CustomerChanges changes(customers(c.base));
    for (const QString& op : c.here)
        apply(changes, op);
    const QList<CustomerContact> mineBefore = changes.rows();

    QList<int> follow;
    const QList<CustomerContact> merged = changes.rebase(customers(c.theirs), &follow);
    EXPECT_EQ(merged, customers(c.merged));
    EXPECT_EQ(changes.rows(), merged);
    EXPECT_EQ(changes.base(), customers(c.theirs));
    EXPECT_EQ(changes.hasChanges(), c.stillChanged);
    ASSERT_EQ(follow, c.follow);
    for (int r = 0; r < follow.size(); ++r) {
        if (follow.at(r) >= 0) {
            EXPECT_EQ(merged.at(follow.at(r)), mineBefore.at(r)) << "row " << r;
        }
    }

    // Carried over to the same file again, nothing moves.
    EXPECT_EQ(changes.rebase(customers(c.theirs)), merged);
    EXPECT_EQ(changes.hasChanges(), c.stillChanged);
}

const MergeCase kMergeCases[] = {
    {"NothingChangedAnywhere", {"A", "B"}, {}, {"A", "B"}, {"A", "B"}, false, {0, 1}},
    {"TheyAddedNothingHere", {"A", "B"}, {}, {"A", "T", "B"}, {"A", "T", "B"}, false, {0, 2}},
    {"BothAdded", {"A", "B"}, {"+M"}, {"A", "B", "T"}, {"A", "B", "T", "M"}, true, {0, 1, 3}},
    {"BothAddedTheSameCustomer", {"A"}, {"+M"}, {"A", "M"}, {"A", "M"}, false, {0, 1}},
    {"DeletedHereKeptThere", {"A", "B", "C"}, {"-1"}, {"A", "B", "C", "T"}, {"A", "C", "T"}, true, {0, 1}},
    {"DeletedOnBothSides", {"A", "B", "C"}, {"-1"}, {"A", "C"}, {"A", "C"}, false, {0, 1}},
    {"DeletedThereUnchangedHere", {"A", "B", "C"}, {}, {"A", "C"}, {"A", "C"}, false, {0, -1, 1}},
    {"DeletedHereChangedThere", {"A", "B", "C"}, {"-1"}, {"A", "B\"", "C"}, {"A", "B\"", "C"}, false, {0, 2}},
    {"ChangedHereKeptThere", {"A", "B", "C"}, {"=1B'"}, {"T", "A", "B", "C"}, {"T", "A", "B'", "C"}, true,
     {1, 2, 3}},
    {"ChangedHereDeletedThere", {"A", "B", "C"}, {"=1B'"}, {"A", "C"}, {"A", "C", "B'"}, true, {0, 2, 1}},
    {"ChangedOnBothSidesKeepsBoth", {"A", "B", "C"}, {"=1B'"}, {"A", "B\"", "C"}, {"A", "B\"", "C", "B'"}, true,
     {0, 3, 2}},
    {"ChangedTheSameWayOnBothSides", {"A", "B"}, {"=1B'"}, {"A", "B'"}, {"A", "B'"}, false, {0, 1}},
    {"RepeatedCustomersPairInOrder", {"A", "A", "B"}, {"-1"}, {"A", "A", "B", "T"}, {"A", "B", "T"}, true, {0, 1}},
    {"TheirOrderIsKept", {"A", "B", "C"}, {"+M"}, {"C", "B", "A"}, {"C", "B", "A", "M"}, true, {2, 1, 0, 3}},
    {"DeletedAndAddedAgainHere", {"A", "B"}, {"-0", "+A"}, {"A", "B", "T"}, {"B", "T", "A"}, true, {0, 2}},
    {"AllMineOnAnEmptyFile", {}, {"+M", "+N"}, {}, {"M", "N"}, true, {0, 1}},
    {"TheyEmptiedTheFile", {"A", "B"}, {"+M"}, {}, {"M"}, true, {-1, -1, 0}},
    {"AnEmptyCustomerIsOneToo", {"A", ""}, {"-1"}, {"", "A", ""}, {"A", ""}, true, {0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CustomerMerge, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(CustomerChanges, TellChangesFromTheBase)
{
    CustomerChanges changes(customers({"A", "B"}));
    EXPECT_FALSE(changes.hasChanges());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1), customer("B"));

    changes.append(customer("M"));
    EXPECT_TRUE(changes.hasChanges());
    changes.remove(2);
    EXPECT_FALSE(changes.hasChanges()) << "the added customer deleted again";

    changes.replace(0, customer("A'"));
    EXPECT_TRUE(changes.hasChanges());
    EXPECT_EQ(changes.rows(), customers({"A'", "B"}));
    EXPECT_EQ(changes.base(), customers({"A", "B"}));

    // Deleting a customer and adding the same again still is a change: the file may
    // hold it elsewhere by then.
    changes.reset(customers({"A", "B"}));
    changes.remove(0);
    changes.append(customer("A"));
    EXPECT_TRUE(changes.hasChanges());
    EXPECT_EQ(changes.rows(), customers({"B", "A"}));

    // Rows that are not there change nothing.
    changes.reset(customers({"A"}));
    changes.remove(3);
    changes.remove(-1);
    changes.replace(5, customer("X"));
    EXPECT_FALSE(changes.hasChanges());
    EXPECT_EQ(changes.at(7), CustomerContact{});
}

// A second copy's file carried over twice in a row: the changes made here stay, the
// rows of both writes of theirs with them.
TEST(CustomerChanges, RebasedTwiceKeepsBothWrites)
{
    CustomerChanges changes(customers({"A", "B", "C"}));
    changes.remove(0);
    changes.append(customer("M"));
    changes.rebase(customers({"A", "B", "C", "T"}));
    EXPECT_EQ(changes.rows(), customers({"B", "C", "T", "M"}));
    changes.rebase(customers({"A", "B", "T", "U"}));
    EXPECT_EQ(changes.rows(), customers({"B", "T", "U", "M"}));
    EXPECT_TRUE(changes.hasChanges());
}

// The file gone: every row stays as one added here, so the next save writes them
// all, and a file another copy makes meanwhile keeps its customers besides them.
TEST(CustomerChanges, AFileGoneKeepsEveryRowAsAdded)
{
    CustomerChanges changes(customers({"A", "B", "C"}));
    changes.remove(0);
    changes.replace(1, customer("C'"));
    changes.append(customer("M"));
    changes.dropBase();
    EXPECT_TRUE(changes.base().isEmpty());
    EXPECT_EQ(changes.rows(), customers({"B", "C'", "M"}));
    EXPECT_TRUE(changes.hasChanges());
    changes.rebase(customers({"B", "T"}));
    EXPECT_EQ(changes.rows(), customers({"B", "T", "C'", "M"}));

    CustomerChanges none;
    none.dropBase();
    EXPECT_FALSE(none.hasChanges()) << "nothing to write";
}

} // namespace
} // namespace wc::test
