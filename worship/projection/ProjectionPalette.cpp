#include "ProjectionPalette.h"

#include <QQmlEngine>

ProjectionPalette::ProjectionPalette(QObject *parent)
    : QObject(parent)
{
}

ProjectionPalette *ProjectionPalette::instance()
{
    static ProjectionPalette *palette = new ProjectionPalette;
    return palette;
}

ProjectionPalette *ProjectionPalette::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}
