/*
 * Runs a press ripple on two animations: one takes the reach from 0 to 1, the other takes the
 * strength from 1 to 0 and then clears the ripple. press() starts afresh, and release() begins the
 * fade even while the disc is still spreading. changed() tells the owner to repaint.
 */
#include "presentation/painting/ink_ripple.h"

#include <QLineF>
#include <QRectF>
#include <algorithm>

namespace brenmoor::presentation {

InkRipple::InkRipple(QObject* parent) : QObject(parent) {
    spread_.setDuration(kSpreadMs);
    spread_.setStartValue(0.0);
    spread_.setEndValue(1.0);
    spread_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&spread_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        reach_ = value.toReal();
        emit changed();
    });

    fade_.setDuration(kFadeMs);
    fade_.setStartValue(1.0);
    fade_.setEndValue(0.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        strength_ = value.toReal();
        emit changed();
    });
    connect(&fade_, &QVariantAnimation::finished, this, &InkRipple::clear);
}

void InkRipple::press(QPointF centre, bool animated) {
    // Both stop before the state is set, so nothing left from an earlier press can alter the new
    // ripple.
    spread_.stop();
    fade_.stop();
    centre_ = centre;
    animated_ = animated;
    // Without animation the spread never runs, so the reach has to be full from the start.
    reach_ = animated ? 0 : 1;
    strength_ = 1;
    visible_ = true;
    if (animated) spread_.start();
    emit changed();
}

void InkRipple::release() {
    // A release with no ripple, or a second one during the fade, changes nothing.
    if (!visible_ || fade_.state() == QAbstractAnimation::Running) return;
    if (animated_) {
        fade_.start();
    } else {
        clear();
    }
}

void InkRipple::clear() {
    spread_.stop();
    fade_.stop();
    const bool wasVisible = visible_;
    visible_ = false;
    strength_ = 0;
    if (wasVisible) emit changed();
}

qreal InkRipple::radius(QSizeF size) const {
    const QRectF area(QPointF(0, 0), size);
    // The farthest corner sets the full radius: a press at (0, 0) on a 30 by 40 area gives 50, so
    // a reach of 0.5 makes it 25.
    const qreal farthest = std::max({QLineF(centre_, area.topLeft()).length(),
                                     QLineF(centre_, area.topRight()).length(),
                                     QLineF(centre_, area.bottomLeft()).length(),
                                     QLineF(centre_, area.bottomRight()).length()});
    return reach_ * farthest;
}

}  // namespace brenmoor::presentation
