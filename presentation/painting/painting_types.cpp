/*
 * Registers the painted QML items under one URI, all at version 1.0.
 */
#include "presentation/painting/painting_types.h"

#include <QtQml/qqml.h>

#include "presentation/painting/orbit_layer.h"
#include "presentation/painting/orbit_motion.h"
#include "presentation/painting/plate_surface.h"
#include "presentation/painting/soft_shadow.h"
#include "presentation/painting/station_backdrop.h"

namespace brenmoor::presentation {

// QML resolves type names while a component loads, so this has to run before loading one that gets
// these types through kPaintingUri.
void registerPaintingTypes() {
    qmlRegisterType<PlateSurface>(kPaintingUri, 1, 0, "PlateSurface");
    qmlRegisterType<SoftShadow>(kPaintingUri, 1, 0, "SoftShadow");
    qmlRegisterType<OrbitLayer>(kPaintingUri, 1, 0, "OrbitLayer");
    qmlRegisterType<OrbitMotion>(kPaintingUri, 1, 0, "OrbitMotion");
    qmlRegisterType<StationBackdrop>(kPaintingUri, 1, 0, "StationBackdrop");
}

}  // namespace brenmoor::presentation
