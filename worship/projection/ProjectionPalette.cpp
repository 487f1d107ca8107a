/*
 * Serves the fixed projection colours as one shared object. instance creates it, unparented, on
 * the first call and returns that same object afterwards.
 */
#include "ProjectionPalette.h"
#include "QmlSingleton.h"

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
    return qmlSingletonInstance<ProjectionPalette>();
}
