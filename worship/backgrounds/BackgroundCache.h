#pragma once

#include "BackgroundRasterizer.h"

#include <QMutex>

// Rasterised backgrounds by (text, size): a creative background costs tens of milliseconds to
// draw, and the same one is shown for every slide and in every preview. Safe across threads.
class BackgroundCache
{
public:
    static BackgroundCache *instance();

    explicit BackgroundCache(qint64 budgetBytes = 160ll * 1024 * 1024);

    // The cached raster, drawn first when missing.
    QImage image(const QString &css, QSize size, const QColor &fallback,
        const BackgroundRasterizer::ExternalImages &external = {});
    // Whether the raster is ready without drawing.
    bool contains(const QString &css, QSize size, const QColor &fallback,
        const BackgroundRasterizer::ExternalImages &external = {}) const;

    void clear();
    int count() const;

private:
    static QString key(const QString &css, QSize size, const QColor &fallback,
        const BackgroundRasterizer::ExternalImages &external);

    struct Entry
    {
        QString key;
        QImage image;
    };
    mutable QMutex m_mutex;
    QList<Entry> m_entries; // most recently used last
    qint64 m_budget;
    qint64 m_bytes = 0;
};
