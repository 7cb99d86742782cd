// The services of the embedded engine leave a worker thread that must not
// see the engine unloaded at exit: end the process without unloading it.
#include "db/FirebirdRoot.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    tolvenka::exitAfterClientLibrary(status);
}
