#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The screen picker's state: the detected monitors, the chosen one, and projecting onto it.
class ScreenPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList screens READ screens NOTIFY screensChanged)
    Q_PROPERTY(bool detecting READ detecting NOTIFY screensChanged)
    Q_PROPERTY(QString selectedId READ selectedId WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    static constexpr int kReportDelayMs = 800;

    explicit ScreenPicker(QObject *parent = nullptr);

    QVariantList screens() const { return m_screens; }
    bool detecting() const { return m_detecting; }
    QString selectedId() const { return m_selectedId; }
    void select(const QString &id);
    QString error() const { return m_error; }

    // Each time the dialog opens: clears the error, detects the monitors and preselects one.
    Q_INVOKABLE void open();
    Q_INVOKABLE void detect();
    // Opens the display on the chosen monitor; true when it opened (then `projected` follows
    // 800 ms later), false with `error` set otherwise.
    Q_INVOKABLE bool project();

signals:
    void screensChanged();
    void selectionChanged();
    void errorChanged();
    void projected();

private:
    void setError(const QString &error);

    QVariantList m_screens;
    bool m_detecting = false;
    QString m_selectedId;
    QString m_error;
    QTimer m_report;
};
