// The toolbar's commands and the New Ticket command it shares with the menu.
#include "mainwindow/MainWindow.h"

#include "app/SettingsStore.h"
#include "mainwindow/RecordView.h"
#include "mainwindow/Toolbar1.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/PagePanel.h"
#include "platform/TextArea.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace wc {

namespace {
// True when settings are in force (the e-mail commands refuse without them).
bool haveSettings(const MainWindow& w)
{
    return !w.settings().line().isEmpty();
}
} // namespace

void MainWindow::newTicketCommand()
{
    // Edits of the ticket shown are kept as every other way of leaving it keeps them:
    // saved first, as a navigation step saves (the list shows the save and keeps its
    // selection, the page stays). After a failed save the edits stay on screen and
    // nothing is cleared; after keeping the stored ticket over them, that ticket stays.
    if (recordModified()) {
        const SaveOutcome saved = saveAsAStep();
        listFollowsSaves();
        if (!goesOn(saved))
            return;
    }
    // newticketmethod() empties the customer fields, the grids and the amounts; the
    // job-order and shipping texts and choices follow.
    newticketmethod();
    RecordView(*this).clear(RecordView::Part::JobOrder);
    markRecordClean();
}

void MainWindow::Toolbar11_Action(QAction* item)
{
    const QString name = item ? item->objectName() : QString();
    if (name == QLatin1String("newticketitem")) {
        newTicketCommand();
    } else if (name == QLatin1String("custlist")) {
        showCustomerSelectWindow();
    } else if (name == QLatin1String("deleteticketitem")) {
        // deletemethod() refuses without a selected row, and for a new ticket shown
        // on a record page, with "You must have a record selected in order to delete it."
        deletemethod();
    } else if (name == QLatin1String("Listviewaction")) {
        if (PagePanel1->value() == 0) {
            Dialogs::message(QStringLiteral("You are already in listview."), this);
            return;
        }
        leaveForList();
    } else if (name == QLatin1String("printticketitem")) {
        if (CustomersList->listIndex() == -1) {
            Dialogs::message(QStringLiteral("You must select a record in order to print it."), this);
            return;
        }
        if (PagePanel1->value() == 0)
            showPage(1);
        printpage();
    } else if (name == QLatin1String("emailticketitem")) {
        if (CustomersList->listIndex() == -1) {
            Dialogs::message(QStringLiteral("You must select a record in order to email it."), this);
            return;
        }
        if (!haveSettings(*this)) {
            Dialogs::message(QStringLiteral("You must configure your email settings in the preferences before "
                                            "emailing a ticket"),
                             this);
            return;
        }
        showPage(1);
        showEmailWindow();
    }
}

} // namespace wc
