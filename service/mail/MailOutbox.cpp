/*
 * Writes each mail as one JSON file in the outbox folder. write makes the folder owner-only, picks
 * an unused file name from the clock and a per-object counter, builds the text with JsonText, and
 * saves it through QSaveFile so that the file appears only once it is complete.
 */
#include "MailOutbox.h"

#include "core/JsonText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

MailOutbox::MailOutbox(const QString &folder, Clock clock)
    : m_folder(folder)
    , m_clock(std::move(clock))
{
}

QString MailOutbox::write(const Mail &mail)
{
    // Reset links in here open accounts: owner only, like the database.
    if (!QDir().mkpath(m_folder)
        || !QFile::setPermissions(
            m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("the outbox folder cannot be created");

    // One clock reading serves both the file name and createdAt, so the two always agree.
    const qint64 now = m_clock();
    QString filePath;
    // The counter wraps after 999999 and lives only in this object, and the existence check steps
    // past any name already taken. For example, a first mail at 1700000000000 tries
    // 1700000000000-000001-verify-email.json, and 000002 if that file exists.
    do {
        m_sequence = (m_sequence + 1) % 1000000;
        filePath = QDir(m_folder).filePath(QStringLiteral("%1-%2-%3.json")
                                               .arg(now, 13, 10, QLatin1Char('0'))
                                               .arg(m_sequence, 6, 10, QLatin1Char('0'))
                                               .arg(mail.kind));
    } while (QFile::exists(filePath));

    const QByteArray text
        = JsonText::object({
              {QStringLiteral("kind"), JsonText::value(mail.kind)},
              {QStringLiteral("to"), JsonText::value(mail.to)},
              {QStringLiteral("subject"), JsonText::value(mail.subject)},
              {QStringLiteral("body"), JsonText::value(mail.body)},
              {QStringLiteral("link"), JsonText::value(mail.link)},
              {QStringLiteral("path"), JsonText::value(mail.path)},
              {QStringLiteral("createdAt"),
                  JsonText::value(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(Qt::ISODateWithMs))},
          })
        + '\n';
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error("a mail cannot be written to the outbox");
    return filePath;
}
