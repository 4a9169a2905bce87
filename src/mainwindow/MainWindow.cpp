/*
 * Builds the main window once, from parts that a start-up source supplies, and runs its fixed
 * construction steps. It then serves the window events, the list page's keys, resizing, the File
 * menu handlers and the ticket-on-screen interface. Record state is tracked by comparing a
 * snapshot of the record controls with the one markRecordClean() took. Closing saves the ticket
 * shown first and can be refused; only an accepted close quits the program.
 */
#include "mainwindow/MainWindow.h"

#include "app/MenuBar1.h"
#include "app/SettingsStore.h"
#include "mainwindow/RecordView.h"
#include "mainwindow/Toolbar1.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/MaskedEdit.h"
#include "platform/MenuHandlers.h"
#include "platform/PagePanel.h"
#include "platform/TextArea.h"
#include "tickets/Ticket.h"
#include "tickets/TicketListFeed.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <limits>

namespace wc {

namespace {
QPointer<MainWindow>& theInstance()
{
    // A QPointer empties itself when the window is deleted (it deletes itself when a close is
    // accepted), so instance() then makes a fresh one.
    static QPointer<MainWindow> w;
    return w;
}

std::function<MainWindow::Parts()>& partsSource()
{
    static std::function<MainWindow::Parts()> source;
    return source;
}

// The content area: 800 x 625 when the window opens, never smaller than 800 x 623.
class ContentArea : public QWidget {
public:
    using QWidget::QWidget;
    // Called after each resize of the content area; empty until the window's controls exist.
    std::function<void()> onResize;
    QSize sizeHint() const override { return {800, 625}; }
    QSize minimumSizeHint() const override { return {800, 623}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};
} // namespace

void MainWindow::takePartsFrom(std::function<Parts()> source) { partsSource() = std::move(source); }

MainWindow* MainWindow::instance()
{
    if (!theInstance()) {
        // The source is asked only here, once per window made; with no source the window gets
        // empty Parts.
        theInstance() = new MainWindow(partsSource() ? partsSource()() : Parts());
        theInstance()->show();
    }
    return theInstance();
}

MainWindow* MainWindow::existing() { return theInstance(); }

MainWindow::~MainWindow()
{
    // Uninstalls only when this window is still the one installed, so a newer one is left in
    // place.
    if (TicketOnScreen::current() == this)
        TicketOnScreen::install(nullptr);
}

void MainWindow::afterTicketListRead(QObject* context, std::function<void()> then)
{
    MainWindow* w = MainWindow::existing();
    TicketListFeed* feed = w ? w->ticketFeed() : nullptr;
    if (!feed || !feed->copyInProgress()) {
        then();
        return;
    }
    // Single-shot: `then` runs at the next copyAttemptEnded only, and never if `context` is
    // destroyed first.
    QObject::connect(feed, &TicketListFeed::copyAttemptEnded, context, std::move(then), Qt::SingleShotConnection);
}

MainWindow::MainWindow(Parts parts)
    : m_parts(std::move(parts)), m_settings(m_parts.settings ? m_parts.settings : new SettingsStore(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new ContentArea(this);
    content->setObjectName(QStringLiteral("MainWindowContent"));
    content->setMinimumSize(800, 623);
    content->setMaximumSize(32000, 32000);
    m_content = content;
    setCentralWidget(content);

    Layout();
    CreateControls();
    attachHandlers();
    applyTabOrder();
    // Looks controls up by their objectNames, so it must follow CreateControls().
    keepWholeValues();
    AddMenuHandlers();
    raiseOpenEvents();

    // Hooked up only now that the bars, panel and list that resizeSteps() resizes exist.
    content->onResize = [this] { resizeSteps(); };
    resize(sizeHint());
    // The record controls as built count as unchanged, so recordModified() starts false.
    markRecordClean();
    showSettingsInForce();

    TicketOnScreen::install(this);
}

void MainWindow::showSettingsInForce()
{
    // The settings line is never cut, however long its values.
    emailsettings->setMaxLength(std::numeric_limits<int>::max());
    emailsettings->setText(settings().line());
    // Each later change of the settings rewrites the field, so it keeps showing the settings in
    // force.
    connect(&settings(), &SettingsStore::changed, emailsettings, &QLineEdit::setText);
}

// ---------------------------------------------------------------- window events

void MainWindow::eventOpen()
{
    UpdateOrderList();
    UpdateCustomerList();
    UpdateProductList();
    preferencesmethod();
    m_arrowchange = 1;
}

void MainWindow::keepWholeValues()
{
    // A line edit keeps 32,767 characters unless told otherwise and cuts longer text
    // set by code: a stored value would come back shorter at the next save.
    for (const TicketColumn& col : TicketColumns::all()) {
        // A column whose control is missing or is not a line edit is skipped.
        if (auto* e = findChild<QLineEdit*>(QString::fromLatin1(col.control)))
            e->setMaxLength(std::numeric_limits<int>::max());
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, after the ticket shown is saved as
    // back-to-list saves it. When that save fails the edits are still on screen: the
    // user chooses between quitting without them and going on. When the user kept
    // the stored ticket over them (another program changed it), the window stays and
    // shows it; when another program deleted the ticket, the user saves the edits as
    // a new ticket, discards them, or stays.
    const SaveOutcome saved = saveAsAStep();
    // Both keep the window open: the kept stored row, or the edits, stay on screen.
    if (saved == SaveOutcome::KeptStored || saved == SaveOutcome::Stayed) {
        event->ignore();
        return;
    }
    // Saved and Discarded go straight on to quit; Failed quits only when the user answers Quit.
    if (saved == SaveOutcome::Failed
        && Dialogs::question(QStringLiteral("The ticket could not be saved."),
                             QStringLiteral("Quit without saving your changes to it?"), QStringLiteral("Quit"),
                             QStringLiteral("Cancel"), this)
            != Dialogs::Answer::Ok) {
        event->ignore();
        return;
    }
    event->accept();
    // Needed because main() turns off quitting when the last window closes.
    QApplication::quit();
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Each activation resets nochange to 0 and re-enables the export item.
        eventActivate();
        eventEnableMenuItems();
    }
    return QMainWindow::event(event);
}

void MainWindow::eventActivate() { m_nochange = 0; }

void MainWindow::eventEnableMenuItems()
{
    if (QAction* item = MenuBar1::instance()->item(QStringLiteral("FileExportDatabaseasText")))
        item->setEnabled(true);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    eventKeyDown(event);
    // eventKeyDown() never consumes a key, so the base class always sees it too.
    QMainWindow::keyPressEvent(event);
}

namespace {
// A focused control that takes typed text keeps its keys to itself.
bool isTextField(QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)
        || qobject_cast<QAbstractSpinBox*>(w))
        return true;
    auto* combo = qobject_cast<QComboBox*>(w);
    return combo && combo->isEditable();
}
} // namespace

bool MainWindow::eventKeyDown(QKeyEvent* event)
{
    if (PagePanel1->value() != 0)
        return false;
    // Delete or Enter typed into a text field must not delete a ticket or switch pages.
    if (isTextField(QApplication::focusWidget()))
        return false;
    // Qt::Key_Enter is the keypad key; the main Return key is Key_Return and does nothing here.
    if (event->key() == Qt::Key_Enter)
        PagePanel1->setValue(1);
    if (event->key() == Qt::Key_Delete)
        showDeleteWindow();
    return false;
}

void MainWindow::resizeSteps()
{
    const int width = m_content->width();
    PagePanel1->resize(m_content->size());
    // The tab bars keep their own heights and follow the width only.
    for (Canvas* bar : {topbaracross, topbaracross1, topbaracross11, topbaracross111, topbaracross1111})
        bar->resize(width, bar->height());
    searchcanvas->resize(width, searchcanvas->height());
    CustomersList->resize(width, CustomersList->height());
}

// ---------------------------------------------------------------- menu handlers

void MainWindow::AddMenuHandlers()
{
    struct Row {
        const char* item;
        bool (MainWindow::*handler)();
    };
    const Row rows[] = {
        {"FileImportCustomers", &MainWindow::_FileImportCustomers_Action},
        {"FileExportCustomers", &MainWindow::_FileExportCustomers_Action},
        {"FilePrintCustomerLabels", &MainWindow::_FilePrintCustomerLabels_Action},
        {"FileClose", &MainWindow::_FileClose_Action},
        {"FileExportTextBackup", &MainWindow::_FileExportTextBackup_Action},
        {"FileExportDatabaseasText", &MainWindow::_FileExportDatabaseasText_Action},
    };
    for (const Row& r : rows) {
        auto handler = r.handler;
        // The handler may outlive the window; through the QPointer it then returns false instead
        // of calling a deleted object.
        QPointer<MainWindow> self(this);
        MenuHandlers::addWindowHandler(this, QString::fromLatin1(r.item), [self, handler] {
            return self ? (self.data()->*handler)() : false;
        });
    }
}

bool MainWindow::_FileClose_Action()
{
    // close() runs closeEvent(), which may refuse the close; true is returned either way.
    close();
    return true;
}

bool MainWindow::_FileExportTextBackup_Action() { return false; }

// ---------------------------------------------------------------- record state

bool MainWindow::recordModified() const
{
    // RecordView takes a non-const window, hence the const_cast.
    return RecordView(const_cast<MainWindow&>(*this)).snapshot() != m_cleanSnapshot;
}

void MainWindow::markRecordClean() { m_cleanSnapshot = RecordView(*this).snapshot(); }

// ---------------------------------------------------------------- the ticket on screen

Ticket MainWindow::ticket() const { return RecordView(const_cast<MainWindow&>(*this)).ticket(); }

CustomerContact MainWindow::contact() const { return RecordView(const_cast<MainWindow&>(*this)).contact(); }

void MainWindow::showContact(const CustomerContact& c) { RecordView(*this).showContact(c); }

// Any page but 0 counts, so the welcome page 6 answers true too.
bool MainWindow::recordPageOpen() const { return PagePanel1->value() != 0; }

} // namespace wc
