// What the game needs of the operating system, the whole file layer and the clocks, one header for each
// job: where saves and exports go (folders.h), the walk from a name to a file (place.h) and the
// descriptors it holds (held_fd.h), what stands at a name (file_kind.h), reading a file (file_reader.h),
// writing one so that it survives a power cut (file_writer.h, with temporary_file.h, file_placing.h and
// output_problem.h), making folders (output_folder.h), a folder of a run's own for a file another program
// writes (private_folder.h), the lock on the save folder (file_lock.h), the owner's access to what the
// game makes for itself (owner_access.h), how a failed write is told (write_remedy.h), the calls behind
// them all (file_calls.h), and the clocks and thread names (clocks.h). The game is built and runs on
// Linux with X11.
#pragma once

#include "base/clocks.h"
#include "base/file_calls.h"
#include "base/file_kind.h"
#include "base/file_lock.h"
#include "base/file_placing.h"
#include "base/file_reader.h"
#include "base/file_writer.h"
#include "base/folders.h"
#include "base/held_fd.h"
#include "base/output_folder.h"
#include "base/output_problem.h"
#include "base/owner_access.h"
#include "base/place.h"
#include "base/private_folder.h"
#include "base/temporary_file.h"
#include "base/write_remedy.h"
