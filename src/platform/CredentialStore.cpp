#include "platform/CredentialStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace wc {

namespace {
CredentialStore*& installed()
{
    static CredentialStore* store = nullptr;
    return store;
}

std::unique_ptr<KeychainCredentialStore>& keychainStore()
{
    static std::unique_ptr<KeychainCredentialStore> store;
    return store;
}

QObject* orApp(QObject* context) { return context ? context : QCoreApplication::instance(); }
} // namespace

CredentialStore* CredentialStore::instance()
{
    if (installed())
        return installed();
    if (!keychainStore())
        keychainStore() = std::make_unique<KeychainCredentialStore>();
    return keychainStore().get();
}

void CredentialStore::setInstance(CredentialStore* store) { installed() = store; }

void CredentialStore::deliver(QObject* context, std::function<void()> f)
{
    // Queued on the context's (GUI) thread: the caller never gets its answer while it
    // is still inside read/write/remove, and never on another thread.
    QMetaObject::invokeMethod(orApp(context), std::move(f), Qt::QueuedConnection);
}

// ---------------------------------------------------------------- QtKeychain

namespace {
// One job's answer, given once: by the job or by the time-out, whichever comes first.
struct Pending {
    bool answered = false;
};

CredentialStore::Outcome outcomeOf(QKeychain::Error error, bool isRemove)
{
    switch (error) {
    case QKeychain::NoError:
        return CredentialStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return isRemove ? CredentialStore::Outcome::Done : CredentialStore::Outcome::NotFound;
    default:
        return CredentialStore::Outcome::Unavailable;
    }
}

// What a job answered: its error, and the text read (read jobs only).
struct JobAnswer {
    bool timedOut = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// Starts the job; `finish` gets its answer (or the time-out) exactly once, on the GUI
// thread through the event loop, while context lives. A job that answers after its
// time-out is passed over (it deletes itself).
void runJob(QKeychain::Job* job, QObject* store, QObject* context, int timeoutMs,
            std::function<void(const JobAnswer&)> finish)
{
    auto pending = std::make_shared<Pending>();
    QPointer<QObject> ctx(orApp(context));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, store, [pending, ctx, finish](QKeychain::Job* j) {
        if (pending->answered)
            return;
        pending->answered = true;
        JobAnswer answer;
        answer.error = j->error();
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(j); reader && answer.error == QKeychain::NoError)
            answer.text = reader->textData();
        // The job may call back from inside start() or from its own machinery: the
        // answer goes through the event loop of the GUI thread in every case.
        if (ctx)
            QMetaObject::invokeMethod(ctx.data(), [finish, answer] { finish(answer); }, Qt::QueuedConnection);
    });
    QTimer::singleShot(timeoutMs, orApp(context), [pending, finish] {
        if (pending->answered)
            return;
        pending->answered = true;
        JobAnswer answer;
        answer.timedOut = true;
        finish(answer);
    });
    job->start();
}
} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString& service, const QString& key, int timeoutMs,
                                                 QObject* parent)
    : CredentialStore(parent)
    , m_service(service)
    , m_key(key)
    , m_timeoutMs(timeoutMs)
{
}

void KeychainCredentialStore::read(QObject* context, ReadDone done)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_key);
    runJob(job, this, context, m_timeoutMs, [done](const JobAnswer& a) {
        const Outcome outcome = a.timedOut ? Outcome::Unavailable : outcomeOf(a.error, false);
        done(outcome, outcome == Outcome::Done ? a.text : QString());
    });
}

void KeychainCredentialStore::write(const QString& password, QObject* context, Done done)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_key);
    job->setTextData(password);
    runJob(job, this, context, m_timeoutMs,
           [done](const JobAnswer& a) { done(a.timedOut ? Outcome::Unavailable : outcomeOf(a.error, false)); });
}

void KeychainCredentialStore::remove(QObject* context, Done done)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_key);
    runJob(job, this, context, m_timeoutMs,
           [done](const JobAnswer& a) { done(a.timedOut ? Outcome::Unavailable : outcomeOf(a.error, true)); });
}

// ---------------------------------------------------------------- fake

void FakeCredentialStore::read(QObject* context, ReadDone done)
{
    ++reads;
    if (silent)
        return;
    Outcome outcome = !available ? Outcome::Unavailable : hasEntry ? Outcome::Done : Outcome::NotFound;
    const QString value = outcome == Outcome::Done ? password : QString();
    deliver(context, [done, outcome, value] { done(outcome, value); });
}

void FakeCredentialStore::write(const QString& value, QObject* context, Done done)
{
    ++writes;
    if (silent)
        return;
    if (available) {
        hasEntry = true;
        password = value;
    }
    const Outcome outcome = available ? Outcome::Done : Outcome::Unavailable;
    deliver(context, [done, outcome] { done(outcome); });
}

void FakeCredentialStore::remove(QObject* context, Done done)
{
    ++removes;
    if (silent)
        return;
    if (available) {
        hasEntry = false;
        password.clear();
    }
    const Outcome outcome = available ? Outcome::Done : Outcome::Unavailable;
    deliver(context, [done, outcome] { done(outcome); });
}

} // namespace wc
