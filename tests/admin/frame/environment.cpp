// The test process's short data folder (see frame_fixture.h).
#include "frame_fixture.h"

namespace {
::testing::Environment* const data_home = ::testing::AddGlobalTestEnvironment(new gui_test::short_data_home("/tmp/ovqfXXXXXX"));
}
