// Elsewhere Qt's default renderer stays: a GPU is the rule there.

#include "host/scene_graph.h"

namespace brenmoor::host {

void chooseSceneGraph() {}

}  // namespace brenmoor::host
