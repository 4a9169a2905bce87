// The record view as one API over the column table: which part each column is in,
// clearing by part, the "edited?" snapshot, and a failed load leaving nothing behind.
#include "test_tickets_support.h"

#include "tickets/TicketListFeed.h"

#include "mainwindow/RecordView.h"

#include <sqlite3.h>

#include <map>

namespace wc::test {
namespace {

using Part = RecordView::Part;

// The part every column is expected in: the table the clears rely on.
const std::map<QString, Part> kExpectedParts = {
    {"FirstName", Part::Contact},       {"LastName", Part::Contact},       {"Address", Part::Contact},
    {"Email", Part::Contact},           {"Company", Part::Contact},        {"Phone", Part::Contact},
    {"Fax", Part::Contact},             {"City", Part::Contact},           {"State", Part::Contact},
    {"PostalCode", Part::Contact},      {"prioritymenu", Part::JobOrder},  {"jobstatus", Part::JobOrder},
    {"paymentstatus", Part::JobOrder},  {"shipmentstatus", Part::JobOrder}, {"jobdescription", Part::JobOrder},
    {"receiveddate", Part::JobOrder},   {"duedate", Part::JobOrder},       {"shippeddate", Part::JobOrder},
    {"invoice", Part::Lines},           {"subtotal", Part::Lines},         {"taxfield", Part::Lines},
    {"shippingcharges", Part::Lines},   {"grandtotal", Part::Lines},       {"taxrate", Part::TaxSettings},
    {"salestatus", Part::TaxSettings},  {"taxshipping", Part::TaxSettings}, {"suppliestotal", Part::Lines},
    {"supplieslist", Part::Lines},      {"vendorlist", Part::Lines},       {"servicestotal", Part::Lines},
    {"shippedvia", Part::JobOrder},     {"tracking", Part::JobOrder},      {"shipcost2", Part::JobOrder},
    {"shipcomments", Part::JobOrder},   {"itemID", Part::JobOrder},        {"paidby", Part::JobOrder},
    {"ID", Part::Id},
};

// The ticket with the columns of the parts given emptied as a clear leaves them.
Ticket cleared(Ticket t, RecordView::Parts parts)
{
    const Ticket blank;
    for (const TicketColumn& col : TicketColumns::all()) {
        if (!parts.testFlag(kExpectedParts.at(QString::fromLatin1(col.column))))
            continue;
        if (col.kind == ColumnKind::Grid) {
            const GridDef* def = RecordView::gridOfControl(col.control);
            col.setValue(t, GridText::write(GridCells(def->kind)));
        } else {
            col.setValue(t, col.value(blank));
        }
    }
    return t;
}

class RecordViewTest : public TicketWindowTest {
protected:
    // The full ticket loaded from the database, as the record view shows it.
    qint64 showFullTicket()
    {
        const qint64 id = insertTicket(sampleTicket());
        openWindow();
        selectTicket(id);
        EXPECT_EQ(w->recordState(), MainWindow::RecordState::Loaded);
        return id;
    }
};

TEST_F(RecordViewTest, EveryColumnIsInItsPart)
{
    openWindow();
    RecordView view(*w);
    ASSERT_EQ(TicketColumns::all().size(), kExpectedParts.size());
    for (const TicketColumn& col : TicketColumns::all()) {
        SCOPED_TRACE(col.column);
        EXPECT_EQ(view.partOf(col), kExpectedParts.at(QString::fromLatin1(col.column)));
    }
}

struct ClearCase {
    const char* name;
    RecordView::Parts parts;
};

TEST_F(RecordViewTest, ClearEmptiesExactlyThePartsGiven)
{
    const ClearCase cases[] = {
        {"contact", Part::Contact},
        {"job order", Part::JobOrder},
        {"lines", Part::Lines},
        {"tax settings", Part::TaxSettings},
        {"id", Part::Id},
        {"clear contents", RecordView::kClearContents},
        {"whole ticket", RecordView::kWholeTicket},
    };
    const qint64 id = showFullTicket();
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Load the full ticket afresh.
        ctl<ListBox>(w, "CustomersList")->setListIndex(-1);
        selectTicket(id);
        Ticket shown = sampleTicket();
        shown.ID = id;
        ASSERT_EQ(shownTicket(w), shown);
        RecordView(*w).clear(c.parts);
        EXPECT_EQ(shownTicket(w), cleared(shown, c.parts));
        // Taken as unedited, so the next load does not save it first.
        w->markRecordClean();
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RecordViewTest, ClearingTheAmountsRecomputesNothingOnTheWay)
{
    // Emptying the subtotal first would recompute tax and grand total from the
    // shipping charges still there.
    showFullTicket();
    RecordView(*w).clear(Part::Lines);
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "");
    EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "");
    EXPECT_EQ(w->nochange(), 0);
    // The recompute works again afterwards (on a taxable sale: the sample is exempt).
    ctl<QComboBox>(w, "salestatus")->setCurrentIndex(0);
    ctl<QLineEdit>(w, "subtotall")->setText(QStringLiteral("100"));
    EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "5.00");
}

