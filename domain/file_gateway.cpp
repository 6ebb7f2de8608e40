// Gives the SelectedArchive gadget its meta-object (generated from the header).
#include "file_gateway.h"
