// The standard descriptors as a program is started without them (`prog <&- >&- 2>&-`, as some launchers
// and service managers start programs): the first files it opens would take 0, 1 and 2, and every log
// line and report would be written into them (a save, the lock).
#pragma once

namespace wendle {

// Opens /dev/null, for reading and writing, on each of 0, 1 and 2 that is closed, so that they stay taken.
// Called first of all, before anything is opened. A failure is silent: there is nowhere to tell it.
void fill_closed_standard_descriptors();

}  // namespace wendle
