/*
 * Routes every message box, question, beep, file dialog and print dialog through one set of
 * functions that share a single static State. Each call first checks that it is on the GUI thread,
 * then either shows the real Qt dialog or, in headless mode, takes the next answer from the queue
 * kept for its kind of call. Message texts, the prompts and filters given to file dialogs, the
 * proposed path and the beep count are recorded in that State for tests to read. The folder of
 * each chosen file seeds the next file dialog.
 */
#include "platform/Dialogs.h"

#include "platform/FileTypes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>

#include <deque>

namespace wc::Dialogs {

namespace {
// Shared by every call in this file: one first-in, first-out queue of scripted answers per kind of
// dialog, so answers queued for questions are never taken by file dialogs, plus the record that
// tests read back.
struct State {
    bool headless = false;
    std::deque<Answer> answers;
    std::deque<QString> fileNames;
    std::deque<bool> pageSetupAnswers;
    std::deque<bool> printAnswers;
    std::deque<QString> printFiles;
    QStringList shown;
    int beeps = 0;
    QString lastPrompt, lastFilter, lastSuggested, lastProposed;
    // The folder of the last file chosen in a file dialog; empty until one is chosen.
    QString lastFolder;
};

State& state()
{
    static State s;
    return s;
}

// Pops the oldest queued value into out. On an empty queue it returns false and leaves out alone,
// so the caller's preset default (Ok, true, an empty name) stands.
template <class T>
bool takeNext(std::deque<T>& queue, T& out)
{
    if (queue.empty())
        return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// True on the thread that may show dialogs. Elsewhere a warning names the call, and the
// caller returns its do-nothing answer before touching any state.
bool onGuiThread(const char* call)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no GUI thread to compare with, so the call is let
    // through.
    if (!app || QThread::currentThread() == app->thread())
        return true;
    qWarning("Dialogs::%s called off the GUI thread: nothing shown", call);
    return false;
}

// The folder a file dialog opens in: the last one chosen during this run while it still
// exists, else the documents folder, else home.
QString startFolder()
{
    const QString& last = state().lastFolder;
    // A remembered folder deleted since it was chosen falls through to documents, then home.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// Keeps the folder of a chosen file for the next file dialog.
void rememberFolder(const QString& chosen)
{
    // An empty name is a cancel, which keeps the folder from the previous choice.
    if (!chosen.isEmpty())
        state().lastFolder = QFileInfo(chosen).absolutePath();
}


// A box's title: the program's name (a box without one shows an empty title bar).
void setTitle(QMessageBox& box)
{
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
}
} // namespace

void message(const QString& text, QWidget* parent)
{
    if (!onGuiThread("message"))
        return;
    // Recorded before the headless check, so the text appears in shownMessages() whether or not a
    // box is actually shown.
    state().shown << text;
    if (state().headless)
        return;
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    setTitle(box);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

namespace {
// A question with an action, an optional second action and a cancel button (also
// Escape and the close box); the action is the default button.
Answer ask(const char* call, const QString& text, const QString& informative, const QString& actionText,
           const QString* alternativeText, const QString& cancelText, QWidget* parent)
{
    if (!onGuiThread(call))
        return Answer::Cancel;
    state().shown << text;
    // Headless with nothing queued answers Ok, as if the default button were pressed.
    if (state().headless) {
        Answer a = Answer::Ok;
        takeNext(state().answers, a);
        return a;
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    setTitle(box);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informative);
    QPushButton* action = box.addButton(actionText, QMessageBox::AcceptRole);
    QPushButton* alternative =
        alternativeText ? box.addButton(*alternativeText, QMessageBox::DestructiveRole) : nullptr;
    QPushButton* cancel = box.addButton(cancelText, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == action)
        return Answer::Ok;
    // Escape and the close box both report the escape button, which is cancel, so anything other
    // than the two actions maps to Cancel; the alternative counts only when choose() supplied one.
    return alternative && box.clickedButton() == alternative ? Answer::Alternative : Answer::Cancel;
}
} // namespace

Answer question(const QString& text, const QString& informative, const QString& actionText,
                const QString& cancelText, QWidget* parent)
{
    return ask("question", text, informative, actionText, nullptr, cancelText, parent);
}

Answer choose(const QString& text, const QString& informative, const QString& actionText,
              const QString& alternativeText, const QString& cancelText, QWidget* parent)
{
    return ask("choose", text, informative, actionText, &alternativeText, cancelText, parent);
}

void beep()
{
    if (!onGuiThread("beep"))
        return;
    ++state().beeps;
    if (!state().headless)
        QApplication::beep();
}

QString openFile(const QString& prompt, const QString& filter, QWidget* parent)
{
    if (!onGuiThread("openFile"))
        return QString();
    state().lastPrompt = prompt;
    state().lastFilter = filter;
    // Recorded before the dialog opens, so a test can check where it would have started.
    state().lastProposed = startFolder();
    QString name;
    if (state().headless)
        takeNext(state().fileNames, name);
    else
        name = QFileDialog::getOpenFileName(parent ? parent : QApplication::activeWindow(), prompt,
                                            state().lastProposed, FileTypes::dialogFilter(filter));
    rememberFolder(name);
    return name;
}

QString saveFile(const QString& prompt, const QString& suggestedName, QWidget* parent)
{
    if (!onGuiThread("saveFile"))
        return QString();
    state().lastPrompt = prompt;
    state().lastSuggested = suggestedName;
    const QString folder = startFolder();
    // For example, a start folder of Documents with the suggestion notes.txt proposes
    // Documents/notes.txt; with no suggestion only the folder is proposed.
    state().lastProposed = suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
    QString name;
    if (state().headless)
        takeNext(state().fileNames, name);
    else
        name = QFileDialog::getSaveFileName(parent ? parent : QApplication::activeWindow(), prompt,
                                            state().lastProposed);
    rememberFolder(name);
    return name;
}

bool pageSetup(QPrinter& printer, QWidget* parent)
{
    if (!onGuiThread("pageSetup"))
        return false;
    if (state().headless) {
        // Headless page setup accepts unless a false was queued.
        bool accept = true;
        takeNext(state().pageSetupAnswers, accept);
        return accept;
    }
    QPageSetupDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool printDialog(QPrinter& printer, QWidget* parent)
{
    if (!onGuiThread("printDialog"))
        return false;
    if (state().headless) {
        // The accept answer is taken before the file, so it is used up even when no file is queued
        // and the call returns false.
        bool accept = true;
        takeNext(state().printAnswers, accept);
        QString file;
        if (!takeNext(state().printFiles, file))
            return false; // nowhere to print to without a dialog
        // With a file queued, the printer is pointed at that PDF even when the queued answer is
        // false.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return accept;
    }
    QPrintDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void setHeadless(bool headless) { state().headless = headless; }
bool headless() { return state().headless; }
void setNextAnswer(Answer answer) { state().answers.push_back(answer); }
void setNextFileName(const QString& path) { state().fileNames.push_back(path); }
void setNextPageSetupAnswer(bool accept) { state().pageSetupAnswers.push_back(accept); }
void setNextPrintAnswer(bool accept) { state().printAnswers.push_back(accept); }
void setNextPrintFile(const QString& pdfPath) { state().printFiles.push_back(pdfPath); }
QStringList shownMessages() { return state().shown; }
int beepCount() { return state().beeps; }
QString lastFilePrompt() { return state().lastPrompt; }
QString lastFileFilter() { return state().lastFilter; }
QString lastSuggestedName() { return state().lastSuggested; }
QString lastProposedPath() { return state().lastProposed; }

// Leaves headless mode as it is, so a test can reset between cases without switching modes.
void resetRecord()
{
    State& s = state();
    s.answers.clear();
    s.fileNames.clear();
    s.pageSetupAnswers.clear();
    s.printAnswers.clear();
    s.printFiles.clear();
    s.shown.clear();
    s.beeps = 0;
    s.lastPrompt.clear();
    s.lastFilter.clear();
    s.lastSuggested.clear();
    s.lastProposed.clear();
    // Clearing lastFolder makes the next file dialog start from documents or home again.
    s.lastFolder.clear();
}

} // namespace wc::Dialogs
