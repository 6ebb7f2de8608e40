#pragma once

#include <QList>
#include <vector>

#include "presentation/notices/licence_producer.h"
#include "presentation/notices/resource_text.h"

namespace brenmoor::presentation {

// The notices of the licence page, registered at start-up as producers. Registering reads
// nothing; the texts are read only while someone runs the producers.
class LicenceRegistry {
  public:
    // `reader` reads every notice text; by default from the application's resources.
    explicit LicenceRegistry(LicenceTextReader reader = readResourceText);

    void addProducer(QList<LicenceSource> sources);

    // A fresh producer for each registration, in registration order.
    std::vector<LicenceProducer> producers() const;

  private:
    LicenceTextReader reader_;
    QList<QList<LicenceSource>> registrations_;
};

}  // namespace brenmoor::presentation
