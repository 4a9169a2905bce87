#include "updates/UpdateCheck.h"

#include "app/AppConfig.h"
#include "platform/Dialogs.h"
#include "updates/UpdateWindow.h"
#include "updates/Version.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace wc {

namespace {

// A request ends when no byte has come for 30 seconds, and in any case after two
// minutes: a server that sends a byte now and then cannot keep it going for ever.
constexpr int kIdleSeconds = 30;
constexpr int kTotalSeconds = 120;

struct Config {
    QUrl version;
    QUrl description;
    int timeout = kIdleSeconds;
    int total = kTotalSeconds;
};

Config& config()
{
    static Config c;
    return c;
}

QUrl versionAddress()
{
    return config().version.isEmpty() ? QUrl(AppConfig::updateVersionUrl()) : config().version;
}

QUrl descriptionAddress()
{
    return config().description.isEmpty() ? QUrl(AppConfig::updateDescriptionUrl()) : config().description;
}

// The server's text: UTF-8 (a byte-order mark dropped), else Latin-1.
QString replyText(const QByteArray& body)
{
    QByteArray bytes = body;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString failureReason(const HttpResult& r)
{
    if (!r.transferred)
        return r.error;
    return QStringLiteral("the server answered with status %1").arg(r.status);
}

} // namespace

void UpdateCheck::setAddressesForTests(const QUrl& version, const QUrl& description)
{
    config().version = version;
    config().description = description;
}

void UpdateCheck::setTimeoutForTests(int seconds) { config().timeout = seconds > 0 ? seconds : kIdleSeconds; }

void UpdateCheck::setTotalTimeForTests(int seconds) { config().total = seconds > 0 ? seconds : kTotalSeconds; }

bool UpdateCheck::addressAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    return isLoopbackHost(url.host());
}

UpdateCheck* UpdateCheck::start(Mode mode)
{
    auto* check = new UpdateCheck(mode);
    check->run();
    return check;
}

// Owned by the application object, so a check still running when the program ends is
// abandoned with it. Its worker thread is not waited for: the request's sockets are shut
// down and the thread ends by itself a moment later, and at exit the threads still
// running are given a short while to end (see CurlWorker).
UpdateCheck::UpdateCheck(Mode mode) : QObject(QCoreApplication::instance()), m_mode(mode), m_http(HttpFetch::create())
{
    connect(m_http.get(), &HttpFetch::finished, this, [this](const HttpResult& r) {
        if (m_waitingForDescription)
            onDescription(r);
        else
            onVersion(r);
    });
}

void UpdateCheck::run()
{
    const QUrl address = versionAddress();
    if (!addressAllowed(address)) {
        HttpResult refused;
        refused.error = QStringLiteral("the update address is not a secure (https) address");
        // Reported after start() has returned, like any other outcome.
        QMetaObject::invokeMethod(this, [this, refused] { onVersion(refused); }, Qt::QueuedConnection);
        return;
    }
    m_http->get(address, config().timeout, config().total);
}

void UpdateCheck::onVersion(const HttpResult& r)
{
    if (!r.success()) {
        if (m_mode == Mode::Menu)
            Dialogs::message(QStringLiteral("Could not check for program updates: ") + failureReason(r) + QLatin1Char('.'));
        finish(Outcome::Failed);
        return;
    }
    if (!Version::isNewer(replyText(r.body))) {
        if (m_mode == Mode::Menu)
            Dialogs::message(QStringLiteral("There are no updates at this time"));
        finish(Outcome::NoUpdate);
        return;
    }
    updatewindow::instance()->showAndRaise();
    emit done(Outcome::NoticeShown);
    const QUrl address = descriptionAddress();
    if (!addressAllowed(address)) {
        onDescription(HttpResult());
        return;
    }
    m_waitingForDescription = true;
    m_http->get(address, config().timeout, config().total);
}

void UpdateCheck::onDescription(const HttpResult& r)
{
    // The notice may have been closed meanwhile: then there is nothing to fill.
    if (updatewindow* w = updatewindow::existing())
        w->setDescription(r.success() ? replyText(r.body) : QString());
    emit descriptionShown();
    deleteLater();
}

void UpdateCheck::finish(Outcome outcome)
{
    emit done(outcome);
    deleteLater();
}

} // namespace wc
