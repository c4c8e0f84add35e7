// A damaged tape played into the window's input with the disks checked
// while recording: the failed disk, and where it failed, is in the window
// while the recording goes on; "Record again" with a second play, good
// where the first failed, merges the takes and ends with every disk proved.
// The same run on any platform the window is shown on.
#pragma once

#include <string>

#include "tests/frontend/window_fixture.h"

namespace frontend_testing {

// w's window with brindlex (the program's path) as its decoder.
void RecordAgainAfterAFailedDisk(Window& w, const std::string& brindlex);

}  // namespace frontend_testing