TEST_F(RecordViewTest, AChangeToAnyColumnCountsAsAnEditAndMarkCleanForgetsIt)
{
    showFullTicket();
    RecordView view(*w);
    ASSERT_FALSE(view.edited());
    for (const TicketColumn& col : TicketColumns::all()) {
        if (col.kind == ColumnKind::Key)
            continue;
        SCOPED_TRACE(col.column);
        QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(col.control));
        ASSERT_NE(c, nullptr);
        switch (col.kind) {
        case ColumnKind::Text:
            if (auto* e = qobject_cast<QLineEdit*>(c))
                e->setText(e->text() + QStringLiteral("x"));
            else
                static_cast<TextArea*>(c)->setText(static_cast<TextArea*>(c)->text() + QStringLiteral("x"));
            break;
        case ColumnKind::Popup: {
            auto* p = static_cast<QComboBox*>(c);
            p->setCurrentIndex((p->currentIndex() + 1) % p->count());
            break;
        }
        case ColumnKind::Boolean:
            static_cast<QCheckBox*>(c)->toggle();
            break;
        case ColumnKind::Grid: {
            auto* g = static_cast<ListBox*>(c);
            g->setCell(10, 0, g->cell(10, 0) + QStringLiteral("x"));
            break;
        }
        case ColumnKind::Key:
            break;
        }
        EXPECT_TRUE(view.edited());
        EXPECT_TRUE(w->recordModified());
        view.markClean();
        EXPECT_FALSE(view.edited());
        EXPECT_FALSE(w->recordModified());
    }
}

TEST_F(RecordViewTest, APhoneFieldHoldingOnlyItsMaskCountsAsEmpty)
{
    openWindow();
    w->newticketmethod();
    RecordView view(*w);
    ASSERT_FALSE(view.edited());
    ctl<MaskedEdit>(w, "CustomerPhone")->setText(QStringLiteral("("));
    EXPECT_FALSE(view.edited());
    ctl<MaskedEdit>(w, "CustomerFax")->setText(QStringLiteral("(5"));
    EXPECT_TRUE(view.edited());
}

// Another program holding the database file: its exclusive lock stops every read.
class OtherProgramsLock {
public:
    explicit OtherProgramsLock(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        // The list's copy may be reading the file on its own thread: wait for that read
        // to end rather than fail to lock.
        sqlite3_busy_timeout(m_db, 30000);
        m_ok = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherProgramsLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool ok() const { return m_ok; }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
};

TEST_F(RecordViewTest, ALoadThatFailsClearsTheWholeRecordViewAndSaveStoresNoMix)
{
    const qint64 first = showFullTicket();
    const qint64 second = insertTicket(sampleTicket(QStringLiteral("B")));
    w->UpdateCustomerList();
    ASSERT_TRUE(w->ticketFeed()->waitForIndex(30000));
    selectTicket(first);
    showPage(1);
    {
        OtherProgramsLock lock(App::databasePath());
        ASSERT_TRUE(lock.ok());
        selectTicket(second);
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Database Error: 5"))) << messages().first().toStdString();
    EXPECT_EQ(w->recordState(), MainWindow::RecordState::None);

    // As the path of a ticket deleted since the list was filled: nothing of the first
    // ticket stays but the tax settings every ticket carries over.
    const Ticket expected = cleared(sampleTicket(), RecordView::kWholeTicket);
    EXPECT_EQ(shownTicket(w), expected);
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "");
    EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber1")->text(), "");
    EXPECT_FALSE(w->recordModified());

    // Saving now stores a ticket of its own, not the first one's lines under nobody.
    const int before = ticketCount();
    ASSERT_TRUE(w->saveticketmethod());
    EXPECT_EQ(ticketCount(), before + 1);
    Ticket stored = storedTicket(w->loadedId());
    EXPECT_EQ(stored.jobdescription, "");
    EXPECT_EQ(stored.invoice, expected.invoice);
    EXPECT_EQ(stored.subtotal, "");
    EXPECT_EQ(storedTicket(first), [&] {
        Ticket t = sampleTicket();
        t.ID = first;
        return t;
    }());
}

} // namespace
} // namespace wc::test
