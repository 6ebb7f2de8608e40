#pragma once

#include <QColor>
#include <QPainter>

namespace brenmoor::presentation {

// One frame of the orbit behind the transformation button: rings, axis lines and ticks, and,
// once the button is in play, three arcs with a dot at their leading ends; while a conversion
// tells its share, the outer ring fills clockwise from the top.
struct OrbitPainter {
    qreal progress = 0;  // the motion's value, one full turn per unit
    bool active = false;
    bool compact = false;
    bool busy = false;
    QColor accent;
    qreal share = -1;  // 0 to 1 of the work done; negative when none is told

    // Paints on a canvas `width` wide; the height does not matter.
    void paint(QPainter& painter, qreal width) const;

    // Whether this frame looks different from `previous`. A progress that is not an ordinary
    // number equal to the previous one (NaN) counts as a change.
    bool shouldRepaint(const OrbitPainter& previous) const;
};

}  // namespace brenmoor::presentation
