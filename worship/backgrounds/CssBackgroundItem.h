#pragma once

#include "Async.h"

#include "BackgroundRasterizer.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class QNetworkAccessManager;
class QNetworkReply;

// Draws a CSS background text over the whole item. The raster comes from the shared cache; when
// it is missing it is drawn on a worker thread while the fallback colour shows. Outside images
// named by url() are fetched first; one that fails is left out.
class CssBackgroundItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CssBackground)
    Q_PROPERTY(QString css READ css WRITE setCss NOTIFY cssChanged)
    Q_PROPERTY(QColor fallbackColor READ fallbackColor WRITE setFallbackColor NOTIFY fallbackColorChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)

public:
    explicit CssBackgroundItem(QQuickItem *parent = nullptr);
    ~CssBackgroundItem() override;

    QString css() const { return m_css; }
    void setCss(const QString &css);
    QColor fallbackColor() const { return m_fallback; }
    void setFallbackColor(const QColor &colour);
    // The raster for the current text and size is shown.
    bool isReady() const { return m_ready; }

signals:
    void cssChanged();
    void fallbackColorChanged();
    void readyChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private:
    void schedule();
    void refresh();
    void fetch(const QString &url);
    void rasterise();
    void setImage(const QImage &image);
    void setReady(bool ready);
    QNetworkAccessManager *network();

    QString m_css;
    QColor m_fallback = Qt::black;
    QImage m_image;
    bool m_imageChanged = false;
    bool m_ready = false;
    bool m_scheduled = false;
    marevo::LatestAnswer m_drawing; // a change of text or size makes a drawing under way stale
    BackgroundRasterizer::ExternalImages m_external;
    QSet<QString> m_pending;
    QList<QPointer<QNetworkReply>> m_replies;
    QNetworkAccessManager *m_ownNetwork = nullptr;
};
