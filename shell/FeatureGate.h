#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Guards a screen of an optional module: nothing while no organization is current, the screen
// when the module is on, and `denied` (the page goes to the dashboard) when it is off.
class FeatureGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString feature READ feature WRITE setFeature NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)

public:
    explicit FeatureGate(QObject *parent = nullptr);
    QString feature() const { return m_feature; }
    void setFeature(const QString &feature);
    bool allowed() const { return m_allowed; }

signals:
    void changed();
    void denied();

private:
    // Sets `allowed` for the current module and organization; true when the module is off.
    bool decide();
    void evaluate();
    QString m_feature;
    bool m_allowed = false;
};
