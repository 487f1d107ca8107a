/*
 * One shared registry, created on first use and never deleted.
 */
#include "Surfaces.h"

Surfaces *Surfaces::instance()
{
    static Surfaces *surfaces = new Surfaces;
    return surfaces;
}
