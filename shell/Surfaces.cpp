#include "Surfaces.h"

#include <QQmlEngine>

Surfaces *Surfaces::instance()
{
    static Surfaces *surfaces = new Surfaces;
    return surfaces;
}

Surfaces *Surfaces::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}
