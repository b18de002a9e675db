// A simulation file that includes only its own library, lower ones (sound through its links),
// generated headers and the standard library: the include check must let it pass.
#include "sim/monster/pose.h"

#include <vector>

#include "base/log.h"
#include "embed/amb_day.h"
#include "sound/mixer.h"
#include "widgets.h"
