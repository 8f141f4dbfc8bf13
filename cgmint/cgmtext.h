// The player table with the text routines: what every page picture is
// played with.
#pragma once

#include "pagepict/ppplay.h"

const PpPlayerTable& CgmPlayerTable();
