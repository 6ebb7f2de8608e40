#pragma once

#include <QObject>

class QWindow;

namespace brenmoor::application {
class ConversionController;
}

namespace brenmoor::app {

// Closing the window while a converted ZIP waits unsaved asks first: the close waits for the
// answer and happens only where the person gives the ZIP up. A signal that ends the program
// (a logout) does not close the window this way and asks nothing.
class CloseAsksFirst : public QObject {
  public:
    CloseAsksFirst(QWindow& window, application::ConversionController& controller);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWindow& window_;
    application::ConversionController& controller_;
    bool asking_ = false;
    bool given_ = false;  // the person gave the ZIP up: the next close goes through
};

}  // namespace brenmoor::app
