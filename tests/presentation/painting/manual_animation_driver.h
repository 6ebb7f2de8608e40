#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

// Replaces Qt's animation clock for the lifetime of the object, so that a test decides how much
// time passes between frames.
class ManualAnimationDriver : public QAnimationDriver {
  public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    // Like Qt's own drivers, the clock counts from the moment the animation timer starts it.
    qint64 elapsed() const override { return sinceStart_; }

    // Lets queued animation starts and stops reach the timer, then moves the clock on by `ms` in
    // one frame. Like Qt's own drivers, it gives no frames while nothing animates.
    void step(qint64 ms) {
        for (int hop = 0; hop < 3; ++hop)
            QCoreApplication::processEvents();
        if (!isRunning()) return;
        sinceStart_ += ms;
        advance();
    }

  protected:
    void start() override {
        sinceStart_ = 0;
        QAnimationDriver::start();
    }

  private:
    qint64 sinceStart_ = 0;
};
