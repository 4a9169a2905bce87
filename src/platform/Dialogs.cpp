#include "platform/Dialogs.h"

#include "platform/FileTypes.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <deque>

namespace wc::Dialogs {

namespace {
struct State {
    bool headless = false;
    std::deque<Answer> answers;
    std::deque<QString> fileNames;
    std::deque<bool> pageSetupAnswers;
    std::deque<bool> printAnswers;
    std::deque<QString> printFiles;
    QStringList shown;
    int beeps = 0;
    QString lastPrompt, lastFilter, lastSuggested;
};

State& state()
{
    static State s;
    return s;
}

template <class T>
bool takeNext(std::deque<T>& queue, T& out)
{
    if (queue.empty())
        return false;
    out = queue.front();
    queue.pop_front();
    return true;
}
} // namespace

void message(const QString& text, QWidget* parent)
{
    state().shown << text;
    if (state().headless)
        return;
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

Answer question(const QString& text, const QString& informative, const QString& actionText,
                const QString& cancelText, QWidget* parent)
{
    state().shown << text;
    if (state().headless) {
        Answer a = Answer::Ok;
        takeNext(state().answers, a);
        return a;
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informative);
    QPushButton* action = box.addButton(actionText, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(cancelText, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == action ? Answer::Ok : Answer::Cancel;
}

void beep()
{
    ++state().beeps;
    if (!state().headless)
        QApplication::beep();
}

QString openFile(const QString& prompt, const QString& filter, QWidget* parent)
{
    state().lastPrompt = prompt;
    state().lastFilter = filter;
    if (state().headless) {
        QString name;
        takeNext(state().fileNames, name);
        return name;
    }
    return QFileDialog::getOpenFileName(parent ? parent : QApplication::activeWindow(), prompt, QString(),
                                        FileTypes::dialogFilter(filter));
}

QString saveFile(const QString& prompt, const QString& suggestedName, QWidget* parent)
{
    state().lastPrompt = prompt;
    state().lastSuggested = suggestedName;
    if (state().headless) {
        QString name;
        takeNext(state().fileNames, name);
        return name;
    }
    return QFileDialog::getSaveFileName(parent ? parent : QApplication::activeWindow(), prompt, suggestedName);
}

bool pageSetup(QPrinter& printer, QWidget* parent)
{
    if (state().headless) {
        bool accept = true;
        takeNext(state().pageSetupAnswers, accept);
        return accept;
    }
    QPageSetupDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool printDialog(QPrinter& printer, QWidget* parent)
{
    if (state().headless) {
        bool accept = true;
        takeNext(state().printAnswers, accept);
        QString file;
        if (!takeNext(state().printFiles, file))
            return false; // nowhere to print to without a dialog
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
}

} // namespace wc::Dialogs
