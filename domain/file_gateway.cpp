// Gives the SelectedArchive gadget its meta-object (generated from the header).
#include "domain/file_gateway.h"
