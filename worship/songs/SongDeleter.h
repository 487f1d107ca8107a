#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The backend of the song delete dialog: one song of one organization, the question asked about
// it, and the delete request. The service decides who may delete; a refusal shows in the dialog.
class SongDeleter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId MEMBER m_organizationId NOTIFY songChanged)
    Q_PROPERTY(QString songId MEMBER m_songId NOTIFY songChanged)
    Q_PROPERTY(QString songTitle MEMBER m_songTitle NOTIFY songChanged)
    Q_PROPERTY(QString question READ question NOTIFY songChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    explicit SongDeleter(QObject *parent = nullptr);

    QString question() const;
    bool deleting() const { return m_deleting; }
    QString errorText() const { return m_errorText; }

    // Sends the delete once; a second press while it runs does nothing.
    Q_INVOKABLE void remove();
    // Forgets a failure, for the next time the dialog opens.
    Q_INVOKABLE void reset();

signals:
    void songChanged();
    void stateChanged();
    void deleted(const QString &songId);

private:
    QCoro::Task<> sendDelete();

    QString m_organizationId;
    QString m_songId;
    QString m_songTitle;
    bool m_deleting = false;
    QString m_errorText;
};
