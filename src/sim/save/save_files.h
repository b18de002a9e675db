// The village on disk, for callers that use several parts of it: the files and their atomic writes
// (save_disk.h), saving and the autosave (autosave.h), the saves list and the Saves dialog's rows
// (slot_index.h), the slot files in the folder (slot_files.h), keeping a file aside (keep_aside.h), the
// folder lock (save_lock.h), the folder made again after a removal (folder_renewal.h), the folder's
// files found and acted on by the walk's rule (save_places.h), what writes stopped midway left in the
// folder (leftovers.h), loading at start or a fresh village (load_game.h), switching slots and new
// villages (slot_switch.h), export and import (import_export.h).
#pragma once

#include "sim/save/autosave.h"
#include "sim/save/folder_renewal.h"
#include "sim/save/import_export.h"
#include "sim/save/keep_aside.h"
#include "sim/save/leftovers.h"
#include "sim/save/load_game.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_lock.h"
#include "sim/save/save_places.h"
#include "sim/save/slot_files.h"
#include "sim/save/slot_index.h"
#include "sim/save/slot_switch.h"
