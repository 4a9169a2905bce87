#pragma once

#include <QMainWindow>

namespace wc {

class PagePanel;

// The main window: the ticket list and the record view in the pages of PagePanel1.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The single instance, made (and shown) on first use.
    static MainWindow* instance();
    static MainWindow* existing();

    // Open step: fills the ticket list, runs the launch tasks.
    void eventOpen();

    PagePanel* PagePanel1 = nullptr;
    int arrowchange = 0;
    int databasenumber = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindow();
};

} // namespace wc
