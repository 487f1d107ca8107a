#pragma once

#include "AiRecords.h"
#include "RecordListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The lesson's assistant panel: each opening starts a conversation tied to the lesson and keeps
// its own messages; the question is trimmed and the answer added after it.
class AiPanelController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString lessonId READ lessonId WRITE setLessonId NOTIFY addressChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *messages READ messages CONSTANT)

public:
    explicit AiPanelController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString lessonId() const { return m_lessonId; }
    void setLessonId(const QString &id);
    bool starting() const { return m_starting; }
    bool ready() const { return !m_conversationId.isEmpty(); }
    bool sending() const { return m_sending; }
    QString errorText() const { return m_error; }
    RecordListModel *messages() const { return m_messageRows; }
    QString conversationId() const { return m_conversationId; }

    // False when nothing is sent (empty after trimming, starting, awaiting, no conversation).
    Q_INVOKABLE bool send(const QString &text);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressChanged();
    void stateChanged();
    // The input takes the focus again: when ready, and after each answer or failure.
    void focusInput();

private:
    QCoro::Task<> start();
    QCoro::Task<> sendMessage(QString text);
    void append(const AiMessage &message);

    QString m_organizationId;
    QString m_lessonId;
    bool m_started = false;
    bool m_complete = false;
    bool m_starting = false;
    bool m_sending = false;
    QString m_conversationId;
    QString m_error;
    QList<AiMessage> m_messages;
    RecordListModel *m_messageRows;
};
