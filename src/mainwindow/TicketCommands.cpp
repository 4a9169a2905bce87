// The application's ticket, navigation and page commands: they act on the main window.
#include "app/App.h"
#include "mainwindow/MainWindow.h"

namespace wc {

bool App::_GotoListview_Action() { return false; }
bool App::_GotoRecordView_Action() { return false; }
bool App::_GotoShippingView_Action() { return true; }
bool App::_FileNewTicket_Action() { return false; }
bool App::_FileEmailTicket_Action() { return false; }
bool App::_FilePrintTicket_Action() { return false; }
bool App::_FileDeleteTicket_Action() { return false; }
bool App::_GotoNextRecord_Action() { return false; }
bool App::_GotoPreviousRecord_Action() { return false; }
bool App::_FeaturesAddShipped_Action() { return true; }
bool App::_FeaturesAddShippedDate_Action() { return true; }

} // namespace wc
