#pragma once

#include <QAbstractAnimation>
#include <functional>

namespace brenmoor::presentation {

// An endless animation that reports the milliseconds since its start on every frame. It runs on
// Qt's animation timer, which Qt Quick drives in step with its frames, and asks for no frames
// while stopped.
class FrameTicker : public QAbstractAnimation {
  public:
    using Tick = std::function<void(int elapsedMs)>;

    explicit FrameTicker(Tick tick, QObject* parent = nullptr);

    int duration() const override { return -1; }

  protected:
    void updateCurrentTime(int currentTime) override;

  private:
    Tick tick_;
};

}  // namespace brenmoor::presentation
