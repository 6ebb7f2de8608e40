#pragma once

#include <QString>
#include <memory>

class QQuickView;

namespace brenmoor::app {

// The application library's entry and composition root: the one place where the gateway, the
// converter, the controller and the root component are made and joined. What it makes lives
// as long as the process.
class Application {
  public:
    // Starts the application in `view` (fonts, locale, notices, workflow, screen). Returns
    // null, with the reason in `error`, when the root component cannot be created.
    static std::unique_ptr<Application> start(QQuickView& view, QString* error);

    // Chooses the archive at `path` as if it had been picked in the open dialog: a file given
    // on the command line.
    void chooseArchive(const QString& path);

    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    class Parts;

  private:
    explicit Application(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace brenmoor::app
