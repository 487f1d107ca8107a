/*
 * Holds plain string values in memory, mirrored whole to a JSON file on each change. The two
 * session-token keys are held only in memory and the system keychain. Secret writes and removals
 * go into a queue that runs one keychain job at a time, and flush() waits for that queue to drain.
 * loadSecrets() reads both tokens once. Any keychain error other than a missing entry marks the
 * credential store unavailable.
 */
#include "LocalStore.h"
#include "QmlSingleton.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QString::fromUtf8(marevo::build::identifier);

QString storeFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + u'/' + QString::fromUtf8(marevo::build::identifier) + QStringLiteral("/store.json");
}

} // namespace

LocalStore::LocalStore(QObject *parent)
    : QObject(parent)
{
    reload();
}

LocalStore *LocalStore::instance()
{
    static LocalStore *store = new LocalStore;
    return store;
}

LocalStore *LocalStore::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<LocalStore>();
}

bool LocalStore::isSecretKey(const QString &key)
{
    return key == u"marevo_access_token" || key == u"marevo_refresh_token";
}

void LocalStore::reload()
{
    m_filePath = storeFilePath();
    m_values.clear();
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // An unreadable or non-object file gives an empty object. Non-string values and secret keys
    // found in the file are ignored, so a token placed there never loads.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->isString() && !isSecretKey(it.key()))
            m_values.insert(it.key(), it->toString());
    }
}

QString LocalStore::value(const QString &key) const
{
    return isSecretKey(key) ? m_secrets.value(key) : m_values.value(key);
}

bool LocalStore::contains(const QString &key) const
{
    return isSecretKey(key) ? m_secrets.contains(key) : m_values.contains(key);
}

void LocalStore::setValue(const QString &key, const QString &value)
{
    if (isSecretKey(key)) {
        m_secrets.insert(key, value);
        queueSecretWrite(key, value, false);
        return;
    }
    // Storing the value a key already holds skips the rewrite. The contains check still saves a
    // new key whose value is empty, since a missing key also reads as empty.
    if (m_values.value(key) == value && m_values.contains(key))
        return;
    m_values.insert(key, value);
    saveFile();
}

void LocalStore::remove(const QString &key)
{
    if (isSecretKey(key)) {
        m_secrets.remove(key);
        queueSecretWrite(key, {}, true);
        return;
    }
    if (m_values.remove(key))
        saveFile();
}

void LocalStore::saveFile() const
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QJsonObject object;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        object.insert(it.key(), it.value());
    // QSaveFile replaces the store only on commit, so a failed write leaves the previous file in
    // place; failures are not reported.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    file.commit();
}

QCoro::Task<> LocalStore::loadSecrets()
{
    for (const QString key :
        {QStringLiteral("marevo_access_token"), QStringLiteral("marevo_refresh_token")}) {
        auto *job = new QKeychain::ReadPasswordJob(kService, this);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        // Started from the event loop: a job that fails at once would otherwise report before
        // anyone listens, and the read would never finish.
        QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
        co_await qCoro(job, &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError) {
            // A value set during the read is newer than the stored one.
            if (!m_secrets.contains(key))
                m_secrets.insert(key, job->textData());
        } else if (job->error() != QKeychain::EntryNotFound) {
            // Only the first such error emits credentialStoreChanged, and nothing sets the flag
            // back to true.
            if (m_credentialStoreAvailable) {
                m_credentialStoreAvailable = false;
                emit credentialStoreChanged();
            }
        }
    }
    // Set once both keys have been tried in turn, even when the reads failed.
    m_secretsLoaded = true;
}

void LocalStore::queueSecretWrite(const QString &key, const QString &value, bool remove)
{
    m_writes.append({key, value, remove});
    // A write made while a job runs waits in the queue, so the keychain receives writes one at a
    // time in the order they were made.
    if (!m_writing)
        startNextWrite();
}

void LocalStore::startNextWrite()
{
    if (m_writes.isEmpty()) {
        m_writing = false;
        // Emitted each time the queue empties; flush() waits for this signal.
        emit writesFinished();
        return;
    }
    m_writing = true;
    const Write write = m_writes.takeFirst();
    QKeychain::Job *job;
    if (write.remove) {
        auto *del = new QKeychain::DeletePasswordJob(kService, this);
        job = del;
    } else {
        auto *w = new QKeychain::WritePasswordJob(kService, this);
        w->setTextData(write.value);
        job = w;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(write.key);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *done) {
        const auto error = done->error();
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound && m_credentialStoreAvailable) {
            m_credentialStoreAvailable = false;
            emit credentialStoreChanged();
        }
        // Every finished job, failed or not, starts the next one, so one error never stalls the
        // queue.
        startNextWrite();
    });
    job->start();
}

QCoro::Task<> LocalStore::flush()
{
    // With nothing pending the task ends at once; otherwise it resumes on the next writesFinished.
    if (hasPendingWrites())
        co_await qCoro(this, &LocalStore::writesFinished);
}
