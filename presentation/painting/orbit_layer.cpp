/*
 * Each setter skips an equal value, otherwise stores it, emits its signal and calls
 * rebuildFrame(). That compares the new frame with the last one built and schedules a repaint if
 * they look different; paint() then draws the stored frame.
 */
#include "presentation/painting/orbit_layer.h"

#include <QPainter>

namespace brenmoor::presentation {

OrbitLayer::OrbitLayer(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Makes the first frame agree with the item's accent before any setter runs.
    frame_.accent = accent_;
}

void OrbitLayer::setProgress(qreal progress) {
    // NaN never equals itself, so it is taken and passed on to the repaint test.
    if (progress == progress_) return;
    progress_ = progress;
    emit progressChanged();
    rebuildFrame();
}

void OrbitLayer::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    emit activeChanged();
    rebuildFrame();
}

void OrbitLayer::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    emit compactChanged();
    rebuildFrame();
}

void OrbitLayer::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged();
    rebuildFrame();
}

void OrbitLayer::setAccent(const QColor& accent) {
    if (accent == accent_) return;
    accent_ = accent;
    emit accentChanged();
    rebuildFrame();
}

void OrbitLayer::setShare(qreal share) {
    if (share == share_) return;
    share_ = share;
    emit shareChanged();
    rebuildFrame();
}

void OrbitLayer::rebuildFrame() {
    // The values are matched by position, so swapping two of the same type would go unnoticed by
    // the compiler.
    const OrbitPainter next{progress_, active_, compact_, busy_, accent_, share_};
    const bool changed = next.shouldRepaint(frame_);
    // Stored even when no repaint is due, so a paint that comes for another reason still draws the
    // latest values.
    frame_ = next;
    if (changed) update();
}

void OrbitLayer::paint(QPainter* painter) {
    // The frame is given only the width, so the clip is what bounds the drawing at the item's
    // height.
    painter->setClipRect(QRectF(0, 0, width(), height()));
    frame_.paint(*painter, width());
}

}  // namespace brenmoor::presentation
