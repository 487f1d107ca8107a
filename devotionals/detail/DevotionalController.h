#pragma once

#include "DevotionalRecords.h"

#include <QJsonValue>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class Query;

// One devotional, read through the cache under its slug, with the user's two marks on it. Saving
// (a toggle) and marking read are sent as they are pressed, one at a time each; on success the
// mark shows at once and the devotional is read again. A failed change leaves everything as it
// was, and says nothing. The marks follow every copy of the devotional that arrives.
class DevotionalController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The devotional could not be read (or the service had none under this slug).
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool hasDevotional READ hasDevotional NOTIFY stateChanged)
    // The breadcrumb's last step: the title, "Cargando..." until it is known.
    Q_PROPERTY(QString crumbTitle READ crumbTitle NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString category READ category NOTIFY stateChanged)
    Q_PROPERTY(QString author READ author NOTIFY stateChanged)
    // "5 de marzo de 2025"
    Q_PROPERTY(QString publishedLine READ publishedLine NOTIFY stateChanged)
    Q_PROPERTY(QString readingTimeLabel READ readingTimeLabel NOTIFY stateChanged)
    Q_PROPERTY(QString bibleReference READ bibleReference NOTIFY stateChanged)
    // The Bible screen with nothing chosen: the reference is free text, not a passage.
    Q_PROPERTY(QString bibleLink READ bibleLink CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY stateChanged)
    // The body as safe rich text, Bible references linked to the reader.
    Q_PROPERTY(QString bodyHtml READ bodyHtml NOTIFY stateChanged)
    Q_PROPERTY(bool bookmarked READ bookmarked NOTIFY marksChanged)
    Q_PROPERTY(bool read READ read NOTIFY marksChanged)
    Q_PROPERTY(bool bookmarkBusy READ bookmarkBusy NOTIFY marksChanged)
    Q_PROPERTY(bool markingRead READ markingRead NOTIFY marksChanged)

public:
    explicit DevotionalController(QObject *parent = nullptr);
    ~DevotionalController() override;

    QString slug() const { return m_slug; }
    void setSlug(const QString &slug);
    bool loading() const;
    bool failed() const;
    bool hasDevotional() const { return m_has; }
    QString crumbTitle() const;
    QString title() const { return m_devotional.summary.title; }
    QString category() const { return m_devotional.summary.category; }
    QString author() const { return m_devotional.summary.author; }
    QString publishedLine() const;
    QString readingTimeLabel() const;
    QString bibleReference() const { return m_devotional.summary.bibleReference; }
    QString bibleLink() const { return QStringLiteral("/bible"); }
    QString imageUrl() const { return m_devotional.summary.imageUrl; }
    QString bodyHtml() const { return m_bodyHtml; }
    bool bookmarked() const { return m_bookmarked; }
    bool read() const { return m_read; }
    bool bookmarkBusy() const { return m_bookmarkBusy; }
    bool markingRead() const { return m_markingRead; }

    // Saves or unsaves; nothing while a toggle is on its way or before the devotional is known.
    Q_INVOKABLE void toggleBookmark();
    // Marks it read; nothing once read, while on its way, or before the devotional is known.
    Q_INVOKABLE void markRead();

    void classBegin() override { }
    void componentComplete() override;

signals:
    void slugChanged();
    void stateChanged();
    void marksChanged();

private:
    void onAnswer();
    QCoro::Task<> sendBookmark(QString id, QString slug, int generation);
    QCoro::Task<> sendRead(QString id, QString slug, int generation);

    Query *m_query;
    QString m_slug;
    Devotional m_devotional;
    bool m_has = false;
    QString m_bodyHtml;
    QJsonValue m_shown = QJsonValue::Undefined; // the answer the record was read from
    bool m_marksTaken = false; // from some copy of this slug's devotional
    bool m_wasFetching = false;
    int m_generation = 0; // grows with every slug: changes sent for another one are not shown
    bool m_bookmarked = false;
    bool m_read = false;
    bool m_bookmarkBusy = false;
    bool m_markingRead = false;
};
