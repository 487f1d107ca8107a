#pragma once

#include "Slide.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ProjectionChannel;

// The projection state of one control screen: the slides, where it stands, the black screen and
// the theme. Every change is sent to the output windows on the projection channel, which opens
// with the first message and lives as long as the context.
class ProjectionContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList slides READ slides NOTIFY slidesChanged)
    Q_PROPERTY(int currentSlideIndex READ currentSlideIndex NOTIFY currentSlideIndexChanged)
    Q_PROPERTY(bool isBlackScreen READ isBlackScreen NOTIFY isBlackScreenChanged)
    Q_PROPERTY(QVariant theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(QVariant currentSlide READ currentSlide NOTIFY currentSlideChanged)
    Q_PROPERTY(int totalSlides READ totalSlides NOTIFY slidesChanged)

public:
    explicit ProjectionContext(QObject *parent = nullptr);
    ~ProjectionContext() override;

    QVariantList slides() const { return m_slides.toVariantList(); }
    int currentSlideIndex() const { return m_index; }
    bool isBlackScreen() const { return m_blackScreen; }
    QVariant theme() const;
    QVariant currentSlide() const;
    int totalSlides() const { return int(m_slides.size()); }

    void setSlides(const QList<marevo::worship::Slide> &slides);
    void setSlides(const QJsonArray &slides);
    void setTheme(const std::optional<QJsonObject> &config);
    const QJsonArray &slideList() const { return m_slides; }

    Q_INVOKABLE void setSlides(const QVariantList &slides);
    Q_INVOKABLE void setTheme(const QVariant &config);
    Q_INVOKABLE void goToSlide(int index);
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void prevSlide();
    Q_INVOKABLE void toggleBlackScreen();
    Q_INVOKABLE void closeProjection();
    // Brings a window that started listening late up to date: theme, slide, black screen.
    Q_INVOKABLE void resync();
    // The organization logo is not projection state: it goes out on a channel of its own.
    Q_INVOKABLE void sendLogo(const QString &url);

signals:
    void slidesChanged();
    void currentSlideIndexChanged();
    void isBlackScreenChanged();
    void themeChanged();
    void currentSlideChanged();

private:
    void post(const QJsonObject &message);
    void setIndex(int index);
    void setBlackScreen(bool black);
    void sendCurrentSlide();

    QJsonArray m_slides;
    int m_index = 0;
    bool m_blackScreen = false;
    std::optional<QJsonObject> m_theme;
    QPointer<ProjectionChannel> m_channel;
};
