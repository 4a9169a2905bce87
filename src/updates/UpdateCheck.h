#pragma once

#include "platform/HttpFetch.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace wc {

// The update check: asks the maker's server for the newest version's number and, when
// it is greater than this program's, shows the update notice and fills it with the
// version's description. Both requests run on a worker thread, so the windows keep
// working meanwhile; a request ends when no byte has come for 30 seconds, and after two
// minutes in all. Only a 2xx reply counts; only https addresses are asked (http only on
// the loopback).
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Menu,    // from the Internet menu: tells the user when nothing newer was found,
                 // or when the check could not be made
        Launch,  // at launch: silent unless a newer version is found
    };
    enum class Outcome { NoUpdate, NoticeShown, Failed };

    // Starts a check; returns at once. The check ends itself when done.
    static UpdateCheck* start(Mode mode);

    // True for an https address, or an http one on the loopback.
    static bool addressAllowed(const QUrl& url);

    // Test hooks: other addresses, and shorter limits. Empty addresses restore the
    // built-in ones; 0 restores 30 seconds without a byte, and 120 seconds in all.
    static void setAddressesForTests(const QUrl& version, const QUrl& description);
    static void setTimeoutForTests(int seconds);
    static void setTotalTimeForTests(int seconds);

signals:
    // The check is over (the notice may still wait for its description when
    // NoticeShown: descriptionShown() follows).
    void done(wc::UpdateCheck::Outcome outcome);
    void descriptionShown();

private:
    explicit UpdateCheck(Mode mode);
    void run();
    void onVersion(const HttpResult& r);
    void onDescription(const HttpResult& r);
    void finish(Outcome outcome);

    Mode m_mode;
    std::unique_ptr<HttpFetch> m_http;
    bool m_waitingForDescription = false;
};

} // namespace wc
