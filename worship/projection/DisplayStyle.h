/*
 * Exposes to QML what the display window draws. There are four inputs (slide, theme, black screen
 * and logo address), and every other value is derived from them. All properties share the one
 * changed signal, so a change to any input makes QML re-read them all. A slide or theme arrives as
 * a QVariant map from QML, and with no theme the renderer's default theme is used.
 */
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the display renderer draws for a slide, a theme (or none) and the black screen: whether
// anything shows at all, the background, the frame and the logo placement.
class DisplayStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant slide READ slide WRITE setSlide NOTIFY changed)
    Q_PROPERTY(QVariant theme READ theme WRITE setTheme NOTIFY changed)
    Q_PROPERTY(bool blackScreen READ blackScreen WRITE setBlackScreen NOTIFY changed)
    Q_PROPERTY(QString logoUrl READ logoUrl WRITE setLogoUrl NOTIFY changed)

    Q_PROPERTY(bool showContent READ showContent NOTIFY changed)
    Q_PROPERTY(QVariant effectiveTheme READ effectiveTheme NOTIFY changed)
    Q_PROPERTY(QString backgroundCss READ backgroundCss NOTIFY changed)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(QString videoUrl READ videoUrl NOTIFY changed)
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool frameVisible READ frameVisible NOTIFY changed)
    Q_PROPERTY(qreal frameInset READ frameInset NOTIFY changed)
    Q_PROPERTY(qreal frameWidth READ frameWidth NOTIFY changed)
    Q_PROPERTY(QColor frameColor READ frameColor NOTIFY changed)
    Q_PROPERTY(bool logoVisible READ logoVisible NOTIFY changed)
    Q_PROPERTY(bool logoTop READ logoTop NOTIFY changed)
    Q_PROPERTY(bool logoLeft READ logoLeft NOTIFY changed)
    Q_PROPERTY(qreal logoOffset READ logoOffset NOTIFY changed)
    Q_PROPERTY(qreal logoSize READ logoSize NOTIFY changed)
    Q_PROPERTY(qreal logoOpacity READ logoOpacity NOTIFY changed)

public:
    explicit DisplayStyle(QObject *parent = nullptr);

    QVariant slide() const { return m_slide; }
    void setSlide(const QVariant &slide);
    QVariant theme() const { return m_theme; }
    void setTheme(const QVariant &theme);
    bool blackScreen() const { return m_blackScreen; }
    void setBlackScreen(bool black);
    QString logoUrl() const { return m_logoUrl; }
    void setLogoUrl(const QString &url);

    // False under the black screen, with no slide, or for a slide whose type is "blank".
    bool showContent() const;
    // The theme actually drawn: the one that was set, or the renderer's default when none is.
    QVariant effectiveTheme() const;
    QString backgroundCss() const;
    // Parsed from the background colour text; text that cannot be parsed gives black.
    QColor backgroundColor() const;
    // Empty unless the theme's background type is "video".
    QString videoUrl() const;
    // The slide map's "content" text; empty when there is no slide.
    QString content() const;
    QString subtitle() const;
    bool frameVisible() const;
    qreal frameInset() const;
    qreal frameWidth() const;
    QColor frameColor() const;
    // Needs both a theme that enables the logo and a non-empty logo address.
    bool logoVisible() const;
    // logoTop and logoLeft together pick the corner; when both are false it is bottom-right.
    bool logoTop() const;
    bool logoLeft() const;
    qreal logoOffset() const;
    qreal logoSize() const;
    qreal logoOpacity() const;

signals:
    void changed();

private:
    // The theme as JSON, or the renderer's default theme when none is set; every derived getter
    // reads through it.
    QJsonObject config() const;

    QVariant m_slide;
    // A null or invalid value means no theme.
    QVariant m_theme;
    bool m_blackScreen = false;
    QString m_logoUrl;
};
