#pragma once

#include <QJsonObject>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ProjectionChannel;

// What an output window shows, kept from the projection messages it receives: the last slide,
// the theme, the black screen and the logo. The display window uses all of it; the stage window
// only the slide and the black screen.
class ProjectionOutput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant slide READ slide NOTIFY slideChanged)
    Q_PROPERTY(QVariant theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(bool isBlackScreen READ isBlackScreen NOTIFY isBlackScreenChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY logoUrlChanged)
    // The stage keeps only the slide and the black screen: themes and logos are not its business.
    Q_PROPERTY(bool stage MEMBER m_stage NOTIFY stageChanged)

public:
    explicit ProjectionOutput(QObject *parent = nullptr);
    ~ProjectionOutput() override;

    QVariant slide() const { return m_slide; }
    QVariant theme() const { return m_theme; }
    bool isBlackScreen() const { return m_blackScreen; }
    QString logoUrl() const { return m_logoUrl; }

    void receive(const QJsonObject &message);

signals:
    void slideChanged();
    void themeChanged();
    void isBlackScreenChanged();
    void logoUrlChanged();
    void stageChanged();
    // The control screen closed the projection: the window closes itself.
    void closeRequested();

private:
    void setBlackScreen(bool black);

    ProjectionChannel *m_channel;
    QVariant m_slide;
    QVariant m_theme;
    bool m_blackScreen = false;
    QString m_logoUrl;
    bool m_stage = false;
};
