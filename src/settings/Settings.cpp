#include "settings/Settings.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "platform/Dialogs.h"
#include "settings/SettingsLine.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

namespace wc::Settings {

SettingsKeeper keeper()
{
    MainWindow* w = MainWindow::instance();
    QPointer<QLineEdit> field(w->emailsettings);
    SettingsKeeper k;
    k.folder = App::preferencesFolder();
    k.credentials = CredentialStore::instance();
    k.context = w;
    k.currentLine = [field] { return field ? field->text() : QString(); };
    k.setLine = [field](const QString& line) {
        if (field)
            field->setText(line);
    };
    return k;
}

QString passwordNotKeptMessage()
{
    return QStringLiteral(
        "Your password could not be stored in the system's password keyring, so Workcard will keep it only "
        "until you quit. After that you will need to enter it again in the Preferences.");
}

void storeFromWindow(const WindowFields& f)
{
    SettingsLine::Values v;
    v.server = f.server->text();
    v.userName = f.userName->text();
    v.password = f.password->text();
    v.sender = f.sender->text();
    v.authenticate = f.authenticate->isChecked();
    v.checkUpdates = f.checkUpdates->isChecked();
    v.backupReminder = f.backupReminder->isChecked();
    v.interval = f.interval->text();
    f.work->setText(SettingsLine::compose(v));

    keeper().store(f.work->text(), [] {
        // The store's answers come on the GUI thread, the only thread that shows dialogs.
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        Dialogs::message(passwordNotKeptMessage(), MainWindow::existing());
    });
}

} // namespace wc::Settings
