/*
 * Tracks one outstanding call for attention: work ending in an inactive window raises it, and the
 * window becoming active, by the notice's action or otherwise, takes it back.
 */
#include "main/attention_when_away.h"

#include <QWindow>

#include "application/conversion_controller.h"
#include "platform/desktop_notices.h"
#include "platform/window_attention.h"
#include "presentation/work_notice.h"

namespace brenmoor::app {

AttentionWhenAway::AttentionWhenAway(QWindow& window, application::ConversionController& controller,
                                     platform::DesktopNotices& notices)
    : QObject(&window), window_(window), notices_(notices) {
    connect(&controller, &application::ConversionController::workEnded, this,
            [this, &controller](application::ConversionController::WorkEnd end) {
                if (window_.isActive()) return;
                const presentation::WorkNotice notice = presentation::workNotice(end, controller);
                notices_.show(notice.summary, notice.body, notice.action);
                platform::askForAttention(window_);
                asked_ = true;
            });
    // activeChanged fires on losing focus too, and asked_ keeps a plain activation from
    // withdrawing anything. Several endings while away are cleared by one activation.
    connect(&window, &QWindow::activeChanged, this, [this] {
        if (!window_.isActive() || !asked_) return;
        asked_ = false;
        notices_.withdraw();
        platform::dropAttention(window_);
    });
    connect(&notices, &platform::DesktopNotices::activated, this, &AttentionWhenAway::bringBack);
}

void AttentionWhenAway::bringBack() {
    // showNormal() would also shrink a maximised window, so it is kept for a minimised one.
    if (window_.windowStates() & Qt::WindowMinimized) window_.showNormal();
    window_.show();
    window_.raise();
    window_.requestActivate();
}

}  // namespace brenmoor::app
