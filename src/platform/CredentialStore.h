#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace wc {

// The desktop's secure credential store (a keychain or secret service), holding the
// one password entry of the application.
//
// Every operation returns at once; its result arrives later as a call of `done` on
// the GUI thread, through the event loop (queued, never from inside the call itself),
// exactly once, unless `context` has been destroyed by then. A store that does not
// answer within the time-out counts as unavailable, so a missing or locked keyring
// never holds anything up.
//
// Rule for the callers: `done` may show a message box, because it runs on the GUI
// thread; dialogs are shown only from the GUI thread, never from a store's own
// threads or callbacks. Implementations keep to this by handing every result to the
// GUI thread before calling `done`.
class CredentialStore : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,        // read: the entry was found; write/remove: carried out
        NotFound,    // read: the store answered and holds no entry
        Unavailable, // no store, a locked or refusing store, an error, or no answer in time
    };
    using ReadDone = std::function<void(Outcome outcome, const QString& password)>;
    using Done = std::function<void(Outcome outcome)>;

    ~CredentialStore() override = default;

    virtual void read(QObject* context, ReadDone done) = 0;
    // Replaces the entry with `password`.
    virtual void write(const QString& password, QObject* context, Done done) = 0;
    // Removes the entry; a missing entry counts as removed.
    virtual void remove(QObject* context, Done done) = 0;

    // The store the program uses: the keychain store unless a test installed another.
    static CredentialStore* instance();
    // Installs a store (not owned; nullptr goes back to the keychain store).
    static void setInstance(CredentialStore* store);

protected:
    explicit CredentialStore(QObject* parent = nullptr) : QObject(parent) {}
    // Calls f on the GUI thread through the event loop, unless context is gone.
    static void deliver(QObject* context, std::function<void()> f);
};

// The store through QtKeychain (the Secret Service on Linux). Plain-text fallback is
// off: with no secure store the operations answer Unavailable.
class KeychainCredentialStore : public CredentialStore {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 5000;
    explicit KeychainCredentialStore(const QString& service = QStringLiteral("Workcard"),
                                     const QString& key = QStringLiteral("SMTP password"),
                                     int timeoutMs = kDefaultTimeoutMs, QObject* parent = nullptr);

    void read(QObject* context, ReadDone done) override;
    void write(const QString& password, QObject* context, Done done) override;
    void remove(QObject* context, Done done) override;

private:
    QString m_service;
    QString m_key;
    int m_timeoutMs;
};

// A store in memory for window tests: answers through the event loop like the real
// one, or not at all while it is "silent" (a keyring that never answers).
class FakeCredentialStore : public CredentialStore {
    Q_OBJECT
public:
    explicit FakeCredentialStore(QObject* parent = nullptr) : CredentialStore(parent) {}

    void read(QObject* context, ReadDone done) override;
    void write(const QString& password, QObject* context, Done done) override;
    void remove(QObject* context, Done done) override;

    bool available = true; // false: every operation answers Unavailable
    bool silent = false;   // true: no operation ever answers
    bool hasEntry = false;
    QString password;
    int reads = 0;
    int writes = 0;
    int removes = 0;
};

} // namespace wc
