// A simulation file that reaches up into the interface: the include check must refuse it.
#include "sim/monster/pose.h"

#include <vector>

#include "base/log.h"
#include "ui/widgets.h"
