#pragma once

#include "core/Clock.h"

#include <QString>

// Mail the service would send, written as files instead: one JSON file per mail in the outbox
// folder, named "<ms, 13 digits>-<sequence, 6 digits>-<kind>.json" so that names sort by time.
// A file appears complete or not at all (written aside, then renamed).
class MailOutbox
{
public:
    struct Mail
    {
        // "verify-email" or "reset-password": also the screen the link opens.
        QString kind;
        QString to;
        QString subject;
        QString body;
        // The desktop link, "marevo://<kind>/<token>", and the same screen as an in-app path.
        QString link;
        QString path;
    };

    MailOutbox(const QString &folder, Clock clock);

    QString folder() const { return m_folder; }
    // Writes the mail and returns its file's path; throws when it cannot be written.
    QString write(const Mail &mail);

private:
    QString m_folder;
    Clock m_clock;
    int m_sequence = 0;
};
