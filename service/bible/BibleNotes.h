#pragma once

#include <QList>
#include <QString>

class Database;

// A reader's own marks on verses: one highlight colour and one annotation per verse at most.
// Verses are addressed by catalogue book id, chapter and verse, whatever version is on screen.
class BibleNotes
{
public:
    struct Highlight
    {
        int verse;
        QString color;
    };
    struct Annotation
    {
        int verse;
        QString content;
        qint64 updatedAt;
    };

    explicit BibleNotes(Database &db);

    // A chapter's marks of one user, by verse.
    QList<Highlight> highlights(const QString &userId, const QString &bookId, int chapter);
    QList<Annotation> annotations(const QString &userId, const QString &bookId, int chapter);

    // Create or replace.
    void setHighlight(const QString &userId, const QString &bookId, int chapter, int verse,
        const QString &color, qint64 now);
    void setAnnotation(const QString &userId, const QString &bookId, int chapter, int verse,
        const QString &content, qint64 now);
    // Nothing to remove is not an error.
    void removeHighlight(const QString &userId, const QString &bookId, int chapter, int verse);
    void removeAnnotation(const QString &userId, const QString &bookId, int chapter, int verse);

private:
    Database &m_db;
};
