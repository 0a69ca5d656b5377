// The device tree's confinement against links in the state, in both of its
// ways (openat2, and resolving paths when the kernel has none): a name is
// judged by the tree it names, and by what its nearest existing part is.
#include "device_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class DeviceTreeLinks : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ovq-tree-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        state = scratch + "/state";
        for (const char* folder : {"", "/dorvax", "/tmp", "/proc", "/mnt", "/mnt/ovq"})
            ASSERT_EQ(mkdir((state + folder).c_str(), 0755), 0);
        ASSERT_EQ(mkdir((scratch + "/outside").c_str(), 0755), 0);
        ASSERT_TRUE(write_host_file(state + "/dorvax/serialnumber", "1234\n"));
        ASSERT_TRUE(write_host_file(state + "/tmp/a_file", "tmp\n"));
        ASSERT_EQ(symlink("../tmp", (state + "/dorvax/to_tmp").c_str()), 0);
        ASSERT_EQ(symlink("../../outside/missing", (state + "/dorvax/dangling_out").c_str()), 0);
        if (!GetParam()) setenv("OVQ_SIMULATOR_NO_OPENAT2", "1", 1);
        ASSERT_TRUE(tree.init(state));
        unsetenv("OVQ_SIMULATOR_NO_OPENAT2");
    }
    void TearDown() override { remove_host_tree(scratch); }

    std::string scratch, state;
    device_tree tree;
};

TEST_P(DeviceTreeLinks, JudgesANameByTheTreeItNamesAndItsNearestExistingPart)
{
    struct name_case {
        const char* path;
        bool stays_inside;
        bool exists;
    };
    const name_case cases[] = {
        {"/tmp/a_file", true, true},
        {"/dorvax/missing/x", true, false},
        // Below a file nothing can exist: refused, though it would not leave the tree.
        {"/dorvax/serialnumber/x", false, false},
        // Another tree is not this one.
        {"/dorvax/to_tmp/a_file", false, false},
        {"/dorvax/to_tmp", false, false},
        // A dangling link on the way that points out of the tree.
        {"/dorvax/dangling_out/x", false, false},
        {"/dorvax/dangling_out", false, false},
    };
    for (const name_case& c : cases) {
        EXPECT_EQ(tree.stays_inside(c.path), c.stays_inside) << c.path;
        EXPECT_EQ(tree.exists(c.path), c.exists) << c.path;
        std::string content;
        EXPECT_EQ(tree.read_file(c.path, &content, 100), c.exists) << c.path;
    }
    EXPECT_FALSE(tree.write_file("/dorvax/to_tmp/a_file", "changed"));
    std::string content;
    ASSERT_TRUE(read_host_file(state + "/tmp/a_file", &content));
    EXPECT_EQ(content, "tmp\n");
}

INSTANTIATE_TEST_SUITE_P(Lookup, DeviceTreeLinks, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "openat2" : "by_hand");
                         });

}   // namespace
