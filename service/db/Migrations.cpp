#include "Migrations.h"

#include "Database.h"

#include <QDateTime>

const QList<Migration> &Migrations::all()
{
    static const QList<Migration> steps {
        {1, QStringLiteral("accounts, sessions, organizations, object store"),
            {
                QStringLiteral("CREATE TABLE users ("
                               " id TEXT PRIMARY KEY,"
                               " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                               " password_hash TEXT NOT NULL,"
                               " first_name TEXT NOT NULL,"
                               " last_name TEXT NOT NULL,"
                               " role TEXT NOT NULL DEFAULT 'user',"
                               " email_verified INTEGER NOT NULL DEFAULT 0,"
                               " is_active INTEGER NOT NULL DEFAULT 1,"
                               " phone TEXT,"
                               " bio TEXT,"
                               " avatar_url TEXT,"
                               " created_at INTEGER NOT NULL,"
                               " updated_at INTEGER NOT NULL)"),
                QStringLiteral("CREATE TABLE staff_members ("
                               " user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,"
                               " role TEXT NOT NULL,"
                               " created_at INTEGER NOT NULL)"),
                // A session is one sign-in; its refresh token rotates, its access tokens come and go.
                QStringLiteral("CREATE TABLE auth_sessions ("
                               " id TEXT PRIMARY KEY,"
                               " user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                               " refresh_token_hash TEXT NOT NULL UNIQUE,"
                               " refresh_expires_at INTEGER NOT NULL,"
                               " created_at INTEGER NOT NULL,"
                               " last_used_at INTEGER NOT NULL)"),
                QStringLiteral("CREATE INDEX auth_sessions_user ON auth_sessions(user_id)"),
                QStringLiteral("CREATE TABLE auth_access_tokens ("
                               " token_hash TEXT PRIMARY KEY,"
                               " session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,"
                               " expires_at INTEGER NOT NULL)"),
                QStringLiteral("CREATE INDEX auth_access_tokens_expiry ON auth_access_tokens(expires_at)"),
                QStringLiteral("CREATE INDEX auth_access_tokens_session ON auth_access_tokens(session_id)"),
                QStringLiteral("CREATE TABLE organizations ("
                               " id TEXT PRIMARY KEY,"
                               " name TEXT NOT NULL,"
                               " description TEXT,"
                               " logo_url TEXT,"
                               " created_at INTEGER NOT NULL,"
                               " updated_at INTEGER NOT NULL)"),
                QStringLiteral(
                    "CREATE TABLE organization_members ("
                    " organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,"
                    " user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                    " role TEXT NOT NULL,"
                    " joined_at INTEGER NOT NULL,"
                    " PRIMARY KEY (organization_id, user_id))"),
                QStringLiteral("CREATE INDEX organization_members_user ON organization_members(user_id)"),
                QStringLiteral("CREATE TABLE service_secrets ("
                               " name TEXT PRIMARY KEY,"
                               " value BLOB NOT NULL)"),
                QStringLiteral("CREATE TABLE storage_objects ("
                               " object_key TEXT PRIMARY KEY,"
                               " owner_user_id TEXT REFERENCES users(id) ON DELETE SET NULL,"
                               " content_type TEXT NOT NULL,"
                               " size INTEGER NOT NULL,"
                               " original_name TEXT,"
                               " created_at INTEGER NOT NULL)"),
            }},
        {2, QStringLiteral("one-time account tokens (e-mail verification, password reset)"),
            {
                // Sent by mail, so only the digest is kept; a used token stays until it expires.
                QStringLiteral("CREATE TABLE account_tokens ("
                               " token_hash TEXT PRIMARY KEY,"
                               " user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                               " purpose TEXT NOT NULL,"
                               " expires_at INTEGER NOT NULL,"
                               " used_at INTEGER,"
                               " created_at INTEGER NOT NULL)"),
                QStringLiteral("CREATE INDEX account_tokens_user ON account_tokens(user_id, purpose)"),
                QStringLiteral("CREATE INDEX account_tokens_expiry ON account_tokens(expires_at)"),
            }},
        {3, QStringLiteral("organization slugs and feature maps; conversations, participants, messages"),
            {
                QStringLiteral("ALTER TABLE organizations ADD COLUMN slug TEXT"),
                // JSON object of feature key to boolean; NULL until the organization saves one: no
                // map means the default table, while a missing key in a saved map means on.
                QStringLiteral("ALTER TABLE organizations ADD COLUMN enabled_features TEXT"),
                QStringLiteral(
                    "CREATE UNIQUE INDEX organizations_slug ON organizations(slug) WHERE slug IS NOT NULL"),
                // updated_at: the last activity (creation, then every new message).
                QStringLiteral(
                    "CREATE TABLE conversations ("
                    " id TEXT PRIMARY KEY,"
                    " organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,"
                    " type TEXT NOT NULL,"
                    " title TEXT,"
                    " created_by TEXT REFERENCES users(id) ON DELETE SET NULL,"
                    " created_at INTEGER NOT NULL,"
                    " updated_at INTEGER NOT NULL)"),
                QStringLiteral(
                    "CREATE INDEX conversations_organization ON conversations(organization_id, updated_at)"),
                // last_read_seq: the newest message the participant has read (0: none); what is
                // newer and from someone else counts as unread.
                QStringLiteral(
                    "CREATE TABLE conversation_participants ("
                    " id TEXT PRIMARY KEY,"
                    " conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,"
                    " user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                    " role TEXT NOT NULL DEFAULT 'member',"
                    " last_read_seq INTEGER NOT NULL DEFAULT 0,"
                    " joined_at INTEGER NOT NULL,"
                    " UNIQUE (conversation_id, user_id))"),
                QStringLiteral(
                    "CREATE INDEX conversation_participants_user ON conversation_participants(user_id)"),
                // seq orders messages for good (timestamps can tie) and backs read markers and
                // history cursors; AUTOINCREMENT so a deleted row's number is never reused.
                QStringLiteral(
                    "CREATE TABLE messages ("
                    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                    " id TEXT NOT NULL UNIQUE,"
                    " conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,"
                    " sender_id TEXT REFERENCES users(id) ON DELETE SET NULL,"
                    " type TEXT NOT NULL DEFAULT 'text',"
                    " content TEXT,"
                    " reply_to_id TEXT REFERENCES messages(id) ON DELETE SET NULL,"
                    " is_edited INTEGER NOT NULL DEFAULT 0,"
                    " is_deleted INTEGER NOT NULL DEFAULT 0,"
                    " is_pinned INTEGER NOT NULL DEFAULT 0,"
                    " created_at INTEGER NOT NULL,"
                    " updated_at INTEGER NOT NULL)"),
                QStringLiteral("CREATE INDEX messages_conversation ON messages(conversation_id, seq)"),
            }},
        {4, QStringLiteral("console areas of staff members"),
            {
                QStringLiteral("CREATE TABLE staff_member_areas ("
                               " user_id TEXT NOT NULL REFERENCES staff_members(user_id) ON DELETE CASCADE,"
                               " area TEXT NOT NULL,"
                               " PRIMARY KEY (user_id, area))"),
            }},
        {5, QStringLiteral("Bible text"),
            {
                QStringLiteral("CREATE TABLE bible_versions ("
                               " id TEXT PRIMARY KEY,"
                               " name TEXT NOT NULL,"
                               " abbreviation TEXT NOT NULL,"
                               " position INTEGER NOT NULL)"),
                // The primary key is the (version, book, chapter) index every chapter read uses.
                QStringLiteral("CREATE TABLE bible_verses ("
                               " version_id TEXT NOT NULL REFERENCES bible_versions(id) ON DELETE CASCADE,"
                               " book_id TEXT NOT NULL,"
                               " chapter INTEGER NOT NULL,"
                               " verse INTEGER NOT NULL,"
                               " text TEXT NOT NULL,"
                               " PRIMARY KEY (version_id, book_id, chapter, verse)) WITHOUT ROWID"),
            }},
        {6, QStringLiteral("readers' highlights and annotations; Bible cross-references"),
            {
                // A reader's marks belong to the passage, not to a version: they follow the reader
                // from one translation to another.
                QStringLiteral("CREATE TABLE bible_highlights ("
                               " user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                               " book_id TEXT NOT NULL,"
                               " chapter INTEGER NOT NULL,"
                               " verse INTEGER NOT NULL,"
                               " color TEXT NOT NULL,"
                               " updated_at INTEGER NOT NULL,"
                               " PRIMARY KEY (user_id, book_id, chapter, verse)) WITHOUT ROWID"),
                QStringLiteral("CREATE TABLE bible_annotations ("
                               " user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                               " book_id TEXT NOT NULL,"
                               " chapter INTEGER NOT NULL,"
                               " verse INTEGER NOT NULL,"
                               " content TEXT NOT NULL,"
                               " updated_at INTEGER NOT NULL,"
                               " PRIMARY KEY (user_id, book_id, chapter, verse)) WITHOUT ROWID"),
                // From the verse that carries the note to the passage it points at. Rows keep the
                // rowid so a verse's references come back in the order its notes give them.
                QStringLiteral(
                    "CREATE TABLE bible_cross_references ("
                    " book_id TEXT NOT NULL,"
                    " chapter INTEGER NOT NULL,"
                    " verse INTEGER NOT NULL,"
                    " target_book_id TEXT NOT NULL,"
                    " target_chapter INTEGER NOT NULL,"
                    " target_verse INTEGER NOT NULL,"
                    " UNIQUE (book_id, chapter, verse, target_book_id, target_chapter, target_verse))"),
            }},
    };
    return steps;
}

int Migrations::currentVersion(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")).toInt();
}

bool Migrations::apply(Database &db, QString *error)
{
    try {
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                               " version INTEGER PRIMARY KEY,"
                               " name TEXT NOT NULL,"
                               " applied_at INTEGER NOT NULL)"));
        const int current = currentVersion(db);
        const int newest = all().isEmpty() ? 0 : all().last().version;
        if (current > newest) {
            if (error)
                *error
                    = QStringLiteral("La base de datos es de una versión más nueva del servicio (esquema %1)")
                          .arg(current);
            return false;
        }
        for (const Migration &step : all()) {
            if (step.version <= current)
                continue;
            db.transaction([&] {
                for (const QString &statement : step.statements)
                    db.exec(statement);
                db.exec(QStringLiteral(
                            "INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)"),
                    {step.version, step.name, QDateTime::currentMSecsSinceEpoch()});
            });
        }
    } catch (const DatabaseError &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}
