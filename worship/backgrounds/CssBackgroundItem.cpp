#include "CssBackgroundItem.h"

#include "BackgroundCache.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QSGSimpleTextureNode>
#include <QThreadPool>

namespace {

// Bytes accepted for one outside background image.
constexpr qint64 maxImageBytes = 40ll * 1024 * 1024;

// The fallback colour is the node handed to the scene graph; the raster joins as its child once
// that node is in the tree. (The software renderer gives a subtree's children the item's transform
// and clip only when they are added to a node already in the tree; added before, they were drawn
// at the window's origin, unclipped, which every scaled preview showed.)
class BackgroundNode : public QSGSimpleRectNode
{
public:
    QSGSimpleTextureNode *texture = nullptr;
};

} // namespace

CssBackgroundItem::CssBackgroundItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

CssBackgroundItem::~CssBackgroundItem()
{
    for (const auto &reply : std::as_const(m_replies)) {
        if (reply)
            reply->abort();
    }
}

void CssBackgroundItem::setCss(const QString &css)
{
    if (css == m_css)
        return;
    m_css = css;
    emit cssChanged();
    m_external.clear();
    for (const auto &reply : std::as_const(m_replies)) {
        if (reply)
            reply->abort();
    }
    m_replies.clear();
    m_pending.clear();
    schedule();
}

void CssBackgroundItem::setFallbackColor(const QColor &colour)
{
    if (colour == m_fallback)
        return;
    m_fallback = colour;
    emit fallbackColorChanged();
    schedule();
}

void CssBackgroundItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        schedule();
}

void CssBackgroundItem::componentComplete()
{
    QQuickItem::componentComplete();
    schedule();
}

void CssBackgroundItem::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    emit readyChanged();
}

// Text, colour and size often change together while a view is laid out; one refresh follows.
void CssBackgroundItem::schedule()
{
    m_drawing.reset();
    setReady(false);
    if (m_scheduled || !isComponentComplete())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &CssBackgroundItem::refresh, Qt::QueuedConnection);
}

QNetworkAccessManager *CssBackgroundItem::network()
{
    if (QQmlEngine *engine = qmlEngine(this))
        return engine->networkAccessManager();
    if (!m_ownNetwork)
        m_ownNetwork = new QNetworkAccessManager(this);
    return m_ownNetwork;
}

void CssBackgroundItem::refresh()
{
    m_scheduled = false;
    const QSize size(qRound(width()), qRound(height()));
    if (size.isEmpty())
        return;
    if (const auto background = marevo::worship::css::parseBackground(m_css)) {
        for (const QString &url : background->externalUrls()) {
            if (!m_external.contains(url) && !m_pending.contains(url))
                fetch(url);
        }
    }
    if (m_pending.isEmpty())
        rasterise();
}

void CssBackgroundItem::fetch(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || url.isRelative())
        return; // nothing to resolve a relative address against: the layer is left out
    m_pending.insert(address);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network()->get(request);
    m_replies.append(reply);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        m_replies.removeAll(reply);
        if (!m_pending.remove(address))
            return; // the text changed meanwhile
        if (reply->error() == QNetworkReply::NoError)
            m_external.insert(address, reply->readAll());
        if (m_pending.isEmpty())
            schedule();
    });
}

void CssBackgroundItem::rasterise()
{
    const QSize size(qRound(width()), qRound(height()));
    BackgroundCache *cache = BackgroundCache::instance();
    if (cache->contains(m_css, size, m_fallback, m_external)) {
        m_drawing.reset();
        setImage(cache->image(m_css, size, m_fallback, m_external));
        return;
    }
    // The ticket is only read back on this thread; it is current while the item exists and its
    // text and size are the ones drawn.
    QThreadPool::globalInstance()->start([item = this, ticket = m_drawing.next(), css = m_css, size,
                                             fallback = m_fallback, external = m_external] {
        const QImage image = BackgroundCache::instance()->image(css, size, fallback, external);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [item, ticket, image] {
                if (ticket)
                    item->setImage(image);
            },
            Qt::QueuedConnection);
    });
}

void CssBackgroundItem::setImage(const QImage &image)
{
    m_image = image;
    m_imageChanged = true;
    update();
    setReady(true);
}

QSGNode *CssBackgroundItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<BackgroundNode *>(old);
    const QRectF bounds = boundingRect();
    if (!node) {
        node = new BackgroundNode;
        node->setRect(bounds);
        node->setColor(m_fallback);
        if (m_imageChanged)
            update(); // the raster follows in the next frame, under a node already in the tree
        return node;
    }
    // The fallback colour shows until the raster is at hand.
    node->setRect(bounds);
    node->setColor(m_fallback);
    if (m_imageChanged && window()) {
        m_imageChanged = false;
        QSGTexture *texture = window()->createTextureFromImage(m_image);
        if (!node->texture) {
            // The node gets its texture before it joins the tree: renderers read it at once.
            node->texture = new QSGSimpleTextureNode;
            node->texture->setOwnsTexture(true);
            node->texture->setFiltering(QSGTexture::Linear);
            node->texture->setTexture(texture);
            node->texture->setRect(bounds);
            node->appendChildNode(node->texture);
        } else {
            node->texture->setTexture(texture);
        }
    }
    if (node->texture)
        node->texture->setRect(bounds);
    return node;
}
