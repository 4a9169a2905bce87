#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QPrinter;

namespace wc {

// Every message box, file dialog, system beep and print dialog of the program goes
// through here. In headless mode (tests) nothing is shown: each call takes the next
// queued answer (or the default) and the texts shown are recorded.
//
// Dialogs are shown only from the GUI thread (the application object's thread). Work on
// another thread hands its result to the GUI thread by a queued signal, and the GUI
// thread shows any message. A call from another thread shows nothing, records nothing,
// takes no queued answer, logs a warning and returns the answer that does nothing:
// message() and beep() do nothing, question() gives Cancel, the file dialogs give the
// empty text (cancelled) and the print dialogs give false.
//
// The file dialogs open in the user's documents folder (the home folder when there is
// none) the first time, then in the folder last chosen in any of them during this run.
namespace Dialogs {

// Ok: the action; Alternative: the second action of choose(); Cancel: the cancel
// button, Escape or the close box.
enum class Answer { Ok, Cancel, Alternative };

// Message boxes carry the program's name as their window title.

// Shows a plain-text message with one OK button and waits until it is closed.
void message(const QString& text, QWidget* parent = nullptr);

// Asks a question with an action and a cancel button; returns which was chosen.
Answer question(const QString& text, const QString& informative,
                const QString& actionText, const QString& cancelText, QWidget* parent = nullptr);

// Asks a question with two actions and a cancel button: Ok for the first action (the
// default button), Alternative for the second, Cancel for the cancel button, Escape or
// the close box. Headless, it takes the next queued answer as question() does.
Answer choose(const QString& text, const QString& informative, const QString& actionText,
              const QString& alternativeText, const QString& cancelText, QWidget* parent = nullptr);

// The system beep.
void beep();

// An open dialog. `filter` is a registered file type's name (see FileTypes);
// returns the empty text when cancelled.
QString openFile(const QString& prompt, const QString& filter, QWidget* parent = nullptr);
// A save dialog suggesting `suggestedName` in the folder described above; returns the
// empty text when cancelled.
QString saveFile(const QString& prompt, const QString& suggestedName, QWidget* parent = nullptr);

// Page setup, then the printer dialog. Each returns false when cancelled.
bool pageSetup(QPrinter& printer, QWidget* parent = nullptr);
bool printDialog(QPrinter& printer, QWidget* parent = nullptr);

// ----- test hooks
void setHeadless(bool headless);
bool headless();
// The answer that the next question() or choose() gives (default: Ok).
void setNextAnswer(Answer answer);
// The file name the next open/save dialog gives; empty means cancelled.
void setNextFileName(const QString& path);
// The next print: false cancels the page setup (or printer dialog); a PDF path
// sends the printout to that file.
void setNextPageSetupAnswer(bool accept);
void setNextPrintAnswer(bool accept);
void setNextPrintFile(const QString& pdfPath);
// Texts shown since the last reset, oldest first.
QStringList shownMessages();
int beepCount();
// The last prompt/filter/suggested name a file dialog was given.
QString lastFilePrompt();
QString lastFileFilter();
QString lastSuggestedName();
// Where the last file dialog opened: the folder for an open dialog, the folder joined
// with the suggested name for a save dialog.
QString lastProposedPath();
// Clears the queues and the record, and forgets the last folder chosen.
void resetRecord();

} // namespace Dialogs
} // namespace wc
